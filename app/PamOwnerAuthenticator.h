#pragma once

#include <QObject>

#include <functional>

#include <memory>
#include <string>
#include <thread>

#include "core/platform/OwnerAuthenticator.h"

class QWidget;

namespace tess {

// The owner's check through PAM: service "tessarin", the current user, pam_authenticate then
// pam_acct_mgmt on a worker thread. Prompts appear in a modal dialog titled with the reason, over
// the window of the widget that asked and in its look; the typed password is wiped once handed
// over. Fails closed: only PAM's success opens.
class PamOwnerAuthenticator : public QObject, public OwnerAuthenticator {
    Q_OBJECT
public:
    explicit PamOwnerAuthenticator(std::string service = "tessarin", QObject* parent = nullptr);
    // Cancels an open prompt and waits for the attempt to end.
    ~PamOwnerAuthenticator() override;

    void authenticate(const std::string& reason, std::function<void(Answer)> done) override;

    // Names the widget a prompt sits over when it opens (the lock screen); without one, or when it
    // names none, a prompt stands alone in the desktop's look.
    void setPromptAnchor(std::function<QWidget*()> anchor) { promptAnchor_ = std::move(anchor); }

    struct Attempt;

private:
    void showPrompt(const std::shared_ptr<Attempt>& attempt, const QString& prompt, bool echo);
    void finish(Answer answer);

    std::string service_;
    std::shared_ptr<Attempt> attempt_;
    std::thread worker_;
    std::function<void(Answer)> done_;
    std::function<QWidget*()> promptAnchor_;
};

}  // namespace tess
