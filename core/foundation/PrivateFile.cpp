#include "core/foundation/PrivateFile.h"

#include "core/foundation/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void throwErrno(const std::string& what, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Creates the missing folders of `folder`, each 0700; existing ones are left as they are.
void makeFolders(const fs::path& folder) {
    if (folder.empty()) return;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            throwErrno("not a folder:", folder);
        }
        return;
    }
    if (errno != ENOENT) throwErrno("cannot inspect", folder);
    makeFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throwErrno("cannot create folder", folder);
}

// Tightens `folder` to its owner's bits when it is this user's; another user's folder and a shared
// one (sticky, as /tmp) are left alone.
void tightenOwnFolder(const fs::path& folder) {
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) throwErrno("cannot open folder", folder);
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0) throwErrno("cannot inspect", folder);
    if (st.st_uid != ::geteuid() || (st.st_mode & S_ISVTX) != 0 || (st.st_mode & 077) == 0) return;
    if (::fchmod(dir.get(), st.st_mode & 0700) != 0) throwErrno("cannot protect folder", folder);
}

void prepareFolder(const fs::path& folder) {
    if (folder.empty()) return; // the working folder is nobody's data folder
    makeFolders(folder);
    tightenOwnFolder(folder);
}

std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string() + ".tmp-"; }
constexpr std::size_t kTemporarySuffixLength = 6; // mkostemp's XXXXXX

void writeAll(const FileSystemCalls& calls, int fd, std::string_view content, const fs::path& path) {
    while (!content.empty()) {
        const ssize_t n = calls.write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno("cannot write", path);
        }
        if (n == 0) {   // nothing taken: the disk will take no more
            errno = ENOSPC;
            throwErrno("cannot write", path);
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Readers that keep a file's content while its size and modification time stay the same (QSettings
// does, to the millisecond) would miss a change written within one tick of the kernel's coarse
// clock: the copy is dated at least a millisecond after the file it replaces.
void dateAfterReplaced(int fd, const fs::path& temp, const fs::path& target) {
    struct stat replaced {};
    if (::stat(target.c_str(), &replaced) != 0) {
        if (errno == ENOENT) return;
        throwErrno("cannot inspect", target);
    }
    struct stat copy {};
    if (::fstat(fd, &copy) != 0) throwErrno("cannot inspect", temp);
    constexpr long kNanosPerMilli = 1'000'000;
    constexpr long kNanosPerSecond = 1'000 * kNanosPerMilli;
    const auto millis = [](const timespec& t) { return std::pair(t.tv_sec, t.tv_nsec / kNanosPerMilli); };
    if (millis(copy.st_mtim) > millis(replaced.st_mtim)) return;
    timespec later = replaced.st_mtim;
    later.tv_nsec = (later.tv_nsec / kNanosPerMilli + 1) * kNanosPerMilli;
    if (later.tv_nsec >= kNanosPerSecond) {
        later.tv_nsec -= kNanosPerSecond;
        ++later.tv_sec;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, later};
    if (::futimens(fd, times) != 0) throwErrno("cannot date", temp);
}

void syncFolder(const FileSystemCalls& calls, const fs::path& folder) {
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0 || calls.sync(dir.get()) != 0) throwErrno("cannot sync folder", folder);
}

// One mutex per canonical path for the life of the process; the set of history files is small.
std::timed_mutex& pathMutex(const fs::path& file) {
    static std::mutex registryMutex;
    static std::map<std::string, std::unique_ptr<std::timed_mutex>> registry;
    const std::string key = fs::weakly_canonical(file).string();
    std::lock_guard lock(registryMutex);
    auto& slot = registry[key];
    if (!slot) slot = std::make_unique<std::timed_mutex>();
    return *slot;
}

// Where a write lands: through every symbolic link to what the last one names (which may not
// exist yet). A link's relative target is read from the link's own folder.
fs::path linkTarget(const fs::path& file) {
    fs::path at = file;
    for (int hops = 0; hops <= 40; ++hops) {   // the kernel's own limit for a path
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT) return at;
            throwErrno("cannot inspect", at);
        }
        if (!S_ISLNK(st.st_mode)) return at;
        std::error_code error;
        const fs::path next = fs::read_symlink(at, error);
        if (error) throw std::system_error(error, "cannot read the link " + at.string());
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    errno = ELOOP;
    throwErrno("cannot follow", file);
}

