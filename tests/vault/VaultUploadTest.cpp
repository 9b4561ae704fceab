#include "core/vault/VaultFeature.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "core/api/TransportError.h"
#include "core/foundation/Hex.h"
#include "core/foundation/SecureRandom.h"
#include "core/store/Gate.h"
#include "core/store/ManualExecutor.h"
#include "core/store/Store.h"
#include "core/store/TestStore.h"
#include "core/vault/SealedFileSource.h"
#include "tests/api/LiveFixture.h"
#include "tests/notes/TempFolder.h"
#include "tests/support/GTestFailure.h"

namespace tess {
namespace {
namespace vault_upload_test {

using Feature = VaultFeature;
using State = Feature::State;
using Action = Feature::Action;
using test::ScriptedReply;

const std::string kShareUrl = "https://vault.example/v/abc";

std::string randomBytes(std::size_t size) {
    std::mt19937_64 generator(size);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

// Opens the sealed body with the secret of the link's fragment: the plaintext, or none when the
// tag does not authenticate.
std::optional<std::string> openSealed(const std::string& sealed, const std::string& secretHex) {
    const auto secret = hexDecode(secretHex);
    if (!secret || sealed.size() < 28) return std::nullopt;
    unsigned char key[32];
    unsigned int keyLength = 0;
    EVP_Digest(secret->data(), secret->size(), key, &keyLength, EVP_sha256(), nullptr);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    const std::size_t n = sealed.size() - 28;
    std::string plain(n, '\0');
    int written = 0;
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, bytes);
    if (n > 0) EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &written, bytes + 12, int(n));
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, 16, const_cast<unsigned char*>(bytes + 12 + n));
    unsigned char tail[16];
    if (EVP_DecryptFinal_ex(ctx.get(), tail, &written) != 1) return std::nullopt;
    return plain;
}

// Seals `plain` in one piece, as the service's peer would expect it.
std::string sealWhole(const std::string& plain, const std::string& secretHex, const std::string& ivHex) {
    const auto secret = hexDecode(secretHex);
    const auto iv = hexDecode(ivHex);
    unsigned char key[32];
    unsigned int keyLength = 0;
    EVP_Digest(secret->data(), secret->size(), key, &keyLength, EVP_sha256(), nullptr);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string out(iv->begin(), iv->end());
    out.resize(12 + plain.size() + 16);
    auto* body = reinterpret_cast<unsigned char*>(out.data()) + 12;
    int written = 0;
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, iv->data());
    if (!plain.empty()) {
        EVP_EncryptUpdate(ctx.get(), body, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                          int(plain.size()));
    }
    EVP_EncryptFinal_ex(ctx.get(), body + plain.size(), &written);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, 16, body + plain.size());
    return out;
}

// Live random bytes, each draw recorded in order; or a failure at a chosen draw.
struct RecordingRandom {
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> draws;
        int failAt = -1;       // this draw (0-based) reports failure
        int zeroAt = -1;       // this draw "succeeds" with the buffer left all zeros
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    SecureRandom value() const {
        return SecureRandom{[s = shared](std::span<std::uint8_t> buffer) {
            std::lock_guard lock(s->mutex);
            const int index = static_cast<int>(s->draws.size());
            s->draws.emplace_back(buffer.size(), '\0');
            if (index == s->failAt) return false;
            if (index == s->zeroAt) return true;
            if (!SecureRandom::liveValue().fill(buffer)) return false;
            s->draws.back().assign(buffer.begin(), buffer.end());
            return true;
        }};
    }
    std::string hexOf(std::size_t index) const {
        std::lock_guard lock(shared->mutex);
        const std::string& d = shared->draws.at(index);
        return hexEncode(std::span(reinterpret_cast<const std::uint8_t*>(d.data()), d.size()));
    }
};

class VaultUploadTest : public test::LiveFixture {
protected:
    Dependencies deps(const APIClient& api) const {
        Dependencies d = Dependencies::test();
        d.set(api);
        d.set(random.value());
        return d;
    }

    RecordingRandom random;
    testing::TempFolder folder;
};

