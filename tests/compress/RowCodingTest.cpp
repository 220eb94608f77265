/*
 * Runs three row coders, RLE, PackBits and Delta, in a plain version and in fast versions for the
 * baseline and for AVX2, and checks that they agree with fixed examples, with each other and with
 * separate decoders. Nearly all calls go through Encode, which picks the coder and version, sizes
 * the output buffer and returns a TResult. For the fast Delta coders it goes on to
 * EncodeDeltaFast, which codes twice to check the seed handling as well. CompareAtLimits builds on
 * Encode and takes the plain coder's output and its success or failure as the reference. The
 * random rows come from generators with fixed seeds, so the order of the draws decides which rows
 * are tested.
 */
#include "compress/RowCoding.h"

#include "TestRows.h"
#include "tests/support/PlainRowCoders.h"
#include "tests/support/RowDecoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace testrows;
using rowcoding::kNoOutputLimit;

// The example and limit tables call the PackBits cases "TIFF"; both words mean the same coder
// here.
enum class Coder
{
    RLE,
    PackBits,
    Delta
};

const char* Name(Coder c)
{
    return c == Coder::RLE ? "RLE" : c == Coder::PackBits ? "PackBits" : "Delta";
}

uint64_t MaxSize(Coder c, size_t n)
{
    switch (c) {
    case Coder::RLE:
        return rowcoding::RLEMaxSize(n);
    case Coder::PackBits:
        return rowcoding::PackBitsMaxSize(n);
    default:
        return rowcoding::DeltaMaxSize(n);
    }
}

struct TResult
{
    // False means that the coder gave up because of the output limit; out is then empty.
    bool ok;
    Bytes out;
};

// The versions of each coder: the plain one, and the fast one built for the
// x86-64 baseline and, where this processor has it, for AVX2.
enum class Version
{
    Plain,
    Baseline,
    AVX2
};

const char* Name(Version v)
{
    return v == Version::Plain ? "plain" : v == Version::Baseline ? "baseline" : "AVX2";
}

std::vector<Version> FastVersions()
{
    std::vector<Version> versions = {Version::Baseline};
    // AVX2 instructions fault on a processor without them, so this version joins the list only
    // after the check at run time.
    if (rowcoding::avx2::Available())
        versions.push_back(Version::AVX2);
    return versions;
}

std::vector<Version> AllVersions()
{
    std::vector<Version> versions = FastVersions();
    // The plain version goes first, so a wrong expected value shows up against the simple coder
    // before the fast ones.
    versions.insert(versions.begin(), Version::Plain);
    return versions;
}

// Anything but AVX2 goes to the baseline coder, Plain included, so callers must pass only fast
// versions; Encode sends Plain elsewhere. The seed pointer is writable because the coder
// overwrites the seed when updateSeed is set.
bool FastDelta(Version v, const uint8_t* row, uint8_t* seed, uint32_t n, uint8_t* out,
               uint64_t limit, uint32_t* length, bool updateSeed)
{
    return v == Version::AVX2
               ? rowcoding::avx2::EncodeDelta(row, seed, n, out, limit, length, updateSeed)
               : rowcoding::baseline::EncodeDelta(row, seed, n, out, limit, length, updateSeed);
}

// A fast Delta coder with and without its seed update: the same bytes either
// way, the seed left as it was or made the row as the result says.
bool EncodeDeltaFast(Version v, const Bytes& row, const Bytes& seed, uint32_t n, uint8_t* out,
                     uint64_t limit, uint32_t* length)
{
    // Each call gets its own copy, so the caller's seed stays unchanged and the second call starts
    // from the same seed as the first.
    Bytes kept = seed, updated = seed;
    uint32_t keptLength = 0;
    const bool ok = FastDelta(v, row.data(), kept.data(), n, out, limit, &keptLength, false);
    EXPECT_EQ(kept, seed);
    // The bytes must be saved now, because the second call writes into the same buffer.
    const Bytes first(out, out + (ok ? keptLength : 0));
    const bool again = FastDelta(v, row.data(), updated.data(), n, out, limit, length, true);
    EXPECT_EQ(again, ok);
    if (ok) {
        EXPECT_EQ(*length, keptLength);
        EXPECT_EQ(Bytes(out, out + *length), first);
        // After a success the updated seed must equal the row, ready for coding the next one. The
        // comparison reads row.size() bytes of the seed, so the seed must be at least as long as
        // the row.
        EXPECT_TRUE(std::equal(row.begin(), row.end(), updated.begin()));
    } else {
        // A coder that gives up halfway must not leave a partly updated seed behind.
        EXPECT_EQ(updated, seed);
    }
    return ok;
}

