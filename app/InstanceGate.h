#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "core/foundation/FileDescriptor.h"
#include "core/platform/InstanceMessageReader.h"

class QSocketNotifier;

namespace tess {

// One tessarin per user: the first start listens on a user-only local socket, later starts hand it
// their link ("open <text>") or ask it to come forward ("activate") and exit. Each message goes
// framed with its length (InstanceMessageReader) and holds at most 8 KiB of UTF-8; anything else,
// a message cut off mid-write included, is dropped with one stderr line that repeats none of it.
// The instance answers each message it takes with one byte. Neither side waits on the other for
// ever: a later start gives up on an instance that does not take its message, or on a start lock
// that stays held, and the instance closes a peer that does not send one.
class InstanceGate : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxMessage = InstanceMessageReader::kMaxMessage;
    // How long a start waits for the start lock, how long a later start tries to connect, hand
    // its message over and hear that it was taken, and how long the running instance keeps a
    // connection that has not brought a whole message (a later start sends it at once): a silent
    // peer holds a descriptor no longer than this.
    static constexpr std::chrono::seconds kPeerLimit{2};
    // How long the instance stops taking connections when it has no descriptor left for one.
    static constexpr std::chrono::milliseconds kOutOfDescriptorsPause{100};

    enum class Forwarded {
        handedOver,
        nobodyListens,  // no socket, or a stale one left by a crash: this start becomes the instance
        noAnswer,       // one listens but did not take the message within kPeerLimit (its queue is full, it
                        // hangs or is stopped), or nobody does while the start lock stayed held elsewhere
    };

    // Takes the folder's start lock, waiting at most kPeerLimit while another start holds it, so
    // that of two starts at once exactly one listens. Throws std::runtime_error when the folder is
    // unusable.
    explicit InstanceGate(std::filesystem::path folder = defaultFolder(), QObject* parent = nullptr);
    ~InstanceGate() override;

    // Hands `message` to a running instance of the same user, connecting, writing and hearing
    // back without blocking, within kPeerLimit. Throws std::runtime_error when it has no socket
    // to ask with (no descriptor left).
    Forwarded forward(std::string_view message);
    // Becomes the running instance: replaces a stale socket, listens, lets go of the start lock.
    // Needs a QCoreApplication. Throws std::runtime_error when it cannot listen or the start lock
    // was not taken.
    void listen();

    // Called on this object's thread for each accepted message.
    std::function<void(const std::string& text)> onOpen;
    std::function<void()> onActivate;
    // After the stderr line for a dropped message or a refused peer.
    std::function<void()> onDropped;

    static std::string openMessage(std::string_view text);
    static std::string activateMessage();

    // $XDG_RUNTIME_DIR when it is ours and private, else our data folder (created 0700).
    static std::filesystem::path defaultFolder();
    std::filesystem::path socketPath() const { return socketPath_; }
    // How many times the listener found a connection waiting and no descriptor to take it with:
    // after each it rests for kOutOfDescriptorsPause, so this grows by one a pause at most.
    std::uint64_t acceptsWithoutDescriptor() const { return acceptsWithoutDescriptor_; }
    // The deadline of every wait this start began, for the start lock (one a retry) and for
    // forward() (connecting, sending, hearing back), in order.
    const std::vector<std::chrono::steady_clock::time_point>& lockWaits() const { return lockWaits_; }
    const std::vector<std::chrono::steady_clock::time_point>& forwardWaits() const { return forwardWaits_; }
    // Any thread, for an end of the process that runs no destructors: the socket goes if this
    // gate listens on it.
    void removeSocket() const;

private:
    class StartLock;
    struct Connection;

    void accept();
    void pauseListening();
    void expire(int fd, std::uint64_t serial);
    void read(int fd);
    void close(int fd);
    static const char* refusal(std::string_view message);   // why it is dropped, or null
    void deliver(std::string_view message);
    void drop(const char* reason);

    std::filesystem::path socketPath_;
    std::unique_ptr<StartLock> startLock_;
    // A plain socket watched by the event loop: the program needs no network library for it.
    std::optional<FileDescriptor> listener_;
    std::atomic<bool> listening_ = false;
    QSocketNotifier* listenerNotifier_ = nullptr;
    std::uint64_t accepted_ = 0;   // tells a reused descriptor's connection from the one before it
    std::uint64_t acceptsWithoutDescriptor_ = 0;
    std::vector<std::chrono::steady_clock::time_point> lockWaits_;
    std::vector<std::chrono::steady_clock::time_point> forwardWaits_;
    std::map<int, std::unique_ptr<Connection>> connections_;   // by descriptor, until the peer is done
};

}  // namespace tess
