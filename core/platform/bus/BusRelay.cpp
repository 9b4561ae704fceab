#include "core/platform/bus/BusRelay.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/FileDescriptor.h"
#include "core/foundation/Hex.h"
#include "core/foundation/SecureRandom.h"
#include "core/foundation/SocketWait.h"
#include "core/platform/bus/BusCatchUp.h"
#include "core/platform/bus/BusHeader.h"
#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"
#include "core/platform/bus/BusSocket.h"
#include "core/platform/bus/RegistryWatch.h"
#include "core/platform/bus/SecretKeyEvents.h"

namespace tess {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kRelayHello = 1;
// The relay's own calls to the bus once the client talks, numbered down from the top: a client
// numbers its calls up from 1 on the same connection.
constexpr std::uint32_t kFirstOwnSerial = 0xffffffff;
constexpr const char* kBusName = "org.freedesktop.DBus";
// The longest authentication line either side sends.
constexpr std::size_t kMaxLine = 512;
// A queue's memory above this is given back once it is empty: one large message is no reason
// to keep its size for the rest of the run.
constexpr std::size_t kKeptCapacity = 256 * 1024;

void giveBackIfEmpty(std::string& queue) {
    if (queue.empty() && queue.capacity() > kKeptCapacity) std::string().swap(queue);
}

std::optional<std::string> randomHex(std::size_t bytes) {
    std::vector<std::uint8_t> random(bytes);
    if (!SecureRandom::liveValue().fill(random)) return std::nullopt;
    return hexEncode(random);
}

BusMessage helloCall() {
    BusMessage call;
    call.serial = kRelayHello;
    call.destination = kBusName;
    call.path = "/org/freedesktop/DBus";
    call.interface = kBusName;
    call.member = "Hello";
    return call;
}

bool isReply(const BusMessage& message) {
    return message.type == BusMessage::Type::methodReturn || message.type == BusMessage::Type::error;
}

bool wantsReply(const BusMessage& message) {
    constexpr std::uint8_t kNoReplyExpected = 0x1;
    return message.type == BusMessage::Type::methodCall && (message.flags & kNoReplyExpected) == 0;
}

bool isHello(const BusMessage& message) {
    return message.type == BusMessage::Type::methodCall && message.destination == kBusName && message.member == "Hello";
}

// Reads one line of the bus's answer to the authentication; false when none came whole before the
// deadline, or more came than a line (a bus says nothing else before BEGIN).
bool readLine(int fd, std::string& line, Clock::time_point deadline) {
    std::array<char, kMaxLine> buffer{};
    while (line.empty() || line.back() != '\n') {
        if (!waitUntilReady(fd, POLLIN, deadline)) return false;
        const ssize_t n = ::recv(fd, buffer.data(), kMaxLine - line.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        const std::string_view got(buffer.data(), static_cast<std::size_t>(n));
        const std::size_t end = got.find('\n');
        if (end != std::string_view::npos && end + 1 != got.size()) return false;
        line += got;
        if (line.size() >= kMaxLine && line.back() != '\n') return false;
    }
    return true;
}

// A bus connected to, authenticated with and greeted: the name it gave, the messages it sent
// before its answer to Hello, and the stream that holds what came after.
struct Link {
    FileDescriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    std::string uniqueName;
    std::string early;
    BusMessageStream stream{BusRelay::kMaxMessage};
};

std::unique_ptr<Link> connectBus(const std::string& socketPath, Clock::time_point deadline) {
    auto made = std::make_unique<Link>();
    Link& link = *made;
    const int fd = link.socket.get();
    if (fd < 0 || BusSocket::connect(fd, socketPath, deadline) != 0) return nullptr;
    if (!sendAllBefore(fd, BusSocket::authentication(), deadline)) return nullptr;
    std::string answer;
    if (!readLine(fd, answer, deadline) || answer.substr(0, 3) != "OK " || !answer.ends_with("\r\n")) return nullptr;
    if (!sendAllBefore(fd, "BEGIN\r\n" + helloCall().encode(), deadline)) return nullptr;
    std::array<char, 64 * 1024> buffer{};
    while (link.uniqueName.empty()) {
        if (!waitUntilReady(fd, POLLIN, deadline)) return nullptr;
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return nullptr;
        if (link.stream.take(std::string_view(buffer.data(), static_cast<std::size_t>(n))) != BusMessageStream::State::reading) {
            return nullptr;
        }
        while (link.uniqueName.empty()) {
            auto message = link.stream.next();
            if (!message) break;
            if (!isReply(message->header)) {
                link.early += message->bytes;
                continue;
            }
            if (message->header.replySerial != kRelayHello) continue;   // to no call of the client's
            if (message->header.type != BusMessage::Type::methodReturn || message->header.signature != "s") return nullptr;
            const auto name = BusHeader::stringBody(std::string_view(message->bytes).substr(message->bodyAt), message->bigEndian);
            if (!name || name->empty()) return nullptr;
            link.uniqueName = *name;
        }
    }
    return made;
}

// A name no bus gives (a bus's unique names start at ":1."): what the client calls a peer that
// a new bus gave the client's old name.
constexpr std::string_view kOtherWithOldName = ":0.0";

std::string_view renamedName(std::string_view name, std::span<const BusHeader::Rename> names) {
    for (const BusHeader::Rename& each : names) {
        if (each.from == name) return each.to;
    }
    return name;
}

// `message` with each unique name in `names` written as the one it stands for wherever it stands:
// its destination and sender, and every string of its body. Its bytes as they came where no name
// is in them. A body that does not hold what its signature says keeps its bytes: the bus, which
// checks every body, answers it with an error, as it would without the relay.
std::string renamed(const BusMessageStream::Message& message, std::span<const BusHeader::Rename> names) {
    const bool holdsOne = std::any_of(names.begin(), names.end(), [&](const BusHeader::Rename& name) {
        return message.bytes.find(name.from) != std::string::npos;
    });
    if (!holdsOne) return message.bytes;
    const std::string_view body = std::string_view(message.bytes).substr(message.bodyAt);
    BusMessage out = message.header;
    out.destination = renamedName(out.destination, names);
    out.sender = renamedName(out.sender, names);
    out.body = BusHeader::renamedBody(body, out.signature, message.bigEndian, names).value_or(std::string(body));
    try {
        return out.encode(message.bigEndian);
    } catch (const std::invalid_argument&) {
        return message.bytes;
    }
}

// What the client asked of the bus that a bus connected to later must be asked again: the rules
// of the messages it wants, the names it owns, its registration with the desktop's registry.
bool isRegistration(const BusMessage& message) {
    if (message.type != BusMessage::Type::methodCall) return false;
    if (message.destination == kBusName) return message.member == "AddMatch" || message.member == "RequestName";
    return RegistryWatch::isEmbed(message);
}

bool isRemoveMatch(const BusMessage& message) {
    return message.type == BusMessage::Type::methodCall && message.destination == kBusName && message.member == "RemoveMatch";
}

}  // namespace

struct BusRelay::Work {
    std::chrono::milliseconds callLimit{};
    std::function<void(Cut)> whenCut;
    std::function<void()> whenBack;
    std::string uniqueName;   // the bus's name for the relay's connection now
    std::string clientName;   // the one the client was told, from the first bus
    // What is written for what between the client and a bus that came after the first: the new
    // bus's name and the client's, and a peer that holds the client's old name on the new bus.
    std::vector<BusHeader::Rename> towardBus;
    std::vector<BusHeader::Rename> towardClient;
    std::string guid;
    FileDescriptor wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    FileDescriptor handed{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};   // a new bus is waiting in `next`
    std::mutex nextMutex;
    std::unique_ptr<Link> next;
    std::atomic<bool> cut = false;
    std::vector<BusMessageStream::Message> registrations;   // as the client sent them, in order
    RegistryWatch registry;
    BusCatchUp catchUp;
    std::shared_ptr<SecretKeyEvents> keys = std::make_shared<SecretKeyEvents>();
    std::optional<FileDescriptor> listener;
    std::optional<FileDescriptor> client;
    std::optional<FileDescriptor> bus;
    // The client's side: its authentication, then its messages.
    bool nulRead = false;
    bool authenticated = false;
    bool begun = false;
    bool greeted = false;   // its Hello is answered: the bus's messages may follow
    std::string line;
    BusMessageStream fromClient{kMaxMessage};
    std::string toClient;
    std::string early;      // what the bus sent before the client's Hello was answered
    // The bus's side.
    BusMessageStream fromBus{kMaxMessage};
    std::string toBus;
    std::optional<BusPeerHealth> health;   // of the bus and the peers the client calls
    std::uint32_t ownSerial = kFirstOwnSerial;
    std::uint32_t serial = 0;   // of the relay's own messages to the client
    std::array<char, 64 * 1024> buffer{};
    std::atomic<std::size_t> reserved = 0;   // as of the relaying thread's last turn

