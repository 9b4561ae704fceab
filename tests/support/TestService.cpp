#include "tests/support/TestService.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <stdexcept>

namespace tess::test {
namespace {

// Streaming SHA-256 for bodies the service does not keep whole.
class Digest {
public:
    Digest() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr); }
    void update(const char* data, std::size_t size) { EVP_DigestUpdate(ctx_.get(), data, size); }
    std::string hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(ctx_.get(), digest.data(), &length);
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < length; ++i) {
            text += kDigits[digest[i] >> 4];
            text += kDigits[digest[i] & 0x0f];
        }
        return text;
    }

private:
    struct Free { void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); } };
    std::unique_ptr<EVP_MD_CTX, Free> ctx_;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

void EventFeed::push(std::string piece) {
    {
        std::lock_guard lock(mutex_);
        pieces_.push_back(std::move(piece));
    }
    changed_.notify_all();
}

void EventFeed::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

std::optional<std::string> EventFeed::next(std::chrono::milliseconds wait, bool& ended) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return !pieces_.empty() || closed_; });
    ended = false;
    if (!pieces_.empty()) {
        std::string piece = std::move(pieces_.front());
        pieces_.pop_front();
        return piece;
    }
    ended = closed_;
    return std::nullopt;
}

TestService::TestService(const TestChain& chain, int port) {
    const std::string chainFile = chain.chainFile.string();
    const std::string keyFile = chain.keyFile.string();
    server_ = std::make_unique<httplib::SSLServer>([&](SSL_CTX& ctx) {
        return SSL_CTX_use_certificate_chain_file(&ctx, chainFile.c_str()) == 1 &&
               SSL_CTX_use_PrivateKey_file(&ctx, keyFile.c_str(), SSL_FILETYPE_PEM) == 1;
    });
    if (!server_->is_valid()) throw std::runtime_error("test service: TLS set-up failed");
    // httplib takes ownership of the queue it is handed.
    server_->new_task_queue = [] { return std::make_unique<httplib::ThreadPool>(32).release(); };
    server_->set_payload_max_length(std::numeric_limits<std::size_t>::max());
    server_->set_tcp_nodelay(true);

    auto plain = [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response, nullptr);
    };
    auto withBody = [this](const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& reader) { serve(request, response, &reader); };
    server_->Get(".*", plain);
    server_->Post(".*", withBody);
    server_->Put(".*", withBody);
    server_->Patch(".*", withBody);
    server_->Delete(".*", withBody);

    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) throw std::runtime_error("test service: no port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestService::~TestService() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_->stop();
    thread_.join();
}

std::string TestService::origin() const { return "https://localhost:" + std::to_string(port_); }

