#include "core/platform/bus/SessionBusProbe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/foundation/FileDescriptor.h"
#include "core/foundation/SocketWait.h"
#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusReplyReader.h"
#include "core/platform/bus/BusSocket.h"

namespace tess {
namespace {

using Clock = std::chrono::steady_clock;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Address values escape bytes as %XX.
std::optional<std::string> unescape(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        if (i + 2 >= value.size()) return std::nullopt;
        const int high = hexDigit(value[i + 1]);
        const int low = hexDigit(value[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The socket of one address ("unix:path=/run/user/1000/bus,guid=..."), if it names one.
std::optional<std::string> unixSocket(std::string_view address) {
    constexpr std::string_view kUnix = "unix:";
    if (address.substr(0, kUnix.size()) != kUnix) return std::nullopt;
    std::string_view rest = address.substr(kUnix.size());
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view pair = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = pair.substr(0, equals);
        auto value = unescape(pair.substr(equals + 1));
        if (!value || value->empty()) continue;
        if (key == "path") return value;
        if (key == "abstract") return std::string(1, '\0') + *value;
    }
    return std::nullopt;
}

bool isSocket(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

constexpr std::uint32_t kHelloSerial = 1;
constexpr std::uint32_t kAddressSerial = 2;
constexpr std::uint32_t kEnabledSerial = 3;
constexpr std::uint32_t kScreenReaderSerial = 4;

BusMessage call(std::uint32_t serial, std::string destination, std::string path, std::string interface, std::string member) {
    BusMessage message;
    message.serial = serial;
    message.destination = std::move(destination);
    message.path = std::move(path);
    message.interface = std::move(interface);
    message.member = std::move(member);
    return message;
}

// One of the accessibility status's properties, asked of the accessibility bus's owner.
BusMessage statusProperty(std::uint32_t serial, std::string_view name) {
    BusMessage get = call(serial, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
    get.flags = BusMessage::kNoAutoStart;
    get.signature = "ss";
    get.body = BusMessage::stringsBody({"org.a11y.Status", name});
    return get;
}

// What goes once the bus took the authentication: the first call of every connection, and the
// accessibility bus's address and status when they are asked for (never starting a service to
// answer them).
std::string calls(bool accessibility) {
    std::string bytes = "BEGIN\r\n";
    bytes += call(kHelloSerial, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello").encode();
    if (accessibility) {
        BusMessage address = call(kAddressSerial, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
        address.flags = BusMessage::kNoAutoStart;
        bytes += address.encode();
        bytes += statusProperty(kEnabledSerial, "IsEnabled").encode();
        bytes += statusProperty(kScreenReaderSerial, "ScreenReaderEnabled").encode();
    }
    return bytes;
}

// The status is on when either property is; off when either did not answer with a truth value.
bool accessibilityOn(const BusReplyReader& reader) {
    const auto enabled = reader.booleanReplyTo(kEnabledSerial);
    const auto screenReader = reader.booleanReplyTo(kScreenReaderSerial);
    return enabled && screenReader && (*enabled || *screenReader);
}

// The deadline `deadline`, noted as one more wait's in `waits` when it is kept.
Clock::time_point noted(Clock::time_point deadline, SessionBusProbe::Waits* waits) {
    if (waits != nullptr) waits->deadlines.push_back(deadline);
    return deadline;
}

// Authenticates, makes the calls and reads until every reply is in, the bus stops making sense or
// closes, or the deadline passes.
void converse(int fd, BusReplyReader& reader, bool accessibility, Clock::time_point deadline, const std::stop_token& stop,
              SessionBusProbe::Waits* waits) {
    if (!sendAllBefore(fd, BusSocket::authentication(), noted(deadline, waits), stop)) return;
    const std::size_t awaited = accessibility ? 4 : 1;
    bool called = false;
    std::array<char, 4096> buffer{};
    for (;;) {
        if (reader.state() == BusReplyReader::State::talking && !called) {
            if (!sendAllBefore(fd, calls(accessibility), noted(deadline, waits), stop)) return;
            called = true;
        }
        if (reader.replies().size() == awaited) return;
        if (!waitUntilReady(fd, POLLIN, noted(deadline, waits), stop)) return;
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return;
        const auto state = reader.take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        if (state == BusReplyReader::State::refused || state == BusReplyReader::State::broken) return;
    }
}

SessionBusProbe::Answer accessibilityAnswer(const BusReplyReader& reader) {
    const BusMessage* reply = reader.replyTo(kAddressSerial);
    if (reply == nullptr) return SessionBusProbe::Answer::silent;
    const bool unowned = reply->type == BusMessage::Type::error &&
                         (reply->errorName == "org.freedesktop.DBus.Error.ServiceUnknown" ||
                          reply->errorName == "org.freedesktop.DBus.Error.NameHasNoOwner");
    return unowned ? SessionBusProbe::Answer::none : SessionBusProbe::Answer::answers;
}

// The first unix socket of an address list; `unknown` is set when the list names a bus only on
// another transport.
std::optional<std::string> socketOfAddresses(std::string_view list, bool& unknown) {
    bool other = false;
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        const std::string_view address = list.substr(0, semicolon);
        list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
        if (address.empty()) continue;
        if (auto socket = unixSocket(address)) return socket;
        // A bus the library would start itself is none, as is one turned off.
        if (address.substr(0, 11) != "autolaunch:" && address != SessionBusProbe::kDisabledAddress) other = true;
    }
    unknown = other;
    return std::nullopt;
}

SessionBusProbe::Answers probe(const std::optional<std::string>& path, bool unknown, std::chrono::milliseconds limit,
                               const std::stop_token& stop, bool accessibility, SessionBusProbe::Waits* waits = nullptr) {
    using Answer = SessionBusProbe::Answer;
    if (!path) {
        const Answer answer = unknown ? Answer::unknown : Answer::none;
        return {answer, answer, {}, false};
    }
    const auto deadline = Clock::now() + limit;
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return {Answer::silent, Answer::silent, {}, false};
    if (const int error = BusSocket::connect(socket.get(), *path, noted(deadline, waits), stop); error != 0) {
        const Answer answer = BusSocket::nobodyThere(error) ? Answer::missing : Answer::silent;
        return {answer, answer, {}, false};
    }
    BusReplyReader reader(accessibility ? std::vector{kHelloSerial, kAddressSerial, kEnabledSerial, kScreenReaderSerial}
                                        : std::vector{kHelloSerial});
    converse(socket.get(), reader, accessibility, deadline, stop, waits);
    if (reader.replyTo(kHelloSerial) == nullptr) return {Answer::silent, Answer::silent, {}, false};
    if (!accessibility) return {Answer::answers, Answer::unknown, {}, false};
    return {Answer::answers, accessibilityAnswer(reader), reader.stringReplyTo(kAddressSerial).value_or(""), accessibilityOn(reader)};
}

SessionBusProbe::Answers probeSessionBus(std::chrono::milliseconds limit, const std::stop_token& stop, bool accessibility,
                                         SessionBusProbe::Waits* waits) {
    bool unknown = false;
    const auto path = SessionBusProbe::socketPath(&unknown);
    return probe(path, unknown, limit, stop, accessibility, waits);
}

}  // namespace

std::optional<std::string> SessionBusProbe::socketPath(bool* unknown) {
    if (unknown) *unknown = false;
    const char* configured = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (configured != nullptr && *configured != '\0') {
        bool other = false;
        auto socket = socketOfAddresses(configured, other);
        if (unknown) *unknown = other;
        return socket;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return std::nullopt;
    std::string socket = std::string(runtime) + "/bus";
    if (!isSocket(socket)) return std::nullopt;
    return socket;
}

SessionBusProbe::Answer SessionBusProbe::ask(std::chrono::milliseconds limit, std::stop_token stop, Waits* waits) {
    return probeSessionBus(limit, stop, false, waits).bus;
}

SessionBusProbe::Answers SessionBusProbe::askWithAccessibility(std::chrono::milliseconds limit, std::stop_token stop, Waits* waits) {
    return probeSessionBus(limit, stop, true, waits);
}

SessionBusProbe::Answer SessionBusProbe::askAt(std::string_view address, std::chrono::milliseconds limit, std::stop_token stop) {
    bool unknown = false;
    const auto path = socketOf(address, &unknown);
    return probe(path, unknown, limit, stop, false).bus;
}

std::optional<std::string> SessionBusProbe::socketOf(std::string_view addresses, bool* unknown) {
    bool other = false;
    auto socket = socketOfAddresses(addresses, other);
    if (unknown) *unknown = other;
    return socket;
}

}  // namespace tess
