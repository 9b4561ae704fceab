#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <utility>

namespace tess {

// A dependency client: a struct of std::function members with a key, a live value and a test value.
template<class T>
concept DependencyClient = requires {
    { T::dependencyKey } -> std::convertible_to<std::string_view>;
    { T::liveValue() } -> std::convertible_to<T>;
    { T::testValue() } -> std::convertible_to<T>;
};

// The registry a store hands its reducer. get<T>() gives the value set with set<T>(), else the
// client's liveValue() (live mode) or testValue() (test mode). Defaults are made once per registry
// on first use and shared by its copies. Reading is thread-safe; set values before handing the
// registry to a store.
class Dependencies {
public:
    enum class Mode { live, test };

    explicit Dependencies(Mode mode = Mode::live) : shared_(std::make_shared<Shared>()), mode_(mode) {}

    static Dependencies live() { return Dependencies(Mode::live); }
    static Dependencies test() { return Dependencies(Mode::test); }

    Mode mode() const { return mode_; }

    template<DependencyClient T>
    void set(T value) {
        overrides_[std::type_index(typeid(T))] = std::make_shared<const T>(std::move(value));
    }

    template<DependencyClient T>
    const T& get() const {
        const std::type_index key(typeid(T));
        if (auto it = overrides_.find(key); it != overrides_.end()) {
            return *static_cast<const T*>(it->second.get());
        }
        std::lock_guard lock(shared_->mutex);
        auto& slot = mode_ == Mode::live ? shared_->live[key] : shared_->test[key];
        if (!slot) slot = std::make_shared<const T>(mode_ == Mode::live ? T::liveValue() : T::testValue());
        return *static_cast<const T*>(slot.get());
    }

private:
    using Values = std::map<std::type_index, std::shared_ptr<const void>>;
    struct Shared {
        std::mutex mutex;
        Values live;
        Values test;
    };

    std::shared_ptr<Shared> shared_;
    Values overrides_;
    Mode mode_;
};

} // namespace tess
