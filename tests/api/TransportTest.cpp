#include "tests/api/LiveFixture.h"
#include "tests/support/RawTlsResponder.h"

#include "core/models/LoginRequest.h"
#include "core/models/LoginResponse.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace tess {
namespace {
namespace transport_test {

using test::Failure;
using test::failureOf;
using test::ScriptedReply;

const std::string kLogin = R"({"success":true,"username":"ada"})";

class TransportTest : public test::LiveFixture {
protected:
    // Runs get, post and sendDelete on `path` and returns what each failed with.
    Failure viaGet(const std::string& path) {
        return failureOf([&] { transport.get<LoginResponse>(path, {}); });
    }
    Failure viaPost(const std::string& path) {
        return failureOf([&] { transport.post<LoginResponse>(path, LoginRequest{"ada", "pw"}.toJson(), {}); });
    }
    Failure viaDelete(const std::string& path) {
        return failureOf([&] { transport.sendDelete(path, {}); });
    }
};

std::string invalidUtf8Body() { return std::string("\xff\xfe not text", 11); }

// 199 ASCII bytes, then a two-byte character cut by the 200-byte preview, then more text.
std::string bodyCutInsideACharacter() { return std::string(199, 'a') + "\xc3\xa9" + "rest of the text"; }

struct StatusCase {
    const char* name;
    int status;
    std::string body;
    std::string contentType;
    Failure expected;
};

TEST_F(TransportTest, FailedStatusesOfGetAndPost) {
    const std::string longText(300, 'x');
    const std::vector<StatusCase> cases = {
        {"500 json error", 500, R"({"error":"Database down"})", "application/json",
         TessAPIError::serverError("Database down")},
        {"402 is no credits error", 402, R"({"error":"Pay first"})", "application/json",
         TessAPIError::serverError("Pay first")},
        {"401 drops the text", 401, R"({"error":"Who are you"})", "application/json",
         TessAPIError::notAuthenticated()},
        {"404 drops the text", 404, R"({"error":"Nope"})", "application/json", TessAPIError::notFound()},
        {"429 drops the text", 429, "slow down", "text/plain", TessAPIError::rateLimited()},
        {"410 json error", 410, R"({"error":"Expired"})", "application/json", TessAPIError::gone("Expired")},
        {"410 plain text", 410, "Gone", "text/plain", TessAPIError::gone("Gone")},
        {"410 empty", 410, "", "text/plain", TessAPIError::gone("")},
        {"418 teapot", 418, "short and stout", "text/plain", TessAPIError::serverError("short and stout")},
        {"400 error is not text", 400, R"({"error": 42})", "application/json",
         TessAPIError::serverError(R"({"error": 42})")},
        {"503 empty body", 503, "", "text/plain", TessAPIError::serverError("")},
        {"500 empty error text", 500, R"({"error":""})", "application/json", TessAPIError::serverError("")},
        {"502 long text is cut to 200 bytes", 502, longText, "text/plain",
         TessAPIError::serverError(longText.substr(0, 200))},
        {"500 not UTF-8", 500, invalidUtf8Body(), "application/octet-stream", TessAPIError::serverError("HTTP 500")},
        {"500 preview cuts a character", 500, bodyCutInsideACharacter(), "text/plain",
         TessAPIError::serverError("HTTP 500")},
        {"404 not UTF-8", 404, invalidUtf8Body(), "application/octet-stream", TessAPIError::notFound()},
        {"401 empty", 401, "", "text/plain", TessAPIError::notAuthenticated()},
        {"429 json", 429, R"({"error":"Busy"})", "application/json", TessAPIError::rateLimited()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        service.reply("GET", "/status", ScriptedReply::text(row.status, row.body, row.contentType));
        service.reply("POST", "/status", ScriptedReply::text(row.status, row.body, row.contentType));
        EXPECT_EQ(viaGet("/status"), row.expected);
        EXPECT_EQ(viaPost("/status"), row.expected);
    }
}

TEST_F(TransportTest, FailedStatusesOfSendDelete) {
    const std::vector<StatusCase> cases = {
        {"403 json error", 403, R"({"error":"Forbidden"})", "application/json", TessAPIError::serverError("Forbidden")},
        {"500 not json", 500, "<html>oops</html>", "text/html", TessAPIError::serverError("Unknown error")},
        {"500 error is not text", 500, R"({"error": 42})", "application/json",
         TessAPIError::serverError("Unknown error")},
        {"404", 404, R"({"error":"x"})", "application/json", TessAPIError::notFound()},
        {"401", 401, "", "text/plain", TessAPIError::notAuthenticated()},
        {"410 plain text", 410, "Gone", "text/plain", TessAPIError::gone("Unknown error")},
        {"410 json", 410, R"({"error":"Left"})", "application/json", TessAPIError::gone("Left")},
        {"429", 429, "", "text/plain", TessAPIError::rateLimited()},
        {"402", 402, R"({"error":"Pay"})", "application/json", TessAPIError::serverError("Pay")},
        {"200 not json", 200, "whatever", "text/plain", std::monostate{}},
        {"204 empty", 204, "", "", std::monostate{}},
        {"302 without Location", 302, "", "", std::monostate{}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        service.reply("DELETE", "/thing", ScriptedReply::text(row.status, row.body, row.contentType));
        EXPECT_EQ(viaDelete("/thing"), row.expected);
    }
}

TEST_F(TransportTest, SuccessStatusesDecodeTheReplyRecord) {
    const std::vector<StatusCase> decoded = {
        {"200", 200, kLogin, "application/json", std::monostate{}},
        {"201", 201, kLogin, "application/json", std::monostate{}},
        {"301 without Location", 301, kLogin, "application/json", std::monostate{}},
        {"399", 399, kLogin, "application/json", std::monostate{}},
        {"an error key is not consulted", 200, R"({"success":true,"username":"ada","error":"ignored"})",
         "application/json", std::monostate{}},
    };
    for (const auto& row : decoded) {
        SCOPED_TRACE(row.name);
        service.reply("GET", "/ok", ScriptedReply::text(row.status, row.body, row.contentType));
        service.reply("POST", "/ok", ScriptedReply::text(row.status, row.body, row.contentType));
        EXPECT_EQ(transport.get<LoginResponse>("/ok", {}), (LoginResponse{true, "ada"}));
        EXPECT_EQ(transport.post<LoginResponse>("/ok", nlohmann::json::object(), {}), (LoginResponse{true, "ada"}));
    }
}

TEST_F(TransportTest, UndecodableSuccessBodiesCarryAPreview) {
    const std::string plain(1000, 'p');
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string payloadEnd;
    };
    const std::vector<Case> cases = {
        {"1000 bytes of text", 200, plain, " \u2014 " + plain.substr(0, 200)},
        {"empty 200", 200, "", " \u2014 "},
        {"204 without body", 204, "", " \u2014 "},
        {"not UTF-8", 200, invalidUtf8Body(), " \u2014 (binary)"},
        {"wrong record", 200, R"({"success":"yes","username":"ada"})",
         " \u2014 " + std::string(R"({"success":"yes","username":"ada"})")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        service.reply("GET", "/odd", ScriptedReply::text(row.status, row.body, "text/plain"));
        service.reply("POST", "/odd", ScriptedReply::text(row.status, row.body, "text/plain"));
        for (const Failure& failure : {viaGet("/odd"), viaPost("/odd")}) {
            const auto* error = std::get_if<TessAPIError>(&failure);
            ASSERT_NE(error, nullptr) << test::describe(failure);
            EXPECT_EQ(error->kind(), TessAPIError::Kind::decodingError);
            const std::string& payload = error->payload();
            EXPECT_EQ(payload.rfind("Decode failed: ", 0), 0u) << payload;
            ASSERT_GE(payload.size(), row.payloadEnd.size());
            EXPECT_EQ(payload.substr(payload.size() - row.payloadEnd.size()), row.payloadEnd);
            EXPECT_EQ(std::count(payload.begin(), payload.end(), '\n'), 0);
            EXPECT_EQ(error->userMessage(), "Unexpected response from server.");
        }
    }
}

TEST_F(TransportTest, RepliesThatAreNotHttpAreANetworkError) {
    test::RawTlsResponder responder("SSH-2.0-not-a-web-server\r\n\r\n");
    Transport raw(responder.origin(), session);
    const Failure expected = TessAPIError::networkError("No HTTP response");
    EXPECT_EQ(failureOf([&] { raw.get<LoginResponse>("/x", {}); }), expected);
    EXPECT_EQ(failureOf([&] { raw.post<LoginResponse>("/x", nlohmann::json::object(), {}); }), expected);
    EXPECT_EQ(failureOf([&] { raw.sendDelete("/x", {}); }), expected);
    APIClient rawClient = APIClient::makeLive(responder.origin(), session);
    EXPECT_EQ(failureOf([&] { rawClient.vaultUpload("t", "n", "a.txt", BodySource::fromBytes("abc"), {}); }),
              expected);
}

TEST_F(TransportTest, TransferFailuresPassThroughUnwrapped) {
    int port = 0;
    {
        test::TestService closed;
        port = closed.port();
    }
    Transport offline("https://localhost:" + std::to_string(port), session);
    EXPECT_EQ(failureOf([&] { offline.get<LoginResponse>("/x", {}); }),
              Failure(TransportError(TransportError::Kind::offline)));
    EXPECT_EQ(failureOf([&] { offline.sendDelete("/x", {}); }), Failure(TransportError(TransportError::Kind::offline)));
}

TEST_F(TransportTest, UnencodableBodySendsNothing) {
    EXPECT_THROW(transport.post<LoginResponse>("/ok", LoginRequest{"ada", std::string("\xff", 1)}.toJson(), {}),
                 nlohmann::json::exception);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(TransportTest, RequestsCarryOnlyTheListedHeaders) {
    service.reply("GET", "/ok", ScriptedReply::json(200, kLogin));
    service.reply("POST", "/ok", ScriptedReply::json(200, kLogin));
    transport.get<LoginResponse>("/ok", {});
    auto get = service.lastRequest();
    EXPECT_EQ(get.header("Content-Type"), std::nullopt);
    EXPECT_TRUE(get.body.empty());

    transport.post<LoginResponse>("/ok", LoginRequest{"ada", "pw"}.toJson(), {});
    auto post = service.lastRequest();
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(post.body), (nlohmann::json{{"username", "ada"}, {"password", "pw"}}));
    for (const auto* request : {&get, &post}) {
        for (const auto& [name, value] : request->headers) {
            static const std::set<std::string> allowed = {"host", "content-type", "content-length"};
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_TRUE(allowed.contains(lower)) << "unexpected header " << name;
        }
    }
}

TEST(TransportRules, ApiErrorTable) {
    EXPECT_EQ(Transport::apiError(401, "m"), TessAPIError::notAuthenticated());
    EXPECT_EQ(Transport::apiError(402, "m"), TessAPIError::serverError("m"));
    EXPECT_EQ(Transport::apiError(404, "m"), TessAPIError::notFound());
    EXPECT_EQ(Transport::apiError(410, "m"), TessAPIError::gone("m"));
    EXPECT_EQ(Transport::apiError(429, "m"), TessAPIError::rateLimited());
    EXPECT_EQ(Transport::apiError(400, "m"), TessAPIError::serverError("m"));
    EXPECT_EQ(Transport::apiError(599, ""), TessAPIError::serverError(""));
}

}  // namespace transport_test
}  // namespace
}  // namespace tess
