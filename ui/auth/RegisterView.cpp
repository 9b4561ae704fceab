#include "ui/auth/RegisterView.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/auth/PasswordRevealView.h"
#include "ui/design/LinkButton.h"
#include "ui/design/TessButton.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessTextField.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

using Feature = RegisterFeature;
using State = Feature::State;

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

RegisterView::RegisterView(FeatureStore store, std::shared_ptr<Pasteboard> pasteboard, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), pasteboard_(std::move(pasteboard)) {
    setWindowTitle(QStringLiteral("Register"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget;
    form_ = buildForm();
    pages_->addWidget(form_);
    layout->addWidget(pages_);

    subscriptions_.push_back(store_.observe([](const State& s) { return s.username; },
                                            [this](const std::string& v) { usernameField_->setText(qs(v)); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.email; },
                                            [this](const std::string& v) { emailField_->setText(qs(v)); }));
    subscriptions_.push_back(
        store_.observe([](const State& s) { return s.isLoading; }, [this](bool on) { createButton_->setLoading(on); }));
    subscriptions_.push_back(store_.observe([](const State& s) { return s.errorMessage; },
                                            [this](const std::optional<std::string>& message) {
                                                banner_->setVisible(message.has_value());
                                                banner_->setMessage(message ? qs(*message) : QString());
                                            }));
    // The display shows the name as typed, so it follows both fields. The password is shared, not
    // copied, and compared by its identity first: however long, it costs nothing to watch.
    subscriptions_.push_back(store_.observe(
        [](const State& s) { return std::make_pair(s.registeredPassword, s.username); },
        [this](const std::pair<std::optional<SharedText>, std::string>&) { showPassword(store_.state()); }));
}

RegisterView::~RegisterView() = default;

QWidget* RegisterView::buildForm() {
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(0, 40, 0, 0);
    header->setSpacing(8);
    header->addWidget(new TextLabel(QStringLiteral("Create Account"), TessFont::title(), TessColors::onSurface(),
                                    Qt::AlignHCenter));
    header->addWidget(new TextLabel(QStringLiteral("A password will be generated for you.\nSave it — you won't see it "
                                                   "again."),
                                    TessFont::caption(), TessColors::onSurfaceVar(), Qt::AlignHCenter));
    column->addLayout(header);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(14);
    usernameField_ = new TessTextField(
        QStringLiteral("Username (2–30 chars, letters/numbers/-/_)"),
        TextBinding{QString(), [this](const QString& text) {
                        store_.send(Feature::Binding::set(&State::username, text.toStdString()));
                    }},
        false, KeyboardType::asciiCapable, Autocapitalization::never, SubmitLabel::next);
    fields->addWidget(usernameField_);   // its return key sends nothing
    emailField_ = new TessTextField(
        QStringLiteral("Email (optional)"),
        TextBinding{QString(), [this](const QString& text) {
                        store_.send(Feature::Binding::set(&State::email, text.toStdString()));
                    }},
        false, KeyboardType::emailAddress, Autocapitalization::never, SubmitLabel::go);
    // Also while a request runs: only the button refuses taps then.
    emailField_->setOnSubmit([this] { store_.send(Feature::RegisterTapped{}); });
    fields->addWidget(emailField_);
    column->addLayout(fields);

    banner_ = new TessErrorBanner(QString());
    column->addWidget(banner_);
    createButton_ = new TessButton(QStringLiteral("Create Account"), false, false,
                                   [this] { store_.send(Feature::RegisterTapped{}); });
    column->addWidget(createButton_);

    signInLink_ = new LinkButton({{QStringLiteral("Have an account?"), TessColors::onSurfaceVar()},
                                  {QStringLiteral("Sign In"), TessColors::primary()}},
                                 TessFont::caption(), [this] { store_.send(Feature::NavigateToLogin{}); });
    column->addWidget(signInLink_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return form;
}

void RegisterView::showPassword(const State& state) {
    if (!state.registeredPassword) {
        pages_->setCurrentWidget(form_);
        if (reveal_ != nullptr) {
            pages_->removeWidget(reveal_);
            reveal_->deleteLater();
            reveal_ = nullptr;
        }
        return;
    }
    if (reveal_ == nullptr) {
        reveal_ = new PasswordRevealView(qs(state.username), qs(state.registeredPassword->str()),
                                         [this] { store_.send(Feature::PasswordAcknowledged{}); }, pasteboard_);
        pages_->addWidget(reveal_);
    } else {
        reveal_->setCredentials(qs(state.username), qs(state.registeredPassword->str()));
    }
    pages_->setCurrentWidget(reveal_);
}

}  // namespace tess
