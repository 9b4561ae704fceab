#include "core/platform/InstanceMessageReader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tess {
namespace {
namespace instance_message_reader_test {

using State = InstanceMessageReader::State;

TEST(InstanceMessageReader, TheFrameTable) {
    const std::string link = "open https://tessarin.net/team/accept/abcdef";
    const std::string framed = InstanceMessageReader::frame(link);
    const std::string largest(InstanceMessageReader::kMaxMessage, 'k');
    const struct {
        const char* name;
        std::string bytes;
        State state;   // after the peer closed
    } table[] = {
        {"a whole message", framed, State::whole},
        {"the empty message", InstanceMessageReader::frame(""), State::whole},
        {"the largest message", InstanceMessageReader::frame(largest), State::whole},
        {"nothing", "", State::cutOff},
        {"part of the length", framed.substr(0, 2), State::cutOff},
        {"the length alone", framed.substr(0, 4), State::cutOff},
        {"cut off mid-write", framed.substr(0, framed.size() - 3), State::cutOff},
        {"a byte after the end", framed + "x", State::overrun},
        {"a message after the end", framed + framed, State::overrun},
        {"unframed", link, State::tooLong},
        {"one byte too long", InstanceMessageReader::frame(largest + "k"), State::tooLong},
        {"the largest length", std::string(4, '\xff'), State::tooLong},
    };
    for (const auto& c : table) {
        // Byte by byte and all at once give the same.
        for (const std::size_t piece : {std::size_t{1}, c.bytes.size() + 1}) {
            InstanceMessageReader reader;
            for (std::size_t at = 0; at < c.bytes.size(); at += piece) reader.take(std::string_view(c.bytes).substr(at, piece));
            EXPECT_EQ(reader.finish(), c.state) << c.name << " in pieces of " << piece;
            if (c.state == State::whole) {
                EXPECT_EQ(reader.message(), std::string_view(c.bytes).substr(4)) << c.name;
            } else {
                EXPECT_TRUE(reader.message().empty()) << c.name;
            }
        }
    }
}

TEST(InstanceMessageReader, KnowsAFaultBeforeThePeerCloses) {
    const std::string framed = InstanceMessageReader::frame("activate");
    InstanceMessageReader reader;
    EXPECT_EQ(reader.take(framed.substr(0, 3)), State::reading);
    EXPECT_EQ(reader.take(framed.substr(3)), State::reading);   // whole only once the peer closed
    EXPECT_EQ(reader.take("more"), State::overrun);
    EXPECT_EQ(reader.take(framed), State::overrun);             // and it stays so
    EXPECT_EQ(reader.finish(), State::overrun);

    InstanceMessageReader unframed;
    EXPECT_EQ(unframed.take("activate"), State::tooLong);
    EXPECT_EQ(InstanceMessageReader::frame("activate"), std::string("\0\0\0\x08", 4) + "activate");
}

}  // namespace instance_message_reader_test
}  // namespace
}  // namespace tess