// The link target, which must be a regular file when there is one: a FIFO or a device is never
// replaced.
fs::path writeTarget(const fs::path& file) {
    const fs::path target = linkTarget(file);
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        throwErrno("not a regular file:", target);
    }
    return target;
}

// Opened without waiting: a FIFO's open would wait for a writer, and its read for data. -1 and
// errno as open() leaves them when it fails.
int openRegular(const fs::path& path, int flags, mode_t mode = 0) {
    FileDescriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
    if (fd.get() < 0) return -1;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throwErrno("cannot inspect", path);
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        throwErrno("not a regular file:", path);
    }
    return fd.release();
}

} // namespace

PrivateFile::PrivateFile(fs::path file) : path_(std::move(file)) {}

PrivateFile::PrivateFile(fs::path file, FileSystemCalls calls) : path_(std::move(file)), calls_(std::move(calls)) {}

std::optional<std::string> PrivateFile::read(std::size_t limit) const {
    const FileDescriptor fd(openRegular(path_, O_RDONLY));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        throwErrno("cannot open", path_);
    }
    const auto tooLarge = [&] {
        errno = EFBIG;
        throwErrno("too large to read:", path_);
    };
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throwErrno("cannot inspect", path_);
    if (static_cast<std::uintmax_t>(st.st_size) > limit) tooLarge();
    std::string content;
    std::vector<char> buf(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno("cannot read", path_);
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > limit - content.size()) tooLarge();   // grown since
        content.append(buf.data(), static_cast<std::size_t>(n));
    }
    return content;
}

void PrivateFile::write(std::string_view content) const {
    prepareFolder(path_.parent_path());
    const fs::path target = writeTarget(path_);
    const fs::path folder = target.parent_path();
    std::string pattern = (folder / (temporaryPrefix(target) + std::string(kTemporarySuffixLength, 'X'))).string();
    // mkostemp creates the file 0600.
    FileDescriptor fd(calls_.makeTemporary(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0) throwErrno("cannot create temporary file for", target);
    const fs::path temp = pattern;
    // Held until the close: a copy nobody holds is a killed writer's (removeAbandonedCopies).
    (void)::flock(fd.get(), LOCK_EX | LOCK_NB);
    try {
        if (::fchmod(fd.get(), 0600) != 0) throwErrno("cannot protect", temp);
        writeAll(calls_, fd.get(), content, temp);
        dateAfterReplaced(fd.get(), temp, target);
        if (calls_.sync(fd.get()) != 0) throwErrno("cannot sync", temp);
        // A close can report a write the disk refused late (NFS, quotas): checked too.
        if (calls_.close(fd.release()) != 0) throwErrno("cannot close", temp);
        if (calls_.rename(temp.c_str(), target.c_str()) != 0) throwErrno("cannot replace", target);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    syncFolder(calls_, folder);
}

void PrivateFile::protect() const {
    prepareFolder(path_.parent_path());
    const FileDescriptor fd(openRegular(path_, O_WRONLY | O_CREAT, 0600));
    if (fd.get() < 0) throwErrno("cannot open", path_);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throwErrno("cannot inspect", path_);
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd.get(), 0600) != 0) throwErrno("cannot protect", path_);
}

void PrivateFile::remove() const {
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) throwErrno("cannot remove", path_);
}

std::optional<fs::path> PrivateFile::keepAside(const PrivateFile& owner) const {
    const std::string base = path_.string() + ".unreadable";
    for (int attempt = 1;; ++attempt) {
        const fs::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            syncFolder(calls_, path_.parent_path());
            const PrivateFile list(owner.keptAsideList());
            list.write(list.read().value_or("") + target.string() + "\n");
            return target;
        }
        if (errno == ENOENT) return std::nullopt;
        if (errno != EEXIST) throwErrno("cannot keep aside", path_);
    }
}

fs::path PrivateFile::keptAsideList() const { return path_.string() + ".kept-aside"; }

namespace {

std::vector<fs::path> pathLines(const std::string& text) {
    std::vector<fs::path> paths;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end > start) paths.emplace_back(text.substr(start, end - start));
    }
    return paths;
}

} // namespace

