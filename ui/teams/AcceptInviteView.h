#pragma once

#include <QWidget>

#include <vector>

#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"
#include "core/teams/AcceptInviteFeature.h"

namespace tess {

class AcceptButton;
class BarTextButton;
class TextLabel;

// The answer to a team invitation link: "Accept Invite" or "Decline", and the error line under
// the invitation text after a failure. The token is never shown. Its window title is "Join Team",
// for the sheet frame around it.
class AcceptInviteView : public QWidget {
    Q_OBJECT
public:
    using FeatureStore = ScopedStore<AcceptInviteFeature::State, AcceptInviteFeature::Action>;

    explicit AcceptInviteView(FeatureStore store, QWidget* parent = nullptr);
    ~AcceptInviteView() override;

    // The parts a test looks at.
    TextLabel* errorLine() const { return error_; }
    AcceptButton* acceptButton() const { return accept_; }
    BarTextButton* declineButton() const { return decline_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    FeatureStore store_;
    std::vector<Subscription> subscriptions_;
    QWidget* errorRow_ = nullptr;
    TextLabel* error_ = nullptr;
    AcceptButton* accept_ = nullptr;
    BarTextButton* decline_ = nullptr;
};

}  // namespace tess
