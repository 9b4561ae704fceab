#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tess {

// A file holding secrets: missing folders are created 0700, the file is always 0600 and replaced
// atomically (temporary file 0600, written, fsynced, renamed into place, folder fsynced).
// Failures throw std::system_error.
class PrivateFile {
public:
    explicit PrivateFile(std::filesystem::path file);

    const std::filesystem::path& path() const noexcept { return path_; }

    // The content, or nullopt when the file does not exist; throws on any other failure.
    std::optional<std::string> read() const;

    // Replaces the content atomically; readers see the old or the new content, never a mix.
    void write(std::string_view content) const;

    // Deletes the file; a missing file is fine.
    void remove() const;

    // Renames the file aside (never over an earlier one) so that a file that could not be read is
    // kept rather than overwritten. Returns the new path, or nullopt when there was no file.
    std::optional<std::filesystem::path> keepAside() const;

    // Runs fn while holding this file's lock: one mutex per canonical path inside the process and
    // an advisory flock on a companion ".lock" file across processes. Not re-entrant.
    template <class F>
    std::invoke_result_t<F&> withLock(F&& fn) const {
        Lock lock(*this);
        return fn();
    }

private:
    class Lock {
    public:
        explicit Lock(const PrivateFile& file);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::unique_lock<std::mutex> inProcess_;
        int fd_ = -1;
    };

    std::filesystem::path path_;
};

} // namespace tess