std::vector<fs::path> PrivateFile::keptAside() const {
    return pathLines(PrivateFile(keptAsideList()).read().value_or(""));
}

void PrivateFile::forgetKeptAside(const std::vector<fs::path>& told) const {
    const PrivateFile list(keptAsideList());
    const std::optional<std::string> content = list.read();
    if (!content || told.empty()) return;
    std::string rest;
    for (const fs::path& path : pathLines(*content)) {
        if (std::find(told.begin(), told.end(), path) == told.end()) rest += path.string() + "\n";
    }
    if (rest.empty()) list.remove();
    else if (rest != *content) list.write(rest);
}

void PrivateFile::removeStaleTemporaries() const {
    const fs::path target = linkTarget(path_);   // where the writes make their copies
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory) return;
        throw std::system_error(error, "cannot list " + folder.string());
    }
    bool removed = false;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + kTemporarySuffixLength || !name.starts_with(prefix)) continue;
        if (::unlink(entry.path().c_str()) != 0 && errno != ENOENT) throwErrno("cannot remove", entry.path());
        removed = true;
    }
    if (removed) syncFolder(calls_, target.parent_path());
}

void PrivateFile::removeAbandonedCopies(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    const auto oldest = fs::file_time_type::clock::now() - kAbandonedCopyAge;
    bool removed = false;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const std::size_t mark = name.rfind(".tmp-");
        if (!name.starts_with('.') || mark == std::string::npos || name.size() != mark + 5 + kTemporarySuffixLength) continue;
        const FileDescriptor fd(::open(entries->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::error_code timeError;
        if (fs::last_write_time(entries->path(), timeError) > oldest || timeError) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;   // its writer is still at it
        removed = ::unlink(entries->path().c_str()) == 0 || removed;
    }
    if (removed) {
        const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() >= 0) (void)::fsync(dir.get());
    }
}

PrivateFile::Lock::Lock(const PrivateFile& file, std::optional<std::chrono::milliseconds> limit, std::stop_token stop,
                        Turn turn)
    : inProcess_(pathMutex(file.path_), std::defer_lock) {
    using Clock = std::chrono::steady_clock;
    const fs::path lockPath = file.path_.string() + ".lock";
    const auto refused = [&](const char* why) {
        errno = EWOULDBLOCK;
        throwErrno(why, lockPath);
    };
    // The program's own writers take turns, however long each takes (a slow disk's sync): each
    // holds the lock for one bounded write, so the limit is for another program's lock only, but
    // for a bounded turn, whose writer has somewhere else to go: a holder of its own may be
    // waiting for another program's lock without limit. A wait that can be stopped tries in
    // small steps, so that a stop is seen within a step.
    const auto deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
    if (!stop.stop_possible() && turn == Turn::waited) {
        inProcess_.lock();
    } else {
        while (!inProcess_.try_lock_for(kLockStep)) {
            if (stop.stop_requested()) refused("the quit ended the wait for this program's own writer of");
            if (turn == Turn::bounded && Clock::now() >= deadline) refused("this program's own writer holds");
        }
    }
    const bool stepped = limit.has_value() || stop.stop_possible();
    prepareFolder(file.path_.parent_path());
    FileDescriptor fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600));
    if (fd.get() < 0) throwErrno("cannot open lock", lockPath);
    // Unbounded and unstoppable, the lock is waited for in the kernel; otherwise it is tried in
    // small steps, so that a holder that never lets go costs the limit (or the stop) and no more.
    const int operation = stepped ? LOCK_EX | LOCK_NB : LOCK_EX;
    while (file.calls_.lock(fd.get(), operation) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || !stepped) throwErrno("cannot lock", lockPath);
        if (stop.stop_requested()) refused("the quit ended the wait for the lock another program holds:");
        if (Clock::now() >= deadline) refused("another program holds the lock");
        std::this_thread::sleep_for(std::min<Clock::duration>(kLockStep, deadline - Clock::now()));
    }
    fd_ = fd.release();
}

PrivateFile::Lock::~Lock() {
    if (fd_ >= 0) ::close(fd_); // closing releases the flock
}

} // namespace tess
