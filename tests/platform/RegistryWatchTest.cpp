// What the relay does for the desktop's registry: which owner changes send the app's Embed again,
// and which of the signals of its own match reach the client.
#include "core/platform/bus/RegistryWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"

#include "tests/support/BusWire.h"

namespace tess {
namespace {
namespace registry_watch_test {

using bus_wire::stringArgument;
using bus_wire::wire;

constexpr const char* kQtsRule =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.a11y.atspi.Registry'";

BusMessageStream::Message ownerChanged(const std::string& name, const std::string& oldOwner, const std::string& newOwner) {
    BusMessage signal;
    signal.type = BusMessage::Type::signal;
    signal.serial = 9;
    signal.sender = "org.freedesktop.DBus";
    signal.path = "/org/freedesktop/DBus";
    signal.interface = "org.freedesktop.DBus";
    signal.member = "NameOwnerChanged";
    signal.signature = "sss";
    for (const std::string& text : {name, oldOwner, newOwner}) {
        while (signal.body.size() % 4 != 0) signal.body += '\0';
        signal.body += stringArgument(text);
    }
    return wire(signal);
}

BusMessage embed(std::uint32_t serial) {
    BusMessage call;
    call.serial = serial;
    call.destination = "org.a11y.atspi.Registry";
    call.path = "/org/a11y/atspi/accessible/root";
    call.interface = "org.a11y.atspi.Socket";
    call.member = "Embed";
    return call;
}

BusMessageStream::Message replyTo(std::uint32_t serial) {
    BusMessage reply;
    reply.type = BusMessage::Type::methodReturn;
    reply.serial = 10;
    reply.replySerial = serial;
    reply.sender = ":1.4";
    return wire(reply);
}

TEST(RegistryWatch, ARuleAsksForTheRegistrysOwnerChangesOnlyWhenEachOfItsKeysMatches) {
    const struct {
        const char* rule;
        bool asks;
    } table[] = {
        {kQtsRule, true},
        {"type='signal'", true},
        {"type='signal',arg0namespace='org.a11y.atspi'", true},
        {"type='signal',arg2=':1.7'", true},
        {"type='signal',path_namespace='/org/freedesktop',eavesdrop='true'", true},
        {"type='signal',member='NameOwnerChanged',arg0='org.a11y.Bus'", false},
        {"type='signal',member='NameAcquired'", false},
        {"type='method_call'", false},
        {"type='signal',destination=':1.5'", false},
        {"type='signal',arg1=':1.7'", false},
        {"type='signal',arg3='x'", false},
        {"type='signal,member='NameOwnerChanged'", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(RegistryWatch::asks(row.rule, "org.a11y.atspi.Registry", "", ":1.7"), row.asks);
    }
}

// The app embeds; the registry's name changes hands as a bus shows it: the bus starts a registry for
// the app's own Embed, that registry dies, and another is started; a rule of the client's decides
// whether the client hears it.
TEST(RegistryWatch, EachNewRegistryAfterTheAppEmbeddedIsEmbeddedAgainOnce) {
    BusMessage addMatch;
    addMatch.member = "AddMatch";
    addMatch.signature = "s";
    addMatch.body = stringArgument(kQtsRule);
    const std::vector<BusMessageStream::Message> none;
    const std::vector<BusMessageStream::Message> qts = {wire(addMatch)};

    RegistryWatch watch;
    auto seen = watch.fromBus(ownerChanged("org.a11y.atspi.Registry", "", ":1.3"), none);
    EXPECT_FALSE(seen.embedAgain) << "the app had not embedded";
    EXPECT_TRUE(seen.toClient) << "the relay's match is not asked for yet: the client's own rule brought it";

    EXPECT_TRUE(watch.embedding(embed(7), true)) << "the relay's match goes ahead of the first Embed";
    EXPECT_FALSE(watch.embedding(embed(8), true)) << "once on a bus";
    seen = watch.fromBus(ownerChanged("org.a11y.atspi.Registry", ":1.3", ":1.4"), none);
    EXPECT_FALSE(seen.embedAgain) << "the app's own Embed waits, and goes to this registry";
    EXPECT_FALSE(seen.toClient) << "the client asked for none";
    EXPECT_TRUE(watch.fromBus(replyTo(8), none).toClient);

    EXPECT_FALSE(watch.fromBus(ownerChanged("org.a11y.atspi.Registry", ":1.4", ""), qts).embedAgain);
    seen = watch.fromBus(ownerChanged("org.a11y.atspi.Registry", "", ":1.5"), qts);
    EXPECT_TRUE(seen.embedAgain) << "a new registry";
    EXPECT_TRUE(seen.toClient) << "the client's rule asks for it";
    EXPECT_FALSE(watch.fromBus(ownerChanged("org.a11y.atspi.Registry", "", ":1.5"), qts).embedAgain) << "once per owner";
    EXPECT_FALSE(watch.fromBus(ownerChanged("org.a11y.Other", "", ":1.6"), qts).embedAgain);

    watch.newBus();
    EXPECT_TRUE(watch.embedding(embed(9), false)) << "the match is asked of a new bus again";
}

}  // namespace registry_watch_test
}  // namespace
}  // namespace tess
