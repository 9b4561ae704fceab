#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/platform/bus/BusMessage.h"

namespace tess {

// The wire form of one message's header, as another process sends it: a fixed part of 16 bytes
// (byte order, type, flags, version, body size, serial, the fields' size), then the fields. Every
// size and offset in it is checked before it is used.
struct BusHeader {
    static constexpr std::size_t kFixedSize = 16;
    // The longest header believed (a reply's fields are a few hundred bytes).
    static constexpr std::size_t kMaxFields = 16 * 1024;
    // The protocol's own limit on one message.
    static constexpr std::uint64_t kMaxMessage = 128u * 1024 * 1024;

    bool bigEndian = false;
    std::uint32_t bodySize = 0;
    std::uint32_t fieldsSize = 0;

    // The fixed part, from a message's first kFixedSize bytes; nullopt for bytes no bus sends (an
    // unknown byte order, type 0, another version, serial 0, fields past kMaxFields, a message past
    // kMaxMessage).
    static std::optional<BusHeader> fixed(std::string_view first);

    std::size_t headerSize() const { return kFixedSize + fieldsSize; }
    // The body starts at the next multiple of 8 after the header.
    std::size_t bodyAt() const { return (headerSize() + 7) / 8 * 8; }
    std::uint64_t messageSize() const { return std::uint64_t{bodyAt()} + bodySize; }

    // The message's type, flags, serial and fields, from its whole header (headerSize() bytes);
    // nullopt when a field is malformed. A field of a code the protocol does not name is passed
    // over, whatever its type. The body is left empty.
    std::optional<BusMessage> read(std::string_view header) const;

    // The one string a body of signature "s" holds (`body` from its first byte); nullopt when it
    // holds anything else.
    static std::optional<std::string> stringBody(std::string_view body, bool bigEndian);
    // `body` (of `signature`, from its first byte) written again with every string equal to `from`
    // as `to`: the same values at their alignments, lengths counted anew. Object paths, signatures
    // and numbers are kept. nullopt when the body does not hold what its signature says.
    static std::optional<std::string> renamedBody(std::string_view body, std::string_view signature, bool bigEndian,
                                                  std::string_view from, std::string_view to);
    // One name for another, where several are written at once (a swap among them).
    struct Rename {
        std::string_view from;
        std::string_view to;
    };
    // The same with each string equal to one `from` written as its `to`, the first that matches.
    static std::optional<std::string> renamedBody(std::string_view body, std::string_view signature, bool bigEndian,
                                                  std::span<const Rename> names);
    // The strings of a body of signature "sss"; nullopt when it holds anything else.
    static std::optional<std::array<std::string, 3>> threeStringsBody(std::string_view body, bool bigEndian);
    // The truth value a body of signature "v" holds when its variant holds a boolean; nullopt
    // when it holds anything else.
    static std::optional<bool> booleanVariantBody(std::string_view body, bool bigEndian);
};

}  // namespace tess