// Codes with an output buffer of exactly the worst-case size, so that the
// sanitizer build sees any write past it.
TResult Encode(Coder c, Version v, const Bytes& row, const Bytes& seed, uint64_t limit)
{
    Bytes out(size_t(MaxSize(c, row.size())));
    // Far larger than the buffers used here, so a coder that reports success without setting the
    // length fails the bound check below.
    uint32_t length = 0xDEADBEEF;
    const uint32_t n = uint32_t(row.size());
    bool ok = false;
    switch (c) {
    // RLE and PackBits never look at the seed, which is why callers may pass an empty one for
    // them. Delta needs one as long as the row.
    case Coder::RLE:
        ok = v == Version::Plain ? plaincoders::EncodeRLE(row.data(), n, out.data(), limit, &length)
             : v == Version::AVX2
                 ? rowcoding::avx2::EncodeRLE(row.data(), n, out.data(), limit, &length)
                 : rowcoding::baseline::EncodeRLE(row.data(), n, out.data(), limit, &length);
        break;
    case Coder::PackBits:
        ok = v == Version::Plain
                 ? plaincoders::EncodePackBits(row.data(), n, out.data(), limit, &length)
             : v == Version::AVX2
                 ? rowcoding::avx2::EncodePackBits(row.data(), n, out.data(), limit, &length)
                 : rowcoding::baseline::EncodePackBits(row.data(), n, out.data(), limit, &length);
        break;
    case Coder::Delta:
        ok = v == Version::Plain
                 ? plaincoders::EncodeDelta(row.data(), seed.data(), n, out.data(), limit, &length)
                 : EncodeDeltaFast(v, row, seed, n, out.data(), limit, &length);
        break;
    }
    // After a failure neither the length nor the buffer is looked at, so a coder may leave partial
    // output in them.
    if (!ok)
        return {false, {}};
    EXPECT_LE(length, out.size());
    out.resize(length);
    return {true, out};
}

std::string Hex(const Bytes& b)
{
    std::string s;
    // Room for two digits, a space and the terminating zero.
    char buf[4];
    // Long output is cut after 64 bytes and marked with dots, which keeps failure messages
    // readable.
    for (size_t i = 0; i < b.size() && i < 64; ++i) {
        snprintf(buf, sizeof buf, "%02X ", b[i]);
        s += buf;
    }
    if (b.size() > 64)
        s += "...";
    return s;
}

// ---------------------------------------------------------------------------
// Byte-exact examples; both versions of each coder must give them.

struct TExample
{
    const char* name;
    Coder coder;
    Bytes row;
    Bytes seed; // Delta only; empty means all 0x00
    Bytes expected;
};

