#pragma once
// A test service that keeps state the way the real one does, for tests that run whole journeys:
// accounts with generated passwords, cookie sessions, credits, notes that destroy themselves once
// their views are used up, and the own-devices inbox. Every request is still recorded by the
// underlying TestService, and a test may script a path there to override this service's answer.

#include "tests/support/RecordedRequest.h"
#include "tests/support/ScriptedReply.h"
#include "tests/support/TestPki.h"
#include "tests/support/TestService.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tess::test {

class StatefulService {
public:
    static constexpr std::int64_t kFreeCredits = 10;   // what a new account starts with (the weekly free credits)
    static constexpr const char* kSessionCookie = "sid";

    explicit StatefulService(const TestChain& chain = TestPki::shared().rsa());

    std::string origin() const { return service_.origin(); }
    TestService& service() { return service_; }

    // What the service holds, for assertions.
    std::size_t storedNoteCount() const;
    std::size_t sessionCount() const;

private:
    struct InboxEntry {
        std::string token;
        std::optional<std::string> title;
        std::string createdAt;
    };
    struct Account {
        std::string password;
        std::int64_t credits = 0;
        std::int64_t freeCredits = 0;
        std::vector<std::string> noteIds;   // oldest first
        std::vector<InboxEntry> inbox;
    };
    struct StoredNote {
        std::string owner;
        std::string encryptedContent;
        std::string iv;
        std::optional<std::string> title;
        std::int64_t maxViews = 1;
        std::int64_t viewCount = 0;
        bool hasPassword = false;
        std::string expiresAt;
        std::string createdAt;
    };

    ScriptedReply route(const RecordedRequest& request);
    ScriptedReply registerAccount(const RecordedRequest& request);
    ScriptedReply login(const RecordedRequest& request);
    ScriptedReply logout(const RecordedRequest& request);
    ScriptedReply account(const std::string& user) const;
    ScriptedReply createNote(const std::string& user, const RecordedRequest& request);
    ScriptedReply noteMeta(const std::string& fullToken) const;
    ScriptedReply revealNote(const std::string& fullToken);
    ScriptedReply selfSend(const std::string& user, const RecordedRequest& request);
    ScriptedReply selfInbox(const std::string& user) const;
    // The signed-in user of the request's session cookie, if that session is open.
    std::optional<std::string> sessionUser(const RecordedRequest& request) const;
    ScriptedReply openSession(const std::string& user, std::string body);

    mutable std::mutex mutex_;
    std::map<std::string, Account> accounts_;        // by user name
    std::map<std::string, std::string> sessions_;    // session id -> user name
    std::map<std::string, StoredNote> notes_;        // by token id
    std::set<std::string> usedUp_;                   // token ids of notes whose views are used up
    TestService service_;                            // last: stops answering before the state goes
};

}  // namespace tess::test
