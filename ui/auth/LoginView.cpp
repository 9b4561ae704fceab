#include "ui/auth/LoginView.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/auth/ShimmerTitle.h"
#include "ui/design/FrameTicker.h"
#include "ui/design/LinkButton.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessScreen.h"
#include "ui/design/TessTextField.h"
#include "ui/design/ToggleSwitch.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

using Feature = LoginFeature;
using State = Feature::State;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QWidget* bare() {
    auto* widget = new QWidget;
    widget->setAutoFillBackground(false);
    return widget;
}

QFont titleFont() {
    QFont font = TessFont::display(32, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

QFont subtitleFont() {
    QFont font = TessFont::mono(11, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    return font;
}

}  // namespace

LoginView::LoginView(FeatureStore store, QWidget* parent) : QWidget(parent), store_(std::move(store)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TessScreen([this] {
        auto content = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(content.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(32);
        column->addWidget(buildHeader());
        column->addWidget(buildForm());
        banner_ = new TessErrorBanner(QString());
        column->addWidget(banner_);
        signInButton_ = new TessButton(QStringLiteral("Sign In"), false, false,
                                       [this] { store_.send(Feature::LoginTapped{}); });
        column->addWidget(signInButton_);
        registerLink_ = new LinkButton({{QStringLiteral("No account?"), TessColors::onSurfaceVar()},
                                        {QStringLiteral("Register"), TessColors::primary()}},
                                       TessFont::caption(), [this] { store_.send(Feature::NavigateToRegister{}); });
        column->addWidget(registerLink_, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return content;
    }));

    subscriptions_.push_back(store_.observe([](const State& s) { return s.username; },
                                            [this](const std::string& v) { usernameField_->setText(qs(v)); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.password; },
                                            [this](const std::string& v) { passwordField_->setText(qs(v)); }));
    subscriptions_.push_back(
        store_.observe([](const State& s) { return s.rememberMe; }, [this](bool on) { rememberSwitch_->setOn(on); }));
    subscriptions_.push_back(
        store_.observe([](const State& s) { return s.isLoading; }, [this](bool on) { signInButton_->setLoading(on); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.errorMessage; },
                                            [this](const std::optional<std::string>& message) {
                                                banner_->setVisible(message.has_value());
                                                banner_->setMessage(message ? qs(*message) : QString());
                                            }));
}

LoginView::~LoginView() = default;

QWidget* LoginView::buildHeader() {
    auto* header = bare();
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 40, 0, 0);
    column->setSpacing(12);

    key_ = new SymbolView(QStringLiteral("key.fill"), SymbolView::Side{40}, TessColors::primary());
    key_->setOpacity(keyPulseOpacity_);
    column->addWidget(key_, 0, Qt::AlignHCenter);

    title_ = new ShimmerTitle(QStringLiteral("Tessarin"), titleFont());
    title_->setPhase(shimmerPhase_);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addWidget(TextLabel::unwrapped(QStringLiteral("ENCRYPTED NETWORK"), subtitleFont(), TessColors::onSurfaceVar(),
                                           Qt::AlignHCenter),
                      0, Qt::AlignHCenter);

    // The header lies on the screen's flat surface: the key and the title draw it under themselves,
    // so a frame repaints them alone.
    key_->setGround(TessColors::surface());
    title_->setGround(TessColors::surface());
    // Two slow three-second loops look as smooth at 30 frames a second, at half the cost of an
    // idle screen that is on show for as long as nobody signs in.
    ticker_ = new FrameTicker(this, [this](qint64 elapsedMs) { advance(elapsedMs); }, kHeaderFrameIntervalMs);
    return header;
}

QWidget* LoginView::buildForm() {
    auto* form = bare();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    usernameField_ = new TessTextField(
        QStringLiteral("Username"),
        TextBinding{QString(), [this](const QString& text) {
                        store_.send(Feature::Binding::set(&State::username, text.toStdString()));
                    }},
        false, KeyboardType::asciiCapable, Autocapitalization::never, SubmitLabel::next);
    column->addWidget(usernameField_);   // its return key sends nothing
    passwordField_ = new TessTextField(
        QStringLiteral("Password"),
        TextBinding{QString(), [this](const QString& text) {
                        store_.send(Feature::Binding::set(&State::password, text.toStdString()));
                    }},
        true, KeyboardType::standard, Autocapitalization::sentences, SubmitLabel::go);
    // Also while a sign-in runs: only the button refuses taps then.
    passwordField_->setOnSubmit([this] { store_.send(Feature::LoginTapped{}); });
    column->addWidget(passwordField_);
    rememberSwitch_ = new ToggleSwitch(QStringLiteral("Remember me"), TessFont::caption(), TessColors::onSurfaceVar(),
                                       TessColors::primary(), [this](bool on) {
                                           store_.send(Feature::Binding::set(&State::rememberMe, on));
                                       });
    auto* switchRow = bare();
    auto* row = new QHBoxLayout(switchRow);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(rememberSwitch_);
    column->addWidget(switchRow);
    return form;
}

// Linear, three seconds, forever: the shimmer jumps back to its start, the key fades back.
double LoginView::shimmerPhaseAt(qint64 elapsedMs) {
    const double cycle = static_cast<double>(elapsedMs % kAnimationMs) / kAnimationMs;
    return kShimmerStart + (kShimmerEnd - kShimmerStart) * cycle;
}

double LoginView::keyPulseOpacityAt(qint64 elapsedMs) {
    const double cycle = static_cast<double>(elapsedMs % (2 * kAnimationMs)) / kAnimationMs;
    const double rise = cycle <= 1 ? cycle : 2 - cycle;
    return kPulseLow + (kPulseHigh - kPulseLow) * rise;
}

void LoginView::advance(qint64 elapsedMs) {
    shimmerPhase_ = shimmerPhaseAt(elapsedMs);
    keyPulseOpacity_ = keyPulseOpacityAt(elapsedMs);
    title_->setPhase(shimmerPhase_);
    key_->setOpacity(keyPulseOpacity_);
}

bool LoginView::animating() const { return ticker_->isTicking(); }

void LoginView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from minimised is not a new appearance: the animations just go on.
    if (event->spontaneous()) return;
    ticker_->restart();
    advance(0);
    ticker_->setWanted(true);
    store_.send(Feature::OnAppear{});
}

void LoginView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    ticker_->setWanted(false);
}

}  // namespace tess
