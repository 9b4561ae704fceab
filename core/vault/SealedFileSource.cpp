#include "core/vault/SealedFileSource.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {
namespace {

using Nonce = std::array<std::uint8_t, GcmSealer::kNonceSize>;
using Tag = std::array<std::uint8_t, GcmSealer::kTagSize>;

[[noreturn]] void fail(const char* description) { throw std::runtime_error(description); }

const char* openFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return "The file does not exist.";
        case EACCES:
        case EPERM: return "You do not have permission to read the file.";
        case EISDIR: return "A folder cannot be uploaded.";
        default: return "The file could not be opened.";
    }
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;

    int get() const { return fd_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Never blocks on opening: a FIFO without a writer would otherwise hold the upload forever.
FileDescriptor openRegularFile(const std::string& path, std::uint64_t& size) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) fail(openFailure(errno));
    struct stat info{};
    if (::fstat(file.get(), &info) != 0) fail("The file could not be opened.");
    if (S_ISDIR(info.st_mode)) fail("A folder cannot be uploaded.");
    if (!S_ISREG(info.st_mode)) fail("Only regular files can be uploaded.");
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) >= kVaultFileSizeLimit) {
        fail("The file is too large to encrypt.");
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) fail("The file could not be opened.");
    size = static_cast<std::uint64_t>(info.st_size);
    return file;
}

std::size_t readSome(int fd, std::span<std::uint8_t> buffer) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) fail("The file could not be read.");
    }
}

class SealedReader {
public:
    SealedReader(const std::string& path, const CipherKey& key, const Nonce& nonce)
        : file_(openRegularFile(path, fileSize_)), nonce_(nonce), sealer_(key, nonce) {}

    std::uint64_t size() const { return GcmSealer::kNonceSize + fileSize_ + GcmSealer::kTagSize; }

    std::size_t read(std::span<std::uint8_t> buffer) {
        if (buffer.empty() || position_ >= size()) return 0;
        const std::uint64_t fileEnd = GcmSealer::kNonceSize + fileSize_;
        std::size_t count = 0;
        if (position_ < GcmSealer::kNonceSize) {
            count = copyFrom(nonce_, position_, buffer);
        } else if (position_ < fileEnd) {
            count = sealNext(buffer.first(static_cast<std::size_t>(
                std::min<std::uint64_t>(buffer.size(), fileEnd - position_))));
        } else {
            count = copyFrom(*tag_, position_ - fileEnd, buffer);
        }
        position_ += count;
        if (position_ == fileEnd && !tag_) endOfFile();
        return count;
    }

private:
    template <std::size_t N>
    static std::size_t copyFrom(const std::array<std::uint8_t, N>& bytes, std::uint64_t offset,
                                std::span<std::uint8_t> buffer) {
        const std::size_t count = std::min<std::size_t>(buffer.size(), N - static_cast<std::size_t>(offset));
        std::memcpy(buffer.data(), bytes.data() + offset, count);
        return count;
    }

    std::size_t sealNext(std::span<std::uint8_t> buffer) {
        const std::size_t got = readSome(file_.get(), buffer);
        if (got == 0) fail("The file changed while it was read.");
        sealer_.seal(buffer.first(got));
        return got;
    }

    // The whole announced size was read: anything more means the file grew meanwhile.
    void endOfFile() {
        std::array<std::uint8_t, 1> probe{};
        if (readSome(file_.get(), probe) != 0) fail("The file changed while it was read.");
        file_.close();
        tag_ = sealer_.finish();
    }

    std::uint64_t fileSize_ = 0;
    FileDescriptor file_;
    Nonce nonce_;
    GcmSealer sealer_;
    std::uint64_t position_ = 0;
    std::optional<Tag> tag_;
};

}  // namespace

BodySource openSealedFile(const std::string& path, const CipherKey& key,
                          std::span<const std::uint8_t, GcmSealer::kNonceSize> nonce) {
    Nonce copy{};
    std::copy(nonce.begin(), nonce.end(), copy.begin());
    auto reader = std::make_shared<SealedReader>(path, key, copy);
    BodySource source;
    source.size = reader->size();
    source.read = [reader](std::span<std::uint8_t> buffer) { return reader->read(buffer); };
    source.rewind = [] { return false; };
    return source;
}

}  // namespace tess
