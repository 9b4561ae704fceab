// A body written again with one unique name in place of another, over the shapes an accessibility
// bridge's messages take: strings, object references, arrays of them, variants, dictionaries and
// nested structures, where a name of another length moves every value after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/platform/bus/BusHeader.h"

namespace tess {
namespace {
namespace bus_renamed_body_test {

constexpr std::string_view kOld = ":1.42";
constexpr std::string_view kNew = ":1.1337";

// Writes values as the wire has them, each at its alignment from the body's first byte.
class Body {
public:
    explicit Body(bool bigEndian) : bigEndian_(bigEndian) {}

    Body& pad(std::size_t alignment) {
        while (out_.size() % alignment != 0) out_ += '\0';
        return *this;
    }
    Body& byte(std::uint8_t value) {
        out_ += static_cast<char>(value);
        return *this;
    }
    Body& u32(std::uint32_t value) { return number(value, 4); }
    Body& u64(std::uint64_t value) { return number(value, 8); }
    Body& i16(std::uint16_t value) { return number(value, 2); }
    Body& str(std::string_view text) {
        u32(static_cast<std::uint32_t>(text.size()));
        out_ += text;
        out_ += '\0';
        return *this;
    }
    Body& sig(std::string_view text) {
        byte(static_cast<std::uint8_t>(text.size()));
        out_ += text;
        out_ += '\0';
        return *this;
    }
    Body& ref(std::string_view name, std::string_view path) { return pad(8).str(name).str(path); }
    // An array: its length, written once the elements are.
    Body& array(std::size_t elementAlignment, const std::function<void(Body&)>& elements) {
        u32(0);
        const std::size_t lengthAt = out_.size() - 4;
        pad(elementAlignment);
        const std::size_t start = out_.size();
        elements(*this);
        const auto length = static_cast<std::uint32_t>(out_.size() - start);
        for (std::size_t i = 0; i < 4; ++i) out_[lengthAt + i] = static_cast<char>((length >> (bigEndian_ ? 24 - 8 * i : 8 * i)) & 0xff);
        return *this;
    }
    std::string bytes() const { return out_; }

private:
    Body& number(std::uint64_t value, std::size_t size) {
        pad(size);
        for (std::size_t i = 0; i < size; ++i) out_ += static_cast<char>((value >> (bigEndian_ ? 8 * (size - 1 - i) : 8 * i)) & 0xff);
        return *this;
    }