    void run(const std::stop_token& stop);
    void relay(const std::stop_token& stop);
    bool acceptClient();
    bool readClient();
    bool writeClient();
    bool takeLine(std::string_view text);
    void fromClientMessage(BusMessageStream::Message message);
    void readBus();
    void writeBus();
    void fromBusMessage(BusMessageStream::Message message);
    // The bus's own answer to the client's `call`, one string in its body.
    BusMessage fromTheBus(BusMessage::Type type, std::uint32_t call, std::string_view text);
    void answerHello(std::uint32_t call);
    void answerNoReply(std::uint32_t call, std::string_view why);
    void cutBus(Cut why);
    void takeNextBus();
    void askAgain(const BusMessageStream::Message& registration);
    void embedAgain();
    void catchUpWith();
    void tellClient(const BusMessage& message);
    void keepTime(Clock::time_point now);
    void ask(const std::string& destination, Clock::time_point now);
    bool queueFull(std::size_t adding) const { return !toBus.empty() && toBus.size() + adding > kMostQueued; }
};

std::unique_ptr<BusRelay> BusRelay::open(const std::string& socketPath, Clock::time_point deadline,
                                         std::chrono::milliseconds callLimit, std::function<void(Cut)> whenCut,
                                         std::function<void()> whenBack) {
    auto link = connectBus(socketPath, deadline);
    if (!link) return nullptr;
    auto work = std::make_unique<Work>();
    work->uniqueName = link->uniqueName;
    work->early = std::move(link->early);
    work->fromBus = std::move(link->stream);
    work->bus.emplace(link->socket.release());
    work->health.emplace(callLimit, Clock::now());
    return listen(std::move(work), callLimit, std::move(whenCut), std::move(whenBack));
}

std::unique_ptr<BusRelay> BusRelay::withoutBus(std::chrono::milliseconds callLimit, std::function<void(Cut)> whenCut,
                                               std::function<void()> whenBack) {
    auto work = std::make_unique<Work>();
    // The client is told the stand-in; the first bus given writes its own name for it both ways.
    work->uniqueName = kStandInName;
    work->cut = true;
    return listen(std::move(work), callLimit, std::move(whenCut), std::move(whenBack));
}

std::unique_ptr<BusRelay> BusRelay::listen(std::unique_ptr<Work> work, std::chrono::milliseconds callLimit,
                                           std::function<void(Cut)> whenCut, std::function<void()> whenBack) {
    work->callLimit = callLimit;
    work->whenCut = std::move(whenCut);
    work->whenBack = std::move(whenBack);
    work->clientName = work->uniqueName;
    if (work->wake.get() < 0 || work->handed.get() < 0) return nullptr;

    // An abstract name no other process can guess; it takes one connection, and only of this user's.
    const auto id = randomHex(16);
    const auto guid = randomHex(16);
    if (!id || !guid) return nullptr;
    work->guid = *guid;
    const std::string listenName = "tessarin-bus-relay-" + *id;
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, listenName.data(), listenName.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + listenName.size());
    if (listener.get() < 0 || ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listener.get(), 1) != 0) {
        return nullptr;
    }
    work->listener.emplace(listener.release());
    auto relay = std::make_unique<BusRelay>(Key{}, std::move(work));
    relay->address_ = "unix:abstract=" + listenName;
    return relay;
}

