#include "app/PamOwnerAuthenticator.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include "app/PamLibrary.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessPalette.h"
#include "ui/design/WindowTitleRoom.h"

namespace tess {

// What the worker and the UI thread share for one attempt.
struct PamOwnerAuthenticator::Attempt : std::enable_shared_from_this<PamOwnerAuthenticator::Attempt> {
    PamOwnerAuthenticator* owner;
    QString reason;
    std::mutex mutex;
    std::condition_variable answered;
    bool hasReply = false;
    std::optional<std::string> reply;  // nullopt: the prompt was cancelled
    bool abandoned = false;            // the authenticator is going away
    bool cancelled = false;

    // Called on the worker: shows the prompt on the UI thread and waits for it.
    std::optional<std::string> ask(const QString& prompt, bool echo) {
        std::unique_lock lock(mutex);
        hasReply = false;
        reply.reset();
        if (abandoned) return std::nullopt;
        QMetaObject::invokeMethod(
            owner, [self = owner, prompt, echo, attempt = this] { self->showPrompt(attempt->shared_from_this(), prompt, echo); },
            Qt::QueuedConnection);
        answered.wait(lock, [this] { return hasReply || abandoned; });
        if (abandoned) return std::nullopt;
        std::optional<std::string> text = std::move(reply);
        if (reply) explicit_bzero(reply->data(), reply->capacity());  // what a move leaves behind
        reply.reset();
        return text;
    }

    void answer(std::optional<std::string> text) {
        std::lock_guard lock(mutex);
        reply = std::move(text);
        hasReply = true;
        answered.notify_all();
    }
};

namespace {

using Answer = OwnerAuthenticator::Answer;
using Outcome = OwnerAuthenticator::Outcome;

void wipe(std::string& secret) {
    explicit_bzero(secret.data(), secret.capacity());
    secret.clear();
}

std::optional<std::string> currentUser() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return std::string(found->pw_name);
}

void freeResponses(pam_response* responses, int count) {
    for (int i = 0; i < count; ++i) {
        if (responses[i].resp) {
            explicit_bzero(responses[i].resp, std::strlen(responses[i].resp));
            std::free(responses[i].resp);
        }
    }
    std::free(responses);
}

int converse(int count, const pam_message** messages, pam_response** responses, void* data) {
    auto* attempt = static_cast<PamOwnerAuthenticator::Attempt*>(data);
    if (count <= 0) return PAM_CONV_ERR;
    auto* replies = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (!replies) return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const int style = messages[i]->msg_style;
        if (style != PAM_PROMPT_ECHO_OFF && style != PAM_PROMPT_ECHO_ON) continue;  // notes from modules
        auto text = attempt->ask(QString::fromLocal8Bit(messages[i]->msg), style == PAM_PROMPT_ECHO_ON);
        if (!text) {
            attempt->cancelled = true;
            freeResponses(replies, count);
            return PAM_CONV_ERR;
        }
        replies[i].resp = strdup(text->c_str());
        wipe(*text);
        if (!replies[i].resp) {
            freeResponses(replies, count);
            return PAM_BUF_ERR;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

// Closes the PAM transaction with the last status, as pam_end wants.
class PamTransaction {
public:
    PamTransaction(const PamLibrary& pam, const std::string& service, const std::string& user,
                   const pam_conv& conversation)
        : pam_(pam) {
        status_ = pam_.start(service.c_str(), user.c_str(), &conversation, &handle_);
    }
    ~PamTransaction() {
        if (handle_) pam_.end(handle_, status_);
    }
    PamTransaction(const PamTransaction&) = delete;
    PamTransaction& operator=(const PamTransaction&) = delete;

    int status() const { return status_; }
    int run(int (*step)(pam_handle_t*, int)) { return status_ = step(handle_, 0); }
    std::string describe() const { return pam_.strerror(handle_, status_); }

private:
    const PamLibrary& pam_;
    pam_handle_t* handle_ = nullptr;
    int status_ = PAM_SYSTEM_ERR;
};

Answer check(const std::string& service, PamOwnerAuthenticator::Attempt& attempt) {
    const auto user = currentUser();
    if (!user) return {Outcome::failed, "Could not unlock: the current user is unknown."};
    const auto library = PamLibrary::shared();
    if (!library) {
        return {Outcome::failed, "Could not unlock: PAM (" + std::string(PamLibrary::kSoname) + ") could not be loaded."};
    }
    const pam_conv conversation{&converse, &attempt};
    PamTransaction pam(*library, service, *user, conversation);
    if (pam.status() != PAM_SUCCESS) return {Outcome::failed, "Could not unlock: " + pam.describe()};
    const int authenticated = pam.run(library->authenticate);
    if (attempt.cancelled) return {Outcome::refused, {}};
    if (authenticated == PAM_AUTH_ERR || authenticated == PAM_MAXTRIES) return {Outcome::refused, {}};
    if (authenticated != PAM_SUCCESS || pam.run(library->acct_mgmt) != PAM_SUCCESS) {
        return {Outcome::failed, "Could not unlock: " + pam.describe()};
    }
    return {Outcome::granted, {}};
}

}  // namespace

PamOwnerAuthenticator::PamOwnerAuthenticator(std::string service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {}

PamOwnerAuthenticator::~PamOwnerAuthenticator() {
    if (attempt_) {
        std::lock_guard lock(attempt_->mutex);
        attempt_->abandoned = true;
        attempt_->answered.notify_all();
    }
    if (worker_.joinable()) worker_.join();
}

void PamOwnerAuthenticator::authenticate(const std::string& reason, std::function<void(Answer)> done) {
    if (attempt_) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done({Outcome::failed, "An unlock is already in progress."}); },
            Qt::QueuedConnection);
        return;
    }
    if (worker_.joinable()) worker_.join();  // the last attempt's thread, already finished
    attempt_ = std::make_shared<Attempt>();
    attempt_->owner = this;
    attempt_->reason = QString::fromStdString(reason);
    done_ = std::move(done);
    worker_ = std::thread([this, attempt = attempt_, service = service_] {
        Answer answer = check(service, *attempt);
        QMetaObject::invokeMethod(this, [this, answer = std::move(answer)] { finish(answer); }, Qt::QueuedConnection);
    });
}

