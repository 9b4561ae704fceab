#pragma once

#include <functional>
#include <vector>

#include "core/platform/NotificationCategory.h"
#include "core/platform/PushDelegate.h"

namespace tess {

// The platform's notification centre and remote registration, used on the main thread.
class PushPlatform {
public:
    virtual ~PushPlatform() = default;

    // Where tokens, presentations and taps go from now on; not owned, and it must outlive its
    // use here (the app owns both). nullptr detaches.
    virtual void setDelegate(PushDelegate* delegate) = 0;
    // Replaces every category registered before.
    virtual void setCategories(std::vector<NotificationCategory> categories) = 0;
    // Asks the user once for alerts, sounds and badges; `done` gets the answer on the main thread
    // (false also when asking failed).
    virtual void requestAuthorization(std::function<void(bool granted)> done) = 0;
    // The token, or the failure, arrives later through the delegate.
    virtual void registerForRemoteNotifications() = 0;
};

}  // namespace tess
