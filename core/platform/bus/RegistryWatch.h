#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"

namespace tess {

// What a relay watches of the desktop's accessibility registry for its client. The client (Qt's
// bridge) embeds in the registry once, as it starts; a registry that died and was started again
// (the bus starts one at the next call to its name) knows nothing of apps it did not see embed, and
// a screen reader would never list the client again. So the relay asks the bus for the registry's
// changes of owner (a match of its own), and each new owner that comes after the client embedded
// is sent the client's Embed again, once. Signals of that match reach the client only when a rule
// of its own asks for them.
class RegistryWatch {
public:
    static constexpr std::string_view kRegistry = "org.a11y.atspi.Registry";

    // The relay's own call for its match, which wants no reply.
    static BusMessage addMatch(std::uint32_t serial);
    static bool isEmbed(const BusMessage& message);

    // An Embed goes to the bus: the client's (whose reply it awaits, or not), or the relay's own
    // again. True when the relay's match is to go ahead of it, once on each bus.
    bool embedding(const BusMessage& call, bool awaited);

    struct Seen {
        bool embedAgain = false;   // a new registry: the recorded Embed goes to it
        bool toClient = true;      // false for a signal of the relay's match the client did not ask for
    };
    // A message from the bus; `clientCalls` holds the client's AddMatch calls in force.
    Seen fromBus(const BusMessageStream::Message& message, std::span<const BusMessageStream::Message> clientCalls);

    // A new bus: nothing is asked of it yet, and its registry is not known.
    void newBus();

    // Whether the rule `rule` (an AddMatch's text) asks for the bus's NameOwnerChanged signal with
    // these arguments. A key it does not know is taken to match: the client then gets a signal it
    // drops, rather than miss one it asked for.
    static bool asks(std::string_view rule, std::string_view name, std::string_view oldOwner, std::string_view newOwner);

private:
    bool matched_ = false;
    bool embedded_ = false;
    std::optional<std::uint32_t> awaited_;   // the client's Embed, until its answer, or its registry went
    std::string owner_;                      // the registry's unique name, as last heard
};

}  // namespace tess