TEST_F(VaultUploadTest, UploadsSealedFilesAndLinksTheSecret) {
    service.reply("POST", "/api/vault/upload",
                  ScriptedReply::json(200, R"({"shareUrl":")" + kShareUrl + R"(","creditsUsed":2})"));
    struct Row {
        const char* name;
        std::string fileName;
        std::string bytes;
        std::string filenameParameter;
    };
    const std::vector<Row> rows = {
        {"4 MiB of random bytes", "random.bin", randomBytes(4u << 20), "random.bin"},
        {"empty", "empty.txt", "", "empty.txt"},
        {"quotes and non-ASCII", "Q1 \"final\" \u2013 Z\u00fcrich.pdf", "report",
         "Q1 %22final%22 \u2013 Z\u00fcrich.pdf"},
    };
    std::set<std::string> secrets;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        random.shared->draws.clear();
        const auto path = folder.path() / row.fileName;
        testing::writeAll(path, row.bytes);
        State start;
        start.credits = 10;
        start.shareURL = "https://vault.example/v/older#00";
        start.errorMessage = "an older failure";
        TestStore<State, Action> store(start, &Feature::reduce, deps(client), test::gtestFailure());
        store.send(Feature::FileSelected{path.string()}, [](State& s) {
            s.isUploading = true;
            s.errorMessage.reset();  // the older link stays until this upload ends
        });
        store.receive(Feature::UploadProgress{0.5}, [](State& s) { s.uploadProgress = 0.5; });
        ASSERT_EQ(random.shared->draws.size(), 3u);
        const std::string link = kShareUrl + "#" + random.hexOf(1);
        store.receive(Feature::UploadComplete{link, 2}, [&](State& s) {
            s.isUploading = false;
            s.uploadProgress = 1.0;
            s.shareURL = link;
            s.credits = 8;
        });
        store.finish();

        const test::RecordedRequest recorded = service.lastRequest();
        EXPECT_FALSE(recorded.aborted);
        ASSERT_EQ(recorded.parts.size(), 4u);
        EXPECT_EQ(recorded.parts[0].name, "token_id");
        EXPECT_EQ(recorded.parts[0].value, random.hexOf(0));
        EXPECT_EQ(recorded.parts[1].name, "iv");
        EXPECT_EQ(recorded.parts[1].value, random.hexOf(2));
        EXPECT_EQ(recorded.parts[2].name, "file_name");
        EXPECT_EQ(recorded.parts[2].value, row.fileName);
        EXPECT_EQ(recorded.parts[3].name, "file");
        EXPECT_EQ(recorded.parts[3].filename, row.filenameParameter);
        EXPECT_EQ(recorded.parts[0].value.size(), 32u);
        EXPECT_EQ(recorded.parts[1].value.size(), 24u);

        const std::string fragment = link.substr(link.find('#') + 1);
        ASSERT_EQ(fragment.size(), 32u);
        EXPECT_EQ(fragment, hexEncode(*hexDecode(fragment))) << "lowercase hex";
        EXPECT_EQ(recorded.parts[3].size, row.bytes.size() + 28);
        EXPECT_EQ(recorded.parts[3].value, sealWhole(row.bytes, fragment, recorded.parts[1].value));
        EXPECT_EQ(openSealed(recorded.parts[3].value, fragment), row.bytes);
        secrets.insert(fragment);
    }
    EXPECT_EQ(secrets.size(), rows.size()) << "every upload has its own secret";
}

// What one failed upload must look like from the store.
struct FailureRow {
    const char* name;
    std::function<std::string(const std::filesystem::path& folder)> makeFile;
    std::function<void(RecordingRandom&)> breakRandom;
    std::optional<ScriptedReply> reply;
    bool offline = false;
    bool sealed = false;  // uploadProgress(0.5) comes first
    std::string message;
};

std::string regularFile(const std::filesystem::path& folder) {
    testing::writeAll(folder / "a.txt", "abc");
    return (folder / "a.txt").string();
}