void PamOwnerAuthenticator::finish(Answer answer) {
    attempt_.reset();
    if (worker_.joinable()) worker_.join();
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::move(answer));
}

void PamOwnerAuthenticator::showPrompt(const std::shared_ptr<Attempt>& attempt, const QString& prompt, bool echo) {
    // Over the window that asks, in the look of the place that asks.
    QWidget* anchor = promptAnchor_ ? promptAnchor_() : nullptr;
    auto* dialog = new QDialog(anchor ? anchor->window() : nullptr);
    const InterfaceStyle look = InterfaceStyleSource::styleFor(anchor);
    InterfaceStyleSource::forceStyle(dialog, look);
    dialog->setPalette(TessPalette::of(look));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(attempt->reason);
    dialog->setModal(true);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(prompt);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* field = new QLineEdit;
    field->setEchoMode(echo ? QLineEdit::Normal : QLineEdit::Password);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    WindowTitleRoom::reserve(*dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Each prompt answers once: when it closes, or as cancelled when it goes with its window.
    auto answered = std::make_shared<bool>(false);
    connect(dialog, &QDialog::finished, dialog, [attempt, field, answered](int result) {
        if (*answered) return;
        *answered = true;
        if (result == QDialog::Accepted) {
            std::string typed = field->text().toStdString();
            attempt->answer(typed);
            wipe(typed);
        } else {
            attempt->answer(std::nullopt);
        }
        field->clear();
    });
    connect(dialog, &QObject::destroyed, [attempt, answered] {
        if (*answered) return;
        *answered = true;
        attempt->answer(std::nullopt);
    });
    dialog->show();
    field->setFocus();
}

}  // namespace tess