void TestService::reply(const std::string& method, const std::string& target, ScriptedReply reply) {
    handle(method, target, [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void TestService::handle(const std::string& method, const std::string& target, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[method + " " + target] = std::move(handler);
}

void TestService::handleOthers(Handler handler) {
    std::lock_guard lock(mutex_);
    others_ = std::move(handler);
}

void TestService::setKeepLimit(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    keepLimit_ = bytes;
}

std::vector<RecordedRequest> TestService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

RecordedRequest TestService::lastRequest() const {
    std::lock_guard lock(mutex_);
    if (requests_.empty()) {
        ADD_FAILURE() << "the test service received no request";
        return {};
    }
    return requests_.back();
}

void TestService::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool TestService::waitForRequests(std::size_t count, std::chrono::milliseconds within) const {
    std::unique_lock lock(mutex_);
    return recorded_.wait_for(lock, within, [&] { return requests_.size() >= count; });
}

bool TestService::waitWhileRunning(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, duration, [this] { return stopped_; });
}

RecordedRequest TestService::record(const httplib::Request& request, const httplib::ContentReader* reader) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.path = request.path;
    for (const auto& [key, value] : request.headers) {
        if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" || key == "LOCAL_PORT") continue;
        recorded.headers.emplace_back(key, value);
    }
    std::size_t keepLimit = 0;
    {
        std::lock_guard lock(mutex_);
        keepLimit = keepLimit_;
    }

    if (reader == nullptr) {
        recorded.body = request.body;
        recorded.bodySize = request.body.size();
        Digest digest;
        digest.update(request.body.data(), request.body.size());
        recorded.bodySha256 = digest.hex();
        return recorded;
    }
    if (request.is_multipart_form_data()) {
        std::vector<Digest> digests;
        recorded.aborted = !(*reader)(
            [&](const httplib::MultipartFormData& header) {
                recorded.parts.push_back({header.name, header.filename, header.content_type, {}, 0, {}});
                digests.emplace_back();
                return true;
            },
            [&](const char* data, std::size_t size) {
                if (recorded.parts.empty()) return false;
                MultipartPart& part = recorded.parts.back();
                std::size_t room = keepLimit > part.value.size() ? keepLimit - part.value.size() : 0;
                part.value.append(data, std::min(room, size));
                part.size += size;
                digests.back().update(data, size);
                return true;
            });
        for (std::size_t i = 0; i < digests.size(); ++i) recorded.parts[i].sha256 = digests[i].hex();
        return recorded;
    }
    Digest digest;
    recorded.aborted = !(*reader)([&](const char* data, std::size_t size) {
        std::size_t room = keepLimit > recorded.body.size() ? keepLimit - recorded.body.size() : 0;
        recorded.body.append(data, std::min(room, size));
        recorded.bodySize += size;
        digest.update(data, size);
        return true;
    });
    recorded.bodySha256 = digest.hex();
    return recorded;
}

void TestService::serve(const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader* reader) {
    RecordedRequest recorded = record(request, reader);
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(recorded);
        recorded_.notify_all();
        // Like any service, nothing acts on a body that broke off; nobody is left to answer.
        if (recorded.aborted) {
            response.status = 400;
            return;
        }
        auto found = handlers_.find(recorded.method + " " + recorded.target);
        if (found == handlers_.end()) found = handlers_.find(recorded.method + " " + recorded.path);
        if (found != handlers_.end()) handler = found->second;
        else handler = others_;
    }
    ScriptedReply scripted = handler ? handler(recorded) : ScriptedReply::json(404, R"({"error":"Not scripted"})");
    if (scripted.hang) {
        waitWhileRunning(std::chrono::hours(24));
        response.status = 503;
        return;
    }
    if (scripted.silence.count() > 0 && !waitWhileRunning(scripted.silence)) {
        response.status = 503;
        return;
    }
    answer(scripted, response);
}

void TestService::answer(const ScriptedReply& reply, httplib::Response& response) {
    response.status = reply.status;
    for (const auto& [key, value] : reply.headers) response.set_header(key, value);

    if (reply.feed) {
        auto feed = reply.feed;
        response.set_chunked_content_provider(reply.contentType, [this, feed](std::size_t, httplib::DataSink& sink) {
            for (;;) {
                {
                    std::lock_guard lock(mutex_);
                    if (stopped_) return false;
                }
                if (!sink.is_writable()) return false;
                bool ended = false;
                auto piece = feed->next(std::chrono::milliseconds(50), ended);
                if (piece) return sink.write(piece->data(), piece->size());
                if (ended) {
                    sink.done();
                    return true;
                }
            }
        });
        return;
    }
    if (reply.pieces) {
        response.set_chunked_content_provider(reply.contentType, [this, next = reply.pieces](std::size_t,
                                                                                            httplib::DataSink& sink) {
            {
                std::lock_guard lock(mutex_);
                if (stopped_) return false;
            }
            const std::optional<std::string> piece = next();
            if (!piece) {
                sink.done();
                return true;
            }
            return sink.write(piece->data(), piece->size());
        });
        return;
    }
    if (!reply.chunks.empty()) {
        auto chunks = std::make_shared<std::vector<std::string>>(reply.chunks);
        auto index = std::make_shared<std::size_t>(0);
        auto interval = reply.chunkInterval;
        const std::size_t total = chunks->size() - 1 + reply.lastChunkRepeats;
        response.set_chunked_content_provider(
            reply.contentType, [this, chunks, index, interval, total](std::size_t, httplib::DataSink& sink) {
                if (*index >= total) {
                    sink.done();
                    return true;
                }
                if (*index > 0 && interval.count() > 0 && !waitWhileRunning(interval)) return false;
                const std::string& chunk = (*chunks)[std::min((*index)++, chunks->size() - 1)];
                return sink.write(chunk.data(), chunk.size());
            });
        return;
    }
    if (reply.contentType.empty()) {
        response.body = reply.body;
    } else {
        response.set_content(reply.body, reply.contentType);
    }
}

}  // namespace tess::test
