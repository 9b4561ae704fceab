#include "ui/auth/LoginView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/auth/ShimmerTitle.h"
#include "ui/design/TapTarget.h"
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
        registerLink_ = new TapTarget([this] { store_.send(Feature::NavigateToRegister{}); });
        auto* link = new QHBoxLayout(registerLink_);
        link->setContentsMargins(0, 0, 0, 0);
        link->setSpacing(4);
        link->addStretch(1);
        link->addWidget(TextLabel::unwrapped(QStringLiteral("No account?"), TessFont::caption(), TessColors::onSurfaceVar()));
        link->addWidget(TextLabel::unwrapped(QStringLiteral("Register"), TessFont::caption(), TessColors::primary()));
        link->addStretch(1);
        column->addWidget(registerLink_);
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
    auto* fade = new QGraphicsOpacityEffect(key_);
    fade->setOpacity(keyPulseOpacity_);
    key_->setGraphicsEffect(fade);
    column->addWidget(key_, 0, Qt::AlignHCenter);

    title_ = new ShimmerTitle(QStringLiteral("Tessarin"), titleFont());
    title_->setPhase(shimmerPhase_);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addWidget(TextLabel::unwrapped(QStringLiteral("ENCRYPTED NETWORK"), subtitleFont(), TessColors::onSurfaceVar(),
                                           Qt::AlignHCenter),
                      0, Qt::AlignHCenter);

    // Linear, three seconds, forever: the shimmer jumps back to its start, the key fades back.
    shimmer_ = new QVariantAnimation(this);
    shimmer_->setStartValue(kShimmerStart);
    shimmer_->setEndValue(kShimmerEnd);
    shimmer_->setDuration(kAnimationMs);
    shimmer_->setLoopCount(-1);
    connect(shimmer_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shimmerPhase_ = value.toDouble();
        title_->setPhase(shimmerPhase_);
    });
    pulse_ = new QVariantAnimation(this);
    pulse_->setStartValue(kPulseLow);
    pulse_->setKeyValueAt(0.5, kPulseHigh);
    pulse_->setEndValue(kPulseLow);
    pulse_->setDuration(2 * kAnimationMs);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant& value) {
        keyPulseOpacity_ = value.toDouble();
        fade->setOpacity(keyPulseOpacity_);
    });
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

bool LoginView::animating() const {
    return shimmer_->state() == QAbstractAnimation::Running && pulse_->state() == QAbstractAnimation::Running;
}

void LoginView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;   // a window restored from minimised is not a new appearance
    shimmer_->start();
    pulse_->start();
    store_.send(Feature::OnAppear{});
}

void LoginView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    shimmer_->stop();
    pulse_->stop();
}

}  // namespace tess
