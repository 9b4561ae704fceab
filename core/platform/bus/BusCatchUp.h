#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"

namespace tess {

// What a relay's client was left believing while its bus did not answer, put right once a bus
// does. A bus library asks who owns each name it watches once, as it starts watching, and then
// follows only the bus's signals: a name asked while no bus answered stays ownerless to it, and
// the signals of the name's owner never reach what waits for them. Qt's bridge asks the desktop's
// registry which events are listened for once, at the start, and again only when the registry
// signals that a listener came or went: asked of no bus, it sends no event and no key for as long
// as it runs. So the relay asks a bus that answers (a new one, or one that was stalled) who owns
// each name left in doubt, tells the client of each owner it does not know (the bus's own signal
// for a change of owner), and, once the client knows the registry, tells it that the registry's
// listeners changed, so that it asks for them again.
class BusCatchUp {
public:
    static constexpr std::string_view kRegistry = "org.a11y.atspi.Registry";

    // A call of the client's on its way to the bus.
    void called(const BusMessageStream::Message& call);
    // The client got `reply` (the bus's, or the relay's own error) to one of its calls.
    void answered(const BusMessage& reply, std::string_view body, bool bigEndian);
    // A signal the client got; true when it was a change of owner of a name the client follows.
    bool told(const BusMessageStream::Message& signal);
    // A new bus: every owner the client knows is in doubt.
    void newBus();

    // The relay's own calls to a bus that answers, numbered down from `serial`: who owns each
    // name in doubt.
    std::vector<BusMessage> ask(std::uint32_t& serial);
    // A message from the bus: nullopt when it is no answer to ask(); else what the client is told
    // of it (in the bus's names), maybe nothing.
    std::optional<std::vector<BusMessage>> fromBus(const BusMessageStream::Message& message);
    // What the client is to be told now, if anything: the registry's listeners changed, once it
    // knows the registry and its last ask for them went unanswered.
    std::vector<BusMessage> pending();

private:
    struct Owner {
        std::string name;         // as the client last learned it; empty: none known
        bool doubtful = false;    // asked while no bus answered, or of another bus
    };
    std::map<std::string, Owner, std::less<>> owners_;            // by the name watched
    std::map<std::uint32_t, std::string> askedByClient_;        // the client's GetNameOwner calls
    std::map<std::uint32_t, std::string> askedByRelay_;         // the relay's own
    std::optional<std::uint32_t> listenersAsked_;               // the client's GetRegisteredEvents
    bool listenersUnknown_ = false;
};

}  // namespace tess
