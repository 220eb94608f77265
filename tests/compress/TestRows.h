// Row builders for the compressor tests: literal byte lists, runs, and random
// rows with structure (runs of every length around the coders' limits, pairs
// and triples, zero tails) from a seeded generator.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace testrows {

using Bytes = std::vector<uint8_t>;

inline Bytes RunOf(size_t count, uint8_t value)
{
    return Bytes(count, value);
}

// Bytes that each differ from their neighbours: 1, 2, 3, ... 250, 1, 2, ...
inline Bytes AllDifferent(size_t count, uint8_t first = 1)
{
    Bytes row(count);
    uint8_t v = first;
    for (size_t i = 0; i < count; ++i) {
        row[i] = v;
        v = uint8_t(v == 250 ? 1 : v + 1);
    }
    return row;
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes row;
    for (const Bytes& part : parts)
        row.insert(row.end(), part.begin(), part.end());
    return row;
}

// A row of `length` bytes built from segments: runs of lengths chosen around
// 2, 3, 127, 128, 129, 255, 256 and 257, literals of random bytes, pairs and
// triples inside literals, and a zero tail now and then.
inline Bytes Structured(std::mt19937& rng, size_t length)
{
    static const size_t kRunLengths[] = {1,   2,   3,   4,   8,   9,   126, 127, 128,
                                         129, 130, 254, 255, 256, 257, 258, 300, 513};
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> runIndex(0, sizeof(kRunLengths) / sizeof(size_t) - 1);
    std::uniform_int_distribution<size_t> literalLength(1, 200);
    Bytes row;
    row.reserve(length);
    while (row.size() < length) {
        switch (kind(rng)) {
        case 0:
        case 1:
            row.insert(row.end(), kRunLengths[runIndex(rng)], uint8_t(byte(rng)));
            break;
        case 2: {
            const size_t n = literalLength(rng);
            for (size_t i = 0; i < n; ++i)
                row.push_back(uint8_t(byte(rng)));
            break;
        }
        case 3: {
            // Pairs and triples of equal bytes between single bytes.
            const size_t n = literalLength(rng);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t v = uint8_t(byte(rng));
                row.insert(row.end(), size_t(1 + byte(rng) % 3), v);
            }
            break;
        }
        case 4:
            row.insert(row.end(), kRunLengths[runIndex(rng)], uint8_t(0));
            break;
        default: {
            // Few distinct values: runs and literals both short.
            const size_t n = literalLength(rng);
            for (size_t i = 0; i < n; ++i)
                row.push_back(uint8_t(byte(rng) & 3));
            break;
        }
        }
    }
    row.resize(length);
    return row;
}

inline Bytes Random(std::mt19937& rng, size_t length)
{
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes row(length);
    for (uint8_t& b : row)
        b = uint8_t(byte(rng));
    return row;
}

// A copy of `row` with a few stretches changed, as the next row of an image.
inline Bytes Mutated(std::mt19937& rng, const Bytes& row)
{
    Bytes next = row;
    if (next.empty())
        return next;
    std::uniform_int_distribution<size_t> pos(0, next.size() - 1);
    std::uniform_int_distribution<size_t> len(1, 40);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> changes(0, 6);
    for (int c = changes(rng); c > 0; --c) {
        const size_t start = pos(rng);
        const size_t n = len(rng);
        for (size_t i = start; i < next.size() && i < start + n; ++i)
            next[i] = uint8_t(byte(rng) % 2 ? byte(rng) : next[i] ^ 1);
    }
    return next;
}

} // namespace testrows
