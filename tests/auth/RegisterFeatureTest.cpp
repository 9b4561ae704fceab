#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/api/APIClient.h"
#include "core/auth/RegisterFeature.h"
#include "core/store/TestStore.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace register_feature_test {

using Feature = RegisterFeature;
using State = Feature::State;
using Action = Feature::Action;
using Binding = Feature::Binding;
using Outcome = Result<RegisterResponse, TessAPIError>;

const RegisterResponse kReply{false, "server-name", "Gen3rated!", 9};   // success false still counts

struct Requests {
    std::mutex mutex;
    std::vector<RegisterRequest> seen;
};

class RegisterTest : public ::testing::Test {
protected:
    std::shared_ptr<Requests> requests = std::make_shared<Requests>();
    APIClient api = APIClient::unimplementedValue();

    RegisterTest() {
        api.register_ = [requests = requests](const RegisterRequest& request, std::stop_token) {
            std::lock_guard lock(requests->mutex);
            requests->seen.push_back(request);
            return kReply;
        };
    }

    TestStore<State, Action> makeStore(State initial = {}) {
        Dependencies d = Dependencies::test();
        d.set(api);
        return TestStore<State, Action>(initial, &Feature::reduce, d, test::gtestFailure());
    }
};

TEST_F(RegisterTest, TheNameIsCountedInCharactersAfterTrimming) {
    struct Row {
        std::string typed;
        std::optional<std::string> sent;   // absent: too short
    };
    const std::vector<Row> rows = {
        {" ab ", "ab"},
        {" a ", std::nullopt},
        {"\U0001F600\U0001F680", "\U0001F600\U0001F680"},    // two emoji
        {"e\u0301o\u0308", "e\u0301o\u0308"},                 // two letters with combining marks
        {"\na", "\na"},                                       // a line break is kept and counts
        {"\u3000x\u00a0", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        State typed;
        typed.username = row.typed;
        auto store = makeStore(typed);
        if (!row.sent) {
            store.send(Feature::RegisterTapped{},
                       [](State& s) { s.errorMessage = std::string(Feature::kShortNameMessage); });
            continue;
        }
        store.send(Feature::RegisterTapped{}, [](State& s) { s.isLoading = true; });
        store.receive(Feature::RegisterResponse{Outcome::success(kReply)}, [](State& s) {
            s.isLoading = false;
            s.registeredPassword = kReply.password;
        });
        EXPECT_EQ(requests->seen.back().username, *row.sent);
    }
}

TEST_F(RegisterTest, TheEmailIsTrimmedAndABlankOneIsLeftOut) {
    struct Row {
        std::string typed;
        std::optional<std::string> sent;
    };
    for (const Row& row : {Row{"", std::nullopt}, Row{" \t ", std::nullopt}, Row{" me@example.org ", "me@example.org"}}) {
        State typed;
        typed.username = " zoe ";
        typed.email = row.typed;
        auto store = makeStore(typed);
        store.send(Feature::RegisterTapped{}, [](State& s) { s.isLoading = true; });
        store.receive(Feature::RegisterResponse{Outcome::success(kReply)}, [](State& s) {
            s.isLoading = false;
            s.registeredPassword = kReply.password;
        });
        EXPECT_EQ(requests->seen.back().email, row.sent);
        EXPECT_EQ(requests->seen.back().toJson().contains("email"), row.sent.has_value());
    }
}

TEST_F(RegisterTest, AFailureKeepsTheFormAndAnEarlierPassword) {
    api.register_ = [](const RegisterRequest&, std::stop_token) -> RegisterResponse {
        throw TessAPIError::decodingError("missing password");
    };
    State earlier;
    earlier.username = "zoe";
    earlier.registeredPassword = "kept";
    auto store = makeStore(earlier);
    store.send(Feature::RegisterTapped{}, [](State& s) { s.isLoading = true; });
    store.receive(Feature::RegisterResponse{Outcome::failure(TessAPIError::decodingError("missing password"))},
                  [](State& s) {
                      s.isLoading = false;
                      s.errorMessage = "Unexpected response from server.";
                  });
}

TEST_F(RegisterTest, TheParentsActionsChangeNothing) {
    State typed;
    typed.username = "zoe";
    typed.registeredPassword = "pw";
    auto store = makeStore(typed);
    store.send(Feature::NavigateToLogin{}, [](State&) {});
    store.send(Feature::PasswordAcknowledged{}, [](State&) {});
}

TEST_F(RegisterTest, PrintingTheStateHidesTheGeneratedPassword) {
    State state;
    state.registeredPassword = "Gen3rated!";
    std::ostringstream text;
    text << state;
    EXPECT_EQ(text.str().find("Gen3rated!"), std::string::npos);
}

}  // namespace register_feature_test
}  // namespace
}  // namespace tess
