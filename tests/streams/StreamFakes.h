#pragma once
// Fakes for the stream reader: a recording Sleep, a recorder of what the reader reports, and
// feed events sealed with the real cipher.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/crypto/CryptoEngine.h"
#include "core/foundation/Clock.h"
#include "core/foundation/NumberText.h"
#include "core/foundation/Sleep.h"
#include "core/models/StreamMode.h"
#include "core/streams/SseReader.h"

namespace tess::test {

inline const std::string kTokenId = "0123456789abcdef0123456789abcdef";
inline const std::string kSecret = "fedcba9876543210fedcba9876543210";
inline const std::string kFullToken = kTokenId + kSecret;

// The data line of a message event, sealed under the stream's key (or another one).
inline std::string sealedData(std::int64_t seq, const std::string& text, const std::string& key = kSecret,
                              std::optional<std::string> sender = std::nullopt) {
    const EncryptedPayload payload = CryptoEngine::live().encryptNote(text, key, std::nullopt);
    nlohmann::json json = {{"enc", payload.encryptedContent}, {"iv", payload.iv}, {"seq", seq}};
    if (sender) json["sender"] = *sender;
    return json.dump();
}

// A whole message event, with an id line when `id` is given.
inline std::string messageEvent(std::int64_t seq, const std::string& text, std::optional<std::int64_t> id = {}) {
    std::string event;
    if (id) event += "id: " + formatInteger(*id) + "\n";
    return event + "data: " + sealedData(seq, text) + "\n\n";
}

// Waits recorded, returning at once (false when the run was stopped).
class RecordingSleep {
public:
    Sleep sleep() {
        return Sleep{[shared = shared_](double seconds, std::stop_token stop) {
            std::lock_guard lock(shared->mutex);
            shared->waits.push_back(seconds);
            return !stop.stop_requested();
        }};
    }
    std::vector<double> waits() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->waits;
    }

private:
    struct Shared {
        mutable std::mutex mutex;
        std::vector<double> waits;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// What a run reported, one text per report: "joined <mode> <name>", "message <id> <seq> <text>
// <sender>", "ended <isExpired>", "join failed <message>" (tried again), "join ended <message>",
// "feed failed", "feed restored".
class ReaderRecord {
public:
    SseReaderEvents events() {
        return SseReaderEvents{
            [this](std::string accessToken, StreamMode mode, std::optional<std::string> name) {
                add("joined " + accessToken + " " + std::string(rawValue(mode)) + " " + name.value_or("-"));
            },
            [this](StreamMessage m) {
                add("message " + formatInteger(m.id) + " " + formatInteger(m.seq) + " " + m.content + " " +
                    m.sender.value_or("-"));
            },
            [this](bool isExpired) { add(std::string("ended ") + (isExpired ? "true" : "false")); },
            [this](std::string message, bool retrying) {
                add((retrying ? "join failed " : "join ended ") + message);
            },
            [this] { add("feed failed"); },
            [this] { add("feed restored"); },
        };
    }
    std::vector<std::string> reports() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // Waits until `count` reports arrived; false after a minute, far beyond a slow machine's pace:
    // what fails here is a reader that never reports.
    bool waitFor(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return reports_.size() >= count; });
    }

private:
    void add(std::string report) {
        {
            std::lock_guard lock(mutex_);
            reports_.push_back(std::move(report));
        }
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> reports_;
};

// What one run of the reader reported, and every wait it asked for.
struct WaitedRun {
    std::vector<std::string> reports;
    std::vector<double> waits;
};

// 2015-10-21 07:26:00 UTC: the instant the reader's clock reads in runUntilWait.
inline constexpr double kReaderNow = 1445412360;

// Runs the reader on this thread with a fake clock: every wait is recorded and passes at once, and
// the run is stopped in its `tries`-th wait, as a screen going away would. The clock stands still
// at kReaderNow.
inline WaitedRun runUntilWait(const std::string& fullToken, const ServiceSession& session, std::size_t tries) {
    std::stop_source stop;
    std::mutex mutex;
    std::vector<double> waits;
    const Sleep sleep{[&](double seconds, std::stop_token) {
        std::lock_guard lock(mutex);
        waits.push_back(seconds);
        if (waits.size() < tries) return true;
        stop.request_stop();
        return false;
    }};
    ReaderRecord record;
    sseReader(fullToken, CryptoEngine::live(), session, sleep, Clock{[] { return kReaderNow; }}, record.events(),
              stop.get_token());
    std::lock_guard lock(mutex);
    return WaitedRun{record.reports(), waits};
}

}  // namespace tess::test