BusRelay::BusRelay(Key, std::unique_ptr<Work> work) : uniqueName_(work->uniqueName), work_(std::move(work)) {
    thread_ = std::jthread([work = work_.get()](const std::stop_token& stop) { work->run(stop); });
}

bool BusRelay::isCut() const { return work_->cut; }

std::size_t BusRelay::reservedBytes() const { return work_->reserved; }

std::shared_ptr<SecretKeyEvents> BusRelay::secretKeys() const { return work_->keys; }

bool BusRelay::reconnect(const std::string& socketPath, Clock::time_point deadline) {
    if (!work_->cut) return false;
    auto link = connectBus(socketPath, deadline);
    if (!link) return false;
    {
        std::lock_guard lock(work_->nextMutex);
        work_->next = std::move(link);
    }
    const std::uint64_t one = 1;
    return ::write(work_->handed.get(), &one, sizeof one) == static_cast<ssize_t>(sizeof one);
}

BusRelay::~BusRelay() {
    thread_.request_stop();
    const std::uint64_t one = 1;
    (void)::write(work_->wake.get(), &one, sizeof one);
}

void BusRelay::Work::run(const std::stop_token& stop) {
    relay(stop);
    // Nothing answers from here on: the client's calls end at once rather than wait for the bus.
    client.reset();
    bus.reset();
    listener.reset();
}

