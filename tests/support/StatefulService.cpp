#include "tests/support/StatefulService.h"

#include "core/foundation/Hex.h"
#include "core/foundation/JsonReader.h"
#include "core/foundation/JsonValues.h"
#include "core/foundation/UtcTime.h"
#include "tests/support/Base64Url.h"

#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace tess::test {
namespace {

constexpr std::string_view kNotePrefix = "/api/note/";
constexpr std::string_view kGoneText = "Note not found or already destroyed";

ScriptedReply failure(int status, std::string_view message) {
    return ScriptedReply::json(status, nlohmann::json{{"error", message}}.dump());
}

ScriptedReply ok(const nlohmann::json& body) { return ScriptedReply::json(200, body.dump()); }

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("test service: no random bytes");
    }
    return bytes;
}

std::string randomHex(std::size_t bytes) {
    const std::string raw = randomBytes(bytes);
    return hexEncode(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
}

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string timeText(double unixSeconds) { return formatIso8601(unixSeconds).value_or(""); }

bool isHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool isLowerHex(std::string_view text, std::size_t length) {
    return text.size() == length && isHex(text) &&
           std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'F'; });
}

// 2 to 30 characters: ASCII letters, digits, "-" and "_".
bool isValidUsername(std::string_view name) {
    return name.size() >= 2 && name.size() <= 30 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_';
           });
}

// The token id of a full token from a path, lower-cased; none for anything that is not 64 hex digits.
std::optional<std::string> tokenIdOf(std::string_view fullToken) {
    if (fullToken.size() != 64 || !isHex(fullToken)) return std::nullopt;
    std::string id(fullToken.substr(0, 32));
    std::transform(id.begin(), id.end(), id.begin(), [](char c) { return c >= 'A' && c <= 'F' ? char(c + 32) : c; });
    return id;
}

std::optional<std::string> cookieValue(const RecordedRequest& request, std::string_view name) {
    const auto header = request.header("Cookie");
    if (!header) return std::nullopt;
    std::string_view rest = *header;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        std::string_view pair = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
    }
    return std::nullopt;
}

// The request's JSON object body; throws for anything else.
nlohmann::json objectBody(const RecordedRequest& request) {
    nlohmann::json body = parseJson(request.body);
    if (!body.is_object()) throw std::invalid_argument("not an object");
    return body;
}

}  // namespace

StatefulService::StatefulService(const TestChain& chain) : service_(chain) {
    service_.handleOthers([this](const RecordedRequest& request) { return route(request); });
}

std::size_t StatefulService::storedNoteCount() const {
    std::lock_guard lock(mutex_);
    return notes_.size();
}

std::size_t StatefulService::sessionCount() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

ScriptedReply StatefulService::route(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    const std::string& path = request.path;
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    try {
        if (post && path == "/api/register") return registerAccount(request);
        if (post && path == "/api/login") return login(request);
        if (post && path == "/api/logout") return logout(request);
        // Notes are opened by whoever holds the link, signed in or not.
        if (get && path.starts_with(kNotePrefix)) {
            const std::string token = path.substr(kNotePrefix.size());
            if (request.target.ends_with("?meta=1")) return noteMeta(token);
            if (request.target.find('?') != std::string::npos) return failure(400, "Unknown query");
            return revealNote(token);
        }
        const auto user = sessionUser(request);
        if (!user) return failure(401, "Not authenticated");
        if (get && path == "/api/account") return account(*user);
        if (post && path == "/api/notes") return createNote(*user, request);
        if (get && path == "/api/self/inbox") return selfInbox(*user);
        if (post && path == "/api/self/send") return selfSend(*user, request);
        if (get && path == "/api/vault/items") return ok({{"items", nlohmann::json::array()}});
        if (get && path == "/api/subscribe/status") return ok({{"tier", "credits"}});
        if (post && path == "/api/apns/register") return ok({{"success", true}});
        return failure(404, "Not found");
    } catch (const std::exception&) {
        return failure(400, "Invalid request");   // a body that is not the JSON this path takes
    }
}

ScriptedReply StatefulService::registerAccount(const RecordedRequest& request) {
    const nlohmann::json body = objectBody(request);
    const JsonReader r(body);
    const std::string username = r.string("username");
    (void)r.optString("email");
    (void)r.integer("_ts");
    if (!isValidUsername(username)) {
        return failure(400, "Username must be 2–30 characters: letters, numbers, - and _.");
    }
    if (accounts_.contains(username)) return failure(409, "Username already taken");
    Account created;
    created.password = base64Url(randomBytes(12));
    created.freeCredits = kFreeCredits;
    const std::string password = created.password;
    accounts_.emplace(username, std::move(created));
    // A new account is signed in at once.
    return openSession(username, nlohmann::json{{"success", true},
                                                {"username", username},
                                                {"password", password},
                                                {"freeCredits", kFreeCredits}}
                                     .dump());
}

ScriptedReply StatefulService::login(const RecordedRequest& request) {
    const nlohmann::json body = objectBody(request);
    const JsonReader r(body);
    const std::string username = r.string("username");
    const std::string password = r.string("password");
    const auto found = accounts_.find(username);
    if (found == accounts_.end() || found->second.password != password) {
        return failure(401, "Invalid username or password");
    }
    return openSession(username, nlohmann::json{{"success", true}, {"username", username}}.dump());
}

ScriptedReply StatefulService::openSession(const std::string& user, std::string body) {
    const std::string id = randomHex(16);
    sessions_[id] = user;
    ScriptedReply reply = ScriptedReply::json(200, std::move(body));
    reply.headers = {{"Set-Cookie", std::string(kSessionCookie) + "=" + id + "; Path=/; Secure; HttpOnly"}};
    return reply;
}

