// Deterministic mutations of every reference stream: the decoder must come back with a result or
// an error for each of them (the sanitizer build turns any memory or UB fault into a failure),
// and whatever it accepts must survive our own encoder and decoder again.
#include "game/core/save/SaveCodec.h"

#include "game/core/save/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace booster::save {
namespace {

using test::fixtureDir;
using test::readBytes;

struct Sweep {
    std::size_t decoded = 0;
    std::size_t rejected = 0;

    void run(const std::vector<std::uint8_t>& bytes) {
        std::string err;
        auto doc = decodeSave(bytes.data(), bytes.size(), err);
        if (!doc) {
            ASSERT_FALSE(err.empty());
            ++rejected;
            return;
        }
        ++decoded;
        auto again = encodeSave(*doc);
        auto back = decodeSave(again.data(), again.size(), err);
        ASSERT_TRUE(back) << "a document we accepted does not survive our own writer: " << err;
        // Compared as bytes, so NaN values count as equal to themselves.
        ASSERT_TRUE(encodeSave(*back) == again) << "the writer's output decodes to something else";
    }
};

// One test per input, so ctest runs them side by side.
std::vector<std::string> inputNames() {
    std::vector<std::string> v = test::saveFixtureNames();
    v.push_back("misc_records");
    v.push_back("our_default_player");
    return v;
}

std::vector<std::uint8_t> input(const std::string& name) {
    if (name == "our_default_player") return encodeSave(test::defaultPlayerDocument());
    return readBytes(fixtureDir() / (name + ".dat"));
}

class SaveMutationSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(SaveMutationSweep, TruncationsAtEveryLength) {
    const auto in = input(GetParam());
    ASSERT_FALSE(in.empty());
    Sweep s;
    // Bytes after the end record are legal, so a cut past the stream's own end would still
    // decode. Past 4 KiB (inside one long string) every 61st length is enough.
    for (std::size_t n = 0; n < in.size(); n += n < 4096 ? 1 : 61) {
        s.run(std::vector<std::uint8_t>(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n)));
        if (HasFatalFailure()) return;
    }
}

// At every offset one bit flip and one substituted byte, both rotating as the offset advances
// (through the eight bits, and through 0x00, 0xff, 0x7f, 0x80). Over 4 KiB, inside one long
// string, every 13th offset.
TEST_P(SaveMutationSweep, BitFlipsAndByteSubstitutionsAtEveryOffset) {
    const auto in = input(GetParam());
    const std::uint8_t substitutes[] = {0x00, 0xff, 0x7f, 0x80};
    Sweep s;
    std::vector<std::uint8_t> m = in;
    for (std::size_t at = 0; at < in.size(); at += at < 4096 ? 1 : 13) {
        m[at] = static_cast<std::uint8_t>(in[at] ^ (1u << (at % 8)));
        s.run(m);
        const std::uint8_t b = substitutes[(at / 8) % 4];
        if (b != in[at]) {
            m[at] = b;
            s.run(m);
        }
        m[at] = in[at];
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(s.rejected, 0u);
}

TEST_P(SaveMutationSweep, SeededRandomEdits) {
    const auto in = input(GetParam());
    std::mt19937 rng(20261223);
    Sweep s;
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> m = in;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !m.empty(); ++e) {
            const std::size_t at = rng() % m.size();
            switch (rng() % 4) {
            case 0:
                m[at] = static_cast<std::uint8_t>(rng());
                break;
            case 1:
                m.erase(m.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 2:
                m.insert(m.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng()));
                break;
            default: {
                // Four bytes of a large or negative count, the usual way to ask for a huge
                // allocation.
                const std::uint32_t big[] = {0x7fffffffu, 0x80000000u, 0xffffffffu, 0x00100000u};
                const std::uint32_t v = big[rng() % 4];
                for (int k = 0; k < 4 && at + static_cast<std::size_t>(k) < m.size(); ++k)
                    m[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
            }
            }
        }
        s.run(m);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SaveMutationSweep, ::testing::ValuesIn(inputNames()));

} // namespace
} // namespace booster::save