void BusRelay::Work::relay(const std::stop_token& stop) {
    enum Slot : std::size_t { kWake, kHanded, kListener, kClient, kBus, kSlots };
    while (!stop.stop_requested()) {
        std::array<pollfd, kSlots> watched{};
        watched[kWake] = {wake.get(), POLLIN, 0};
        watched[kHanded] = {handed.get(), POLLIN, 0};
        watched[kListener] = {listener ? listener->get() : -1, POLLIN, 0};
        watched[kClient] = {client ? client->get() : -1, static_cast<short>(POLLIN | (toClient.empty() ? 0 : POLLOUT)), 0};
        // The bus waits until the client may have its messages (its authentication and its Hello
        // answered first), and is read while the client takes them.
        const bool readsBus = toClient.size() < kMostQueued;
        watched[kBus] = {bus && greeted ? bus->get() : -1,
                         static_cast<short>((readsBus ? POLLIN : 0) | (toBus.empty() ? 0 : POLLOUT)), 0};
        int timeout = -1;
        if (const auto until = health ? health->nextDeadline() : std::nullopt) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        if (::poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR) return;
        if (watched[kWake].revents != 0) return;
        if (watched[kHanded].revents != 0) takeNextBus();
        if (watched[kListener].revents != 0 && !acceptClient()) return;
        if (bus && (watched[kBus].revents & POLLIN) != 0) {
            readBus();
        } else if (bus && (watched[kBus].revents & (POLLHUP | POLLERR)) != 0) {
            cutBus(Cut::closed);   // gone, and nothing more is read from it
        }
        if (bus && (watched[kBus].revents & POLLOUT) != 0) writeBus();
        if (client && (watched[kClient].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !readClient()) return;
        keepTime(Clock::now());
        if (client && !toClient.empty() && !writeClient()) return;
        reserved = toClient.capacity() + toBus.capacity() + early.capacity() + fromClient.reserved() + fromBus.reserved();
    }
}

// Calls whose time is over end with an error; the bus, or a hung peer, is asked for a sign of life.
void BusRelay::Work::keepTime(Clock::time_point now) {
    if (!health) return;
    const bool stalled = health->link() == BusPeerHealth::Link::stalled;
    for (const std::uint32_t call : health->expire(now)) {
        const bool busQuiet = !stalled && health->link() == BusPeerHealth::Link::stalled;
        answerNoReply(call, busQuiet ? "the bus did not answer in time" : "the peer did not answer in time");
    }
    if (!bus) return;
    for (const std::string& destination : health->probesDue(now)) ask(destination, now);
}

// The relay's own call, which every bus and bus library answers: the bus's id, or a peer's ping.
void BusRelay::Work::ask(const std::string& destination, Clock::time_point now) {
    BusMessage call = helloCall();
    call.serial = ownSerial--;
    call.flags = BusMessage::kNoAutoStart;
    if (destination == kBusName) {
        call.member = "GetId";
    } else {
        call.destination = destination;
        call.path = "/";
        call.interface = "org.freedesktop.DBus.Peer";
        call.member = "Ping";
    }
    health->probed(call.serial, destination, now);
    toBus += call.encode();
}

// False when the relay cannot go on: the listener failed.
bool BusRelay::Work::acceptClient() {
    FileDescriptor taken(::accept4(listener->get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (taken.get() < 0) return errno == EAGAIN || errno == EINTR || errno == ECONNABORTED;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(taken.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) return true;
    client.emplace(taken.release());
    listener.reset();   // one client: no one else reaches the bus through the relay
    return true;
}

// False once the client is gone, or sent what no bus library sends.
bool BusRelay::Work::readClient() {
    const ssize_t n = ::recv(client->get(), buffer.data(), buffer.size(), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n <= 0) return false;
    std::string_view bytes(buffer.data(), static_cast<std::size_t>(n));
    if (!nulRead) {
        // A client's first byte is a NUL (it may carry its credentials).
        if (bytes.front() != '\0') return false;
        nulRead = true;
        bytes.remove_prefix(1);
    }
    while (!begun && !bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::size_t taken = end == std::string_view::npos ? bytes.size() : end + 1;
        if (line.size() + taken > kMaxLine) return false;
        line.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (end != std::string_view::npos && !takeLine(std::exchange(line, {}))) return false;
    }
    if (bytes.empty()) return true;
    if (fromClient.take(bytes) != BusMessageStream::State::reading) return false;
    while (auto message = fromClient.next()) fromClientMessage(std::move(*message));
    return true;
}

bool BusRelay::Work::writeClient() {
    const ssize_t sent = ::send(client->get(), toClient.data(), toClient.size(), MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EINTR;
    toClient.erase(0, static_cast<std::size_t>(sent));
    giveBackIfEmpty(toClient);
    return true;
}

// One line of the client's authentication, as a bus answers it; false for one no client sends.
bool BusRelay::Work::takeLine(std::string_view text) {
    if (!text.ends_with("\r\n")) return false;
    text.remove_suffix(2);
    if (text == "AUTH EXTERNAL" || text.starts_with("AUTH EXTERNAL ") || (authenticated && text.starts_with("DATA"))) {
        // The peer's credentials were checked as it connected.
        authenticated = true;
        toClient += "OK " + guid + "\r\n";
    } else if (text == "AUTH" || text.starts_with("AUTH ") || text == "CANCEL") {
        authenticated = false;
        toClient += "REJECTED EXTERNAL\r\n";
    } else if (text == "BEGIN") {
        if (!authenticated) return false;
        begun = true;
    } else {
        // NEGOTIATE_UNIX_FD among them: descriptors are not passed on.
        toClient += "ERROR\r\n";
    }
    return true;
}

void BusRelay::Work::fromClientMessage(BusMessageStream::Message message) {
    const BusMessage& header = message.header;
    if (!greeted && isHello(header)) {
        answerHello(header.serial);
        return;
    }
    if (SecretKeyEvents::isKeyEvent(header)) message = keys->passed(std::move(message), Clock::now());
    catchUp.called(message);
    if (isRegistration(header)) {
        registrations.push_back(message);
    } else if (isRemoveMatch(header)) {
        // The rule it no longer wants is not asked for again. A bus counts a rule added twice (Qt's
        // bridge adds some so) until it is removed twice: one is taken off each time.
        const auto rule = std::string_view(message.bytes).substr(message.bodyAt);
        const auto added = std::find_if(registrations.begin(), registrations.end(), [&](const BusMessageStream::Message& each) {
            return each.header.member == "AddMatch" && std::string_view(each.bytes).substr(each.bodyAt) == rule;
        });
        if (added != registrations.end()) registrations.erase(added);
    }
    if (!bus || queueFull(message.bytes.size())) {
        // A signal or reply with nowhere to go is dropped; a call ends at once.
        if (wantsReply(header)) answerNoReply(header.serial, bus ? "the bus takes nothing" : "the bus is gone");
        return;
    }
    if (wantsReply(header)) {
        if (health->mayCall(header.destination)) {
            health->sent(header.serial, header.destination, Clock::now());
        } else {
            // Answered at once, and passed on all the same: a bus or peer that goes on finds it
            // (the bridge's registration among them), and its late answer is dropped.
            answerNoReply(header.serial, health->link() == BusPeerHealth::Link::healthy ? "the peer was waited for too long"
                                                                                      : "the bus did not answer in time");
        }
    }
    if (registry.embedding(header, wantsReply(header))) toBus += RegistryWatch::addMatch(ownSerial--).encode();
    toBus += renamed(message, towardBus);
}

void BusRelay::Work::readBus() {
    const ssize_t n = ::recv(bus->get(), buffer.data(), buffer.size(), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
        cutBus(Cut::closed);
        return;
    }
    const bool wasStalled = health->link() == BusPeerHealth::Link::stalled;
    health->heard(Clock::now());
    if (wasStalled && health->link() == BusPeerHealth::Link::healthy) catchUpWith();
    if (fromBus.take(std::string_view(buffer.data(), static_cast<std::size_t>(n))) != BusMessageStream::State::reading) {
        cutBus(Cut::garbled);
        return;
    }
    while (auto message = fromBus.next()) fromBusMessage(std::move(*message));
}

void BusRelay::Work::writeBus() {
    const ssize_t sent = ::send(bus->get(), toBus.data(), toBus.size(), MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno != EAGAIN && errno != EINTR) cutBus(Cut::closed);
        return;
    }
    toBus.erase(0, static_cast<std::size_t>(sent));
    giveBackIfEmpty(toBus);
}

void BusRelay::Work::fromBusMessage(BusMessageStream::Message message) {
    const BusMessage& header = message.header;
    health->spoke(header.sender);
    if (const auto told = catchUp.fromBus(message)) {
        for (const BusMessage& each : *told) tellClient(each);
        for (const BusMessage& each : catchUp.pending()) tellClient(each);
        return;
    }
    const RegistryWatch::Seen seen = registry.fromBus(message, registrations);
    if (seen.embedAgain) embedAgain();
    if (!seen.toClient) return;
    // A reply only to a call that waits: one answered already by the relay is not answered twice,
    // and the relay's own stay with it.
    if (isReply(header) &&
        (!header.replySerial || health->answered(*header.replySerial, header.sender) != BusPeerHealth::Reply::pass)) {
        return;
    }
    toClient += renamed(message, towardClient);
    if (isReply(header)) {
        const std::string_view body = std::string_view(message.bytes).substr(message.bodyAt);
        catchUp.answered(header, body, message.bigEndian);
        keys->answered(*header.replySerial, SecretKeyEvents::booleanBody(body, header.signature, message.bigEndian).value_or(false),
                       Clock::now());
    } else if (catchUp.told(message)) {
        for (const BusMessage& each : catchUp.pending()) tellClient(each);
    }
}

BusMessage BusRelay::Work::fromTheBus(BusMessage::Type type, std::uint32_t call, std::string_view text) {
    BusMessage message;
    message.type = type;
    message.serial = ++serial;
    message.replySerial = call;
    message.destination = clientName;
    message.sender = kBusName;
    message.signature = "s";
    message.body = BusMessage::stringsBody({text});
    return message;
}

void BusRelay::Work::answerHello(std::uint32_t call) {
    toClient += fromTheBus(BusMessage::Type::methodReturn, call, uniqueName).encode();
    toClient += std::exchange(early, {});
    greeted = true;
}

void BusRelay::Work::answerNoReply(std::uint32_t call, std::string_view why) {
    BusMessage error = fromTheBus(BusMessage::Type::error, call, why);
    error.errorName = kNoReply;
    toClient += error.encode();
    catchUp.answered(error, {}, false);
    keys->answered(call, false, Clock::now());
}

void BusRelay::Work::cutBus(Cut why) {
    if (!bus) return;
    bus.reset();
    cut = true;
    if (whenCut) whenCut(why);
    toBus.clear();
    giveBackIfEmpty(toBus);
    fromBus = BusMessageStream{kMaxMessage};
    for (const std::uint32_t call : health->gone()) answerNoReply(call, "the bus is gone");
}

// The bus a reconnect found takes the place of the one that was cut: what the client registered
// on the first is asked of it again, under the name it gave, and traffic flows on. The greetings
// it sent the relay's connection are the relay's alone.
void BusRelay::Work::takeNextBus() {
    std::uint64_t count = 0;
    (void)::read(handed.get(), &count, sizeof count);
    std::unique_ptr<Link> link;
    {
        std::lock_guard lock(nextMutex);
        link = std::move(next);
    }
    if (!link || bus) return;
    uniqueName = link->uniqueName;
    towardBus.clear();
    towardClient.clear();
    if (uniqueName != clientName) {
        towardBus = {{clientName, uniqueName}, {kOtherWithOldName, clientName}};
        towardClient = {{uniqueName, clientName}, {clientName, kOtherWithOldName}};
    }
    fromBus = std::move(link->stream);
    bus.emplace(link->socket.release());
    health.emplace(callLimit, Clock::now());
    registry.newBus();
    for (const BusMessageStream::Message& registration : registrations) askAgain(registration);
    catchUp.newBus();
    catchUpWith();
    cut = false;
    if (whenBack) whenBack();
}

// One of the client's registrations, asked again as the relay's own call: its answer is dropped.
void BusRelay::Work::askAgain(const BusMessageStream::Message& registration) {
    constexpr std::uint8_t kNoReplyExpected = 0x1;
    if (registry.embedding(registration.header, false)) toBus += RegistryWatch::addMatch(ownSerial--).encode();
    BusMessageStream::Message again = registration;
    again.header.serial = ownSerial--;
    again.header.flags |= kNoReplyExpected;
    BusMessage call = again.header;
    call.body = again.bytes.substr(again.bodyAt);
    again.bytes = call.encode(again.bigEndian);
    again.bodyAt = again.bytes.size() - call.body.size();
    toBus += renamed(again, towardBus);
}

// A registry started again knows nothing of the client: its last Embed goes to it.
void BusRelay::Work::embedAgain() {
    const auto embed = std::find_if(registrations.rbegin(), registrations.rend(),
                                    [](const BusMessageStream::Message& each) { return RegistryWatch::isEmbed(each.header); });
    if (embed != registrations.rend()) askAgain(*embed);
}

// A bus that answers (a new one, or one that was stalled) is asked what the client could not
// learn meanwhile.
void BusRelay::Work::catchUpWith() {
    for (const BusMessage& call : catchUp.ask(ownSerial)) toBus += call.encode();
    for (const BusMessage& each : catchUp.pending()) tellClient(each);
}

// The relay's own message to the client, in the client's names.
void BusRelay::Work::tellClient(const BusMessage& message) {
    BusMessage out = message;
    out.serial = ++serial;
    out.sender = renamedName(out.sender, towardClient);
    out.body = BusHeader::renamedBody(out.body, out.signature, false, towardClient).value_or(out.body);
    toClient += out.encode();
}

const char* BusRelay::describe(Cut cut) {
    switch (cut) {
        case Cut::closed:
            return "the accessibility bus closed the connection";
        case Cut::garbled:
            return "the accessibility bus sent what no bus sends; it was cut off";
    }
    return "";
}

}  // namespace tess
