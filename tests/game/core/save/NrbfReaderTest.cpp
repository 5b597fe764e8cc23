/*
 * Tests readGraph() on a file written by the .NET runtime and on small streams assembled by hand.
 * Bytes appends records in the binary serialization layout, read() passes them on, and the tests
 * look up objects, arrays and strings in the returned graph by id. Valid streams open with
 * header() and close with end(). The table of bad streams drives a single test in which each entry
 * must give no graph and a nonempty error text.
 */
#include "game/core/save/NrbfReader.h"

#include "game/core/save/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace booster::save::nrbf {
namespace {

using test::fixtureDir;
using test::readBytes;

// Builds streams byte by byte for the cases no runtime writes.
struct Bytes {
    std::vector<std::uint8_t> b;
    // Takes an int so that literals need no cast, and keeps the low eight bits; returning the
    // object lets a record be written as one chain.
    Bytes& u8(int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Little-endian, low byte first: 1 becomes 01 00 00 00. The shift is done on the unsigned
    // value, so -1 gives four ff bytes.
    Bytes& i32(std::int32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        return *this;
    }
    // The length prefix counts bytes, seven bits at a time with the low group first, and a set
    // high bit means more follows. A 200-byte string gets the prefix c8 01.
    Bytes& str(const std::string& s) {
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            u8(static_cast<int>((n & 0x7f) | 0x80));
            n >>= 7;
        }
        u8(static_cast<int>(n));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // Record type 0, the root id, a header id of -1, then version 1.0. The reader starts from this
    // root id, so object 1 must exist unless another is passed.
    Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Bytes& end() { return u8(11); }
    // A ClassWithMembersAndTypes record with one primitive Int32 member "x" = value.
    Bytes& intClass(std::int32_t id, std::int32_t value, std::int32_t lib = 2) {
        // Type codes 0 and 8 mean primitive and Int32, so the value follows bare, without a record
        // of its own. Many streams here never declare library 2, and the reader accepts that.
        return u8(5).i32(id).str("C").i32(1).str("x").u8(0).u8(8).i32(lib).i32(value);
    }
    // A class whose one member "o" is an object (a record follows).
    Bytes& objClass(std::int32_t id, const std::string& name = "O") {
        // Type code 2 is Object and the last number is the library. The caller has to append the
        // record for "o"; leaving it out is itself one of the bad streams.
        return u8(5).i32(id).str(name).i32(1).str("o").u8(2).i32(2);
    }
};

std::optional<Graph> read(const Bytes& s, std::string& err, const ReadOptions& o = {}) {
    return readGraph(s.b.data(), s.b.size(), err, o);
}

TEST(NrbfReader, ReadsEveryPrimitiveArrayKindAndNullRunFromTheRuntime) {
    auto bytes = readBytes(fixtureDir() / "misc_records.dat");
    std::string err;
    auto g = readGraph(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(g) << err;
    const ArrayObject* top = g->findArray(g->rootId);
    ASSERT_NE(top, nullptr);
    // Slots 0 to 17 hold primitives, 18 a string, 19 to 24 nulls, 25 to 28 arrays, 29 to 328 nulls
    // and 329 the last string.
    ASSERT_EQ(top->length, 330u);
    // Uses EXPECT because the ASSERT macros return without a value, which a lambda returning Value
    // cannot do.
    auto prim = [&](std::uint32_t i, PrimitiveType t) {
        Value v = top->at(i);
        EXPECT_EQ(v.kind, Value::Kind::Primitive) << i;
        EXPECT_EQ(v.type, t) << i;
        return v;
    };
    EXPECT_EQ(prim(0, PrimitiveType::Boolean).asBool(), true);
    EXPECT_EQ(prim(1, PrimitiveType::Byte).asInteger(), 200);
    // The three characters take one, two and three bytes in UTF-8, and each must come back as a
    // single code unit.
    EXPECT_EQ(prim(2, PrimitiveType::Char).i, 'A');
    EXPECT_EQ(prim(3, PrimitiveType::Char).i, 0xe9);
    EXPECT_EQ(prim(4, PrimitiveType::Char).i, 0x20ac);
    // The largest decimal, 2^96 - 1, has more digits than a double can hold, so it is compared as
    // text.
    EXPECT_EQ(prim(5, PrimitiveType::Decimal).decimal, "79228162514264337593543950335");
    EXPECT_EQ(prim(6, PrimitiveType::Decimal).asNumber(), -1.25);
    EXPECT_EQ(prim(7, PrimitiveType::Double).asNumber(), 1.5);
    EXPECT_EQ(prim(8, PrimitiveType::Int16).asInteger(), -2);
    EXPECT_EQ(prim(9, PrimitiveType::Int32).asInteger(), -3);
    EXPECT_EQ(prim(10, PrimitiveType::Int64).asInteger(), -4);
    EXPECT_EQ(prim(11, PrimitiveType::SByte).asInteger(), -5);
    EXPECT_EQ(prim(12, PrimitiveType::Single).asNumber(), 6.5);
    EXPECT_EQ(prim(13, PrimitiveType::TimeSpan).i, 900000000); // 90 s in 100 ns ticks
    // 2020-01-02 03:04:05 UTC in ticks, with the UTC kind in the top two bits.
    EXPECT_EQ(prim(14, PrimitiveType::DateTime).i,
              static_cast<std::int64_t>(637135310450000000LL | (1LL << 62)));
    EXPECT_EQ(prim(15, PrimitiveType::UInt16).asInteger(), 7);
    EXPECT_EQ(prim(16, PrimitiveType::UInt32).asInteger(), 8);
    EXPECT_EQ(prim(17, PrimitiveType::UInt64).asInteger(), 9);
    Value text = top->at(18);
    ASSERT_TRUE(text.isReference());
    ASSERT_NE(g->findString(text.ref), nullptr);
    EXPECT_EQ(g->findString(text.ref)->value, "text");
    for (std::uint32_t i = 19; i < 25; ++i)
        EXPECT_TRUE(top->at(i).isNull()) << i;

    const ArrayObject* ints = g->findArray(top->at(25).ref);
    ASSERT_NE(ints, nullptr);
    ASSERT_EQ(ints->length, 3u);
    EXPECT_EQ(ints->at(1).asInteger(), -2);
    const ArrayObject* strings = g->findArray(top->at(26).ref);
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->length, 4u);
    EXPECT_TRUE(strings->at(1).isNull());
    // The runtime writes a repeated string once and refers back to it.
    EXPECT_EQ(g->findString(strings->at(3).ref)->value, "a");
    EXPECT_EQ(g->findArray(top->at(27).ref)->at(0).asNumber(), 0.5);
    EXPECT_EQ(g->findArray(top->at(28).ref)->length, 0u);
    // These 300 nulls exceed what a run with a one-byte count can express, so the form with a
    // 32-bit count is covered too. The string after them shows that the position is still right.
    for (std::uint32_t i = 29; i < 329; ++i)
        ASSERT_TRUE(top->at(i).isNull()) << i;
    EXPECT_EQ(g->findString(top->at(329).ref)->value, "last");
}

TEST(NrbfReader, ResolvesReferencesInAnyOrderAndReusesMetadata) {
    // Root 1 refers forward to 3 and 4; 3 refers back to 2; 4 is a ClassWithId that reuses the
    // metadata of 2.
    Bytes s;
    // Library 2 and object 2 both exist in this stream, so the two kinds of id must be kept in
    // separate tables.
    s.header().u8(12).i32(2).str("Lib");
    s.u8(5).i32(1).str("Root").i32(2).str("a").str("b").u8(2).u8(2).i32(2).u8(9).i32(3).u8(9).i32(4);
    s.intClass(2, 7);
    s.objClass(3).u8(9).i32(2);
    // Record 1 carries only its own id, the id whose metadata it borrows and the bare values. That
    // 99 is an Int32 is known solely from object 2, which must come earlier.
    s.u8(1).i32(4).i32(2).i32(99);
    s.end();
    std::string err;
    auto g = read(s, err);
    ASSERT_TRUE(g) << err;
    const ClassObject* four = g->findClass(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->metadata->name, "C");
    EXPECT_EQ(four->member("x")->asInteger(), 99);
    EXPECT_EQ(g->findClass(3)->member("o")->ref, 2);
    EXPECT_EQ(g->libraries.at(2), "Lib");
}

TEST(NrbfReader, StopsAtMessageEndAndIgnoresTheRest) {
    Bytes s;
    s.header().intClass(1, 5).end();
    // Measured before the junk is added, because bytesRead has to stop right after the end record.
    const std::size_t streamSize = s.b.size();
    s.u8(0xde).u8(0xad).u8(5).i32(77);
    std::string err;
    auto g = read(s, err);
    ASSERT_TRUE(g) << err;
    EXPECT_EQ(g->bytesRead, streamSize);
}

TEST(NrbfReader, UntypedMembersUseTheCallersHint) {
    Bytes s;
    // Record 2 lists member names without types. The 42 is written bare, while -1 is wrapped in a
    // record naming its type, so only "n" needs the hint.
    s.header().u8(2).i32(1).str("Sys").i32(2).str("n").str("o").i32(42).u8(8).u8(8).i32(-1).end();
    ReadOptions o;
    o.untypedPrimitive = [](std::string_view cls, std::string_view m) -> std::optional<PrimitiveType> {
        if (cls == "Sys" && m == "n") return PrimitiveType::Int32;
        return std::nullopt;
    };
    std::string err;
    auto g = read(s, err, o);
    ASSERT_TRUE(g) << err;
    EXPECT_EQ(g->findClass(1)->member("n")->asInteger(), 42);
    EXPECT_EQ(g->findClass(1)->member("o")->asInteger(), -1);
    // The first byte of 42, 0x2a, is then taken for a record type, and none has that number.
    EXPECT_FALSE(read(s, err)) << "without the hint the bare Int32 is not a record";
}

TEST(NrbfReader, NumberConversions) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.type = PrimitiveType::Double;
    v.d = 3.0;
    EXPECT_EQ(v.asInteger(), 3);
    v.d = 3.5;
    EXPECT_FALSE(v.asInteger());
    // Above the largest signed 64-bit value, about 9.22e18, so there is no integer to return even
    // though the number is whole.
    v.d = 1e19;
    EXPECT_FALSE(v.asInteger());
    v.type = PrimitiveType::UInt64;
    v.u = ~0ull;
    EXPECT_FALSE(v.asInteger());
    // The literal rounds to 2^64, the same double the conversion gives.
    EXPECT_EQ(v.asNumber(), 18446744073709551615.0);
    v.type = PrimitiveType::Char;
    EXPECT_FALSE(v.asNumber());
    v.type = PrimitiveType::Boolean;
    v.i = 1;
    // A boolean holding 1 is still not a number; only asBool() answers for it.
    EXPECT_FALSE(v.asNumber());
    EXPECT_EQ(v.asBool(), true);
}

struct BadStream {
    const char* what;
    Bytes bytes;
};

std::vector<BadStream> badStreams() {
    std::vector<BadStream> v;
    v.push_back({"empty", Bytes{}});
    v.push_back({"not a header", Bytes{}.u8(5).i32(1)});
    v.push_back({"header cut short", Bytes{}.u8(0).i32(1).i32(-1)});
    v.push_back({"wrong version", Bytes{}.u8(0).i32(1).i32(-1).i32(2).i32(0).end()});
    v.push_back({"no message end", Bytes{}.header().intClass(1, 3)});
    v.push_back({"root missing", Bytes{}.header(9).intClass(1, 3).end()});
    v.push_back({"duplicate object id", Bytes{}.header().intClass(1, 3).intClass(1, 4).end()});
    v.push_back({"string reuses an object id", Bytes{}.header().intClass(1, 3).u8(6).i32(1).str("s").end()});
    v.push_back(
        {"duplicate library id", Bytes{}.header().u8(12).i32(2).str("a").u8(12).i32(2).str("b").end()});
    v.push_back({"unknown metadata id", Bytes{}.header().u8(1).i32(1).i32(5).end()});
    v.push_back({"dangling reference", Bytes{}.header().objClass(1).u8(9).i32(8).end()});
    v.push_back(
        {"member count beyond the stream", Bytes{}.header().u8(5).i32(1).str("C").i32(0x7fffffff).end()});
    v.push_back({"negative member count", Bytes{}.header().u8(5).i32(1).str("C").i32(-1).end()});
    // The prefix ff 7f claims 127 + 127 * 128 = 16383 bytes, but only two remain.
    v.push_back(
        {"string length beyond the stream", Bytes{}.header().u8(6).i32(1).u8(0xff).u8(0x7f).u8('a').end()});
    // Five groups of seven set bits make a 35-bit length, more than a 32-bit count can hold.
    v.push_back({"string length over five bytes",
                 Bytes{}.header().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x7f)});
    v.push_back(
        {"invalid member type", Bytes{}.header().u8(5).i32(1).str("C").i32(1).str("x").u8(9).i32(2).end()});
    v.push_back({"invalid primitive type",
                 Bytes{}.header().u8(5).i32(1).str("C").i32(1).str("x").u8(0).u8(4).i32(2).i32(0).end()});
    // Code 18 exists in the format, unlike the 4 above, but a string is never written as a bare
    // primitive member.
    v.push_back({"String as a primitive member",
                 Bytes{}.header().u8(5).i32(1).str("C").i32(1).str("x").u8(0).u8(18).i32(2).end()});
    v.push_back({"four-byte UTF-8 char",
                 Bytes{}.header().objClass(1).u8(8).u8(3).u8(0xf0).u8(0x9f).u8(0x9a).u8(0x80).end()});
    v.push_back({"malformed decimal", Bytes{}.header().objClass(1).u8(8).u8(5).str("1e5x").end()});
    v.push_back({"null run in a member", Bytes{}.header().objClass(1).u8(13).u8(2).end()});
    v.push_back({"message end inside a class", Bytes{}.header().objClass(1).end()});
    v.push_back({"negative array length", Bytes{}.header().u8(16).i32(1).i32(-4).end()});
    // 2^30 Int32 values would need 4 GiB, while a single byte is left.
    v.push_back(
        {"primitive array longer than the stream", Bytes{}.header().u8(15).i32(1).i32(1 << 30).u8(8).end()});
    v.push_back({"null run overflowing its array", Bytes{}.header().u8(16).i32(1).i32(3).u8(13).u8(4).end()});
    v.push_back({"null run of 2^31-1", Bytes{}.header().u8(16).i32(1).i32(5).u8(14).i32(0x7fffffff).end()});
    v.push_back({"two-dimensional array",
                 Bytes{}.header().u8(7).i32(1).u8(2).i32(2).i32(1).i32(1).u8(0).u8(8).i32(0).end()});
    v.push_back({"invalid array kind", Bytes{}.header().u8(7).i32(1).u8(6).i32(1).i32(0).u8(2).end()});
    v.push_back({"method call record", Bytes{}.header().u8(21).i32(0).end()});
    v.push_back({"unknown record type", Bytes{}.header().u8(99).end()});
    v.push_back({"header in the middle", Bytes{}.header().objClass(1).header().end()});
    // An array of a billion nulls is cheap to write but must not become a billion slots.
    v.push_back({"members past the value cap", [] {
                     Bytes b;
                     b.header().u8(15).i32(1).i32(1 << 21).u8(1);
                     // The two million Boolean bytes are really present, so a check against the
                     // stream length passes and only the limit on stored values can refuse them.
                     b.b.resize(b.b.size() + (1 << 21), 0);
                     // end() returns a reference to the local, but the lambda's deduced return
                     // type is a plain Bytes, so a copy leaves it.
                     return b.end();
                 }()});
    v.push_back({"records nested too deeply", [] {
                     Bytes b;
                     b.header();
                     // Each array has one slot, filled by the next array, which nests 100000
                     // levels; a reader recursing without a limit would run out of stack.
                     for (int k = 0; k < 100000; ++k)
                         b.u8(16).i32(k + 1).i32(1);
                     return b.end();
                 }()});
    return v;
}

TEST(NrbfReader, RejectsMalformedStreams) {
    for (const auto& c : badStreams()) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message from the previous stream cannot satisfy the check.
        std::string err;
        EXPECT_FALSE(read(c.bytes, err));
        EXPECT_FALSE(err.empty());
    }
}

TEST(NrbfReader, LongNullRunsAreNotStoredSlotBySlot) {
    Bytes s;
    // The array claims 2^31 - 1 slots, and a run of 2^31 - 2 nulls leaves just the last one for
    // the string.
    s.header().u8(16).i32(1).i32(0x7fffffff).u8(14).i32(0x7ffffffe).u8(6).i32(2).str("z").end();
    std::string err;
    auto g = read(s, err);
    ASSERT_TRUE(g) << err;
    const ArrayObject* a = g->findArray(1);
    // Only the slot that is not null is stored, paired with its index, so memory follows the
    // content and not the declared length.
    ASSERT_EQ(a->elements.size(), 1u);
    EXPECT_EQ(a->elements[0].first, 0x7ffffffeu);
}

} // namespace
} // namespace booster::save::nrbf
