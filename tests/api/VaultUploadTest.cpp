#include "tests/api/LiveFixture.h"

#include "core/api/VaultUploadBody.h"
#include "core/foundation/Hex.h"

#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace tess {
namespace {
namespace vault_upload_test {

using test::Failure;
using test::failureOf;
using test::ScriptedReply;

const std::string kCrLf = "\r\n";

// Reads a whole body in small uneven chunks, as a transfer might.
std::string drain(BodySource& source) {
    std::string out;
    std::vector<std::uint8_t> buffer(7);
    while (std::size_t got = source.read(buffer)) out.append(buffer.begin(), buffer.begin() + got);
    return out;
}

std::string textPart(const std::string& boundary, const std::string& name, const std::string& value) {
    return "--" + boundary + kCrLf + "Content-Disposition: form-data; name=\"" + name + "\"" + kCrLf + kCrLf + value +
           kCrLf;
}

std::string expectedBody(const std::string& boundary, const std::string& token, const std::string& iv,
                         const std::string& name, const std::string& nameParameter, const std::string& bytes) {
    return textPart(boundary, "token_id", token) + textPart(boundary, "iv", iv) +
           textPart(boundary, "file_name", name) + "--" + boundary + kCrLf +
           "Content-Disposition: form-data; name=\"file\"; filename=\"" + nameParameter + "\"" + kCrLf +
           "Content-Type: application/octet-stream" + kCrLf + kCrLf + bytes + kCrLf + "--" + boundary + "--" + kCrLf;
}

TEST(VaultUploadBody, BytesAreExactlyTheFormsLayout) {
    const std::string boundary = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F0";
    struct Case {
        const char* name;
        std::string fileName;
        std::string fileBytes;
        std::string sentName;        // in the file_name part
        std::string sentParameter;   // in filename="…"
    };
    const std::vector<Case> cases = {
        {"ordinary", "a.txt", "abc", "a.txt", "a.txt"},
        {"empty file", "empty.bin", "", "empty.bin", "empty.bin"},
        {"non-ASCII name", "r\xc3\xa9sum\xc3\xa9.pdf", std::string("\x00\x01\xff", 3), "r\xc3\xa9sum\xc3\xa9.pdf",
         "r\xc3\xa9sum\xc3\xa9.pdf"},
        {"quote and line breaks", "a\"b\r\nc.txt", "x", "a\"b\r\nc.txt", "a%22b%0D%0Ac.txt"},
        {"backslash", "report\\", "x", "report\\", "report%5C"},
        {"invalid UTF-8", "\xff.txt", "x", "\xef\xbf\xbd.txt", "\xef\xbf\xbd.txt"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        BodySource body = vaultUploadBody(boundary, "T0", "N0", row.fileName, BodySource::fromBytes(row.fileBytes));
        const std::string expected =
            expectedBody(boundary, "T0", "N0", row.sentName, row.sentParameter, row.fileBytes);
        EXPECT_EQ(body.size, expected.size());
        EXPECT_EQ(drain(body), expected);
        ASSERT_TRUE(body.rewind && body.rewind());
        EXPECT_EQ(drain(body), expected);
    }
}

// A standard MIME parser (Python's email package) reads the form back: every name, value and
// file name arrives as sent, and no file name can end its parameter early.
TEST(VaultUploadBody, AStandardParserReadsTheFormBack) {
    const std::string boundary = makeBoundary();
    const std::vector<std::string> names = {"report\\", "a\\\"b.txt", "x\"\\", "r\xc3\xa9sum\xc3\xa9.pdf"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        BodySource body = vaultUploadBody(boundary, "T0", "N0", name, BodySource::fromBytes("bytes\\\""));
        const auto file = std::filesystem::temp_directory_path() / ("tess-form-" + boundary);
        {
            std::ofstream out(file, std::ios::binary);
            out << "Content-Type: multipart/form-data; boundary=" << boundary << "\r\n\r\n" << drain(body);
        }
        // Prints, per part, its name, its file name (or -) and its bytes, each as hex.
        const std::string script =
            "import sys,email,email.policy\n"
            "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=email.policy.HTTP)\n"
            "h=lambda b:b.hex() or '-'\n"
            "for p in m.iter_parts():\n"
            " f=p.get_filename()\n"
            " print(h(p.get_param('name',header='content-disposition').encode()),"
            "h(f.encode()) if f is not None else '-',h(p.get_payload(decode=True)))\n";
        const std::string command = "python3 -c \"$TESS_SCRIPT\" '" + file.string() + "'";
        setenv("TESS_SCRIPT", script.c_str(), 1);
        std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
        ASSERT_TRUE(pipe);
        std::string printed;
        std::array<char, 512> line{};
        while (std::fgets(line.data(), line.size(), pipe.get()) != nullptr) printed += line.data();
        ASSERT_EQ(pclose(pipe.release()), 0) << "python3 with its email package is needed";
        std::filesystem::remove(file);
        const std::string expectedName = fileNameParameter(name);
        auto hex = [](const std::string& text) { return hexEncode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())); };
        EXPECT_EQ(printed, hex("token_id") + " - " + hex("T0") + "\n" + hex("iv") + " - " + hex("N0") + "\n" +
                               hex("file_name") + " - " + hex(name) + "\n" + hex("file") + " " + hex(expectedName) +
                               " " + hex("bytes\\\"") + "\n");
        EXPECT_EQ(expectedName.find_first_of("\"\\\r\n"), std::string::npos);
    }
}

TEST(VaultUploadBody, BoundariesAreFreshUpperCaseUuids) {
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::string first = makeBoundary();
    const std::string second = makeBoundary();
    EXPECT_TRUE(std::regex_match(first, uuid)) << first;
    EXPECT_TRUE(std::regex_match(second, uuid)) << second;
    EXPECT_NE(first, second);
}

TEST(VaultUploadBody, ASourceThatEndsEarlyFails) {
    BodySource shortFile;
    shortFile.size = 10;
    shortFile.read = [](std::span<std::uint8_t>) -> std::size_t { return 0; };
    BodySource body = vaultUploadBody("B", "T", "N", "f", shortFile);
    EXPECT_THROW(drain(body), std::runtime_error);
}

// A file of `size` pattern bytes made as it is read: nothing is held in memory.
struct PatternFile {
    BodySource source;
    std::shared_ptr<std::uint64_t> readCalls = std::make_shared<std::uint64_t>(0);