ScriptedReply StatefulService::logout(const RecordedRequest& request) {
    if (const auto id = cookieValue(request, kSessionCookie)) sessions_.erase(*id);
    ScriptedReply reply = ScriptedReply::json(200, R"({"success":true})");
    reply.headers = {{"Set-Cookie", std::string(kSessionCookie) + "=; Path=/; Max-Age=0"}};
    return reply;
}

std::optional<std::string> StatefulService::sessionUser(const RecordedRequest& request) const {
    const auto id = cookieValue(request, kSessionCookie);
    if (!id) return std::nullopt;
    const auto found = sessions_.find(*id);
    if (found == sessions_.end()) return std::nullopt;
    return found->second;
}

ScriptedReply StatefulService::account(const std::string& user) const {
    const Account& holder = accounts_.at(user);
    nlohmann::json notes = nlohmann::json::array();
    for (const std::string& id : holder.noteIds) {
        const auto found = notes_.find(id);
        if (found == notes_.end()) continue;   // used up: the service forgot it
        const StoredNote& note = found->second;
        nlohmann::json entry{{"token_id", id}};
        if (note.title) entry["title"] = *note.title;
        entry["max_views"] = note.maxViews;
        entry["view_count"] = note.viewCount;
        entry["expires_at"] = note.expiresAt;
        entry["created_at"] = note.createdAt;
        notes.push_back(std::move(entry));
    }
    return ok({{"credits", holder.credits},
               {"freeCredits", holder.freeCredits},
               {"notes", std::move(notes)},
               {"subscription", {{"tier", "credits"}}}});
}

ScriptedReply StatefulService::createNote(const std::string& user, const RecordedRequest& request) {
    const nlohmann::json body = objectBody(request);
    const JsonReader r(body);
    StoredNote note;
    const std::string tokenId = r.string("tokenId");
    note.owner = user;
    note.encryptedContent = r.string("encryptedContent");
    note.iv = r.string("iv");
    note.maxViews = r.integer("maxViews");
    note.title = r.optString("title");
    const std::int64_t hours = r.integer("expiresIn");
    (void)r.string("noteType");
    note.hasPassword = r.boolean("hasPassword");
    if (!isLowerHex(tokenId, 32) || note.encryptedContent.empty() || note.encryptedContent.size() % 2 != 0 ||
        !isHex(note.encryptedContent) || !isHex(note.iv) || note.iv.size() != 24 || note.maxViews < 1 ||
        hours < 1 || hours > 24 * 365) {
        return failure(400, "Invalid note");
    }
    if (notes_.contains(tokenId) || usedUp_.contains(tokenId)) return failure(409, "Token already used");
    Account& holder = accounts_.at(user);
    if (holder.freeCredits > 0) {
        --holder.freeCredits;
    } else if (holder.credits > 0) {
        --holder.credits;
    } else {
        return failure(402, "Insufficient credits");
    }
    const double now = nowSeconds();
    note.createdAt = timeText(now);
    note.expiresAt = timeText(now + double(hours) * 3600.0);
    const std::string expiresAt = note.expiresAt;
    notes_.emplace(tokenId, std::move(note));
    holder.noteIds.push_back(tokenId);
    return ok({{"success", true}, {"expiresAt", expiresAt}, {"siteUrl", origin()}});
}

ScriptedReply StatefulService::noteMeta(const std::string& fullToken) const {
    const auto id = tokenIdOf(fullToken);
    if (id && usedUp_.contains(*id)) return failure(410, kGoneText);
    const auto found = id ? notes_.find(*id) : notes_.end();
    if (found == notes_.end()) return failure(404, "Note not found");
    const StoredNote& note = found->second;
    nlohmann::json body{{"maxViews", note.maxViews}, {"viewCount", note.viewCount}, {"hasPassword", note.hasPassword}};
    if (note.title) body["title"] = *note.title;
    return ok(body);
}

ScriptedReply StatefulService::revealNote(const std::string& fullToken) {
    const auto id = tokenIdOf(fullToken);
    if (id && usedUp_.contains(*id)) return failure(410, kGoneText);
    const auto found = id ? notes_.find(*id) : notes_.end();
    if (found == notes_.end()) return failure(404, "Note not found");
    StoredNote& note = found->second;
    ++note.viewCount;
    const bool destroyed = note.viewCount >= note.maxViews;
    nlohmann::json body{{"content", ""},
                        {"encryptedContent", note.encryptedContent},
                        {"iv", note.iv},
                        {"viewCount", note.viewCount},
                        {"maxViews", note.maxViews},
                        {"destroyed", destroyed}};
    if (note.title) body["title"] = *note.title;
    if (destroyed) {
        notes_.erase(found);   // the ciphertext leaves the service with its last view
        usedUp_.insert(*id);
    }
    return ok(body);
}

ScriptedReply StatefulService::selfSend(const std::string& user, const RecordedRequest& request) {
    const nlohmann::json body = objectBody(request);
    const JsonReader r(body);
    const std::string token = r.string("token");
    if (!tokenIdOf(token)) return failure(400, "Invalid token");
    accounts_.at(user).inbox.push_back({token, r.optString("title"), timeText(nowSeconds())});
    return ok({{"success", true}});
}

ScriptedReply StatefulService::selfInbox(const std::string& user) const {
    nlohmann::json items = nlohmann::json::array();
    for (const InboxEntry& entry : accounts_.at(user).inbox) {
        nlohmann::json item{{"token", entry.token}, {"created_at", entry.createdAt}};
        if (entry.title) item["title"] = *entry.title;
        items.push_back(std::move(item));
    }
    return ok({{"items", std::move(items)}});
}

}  // namespace tess::test