TEST_F(VaultUploadTest, FailuresEndWithTheirText) {
    const std::vector<FailureRow> rows = {
        {"random failure", regularFile, [](RecordingRandom& r) { r.shared->failAt = 1; }, std::nullopt, false, false,
         "Upload failed: No secure random bytes could be drawn."},
        {"random left zeros", regularFile, [](RecordingRandom& r) { r.shared->zeroAt = 2; }, std::nullopt, false,
         false, "Upload failed: No secure random bytes could be drawn."},
        {"missing file", [](const std::filesystem::path& f) { return (f / "gone.txt").string(); }, nullptr,
         std::nullopt, false, false, "Upload failed: The file does not exist."},
        {"directory", [](const std::filesystem::path& f) { return f.string(); }, nullptr, std::nullopt, false, false,
         "Upload failed: A folder cannot be uploaded."},
        {"FIFO",
         [](const std::filesystem::path& f) {
             const auto path = f / "pipe";
             ::mkfifo(path.c_str(), 0600);
             return path.string();
         },
         nullptr, std::nullopt, false, false, "Upload failed: Only regular files can be uploaded."},
        {"oversize",
         [](const std::filesystem::path& f) {
             const auto path = f / "huge.bin";
             testing::writeAll(path, "");
             std::filesystem::resize_file(path, kVaultFileSizeLimit);  // sparse
             return path.string();
         },
         nullptr, std::nullopt, false, false, "Upload failed: The file is too large to encrypt."},
        {"401", regularFile, nullptr, ScriptedReply::json(401, R"({"error":"expired"})"), false, true,
         "Please log in to continue."},
        {"402", regularFile, nullptr, ScriptedReply::json(402, R"({"error":"Insufficient credits for 3 MB"})"), false,
         true, "Insufficient credits for 3 MB"},
        {"transport failure", regularFile, nullptr, std::nullopt, true, true,
         "Upload failed: " + std::string(TransportError(TransportError::Kind::offline).description())},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        service.clearRequests();
        random.shared->draws.clear();
        random.shared->failAt = -1;
        random.shared->zeroAt = -1;
        if (row.breakRandom) row.breakRandom(random);
        service.reply("POST", "/api/vault/upload",
                      row.reply.value_or(ScriptedReply::json(200, R"({"shareUrl":")" + kShareUrl + R"("})")));
        // Nothing listens on port 9 of the loopback: the connection is refused.
        const APIClient api = row.offline ? APIClient::makeLive("https://localhost:9", session) : client;
        const std::string path = row.makeFile(folder.path());

        State start;
        start.uploadProgress = 1.0;
        TestStore<State, Action> store(start, &Feature::reduce, deps(api), test::gtestFailure());
        store.send(Feature::FileSelected{path}, [](State& s) {
            s.isUploading = true;
            s.uploadProgress = 0;
        });
        if (row.sealed) store.receive(Feature::UploadProgress{0.5}, [](State& s) { s.uploadProgress = 0.5; });
        store.receive(Feature::UploadFailed{row.message}, [&](State& s) {
            s.isUploading = false;
            s.errorMessage = row.message;
        });
        store.finish();
        EXPECT_EQ(service.requests().size(), row.reply ? 1u : 0u);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
    }
}

bool isOpenHere(const std::filesystem::path& file) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == file) return true;
    }
    return false;
}

TEST_F(VaultUploadTest, DestroyingTheStoreStopsTheUploadAndClosesTheFile) {
    service.reply("POST", "/api/vault/upload", ScriptedReply::json(200, R"({"shareUrl":")" + kShareUrl + R"("})"));
    const auto path = folder.path() / "large.bin";
    testing::writeAll(path, randomBytes(8u << 20));
    Gate reading;
    Gate destroyed;
    Gate finished;
    auto failure = std::make_shared<test::Failure>();
    APIClient api = client;
    api.vaultUpload = [live = client, reading, destroyed, finished, failure](
                          const std::string& token, const std::string& iv, const std::string& name, BodySource file,
                          std::stop_token stop) -> VaultUploadResponse {
        auto send = [&](BodySource source) {
            BodySource held = source;
            held.read = [inner = source.read, reading, destroyed, calls = 0](std::span<std::uint8_t> b) mutable {
                if (++calls == 3) {
                    reading.open();
                    destroyed.wait();
                }
                return inner(b);
            };
            source = {};
            live.vaultUpload(token, iv, name, std::move(held), stop);
        };
        *failure = test::failureOf([&] { send(std::move(file)); });
        finished.open();
        throw TransportError(TransportError::Kind::cancelled);
    };
    auto executor = std::make_shared<ManualExecutor>();
    auto store = std::make_unique<tess::Store<State, Action>>(State{}, &Feature::reduce, deps(api), executor);
    store->send(Feature::FileSelected{path.string()});
    ASSERT_TRUE(reading.waitUntilOpen());
    EXPECT_TRUE(isOpenHere(path));
    store.reset();
    destroyed.open();
    ASSERT_TRUE(finished.waitUntilOpen());
    EXPECT_EQ(*failure, test::Failure{TransportError(TransportError::Kind::cancelled)}) << test::describe(*failure);
    EXPECT_FALSE(isOpenHere(path));
    executor->runUntilIdle();  // whatever was posted goes nowhere
    // The form had begun to stream: the service saw it break off, never a complete upload.
    ASSERT_TRUE(service.waitForRequests(1, std::chrono::seconds(20)));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests.front().aborted);
}

}  // namespace vault_upload_test
}  // namespace
}  // namespace tess