    explicit PatternFile(std::uint64_t size) {
        auto offset = std::make_shared<std::uint64_t>(0);
        source.size = size;
        source.read = [offset, size, calls = readCalls](std::span<std::uint8_t> buffer) {
            ++*calls;
            std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - *offset));
            for (std::size_t i = 0; i < count; ++i) buffer[i] = static_cast<std::uint8_t>((*offset + i) * 31 % 251);
            *offset += count;
            return count;
        };
    }
};

std::string patternDigest(std::uint64_t size) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
    PatternFile file(size);
    std::vector<std::uint8_t> buffer(1 << 16);
    while (std::size_t got = file.source.read(buffer)) EVP_DigestUpdate(ctx.get(), buffer.data(), got);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &length);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        static constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

class VaultUploadTest : public test::LiveFixture {};

TEST_F(VaultUploadTest, UploadsTheFormAndDecodesTheReply) {
    service.reply("POST", "/api/vault/upload",
                  ScriptedReply::json(200, R"({"shareUrl":"https://x/vault/abc","creditsUsed":2})"));
    VaultUploadResponse reply = client.vaultUpload("T0", "N0", "a.txt", BodySource::fromBytes("abc"), {});
    EXPECT_EQ(reply, (VaultUploadResponse{"https://x/vault/abc", 2}));

    auto recorded = service.lastRequest();
    const std::string contentType = recorded.header("Content-Type").value_or("");
    const std::string prefix = "multipart/form-data; boundary=";
    ASSERT_EQ(contentType.rfind(prefix, 0), 0u) << contentType;
    EXPECT_EQ(contentType.size(), prefix.size() + 36);
    for (const char* absent : {"Expect", "Accept", "User-Agent", "Authorization"}) {
        EXPECT_EQ(recorded.header(absent), std::nullopt) << absent;
    }
    EXPECT_FALSE(recorded.aborted);
    ASSERT_EQ(recorded.parts.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"token_id", "T0"}, {"iv", "N0"}, {"file_name", "a.txt"}, {"file", "abc"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorded.parts[i].name, expected[i].first);
        EXPECT_EQ(recorded.parts[i].value, expected[i].second);
    }
    EXPECT_EQ(recorded.parts[3].filename, "a.txt");
    EXPECT_EQ(recorded.parts[3].contentType, "application/octet-stream");

    client.vaultUpload("T0", "N0", "a.txt", BodySource::fromBytes("abc"), {});
    EXPECT_NE(service.lastRequest().header("Content-Type"), contentType) << "every upload has its own boundary";
}

TEST_F(VaultUploadTest, ALargeFileStreamsFromItsSource) {
    constexpr std::uint64_t kSize = 48ull << 20;
    service.reply("POST", "/api/vault/upload", ScriptedReply::json(200, R"({"shareUrl":"https://x/vault/big"})"));
    PatternFile file(kSize);
    EXPECT_EQ(client.vaultUpload("T", "N", "big.bin", file.source, {}).shareUrl, "https://x/vault/big");
    auto recorded = service.lastRequest();
    EXPECT_FALSE(recorded.aborted);
    ASSERT_EQ(recorded.parts.size(), 4u);
    EXPECT_EQ(recorded.parts[3].size, kSize);
    EXPECT_EQ(recorded.parts[3].sha256, patternDigest(kSize));
    EXPECT_GT(*file.readCalls, 1u) << "the file is read in pieces, never whole";
}

TEST_F(VaultUploadTest, StopTokenAndSourceFailuresEndTheUpload) {
    service.reply("POST", "/api/vault/upload", ScriptedReply::json(200, R"({"shareUrl":"s"})"));
    std::stop_source stop;
    PatternFile endless(1ull << 40);
    BodySource stopping = endless.source;
    stopping.read = [inner = endless.source.read, &stop, calls = 0](std::span<std::uint8_t> buffer) mutable {
        if (++calls == 20) stop.request_stop();
        return inner(buffer);
    };
    EXPECT_EQ(failureOf([&] { client.vaultUpload("T", "N", "f", stopping, stop.get_token()); }),
              Failure{TransportError(TransportError::Kind::cancelled)});
    // The service saw the start of the form, and knows it broke off.
    ASSERT_TRUE(service.waitForRequests(1, std::chrono::seconds(20)));
    EXPECT_TRUE(service.lastRequest().aborted);

    struct DiskGone : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    BodySource failing = PatternFile(1 << 20).source;
    failing.read = [](std::span<std::uint8_t>) -> std::size_t { throw DiskGone("unreadable"); };
    EXPECT_THROW(client.vaultUpload("T", "N", "f", failing, {}), DiskGone);
    // Whatever of them reached the service, none arrived complete.
    for (const auto& request : service.requests()) EXPECT_TRUE(request.aborted);
}

}  // namespace vault_upload_test
}  // namespace
}  // namespace tess
