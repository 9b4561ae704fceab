#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/platform/PushPlatform.h"

namespace tess {

// The push platform of tests: records what the app asked of it and lets a test play the platform,
// delivering tokens, notifications in front and taps to the delegate set.
class RecordingPushPlatform final : public PushPlatform {
public:
    struct Presentation {
        nlohmann::json userInfo;
        PresentationOptions options;
    };

    void setDelegate(PushDelegate* delegate) override { delegate_ = delegate; }
    void setCategories(std::vector<NotificationCategory> categories) override {
        categoryCalls_.push_back(std::move(categories));
    }
    void requestAuthorization(std::function<void(bool)> done) override {
        ++authorizationRequests_;
        done(grantsAuthorization);
    }
    void registerForRemoteNotifications() override { ++remoteRegistrations_; }

    // The answer requestAuthorization gives.
    bool grantsAuthorization = true;

    PushDelegate* delegate() const { return delegate_; }
    const std::vector<std::vector<NotificationCategory>>& categoryCalls() const { return categoryCalls_; }
    int authorizationRequests() const { return authorizationRequests_; }
    int remoteRegistrations() const { return remoteRegistrations_; }
    const std::vector<Presentation>& presentations() const { return presentations_; }

    // Playing the platform; each does nothing without a delegate, as the platform would.
    void deliverToken(const std::vector<std::uint8_t>& token) {
        if (delegate_) delegate_->didRegisterForRemoteNotifications(token);
    }
    void failRegistration(const std::string& description) {
        if (delegate_) delegate_->didFailToRegisterForRemoteNotifications(description);
    }
    void present(const nlohmann::json& userInfo) {
        if (delegate_) presentations_.push_back({userInfo, delegate_->willPresent(userInfo)});
    }
    void tap(const nlohmann::json& userInfo) {
        if (delegate_) delegate_->didReceive(userInfo);
    }

private:
    PushDelegate* delegate_ = nullptr;
    std::vector<std::vector<NotificationCategory>> categoryCalls_;
    int authorizationRequests_ = 0;
    int remoteRegistrations_ = 0;
    std::vector<Presentation> presentations_;
};

}  // namespace tess
