// What a relay tells its client once a bus answers, of what the client could not learn while
// none did: who owns the names it watches, and that the registry's listeners are to be asked.
#include "core/platform/bus/BusCatchUp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/bus/BusHeader.h"
#include "core/platform/bus/BusMessage.h"
#include "core/platform/bus/BusMessageStream.h"

#include "tests/support/BusWire.h"

namespace tess {
namespace {
namespace bus_catch_up_test {

using bus_wire::stringArgument;
using bus_wire::wire;

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kNoReply = "org.freedesktop.DBus.Error.NoReply";
constexpr const char* kNoOwner = "org.freedesktop.DBus.Error.NameHasNoOwner";

// Qt's bridge as it starts: who owns the registry (QtDBus, as it watches the name), and which
// events are listened for.
BusMessageStream::Message ownerCall() {
    BusMessage call;
    call.serial = 2;
    call.destination = "org.freedesktop.DBus";
    call.path = "/org/freedesktop/DBus";
    call.interface = "org.freedesktop.DBus";
    call.member = "GetNameOwner";
    call.signature = "s";
    call.body = stringArgument(kRegistry);
    return wire(call);
}

BusMessageStream::Message listenersCall() {
    BusMessage call;
    call.serial = 3;
    call.destination = kRegistry;
    call.path = "/org/a11y/atspi/registry";
    call.interface = kRegistry;
    call.member = "GetRegisteredEvents";
    return wire(call);
}

// The answer to `serial`: one string, or an error when `error` names one.
BusMessageStream::Message answer(std::uint32_t serial, const std::string& owner, const std::string& error = {}) {
    BusMessage reply;
    reply.type = error.empty() ? BusMessage::Type::methodReturn : BusMessage::Type::error;
    reply.serial = 40;
    reply.replySerial = serial;
    reply.errorName = error;
    reply.signature = "s";
    reply.body = stringArgument(error.empty() ? owner : "why");
    return wire(reply);
}

void take(BusCatchUp& catchUp, const BusMessageStream::Message& reply) {
    catchUp.answered(reply.header, std::string_view(reply.bytes).substr(reply.bodyAt), reply.bigEndian);
}

TEST(BusCatchUp, OnceABusAnswersTheClientLearnsWhatItCouldNotAndAsksForTheListenersAgain) {
    const struct {
        const char* name;
        std::string ownerAtStart;   // the registry's owner the client was told; empty: an error
        bool listenersAtStart;      // whether its ask for the listeners was answered
        bool newBus;                // a new bus, or the same one speaking again after a stall
        std::string ownerNow;       // the bus's answer now; empty: none owns the name
        std::optional<std::array<std::string, 2>> told;   // the change of owner the client is told
        bool listenersAgain;        // whether it is told to ask for the listeners again
    } table[] = {
        {"no bus at the start, its registry there", "", false, true, ":1.5", std::array<std::string, 2>{"", ":1.5"}, true},
        {"a stalled bus at the start", "", false, false, ":1.5", std::array<std::string, 2>{"", ":1.5"}, true},
        {"a new bus after one that answered", ":1.5", true, true, ":1.7", std::array<std::string, 2>{":1.5", ":1.7"}, true},
        {"a new bus, the registry's unique name the same", ":1.5", true, true, ":1.5", std::nullopt, true},
        {"a stall after all was answered", ":1.5", true, false, ":1.5", std::nullopt, false},
        {"no registry on the new bus yet", "", false, true, "", std::nullopt, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        BusCatchUp catchUp;
        catchUp.called(ownerCall());
        catchUp.called(listenersCall());
        take(catchUp, row.ownerAtStart.empty() ? answer(2, "", kNoReply) : answer(2, row.ownerAtStart));
        take(catchUp, row.listenersAtStart ? answer(3, "") : answer(3, "", kNoReply));
        if (row.newBus) catchUp.newBus();

        std::uint32_t serial = 100;
        const std::vector<BusMessage> asked = catchUp.ask(serial);
        const bool doubted = row.newBus || row.ownerAtStart.empty();
        ASSERT_EQ(asked.size(), doubted ? 1U : 0U);
        EXPECT_TRUE(catchUp.pending().empty()) << "nothing before the owner is known";
        std::vector<BusMessage> told;
        if (doubted) {
            EXPECT_EQ(asked[0].member, "GetNameOwner");
            EXPECT_EQ(BusHeader::stringBody(asked[0].body, false), kRegistry);
            const auto heard =
                catchUp.fromBus(row.ownerNow.empty() ? answer(asked[0].serial, "", kNoOwner) : answer(asked[0].serial, row.ownerNow));
            ASSERT_TRUE(heard.has_value());
            told = *heard;
        }
        EXPECT_FALSE(catchUp.fromBus(answer(7, ":1.5")).has_value()) << "an answer to no call of its own is the client's";
        ASSERT_EQ(told.size(), row.told ? 1U : 0U);
        if (row.told) {
            EXPECT_EQ(told[0].member, "NameOwnerChanged");
            const auto names = BusHeader::threeStringsBody(told[0].body, false);
            ASSERT_TRUE(names.has_value());
            EXPECT_EQ((*names)[0], kRegistry);
            EXPECT_EQ((*names)[1], (*row.told)[0]);
            EXPECT_EQ((*names)[2], (*row.told)[1]);
        }
        const std::vector<BusMessage> again = catchUp.pending();
        ASSERT_EQ(again.size(), row.listenersAgain ? 1U : 0U);
        if (row.listenersAgain) {
            EXPECT_EQ(again[0].member, "EventListenerRegistered");
            EXPECT_EQ(again[0].sender, row.ownerNow) << "from the registry the client now knows";
            EXPECT_EQ(again[0].path, "/org/a11y/atspi/registry");
        }
        EXPECT_TRUE(catchUp.pending().empty()) << "told once";
    }
}

// No registry on the bus when it answered: the bus starts one at the client's next call to it, and
// once the client hears of its owner it is told to ask for the listeners.
TEST(BusCatchUp, ARegistryThatComesLaterHasItsListenersAskedFor) {
    BusCatchUp catchUp;
    catchUp.called(ownerCall());
    catchUp.called(listenersCall());
    take(catchUp, answer(2, "", kNoReply));
    take(catchUp, answer(3, "", kNoReply));
    catchUp.newBus();
    std::uint32_t serial = 100;
    const auto asked = catchUp.ask(serial);
    ASSERT_EQ(asked.size(), 1U);
    ASSERT_TRUE(catchUp.fromBus(answer(asked[0].serial, "", kNoOwner)).has_value());
    EXPECT_TRUE(catchUp.pending().empty());

    BusMessage signal;
    signal.type = BusMessage::Type::signal;
    signal.sender = "org.freedesktop.DBus";
    signal.path = "/org/freedesktop/DBus";
    signal.interface = "org.freedesktop.DBus";
    signal.member = "NameOwnerChanged";
    signal.signature = "sss";
    for (const std::string& text : {std::string(kRegistry), std::string(), std::string(":1.9")}) {
        while (signal.body.size() % 4 != 0) signal.body += '\0';
        signal.body += stringArgument(text);
    }
    EXPECT_TRUE(catchUp.told(wire(signal)));
    const auto again = catchUp.pending();
    ASSERT_EQ(again.size(), 1U);
    EXPECT_EQ(again[0].sender, ":1.9");
}

}  // namespace bus_catch_up_test
}  // namespace
}  // namespace tess