// Builds a PackBits literal: a header holding the count minus one, then the bytes. Two bytes get
// the header 01 and 128 get 7F. The list must hold 1 to 128 bytes; an empty one would wrap the
// header to FF, which announces a run.
Bytes Literal(const Bytes& bytes)
{
    Bytes out{uint8_t(bytes.size() - 1)};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// The RLE form of a row without equal neighbours: every byte becomes a run of one, whose count
// byte is 0. The row 01 02 gives 00 01 00 02, twice its length.
Bytes PairsOfSingles(const Bytes& row)
{
    Bytes out;
    for (uint8_t b : row) {
        out.push_back(0);
        out.push_back(b);
    }
    return out;
}

// Against an all-zero seed such a row has exactly one changed byte, so its code shows how the
// offset pos is written. This needs pos below length and x other than 0.
Bytes DeltaOneByteAt(size_t pos, size_t length, uint8_t x)
{
    Bytes row(length, 0);
    row[pos] = x;
    return row;
}

// An RLE pair is the run length minus one, then the value. 300 equal bytes become FF 33 for the
// first 256 and 2B 33 for the other 44. A Delta command holds the number of replaced bytes minus
// one in its top three bits and the offset in the low five. An offset of 31 or more stores 31
// there and the rest in extra bytes, where FF means that another follows: 286 is 31 + 255 + 0,
// hence 1F FF 00.
std::vector<TExample> Examples()
{
    // Two bytes more than one PackBits literal can hold, so the expected code splits it into
    // literals of 128 and 2.
    const Bytes diff130 = AllDifferent(130);
    const Bytes first128(diff130.begin(), diff130.begin() + 128);
    const Bytes last2(diff130.begin() + 128, diff130.end());
    // A Delta command replaces at most eight bytes, so ten changed ones need two commands: E0 for
    // eight at offset 0, then 20 for two at offset 0.
    const Bytes ten = AllDifferent(10, 0x41);
    // Offsets count from the byte after the last replaced one. The change at 5 is two past
    // position 3, so both commands are 02.
    Bytes twoDiffs(8, 0);
    twoDiffs[2] = 0x11;
    twoDiffs[5] = 0x22;
    // A PackBits run header is 257 minus the count, so 81 stands for 128 bytes and FE for three.
    // Inside a literal a pair stays but a triple ends it. That is why 05 00 00 00 loses its zeros,
    // which form a run of their own at the end, while 05 03 00 00 keeps them inside the literal. A
    // literal that fills up at 128 bytes gives its last byte back if that byte starts a run: 127
    // different bytes and three EE become a literal of 127 and FE EE.
    return {
        {"RLE one byte", Coder::RLE, {0x5A}, {}, {0x00, 0x5A}},
        {"RLE 256 equal", Coder::RLE, RunOf(256, 0x33), {}, {0xFF, 0x33}},
        {"RLE 257 equal", Coder::RLE, RunOf(257, 0x33), {}, {0xFF, 0x33, 0x00, 0x33}},
        {"RLE 300 equal", Coder::RLE, RunOf(300, 0x33), {}, {0xFF, 0x33, 0x2B, 0x33}},
        {"RLE 512 equal", Coder::RLE, RunOf(512, 0x00), {}, {0xFF, 0x00, 0xFF, 0x00}},
        {"RLE 01 01 02", Coder::RLE, {0x01, 0x01, 0x02}, {}, {0x01, 0x01, 0x00, 0x02}},
        {"RLE all different", Coder::RLE, AllDifferent(40), {}, PairsOfSingles(AllDifferent(40))},
        {"RLE run after 256 starts afresh",
         Coder::RLE,
         Cat({RunOf(258, 7), {8}}),
         {},
         {0xFF, 7, 0x01, 7, 0x00, 8}},
        {"TIFF all zero", Coder::PackBits, RunOf(77, 0), {}, {}},
        {"TIFF zero tail dropped", Coder::PackBits, {0x05, 0x00, 0x00, 0x00}, {}, {0x00, 0x05}},
        {"TIFF zeros inside literal stay",
         Coder::PackBits,
         {0x05, 0x03, 0x00, 0x00},
         {},
         {0x03, 0x05, 0x03, 0x00, 0x00}},
        {"TIFF single zero at end dropped", Coder::PackBits, {0x05, 0x05, 0x00}, {}, {0xFF, 0x05}},
        {"TIFF 129 equal then 01 02",
         Coder::PackBits,
         Cat({RunOf(129, 0x44), {0x01, 0x02}}),
         {},
         {0x81, 0x44, 0x02, 0x44, 0x01, 0x02}},
        {"TIFF two equal then 01",
         Coder::PackBits,
         {0x09, 0x09, 0x01},
         {},
         {0xFF, 0x09, 0x00, 0x01}},
        {"TIFF literal of 130",
         Coder::PackBits,
         diff130,
         {},
         Cat({Literal(first128), Literal(last2)})},
        {"TIFF triple ends literal",
         Coder::PackBits,
         {0x01, 0x02, 0x03, 0x03, 0x03, 0x04},
         {},
         {0x01, 0x01, 0x02, 0xFE, 0x03, 0x00, 0x04}},
        {"TIFF pair stays in literal",
         Coder::PackBits,
         {0x01, 0x02, 0x02, 0x03},
         {},
         {0x03, 0x01, 0x02, 0x02, 0x03}},
        {"TIFF 128 equal", Coder::PackBits, RunOf(128, 9), {}, {0x81, 9}},
        {"TIFF 256 equal", Coder::PackBits, RunOf(256, 9), {}, {0x81, 9, 0x81, 9}},
        {"TIFF 257 equal", Coder::PackBits, RunOf(257, 9), {}, {0x81, 9, 0x81, 9, 0x00, 9}},
        {"TIFF full literal gives its last byte to a run",
         Coder::PackBits,
         Cat({AllDifferent(127), RunOf(3, 0xEE)}),
         {},
         Cat({Literal(AllDifferent(127)), {0xFE, 0xEE}})},
        {"TIFF triple at 126 ends the literal",
         Coder::PackBits,
         Cat({AllDifferent(126), RunOf(3, 0xEE), AllDifferent(20, 100)}),
         {},
         Cat({Literal(AllDifferent(126)), {0xFE, 0xEE}, Literal(AllDifferent(20, 100))})},
        {"TIFF triple at 127 is too late, the last byte goes back",
         Coder::PackBits,
         Cat({AllDifferent(127), RunOf(3, 0xEE), AllDifferent(20, 100)}),
         {},
         Cat({Literal(AllDifferent(127)), {0xFE, 0xEE}, Literal(AllDifferent(20, 100))})},
        {"TIFF triple right after a full literal",
         Coder::PackBits,
         Cat({AllDifferent(128), RunOf(3, 0xEE), AllDifferent(20, 100)}),
         {},
         Cat({Literal(AllDifferent(128)), {0xFE, 0xEE}, Literal(AllDifferent(20, 100))})},
        {"Delta equal to seed", Coder::Delta, RunOf(20, 0), {}, {}},
        {"Delta last byte of 10", Coder::Delta, DeltaOneByteAt(9, 10, 0x77), {}, {0x09, 0x77}},
        {"Delta offset 30", Coder::Delta, DeltaOneByteAt(30, 40, 0x77), {}, {0x1E, 0x77}},
        {"Delta offset 31", Coder::Delta, DeltaOneByteAt(31, 40, 0x77), {}, {0x1F, 0x00, 0x77}},
        {"Delta offset 40", Coder::Delta, DeltaOneByteAt(40, 50, 0x77), {}, {0x1F, 0x09, 0x77}},
        {"Delta offset 285", Coder::Delta, DeltaOneByteAt(285, 300, 0x77), {}, {0x1F, 0xFE, 0x77}},
        {"Delta offset 286",
         Coder::Delta,
         DeltaOneByteAt(286, 300, 0x77),
         {},
         {0x1F, 0xFF, 0x00, 0x77}},
        {"Delta offset 287",
         Coder::Delta,
         DeltaOneByteAt(287, 300, 0x77),
         {},
         {0x1F, 0xFF, 0x01, 0x77}},
        {"Delta offset 541",
         Coder::Delta,
         DeltaOneByteAt(541, 600, 0x77),
         {},
         {0x1F, 0xFF, 0xFF, 0x00, 0x77}},
        {"Delta ten from the start",
         Coder::Delta,
         ten,
         {},
         Cat({{0xE0},
              Bytes(ten.begin(), ten.begin() + 8),
              {0x20},
              Bytes(ten.begin() + 8, ten.end())})},
        {"Delta two single bytes", Coder::Delta, twoDiffs, {}, {0x02, 0x11, 0x02, 0x22}},
    };
}

TEST(RowCodingExamples, BothVersionsGiveTheExactBytes)
{
    for (const TExample& ex : Examples()) {
        // An empty seed in the table stands for zeros; it is widened to the row's length because
        // Delta reads one seed byte for each row byte.
        const Bytes seed = ex.seed.empty() ? Bytes(ex.row.size(), 0) : ex.seed;
        for (Version v : AllVersions()) {
            SCOPED_TRACE(std::string(ex.name) + " (" + Name(v) + ")");
            const TResult r = Encode(ex.coder, v, ex.row, seed, kNoOutputLimit);
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(Hex(r.out), Hex(ex.expected));
        }
    }
}

TEST(RowCodingExamples, EmptyRowCodesToNothing)
{
    for (Coder c : {Coder::RLE, Coder::PackBits, Coder::Delta}) {
        for (Version v : AllVersions()) {
            SCOPED_TRACE(std::string(Name(c)) + " " + Name(v));
            // A limit of 0 fails even a one-byte RLE row, so success here shows that an empty row
            // meets no check point. The data pointers of the empty vectors may be null, which the
            // coders must accept for a length of 0.
            const TResult r = Encode(c, v, {}, {}, 0);
            ASSERT_TRUE(r.ok);
            EXPECT_TRUE(r.out.empty());
        }
    }
}

// ---------------------------------------------------------------------------
// Output limits: the limit counts output at the coder's check points.

struct TLimitCase
{
    const char* name;
    Coder coder;
    Bytes row;
    // The output counted at a check point must stay below this value; reaching it already fails. A
    // Delta code of two bytes fails at 2 and passes at 3.
    uint64_t limit;
    bool ok;
};

TEST(RowCodingLimits, StopAtTheCheckPoints)
{
    // RLE turns this into 8 bytes but is last checked at 6, before its final pair. Limit 6
    // therefore fails and 7 passes, although the output is longer than 7. PackBits makes a literal
    // of 5 bytes and counts them all, so it flips between 5 and 6.
    const Bytes four = {0x01, 0x02, 0x03, 0x04};
    const Bytes aab = {0x07, 0x07, 0x08}; // RLE 01 07 00 08: checked at 2 before its last pair
    const Bytes zeroTail = {0x05, 0x00, 0x00, 0x00}; // PackBits 00 05, 4 bytes before take-back
    // A full RLE piece of 256 is counted even when it ends the row, unlike a shorter last pair. So
    // 256 equal bytes fail at limit 2, and 257 pass at 3 with 4 bytes of output. A Delta row equal
    // to its seed passes at limit 0, since it writes nothing.
    const TLimitCase cases[] = {
        {"RLE 4 different, limit 1", Coder::RLE, four, 1, false},
        {"RLE 4 different, limit 6", Coder::RLE, four, 6, false},
        {"RLE 4 different, limit 7", Coder::RLE, four, 7, true},
        {"RLE one byte, limit 0", Coder::RLE, {0x01}, 0, false},
        {"RLE one byte, limit 1", Coder::RLE, {0x01}, 1, true},
        {"RLE checked before last pair", Coder::RLE, aab, 2, false},
        {"RLE last pair not counted", Coder::RLE, aab, 3, true},
        {"RLE full last piece counted", Coder::RLE, RunOf(256, 1), 2, false},
        {"RLE full last piece under limit", Coder::RLE, RunOf(256, 1), 3, true},
        {"RLE 257 equal, piece counted", Coder::RLE, RunOf(257, 1), 2, false},
        {"RLE 257 equal, last pair not counted", Coder::RLE, RunOf(257, 1), 3, true},
        {"TIFF 4 different, limit 1", Coder::PackBits, four, 1, false},
        {"TIFF all zero, limit 0", Coder::PackBits, RunOf(7, 0), 0, true},
        {"TIFF short row, limit 0", Coder::PackBits, {0, 0, 0, 0, 0, 1}, 0, false},
        {"TIFF taken-back bytes count", Coder::PackBits, zeroTail, 4, false},
        {"TIFF taken-back bytes count, under", Coder::PackBits, zeroTail, 5, true},
        {"TIFF literal counts header and bytes", Coder::PackBits, four, 5, false},
        {"TIFF literal under limit", Coder::PackBits, four, 6, true},
        {"TIFF run of 3", Coder::PackBits, RunOf(3, 4), 2, false},
        {"TIFF run of 3 under", Coder::PackBits, RunOf(3, 4), 3, true},
        {"TIFF full literal with take-back", Coder::PackBits,
         Cat({AllDifferent(127), RunOf(3, 0xEE)}), 129, false},
        {"TIFF full literal with take-back, under", Coder::PackBits,
         Cat({AllDifferent(127), RunOf(3, 0xEE)}), 131, true},
        {"Delta equal row, limit 0", Coder::Delta, RunOf(9, 0), 0, true},
        {"Delta one byte, limit 2", Coder::Delta, {0, 0, 5}, 2, false},
        {"Delta one byte, limit 3", Coder::Delta, {0, 0, 5}, 3, true},
        {"Delta as long as the row", Coder::Delta, AllDifferent(8), 8, false},
        {"Delta extension bytes count", Coder::Delta, DeltaOneByteAt(286, 300, 1), 4, false},
        {"Delta extension bytes count, under", Coder::Delta, DeltaOneByteAt(286, 300, 1), 5, true},
    };
    for (const TLimitCase& lc : cases) {
        const Bytes seed(lc.row.size(), 0);
        for (Version v : AllVersions()) {
            SCOPED_TRACE(std::string(lc.name) + " (" + Name(v) + ")");
            EXPECT_EQ(Encode(lc.coder, v, lc.row, seed, lc.limit).ok, lc.ok);
        }
    }
}

TEST(RowCodingLimits, PercentLimitBytes)
{
    // A percentage of 0 turns the limit off. It must not become a limit of 0 bytes, which would
    // reject nearly every row.
    EXPECT_EQ(rowcoding::PercentLimitBytes(100, 0), kNoOutputLimit);
    EXPECT_EQ(rowcoding::PercentLimitBytes(4, 25), 1u);
    // The division rounds down: 7 * 13 / 100 is 0.91 and gives 0, while 8 * 13 / 100 is 1.04 and
    // gives 1.
    EXPECT_EQ(rowcoding::PercentLimitBytes(7, 13), 0u);
    EXPECT_EQ(rowcoding::PercentLimitBytes(8, 13), 1u);
    // Computed in 64 bits: no wrap for long rows.
    EXPECT_EQ(rowcoding::PercentLimitBytes(0xFFFFFFFFu, 100), 0xFFFFFFFFull);
}

TEST(RowCodingLimits, MaxSizesIn64Bits)
{
    EXPECT_EQ(rowcoding::PackBitsMaxSize(0), 100u);
    EXPECT_EQ(rowcoding::PackBitsMaxSize(1), 102u);
    EXPECT_EQ(rowcoding::RLEMaxSize(1), 102u);
    // Exactly two bytes for each input byte, which a row of 1000 without equal neighbours really
    // fills.
    EXPECT_EQ(rowcoding::RLEMaxSize(1000), 2000u);
    // One and a half times the row, rounded up, plus 100. The result does not fit in 32 bits, so
    // the size must be computed in 64.
    EXPECT_EQ(rowcoding::DeltaMaxSize(0xFFFFFFFFull), 6442450943ull + 100);
}

// ---------------------------------------------------------------------------
// Worst cases stay within the bound and decode back.

TEST(RowCodingWorstCases, WithinBoundAndDecodable)
{
    // The two empty rows are filled through their indexes 1 and 2 below, so their places in this
    // list matter.
    std::vector<std::pair<std::string, Bytes>> rows = {
        {"all different", AllDifferent(1000)},
        {"alternating pairs", {}},
        {"one and three", {}},
    };
    // The value wraps after 255, but neighbouring pairs still differ, so every run is exactly two
    // bytes long.
    for (int i = 0; i < 300; ++i)
        rows[1].second.insert(rows[1].second.end(), {uint8_t(i), uint8_t(i)});
    // A single byte, then a triple. Both RLE and PackBits need two bytes for each part, so four
    // bytes in give four out and nothing is saved.
    for (int i = 0; i < 200; ++i)
        rows[2].second.insert(rows[2].second.end(), {uint8_t(2 * i), uint8_t(2 * i + 1),
                                                     uint8_t(2 * i + 1), uint8_t(2 * i + 1)});
    // Lengths on both sides of the longest PackBits run, 128, and the longest RLE run, 256. The
    // bytes 1 and 2 around them show whether a run is ended and the next piece begun at the right
    // place.
    for (size_t run : {127, 128, 129, 255, 256, 257}) {
        rows.push_back({"run " + std::to_string(run), Cat({{1}, RunOf(run, 0x80), {2}})});
        rows.push_back({"zero run " + std::to_string(run), Cat({{1}, RunOf(run, 0), {2}})});
        rows.push_back({"trailing zeros " + std::to_string(run), Cat({{1, 2}, RunOf(run, 0)})});
    }
    for (const auto& [name, row] : rows) {
        for (Version v : FastVersions()) {
            SCOPED_TRACE(name + " " + Name(v));
            const uint32_t n = uint32_t(row.size());
            Bytes decoded;
            const TResult rle = Encode(Coder::RLE, v, row, {}, kNoOutputLimit);
            ASSERT_TRUE(rle.ok);
            EXPECT_LE(rle.out.size(), rowcoding::RLEMaxSize(n));
            ASSERT_TRUE(
                testdecode::DecodeRLE(rle.out.data(), uint32_t(rle.out.size()), n, &decoded));
            EXPECT_EQ(decoded, row);
            const TResult tiff = Encode(Coder::PackBits, v, row, {}, kNoOutputLimit);
            ASSERT_TRUE(tiff.ok);
            EXPECT_LE(tiff.out.size(), rowcoding::PackBitsMaxSize(n));
            // The decoder is given the row length because zeros dropped from the end leave no
            // trace in the code.
            ASSERT_TRUE(testdecode::DecodePackBits(tiff.out.data(), uint32_t(tiff.out.size()), n,
                                                   &decoded));
            EXPECT_EQ(decoded, row);
            // Against a seed that differs in every byte, and one that differs in every other.
            Bytes seedAll(row.size()), seedHalf(row);
            for (size_t i = 0; i < row.size(); ++i) {
                // Inverting all bits makes a byte differ whatever its value. One seed thus gives a
                // single unbroken change, the other gives changes of one byte with an equal byte
                // between them.
                seedAll[i] = uint8_t(~row[i]);
                if (i % 2 == 0)
                    seedHalf[i] = uint8_t(~row[i]);
            }
            for (const Bytes* seed : {&seedAll, &seedHalf}) {
                const TResult delta = Encode(Coder::Delta, v, row, *seed, kNoOutputLimit);
                ASSERT_TRUE(delta.ok);
                EXPECT_LE(delta.out.size(), rowcoding::DeltaMaxSize(n));
                ASSERT_TRUE(testdecode::DecodeDelta(delta.out.data(), uint32_t(delta.out.size()),
                                                    *seed, &decoded));
                EXPECT_EQ(decoded, row);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Differential: the fast coders against the plain ones, bytes and limits.

void CompareAtLimits(Coder c, const Bytes& row, const Bytes& seed, std::mt19937& rng)
{
    const TResult plain = Encode(c, Version::Plain, row, seed, kNoOutputLimit);
    ASSERT_TRUE(plain.ok);
    const uint64_t len = plain.out.size();
    // The check points can lie on either side of the final length. RLE of 01 02 03 04 ends at 8
    // bytes but flips between 6 and 7. PackBits of 05 00 00 00 ends at 2 bytes but flips between 4
    // and 5, as the dropped zeros were counted first.
    std::vector<uint64_t> limits = {0, 1, 2, 3, len, len + 1, len + 2, len + 3, len + 4};
    // For shorter outputs the unsigned subtraction would wrap to a huge limit.
    if (len >= 2) {
        limits.push_back(len - 1);
        limits.push_back(len - 2);
        // A limit somewhere inside the output makes the coders stop in the middle of a row.
        limits.push_back(std::uniform_int_distribution<uint64_t>(0, len)(rng));
    }
    for (uint32_t p : {13u, 25u, 100u})
        limits.push_back(rowcoding::PercentLimitBytes(uint32_t(row.size()), p));
    for (Version v : FastVersions()) {
        const TResult fast = Encode(c, v, row, seed, kNoOutputLimit);
        ASSERT_TRUE(fast.ok);
        ASSERT_EQ(fast.out, plain.out) << Name(c) << " " << Name(v) << " row of " << row.size();
        for (uint64_t limit : limits) {
            const TResult a = Encode(c, Version::Plain, row, seed, limit);
            const TResult b = Encode(c, v, row, seed, limit);
            // Both versions must give up at the same limits, not merely produce the same bytes
            // when they finish.
            ASSERT_EQ(a.ok, b.ok) << Name(c) << " " << Name(v) << " row of " << row.size()
                                  << " limit " << limit;
            if (a.ok) {
                ASSERT_EQ(a.out, b.out);
            }
        }
    }
}

TEST(RowCodingDifferential, FastMatchesPlainOnRandomAndStructuredRows)
{
    // CompareAtLimits draws from this generator too, so adding or moving a draw changes all the
    // rows that follow.
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<size_t> shortLength(0, 300);
    for (int iter = 0; iter < 3000; ++iter) {
        // The first 2500 rows have 0 to 300 bytes; the last 500 have 4500 to 4999.
        const size_t length = iter < 2500 ? shortLength(rng) : 2000 + iter;
        const Bytes row = iter % 3 == 0 ? Random(rng, length) : Structured(rng, length);
        // An unrelated seed makes nearly every byte a change, while a mutated copy of the row
        // leaves long equal stretches to skip.
        const Bytes seed = iter % 4 == 0 ? Random(rng, length) : Mutated(rng, row);
        Bytes mutated = Mutated(rng, row);
        CompareAtLimits(Coder::RLE, row, seed, rng);
        CompareAtLimits(Coder::PackBits, row, seed, rng);
        CompareAtLimits(Coder::Delta, row, seed, rng);
        CompareAtLimits(Coder::Delta, mutated, row, rng);
        // A failed ASSERT leaves only CompareAtLimits, so the test has to stop itself here or the
        // same failure would repeat for row after row.
        if (HasFatalFailure())
            return;
    }
}

TEST(RowCodingDifferential, EveryLengthAroundTheVectorWidths)
{
    // Each length from 0 to 200 with the interesting pattern placed at each end.
    std::mt19937 rng(7);
    for (size_t length = 0; length <= 200; ++length) {
        for (int pattern = 0; pattern < 6; ++pattern) {
            Bytes row(length);
            for (size_t i = 0; i < length; ++i) {
                switch (pattern) {
                case 0:
                    row[i] = uint8_t(i * 7 + 1);
                    break; // all different
                case 1:
                    row[i] = uint8_t((i / 2) * 3 + 1);
                    break; // pairs
                case 2:
                    row[i] = uint8_t((i / 3) * 5 + 1);
                    break; // triples
                case 3:
                    // Written as i + 3 because length - 3 would wrap for rows shorter than three
                    // bytes. Those rows become all zero.
                    row[i] = i + 3 >= length ? 0 : uint8_t(i + 1);
                    break; // zero tail
                case 4:
                    // Runs of 16 equal bytes, each followed by a single 9. The period of 17 moves
                    // the breaks through every position of a 16-byte block.
                    row[i] = uint8_t(i % 17 == 16 ? 9 : 0xFF);
                    break;
                default:
                    // Random zeros and ones give short runs of mixed lengths.
                    row[i] = uint8_t(rng() & 1);
                    break;
                }
            }
            Bytes seed(row);
            // The step depends on the position, so the changes fall at 0, 1, 3, 7, 10, 11, 13, 17,
            // 20 and so on, with equal gaps of 0 to 3 bytes between them.
            for (size_t i = 0; i < length; i += 1 + (i % 5))
                seed[i] ^= 0x10;
            CompareAtLimits(Coder::RLE, row, seed, rng);
            CompareAtLimits(Coder::PackBits, row, seed, rng);
            CompareAtLimits(Coder::Delta, row, seed, rng);
            if (HasFatalFailure())
                return;
        }
    }
}

// A photographic row: a smooth tone with noise of +-noise, over `channels`
// interleaved samples. Rows of the same tone at nearby `y` differ in most bytes
// but not in all, like consecutive rows of a photograph.
Bytes PhotoRow(std::mt19937& rng, size_t length, int noise, int y, unsigned channels)
{
    std::uniform_int_distribution<int> grain(-noise, noise);
    Bytes row(length);
    for (size_t i = 0; i < length; ++i) {
        // All samples of a pixel share i / channels, but each channel has its own wavelength, so
        // neighbouring samples drift apart. The channel count must not be 0.
        const double x = double(i / channels) / (40.0 + 13.0 * (i % channels));
        // The tone runs from 28 to 228. The clamp below starts to matter at a noise of 28; without
        // it such values would wrap from bright to dark.
        const int v = int(128 + 100 * std::sin(x + y / 30.0)) + grain(rng);
        row[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    return row;
}

// Runs of 2 to 5 equal bytes between 1 to 8 single bytes.
Bytes ShortRuns(std::mt19937& rng, size_t length)
{
    Bytes row;
    uint8_t v = 0;
    while (row.size() < length) {
        // As 37 is odd, v passes through all 256 values before one repeats. Neighbouring groups
        // therefore never share a value and runs cannot merge.
        for (int k = 1 + int(rng() % 8); k > 0; --k)
            row.push_back(v += 37);
        row.insert(row.end(), 2 + rng() % 4, v += 37);
    }
    // The last group may overshoot, so the row is cut to length, perhaps in the middle of a run.
    row.resize(length);
    return row;
}

// A copy of row with each byte changed with a chance of `percent` in 100.
Bytes Scattered(std::mt19937& rng, const Bytes& row, unsigned percent)
{
    Bytes out = row;
    for (uint8_t& b : out) {
        // Adds 1 to 255, never a multiple of 256, so a chosen byte always really changes.
        if (rng() % 100 < percent)
            b = uint8_t(b + 1 + rng() % 255);
    }
    return out;
}

TEST(RowCodingDifferential, PhotographicShortRunAndScatteredRows)
{
    std::mt19937 rng(5150);
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 300; ++length)
        lengths.push_back(length);
    for (size_t length : {1023, 1024, 1025, 4096, 36000})
        lengths.push_back(length);
    for (size_t length : lengths) {
        SCOPED_TRACE("length " + std::to_string(length));
        // Low noise leaves more equal neighbours and so more short runs; high noise leaves few.
        // Odd lengths use three channels, and the row may end in the middle of a pixel.
        const int noise = length % 3 == 0 ? 2 : 12;
        const unsigned channels = length % 2 == 0 ? 1 : 3;
        const Bytes photo = PhotoRow(rng, length, noise, 0, channels);
        const Bytes next = PhotoRow(rng, length, noise, 1, channels);
        const Bytes runs = ShortRuns(rng, length);
        for (const Bytes* row : {&photo, &runs}) {
            CompareAtLimits(Coder::RLE, *row, {}, rng);
            CompareAtLimits(Coder::PackBits, *row, {}, rng);
        }
        // As a seed this differs from the photo in every byte, so Delta has nothing to skip.
        Bytes inverse(photo);
        for (uint8_t& b : inverse)
            b = uint8_t(~b);
        CompareAtLimits(Coder::Delta, next, photo, rng);
        CompareAtLimits(Coder::Delta, photo, inverse, rng);
        // From rare single changes, where skipping dominates, to rows where hardly any byte is
        // equal.
        for (unsigned percent : {1u, 5u, 30u, 90u})
            CompareAtLimits(Coder::Delta, Scattered(rng, photo, percent), photo, rng);
        CompareAtLimits(Coder::Delta, runs, Scattered(rng, runs, 50), rng);
        if (HasFatalFailure())
            return;
    }
}

TEST(RowCodingDifferential, RoundTripOfRandomRows)
{
    std::mt19937 rng(99);
    for (int iter = 0; iter < 500; ++iter) {
        const size_t length = 1 + rng() % 1500;
        const Bytes row = iter % 2 ? Random(rng, length) : Structured(rng, length);
        const Bytes seed = Mutated(rng, row);
        const uint32_t n = uint32_t(length);
        Bytes decoded;
        for (Version v : FastVersions()) {
            const TResult rle = Encode(Coder::RLE, v, row, {}, kNoOutputLimit);
            ASSERT_TRUE(
                testdecode::DecodeRLE(rle.out.data(), uint32_t(rle.out.size()), n, &decoded));
            ASSERT_EQ(decoded, row);
            const TResult tiff = Encode(Coder::PackBits, v, row, {}, kNoOutputLimit);
            ASSERT_TRUE(testdecode::DecodePackBits(tiff.out.data(), uint32_t(tiff.out.size()), n,
                                                   &decoded));
            ASSERT_EQ(decoded, row);
            const TResult delta = Encode(Coder::Delta, v, row, seed, kNoOutputLimit);
            // Delta code holds only the changes, so decoding needs the very seed used for coding.
            // It is still intact, because EncodeDeltaFast works on copies.
            ASSERT_TRUE(testdecode::DecodeDelta(delta.out.data(), uint32_t(delta.out.size()), seed,
                                                &decoded));
            ASSERT_EQ(decoded, row);
        }
    }
}

} // namespace
