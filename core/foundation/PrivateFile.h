#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <stop_token>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/foundation/FileSystemCalls.h"

namespace tess {

// A file holding secrets: missing folders are created 0700, the file's own folder is kept 0700
// when it belongs to this user, the file is always 0600 and replaced atomically (temporary file
// 0600, written, fsynced, renamed into place, folder fsynced). A symbolic link at the path (a file
// kept in a dotfiles folder) stays: the file it names is the one replaced, beside itself, and its
// folder is left as it is. Anything but a regular file there (a FIFO, a device) is refused at
// once, never opened for waiting. Failures throw std::system_error.
class PrivateFile {
public:
    explicit PrivateFile(std::filesystem::path file);
    // Writes through `calls` instead of the system's own.
    PrivateFile(std::filesystem::path file, FileSystemCalls calls);

    const std::filesystem::path& path() const noexcept { return path_; }

    // The content, or nullopt when the file does not exist; throws on any other failure, and
    // (EFBIG) when the file holds more than `limit` bytes, having read no more than that.
    std::optional<std::string> read(std::size_t limit = std::string().max_size()) const;

    // Replaces the content atomically; readers see the old or the new content, never a mix. Every
    // step is checked: when one fails (it throws) before the rename, the old file is left as it was
    // and the copy removed; only the folder's sync comes after the rename. The new file is dated at
    // least a millisecond after the one it replaces, so a reader that keeps a file while its size
    // and time stay the same (QSettings) sees every change.
    void write(std::string_view content) const;

    // Prepares the folder as write() does and makes the file 0600, created empty when missing, for
    // a writer that replaces the file itself but keeps an existing file's mode (QSettings does).
    void protect() const;

    // Deletes the file; a missing file is fine.
    void remove() const;

    // Renames the file aside (never over an earlier one) so that a file that could not be read is
    // kept rather than overwritten, and notes the new path for keptAside. Returns the new path,
    // or nullopt when there was no file.
    std::optional<std::filesystem::path> keepAside() const { return keepAside(*this); }
    // As keepAside, the new path noted for `owner`'s keptAside instead: a file among many that
    // one owner tells of.
    std::optional<std::filesystem::path> keepAside(const PrivateFile& owner) const;

    // The content as `decode` makes it. Content that `decode` rejects by throwing is kept aside
    // byte for byte and `decode` is given no content instead, so one stray byte never blocks every
    // later write. Call it holding the lock. Read failures other than a missing file throw.
    template <class Decode>
    std::invoke_result_t<Decode&, const std::optional<std::string>&> readOrKeepAside(Decode&& decode) const {
        if (const std::optional<std::string> content = read()) {
            try {
                return decode(content);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception&) {
                keepAside();
            }
        }
        return decode(std::optional<std::string>{});
    }

    // The paths of the files kept aside and not yet forgotten, oldest first. Takes no lock: the
    // list is replaced whole, so what is to be told is read without waiting for anyone.
    std::vector<std::filesystem::path> keptAside() const;
    // Drops `told` from that list once it was shown, so each is told once. Call it holding the lock.
    void forgetKeptAside(const std::vector<std::filesystem::path>& told) const;

    // Removes the temporary files a writer killed mid-write left beside this file (they hold the
    // content in the clear). Call it holding the lock: writers make them only while holding it.
    void removeStaleTemporaries() const;

    // Removes the copies writers killed mid-write left in `folder`, for files written there without
    // a lock of their own (each writer holds its copy's flock from its making to its close): one
    // that nobody holds and that is older than kAbandonedCopyAge. Never throws for what it finds.
    static void removeAbandonedCopies(const std::filesystem::path& folder);
    // Far past the moment between a copy's making and its writer's flock.
    static constexpr std::chrono::seconds kAbandonedCopyAge{10};

    // Runs fn while holding this file's lock: one mutex per canonical path inside the process and
    // an advisory flock on a companion ".lock" file across processes. Not re-entrant.
    template <class F>
    std::invoke_result_t<F&> withLock(F&& fn) const {
        Lock lock(*this, std::nullopt, {});
        return fn();
    }

    // How long a writer that someone waits for (a switch, a sign-in) waits for the lock, trying it
    // every kLockStep: another program may hold it for as long as it likes.
    static constexpr std::chrono::milliseconds kLockWait{1000};
    static constexpr std::chrono::milliseconds kLockStep{20};

    // As withLock, but another program's lock is waited for `limit` at most: when it is not had by
    // then, or `stop` fires first, it throws std::system_error (EWOULDBLOCK, its message naming
    // which) and fn is not run. This process's own holders are waited for without the limit, in
    // turn: each holds the lock for one bounded piece of work.
    template <class F>
    std::invoke_result_t<F&> withLockWithin(std::chrono::milliseconds limit, std::stop_token stop, F&& fn) const {
        Lock lock(*this, limit, std::move(stop));
        return fn();
    }

    // As withLockWithin, but the limit bounds the wait for this program's own holders too: for a
    // writer that has somewhere else to go when the lock is busy.
    template <class F>
    std::invoke_result_t<F&> withWholeWaitWithin(std::chrono::milliseconds limit, std::stop_token stop, F&& fn) const {
        Lock lock(*this, limit, std::move(stop), Turn::bounded);
        return fn();
    }

    // As withLock for as long as it takes, but when `stop` fires first it throws std::system_error
    // (EWOULDBLOCK) and fn is not run: for work that may wait but must not hold a quit.
    template <class F>
    std::invoke_result_t<F&> withLockUnlessStopped(std::stop_token stop, F&& fn) const {
        Lock lock(*this, std::nullopt, std::move(stop));
        return fn();
    }

private:
    enum class Turn { waited, bounded };   // this program's own holders: waited for, or within the limit
    class Lock {
    public:
        Lock(const PrivateFile& file, std::optional<std::chrono::milliseconds> limit, std::stop_token stop,
             Turn turn = Turn::waited);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::unique_lock<std::timed_mutex> inProcess_;
        int fd_ = -1;
    };

    std::filesystem::path keptAsideList() const;

    std::filesystem::path path_;
    FileSystemCalls calls_;
};

} // namespace tess
