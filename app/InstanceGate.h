#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>

#include "core/foundation/FileDescriptor.h"
#include "core/platform/InstanceMessageReader.h"

class QSocketNotifier;

namespace tess {

// One tessarin per user: the first start listens on a user-only local socket, later starts hand it
// their link ("open <text>") or ask it to come forward ("activate") and exit. Each message goes
// framed with its length (InstanceMessageReader) and holds at most 8 KiB of UTF-8; anything else,
// a message cut off mid-write included, is dropped with one stderr line that repeats none of it.
class InstanceGate : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxMessage = InstanceMessageReader::kMaxMessage;

    // Takes the folder's start lock, waiting while another start holds it, so that of two starts
    // at once exactly one listens. Throws std::runtime_error when the folder is unusable.
    explicit InstanceGate(std::filesystem::path folder = defaultFolder(), QObject* parent = nullptr);
    ~InstanceGate() override;

    // Hands `message` to a running instance of the same user. False when none listens (no socket,
    // or a stale one left by a crash).
    bool forward(std::string_view message);
    // Becomes the running instance: replaces a stale socket, listens, lets go of the start lock.
    // Needs a QCoreApplication. Throws std::runtime_error when it cannot listen.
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

private:
    class StartLock;
    struct Connection;

    void accept();
    void read(int fd);
    void close(int fd);
    void deliver(std::string_view message);
    void drop(const char* reason);

    std::filesystem::path socketPath_;
    std::unique_ptr<StartLock> startLock_;
    // A plain socket watched by the event loop: the program needs no network library for it.
    std::optional<FileDescriptor> listener_;
    std::map<int, std::unique_ptr<Connection>> connections_;   // by descriptor, until the peer is done
};

}  // namespace tess