    bool bigEndian_;
    std::string out_;
};

struct Shape {
    const char* what;
    const char* signature;
    std::function<void(Body&, std::string_view name)> write;
};

const Shape kShapes[] = {
    {"a string", "s", [](Body& b, std::string_view n) { b.str(n); }},
    {"an object reference", "(so)", [](Body& b, std::string_view n) { b.ref(n, "/org/a11y/atspi/accessible/root"); }},
    {"a byte before a reference moves it to the next 8", "y(so)", [](Body& b, std::string_view n) { b.byte(7).ref(n, "/a"); }},
    {"a 64-bit number after the name is padded anew", "sxy", [](Body& b, std::string_view n) { b.str(n).u64(0x0102030405060708).byte(9); }},
    {"a 16-bit number after the name", "sny", [](Body& b, std::string_view n) { b.str(n).i16(0xbeef).byte(1); }},
    {"an array of references, then a number", "a(so)t",
     [](Body& b, std::string_view n) {
         b.array(8, [n](Body& e) { e.ref(n, "/a/1").ref(":1.9", "/b").ref(n, "/a/22"); }).u64(42);
     }},
    {"an empty array keeps its padding", "ya(so)", [](Body& b, std::string_view) { b.byte(1).array(8, [](Body&) {}); }},
    {"an array of strings", "as", [](Body& b, std::string_view n) { b.array(4, [n](Body& e) { e.str(n).str("other").str(n); }); }},
    {"an event: kind, two numbers, a variant holding a reference, the source",
     "siiv(so)",
     [](Body& b, std::string_view n) {
         b.str("add").u32(1).u32(0).sig("(so)").ref(n, "/org/a11y/atspi/accessible/7").ref(n, "/org/a11y/atspi/accessible/root");
     }},
    {"a variant holding a string", "v", [](Body& b, std::string_view n) { b.sig("s").str(n); }},
    {"a dictionary of variants", "a{sv}",
     [](Body& b, std::string_view n) {
         b.array(8, [n](Body& e) {
             e.pad(8).str("bus").sig("s").str(n);
             e.pad(8).str("id").sig("i").u32(3);
         });
     }},
    {"a reply to GetChildren: references in a struct in an array", "a((so)u)",
     [](Body& b, std::string_view n) { b.array(8, [n](Body& e) { e.pad(8).ref(n, "/c/1").u32(5); }); }},
    {"a cache item: nested references, strings, states", "(so)(so)(so)iiassusau",
     [](Body& b, std::string_view n) {
         b.ref(n, "/x").ref(":1.1", "/app").ref(n, "/parent").u32(0).u32(2);
         b.array(4, [](Body& e) { e.str("org.a11y.atspi.Accessible"); }).str("name").u32(43).str("description");
         b.array(4, [](Body& e) { e.u32(1).u32(0); });
     }},
    {"a match rule naming the name is not a name", "s", [](Body& b, std::string_view) { b.str("sender=':1.42'"); }},
    {"a string that only starts with a name", "ss", [](Body& b, std::string_view) { b.str(":1.420").str(":1.13370"); }},
    {"an object path is never a name", "o", [](Body& b, std::string_view) { b.str("/org/a11y/atspi/accessible/root"); }},
    {"no body", "", [](Body&, std::string_view) {}},
};

TEST(BusRenamedBody, EveryStringThatIsTheNameIsWrittenAsTheOtherAtItsAlignment) {
    for (const Shape& shape : kShapes) {
        for (const bool bigEndian : {false, true}) {
            for (const auto& [from, to] : {std::pair{kOld, kNew}, std::pair{kNew, kOld}}) {
                Body before(bigEndian);
                Body after(bigEndian);
                shape.write(before, from);
                shape.write(after, to);
                const auto renamed = BusHeader::renamedBody(before.bytes(), shape.signature, bigEndian, from, to);
                ASSERT_TRUE(renamed.has_value()) << shape.what << (bigEndian ? " (big-endian)" : "");
                EXPECT_EQ(*renamed, after.bytes()) << shape.what << (bigEndian ? " (big-endian)" : "") << ": " << from << " → " << to;
            }
        }
    }
}

// Where the new bus gave another peer the old name, the two are swapped in one pass.
TEST(BusRenamedBody, TwoNamesAreSwappedInOnePass) {
    constexpr std::string_view kAlias = ":0.other";
    const BusHeader::Rename names[] = {{kNew, kOld}, {kOld, kAlias}};
    for (const bool bigEndian : {false, true}) {
        const std::string before = Body(bigEndian).ref(kNew, "/a").ref(kOld, "/b").str(kNew).str(kAlias).bytes();
        const std::string after = Body(bigEndian).ref(kOld, "/a").ref(kAlias, "/b").str(kOld).str(kAlias).bytes();
        EXPECT_EQ(BusHeader::renamedBody(before, "(so)(so)ss", bigEndian, names), after);
    }
}

TEST(BusRenamedBody, ABodyThatIsNotWhatItsSignatureSaysHasNoRenaming) {
    const std::string name(kOld);
    struct Bad {
        const char* what;
        const char* signature;
        std::string body;
    };
    std::string nonZeroPadding = Body(false).byte(1).ref(name, "/a").bytes();
    nonZeroPadding[3] = 'x';
    std::string pastItsEnd = Body(false).array(4, [&](Body& e) { e.str(name); }).bytes();
    pastItsEnd[0] = 100;
    const Bad bad[] = {
        {"cut short", "s", Body(false).str(name).bytes().substr(0, 6)},
        {"a byte more than the signature holds", "s", Body(false).str(name).byte(0).bytes()},
        {"padding that is not zero", "y(so)", nonZeroPadding},
        {"an array whose length runs past the body", "as", pastItsEnd},
        {"a string without its NUL", "s", Body(false).u32(2).byte('a').byte('b').byte('c').bytes()},
        {"a variant of no single type", "v", Body(false).sig("ss").str("a").str("b").bytes()},
        {"a signature that is no signature", "(s", Body(false).str(name).bytes()},
        {"variants nested past the protocol's bound", "v",
         [] {
             Body b(false);
             for (int i = 0; i < 70; ++i) b.sig("v");
             return b.sig("s").str(":1.42").bytes();
         }()},
    };
    for (const Bad& each : bad) {
        EXPECT_FALSE(BusHeader::renamedBody(each.body, each.signature, false, kOld, kNew).has_value()) << each.what;
    }
}

}  // namespace bus_renamed_body_test
}  // namespace
}  // namespace tess
