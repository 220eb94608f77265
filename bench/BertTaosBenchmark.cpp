// Throughput of the Bert and Taos row coders on 32-bit rows of 76800 pixels
// (64 inches at 1200 dpi), photographic and graphics content.
//
// Counters: bytes_per_second of input, pixels (per second), vs_memcpy (the
// coder's input rate over the rate of memcpy of one row, measured once in the
// same run), and out/in (encoded bytes over input bytes). Bert rows are given
// as its pipeline's normalizer leaves them (lowest bit of B or Y and the pad
// byte 0), Taos rows with a pad byte 0.
#include "compress/BertCompressor.h"
#include "compress/TaosCompressor.h"
#include "model/RasterFormat.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 76800;
constexpr uint32_t kRowBytes = kWidth * 4;
constexpr int kRows = 32;

using Row = std::vector<uint32_t>;

enum class Content
{
    Photo,
    Graphics
};

uint32_t Pixel(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3)
{
    const uint8_t bytes[4] = {uint8_t(b0), uint8_t(b1), uint8_t(b2), uint8_t(b3)};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

uint32_t Clamp(double v)
{
    return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint32_t>(v);
}

// Smooth gradients with sensor-like noise: every pixel differs a little from
// its neighbours and from the pixel above.
std::vector<Row> PhotoRows()
{
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<Row> rows(kRows, Row(kWidth));
    for (int y = 0; y < kRows; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const double u = x / 700.0, v = y / 40.0;
            const double r = 128 + 90 * std::sin(u + v) + noise(rng);
            const double g = 110 + 70 * std::sin(0.7 * u - v + 1) + noise(rng);
            const double b = 140 + 80 * std::cos(1.3 * u + 0.5 * v) + noise(rng);
            const double k = 40 + 30 * std::sin(0.4 * u) + noise(rng);
            rows[y][x] = Pixel(Clamp(b), Clamp(g), Clamp(r), Clamp(k));
        }
    }
    return rows;
}

// A plotted page: white paper, flat and shaded colour areas spanning many
// rows with soft edges, thin lines (some slanted, so they move from row to
// row), and text-like black strokes over a third of the width that change at
// every row. Much of each row repeats the row above or runs of one colour.
std::vector<Row> GraphicsRows()
{
    std::mt19937 rng(2);
    const uint32_t white = Pixel(0xFF, 0xFF, 0xFF, 0xFF);
    const uint32_t black = Pixel(0, 0, 0, 0);
    std::vector<Row> rows(kRows, Row(kWidth, white));
    struct Box
    {
        uint32_t x0, x1;
        int y0, y1;
        uint32_t colour;
        bool shaded;
    };
    std::vector<Box> boxes;
    for (int i = 0; i < 60; ++i) {
        const uint32_t x0 = rng() % kWidth, w = 100 + rng() % 3000;
        const int y0 = static_cast<int>(rng() % kRows) - 8;
        boxes.push_back({x0, std::min(kWidth, x0 + w), y0, y0 + 4 + static_cast<int>(rng() % 30),
                         Pixel(rng(), rng(), rng(), rng()), i % 4 == 0});
    }
    struct Line
    {
        uint32_t x;
        int slope;
    };
    std::vector<Line> lines;
    for (int i = 0; i < 400; ++i)
        lines.push_back({static_cast<uint32_t>(rng() % kWidth), static_cast<int>(rng() % 7) - 3});
    for (int y = 0; y < kRows; ++y) {
        Row& row = rows[y];
        for (const auto& b : boxes) {
            if (y < b.y0 || y >= b.y1)
                continue;
            for (uint32_t x = b.x0; x < b.x1; ++x) {
                uint32_t c = b.colour;
                if (b.shaded) {
                    // a gradient along x, one step every 16 pixels
                    const uint32_t step = (x - b.x0) / 16;
                    c = Pixel(c + step, (c >> 8) + step / 2, (c >> 16) - step, c >> 24);
                }
                row[x] = c;
            }
            // soft edges: two blended pixels each side
            for (uint32_t e = 1; e <= 2 && b.x0 >= e && b.x1 + e <= kWidth; ++e) {
                row[b.x0 - e] = Pixel(0xFF - 0x40 / e, 0xFF - 0x30 / e, 0xFF - 0x20 / e, 0xFF);
                row[b.x1 + e - 1] = Pixel(0xFF - 0x40 / e, 0xFF - 0x30 / e, 0xFF - 0x20 / e, 0xFF);
            }
        }
        for (const auto& l : lines) {
            const int64_t x = static_cast<int64_t>(l.x) + int64_t(l.slope) * y;
            if (x >= 0 && x + 2 < kWidth)
                std::fill(row.begin() + x, row.begin() + x + 2, black);
        }
        // Text: strokes in a third of the page, different at every row.
        std::mt19937 text(100 + y);
        for (uint32_t x = 20000; x + 8 < 46000; x += 3 + text() % 12) {
            if (text() % 2 == 0)
                std::fill(row.begin() + x, row.begin() + x + 1 + text() % 4, black);
        }
    }
    return rows;
}

struct TFormatCase
{
    const char* name;
    const TRasterFormat* format;
    uint32_t padMask;  // bytes the working format keeps 0
    uint32_t thirdLsb; // lowest bit of the channel that Bert does not carry
};

const TFormatCase kFormats[] = {
    {"BGRX", &rasterFormatBGRX, 0xFF000000u, 0x00000001u},
    {"XRGB", &rasterFormatXRGB, 0x000000FFu, 0x01000000u},
    {"CMYK", &rasterFormatCMYK, 0, 0x00010000u},
    {"KCMY", &rasterFormatKCMY, 0, 0x01000000u},
};

// Rows as the coder would get them from its pipeline's normalizer.
std::vector<Row> Normalized(std::vector<Row> rows, const TFormatCase& f, bool bert)
{
    const uint32_t clear = f.padMask | (bert ? f.thirdLsb : 0);
    for (auto& row : rows) {
        for (auto& p : row)
            p &= ~clear;
    }
    return rows;
}

const std::vector<Row>& Rows(Content c)
{
    static const std::vector<Row> photo = PhotoRows();
    static const std::vector<Row> graphics = GraphicsRows();
    return c == Content::Photo ? photo : graphics;
}

// Source and destination of the memcpy baseline, one row each, 64-byte aligned
// and 2048 bytes apart modulo 4096: some memcpy implementations slow down by an
// order of magnitude when the two are a few bytes apart modulo the page size,
// which would make the baseline depend on where the allocator put them.
struct TMemcpyRows
{
    std::unique_ptr<uint8_t[]> block{new uint8_t[2 * kRowBytes + 3 * 4096]};
    uint8_t* src;
    uint8_t* dst;
    TMemcpyRows()
    {
        const uintptr_t base = (reinterpret_cast<uintptr_t>(block.get()) + 4095) & ~uintptr_t(4095);
        src = reinterpret_cast<uint8_t*>(base);
        dst = src + (kRowBytes + 4095) / 4096 * 4096 + 2048;
        std::memset(src, 1, kRowBytes);
        std::memset(dst, 0, kRowBytes);
    }
};

double MemcpyBytesPerSecond()
{
    static const double rate = [] {
        TMemcpyRows rows;
        using Clock = std::chrono::steady_clock;
        for (int i = 0; i < 100; ++i)
            std::memcpy(rows.dst, rows.src, kRowBytes);
        size_t copies = 0;
        const auto start = Clock::now();
        auto now = start;
        do {
            for (int i = 0; i < 64; ++i) {
                std::memcpy(rows.dst, rows.src, kRowBytes);
                benchmark::DoNotOptimize(rows.dst);
                benchmark::ClobberMemory();
            }
            copies += 64;
            now = Clock::now();
        } while (now - start < std::chrono::milliseconds(300));
        return copies * double(kRowBytes) / std::chrono::duration<double>(now - start).count();
    }();
    return rate;
}

// Times the benchmark loop itself, for the ratio to memcpy.
class CLoopClock
{
public:
    CLoopClock() : m_start(std::chrono::steady_clock::now()) {}
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

std::unique_ptr<ICompressor> NewCoder(bool bert, bool enable, const TRasterFormat& format)
{
    std::unique_ptr<ICompressor> coder;
    std::unique_ptr<ICompressor::_ICompressorData> settings;
    if (bert) {
        coder = std::make_unique<CBertCompressor>();
        auto* d = new CBertCompressor::_TBertCompressorData;
        d->whiteByte = 0xFF;
        settings.reset(d);
    } else {
        coder = std::make_unique<CTaosCompressor>();
        auto* d = new CTaosCompressor::_TTaosCompressorData;
        d->whiteByte = 0xFF;
        settings.reset(d);
    }
    if (!coder->Initialize(enable, &format, kWidth, settings.get()))
        return nullptr;
    return coder;
}

void SetCounters(benchmark::State& state, double outBytes, double seconds)
{
    const double in = double(state.iterations()) * kRowBytes;
    state.SetBytesProcessed(static_cast<int64_t>(in));
    state.counters["pixels"] =
        benchmark::Counter(double(state.iterations()) * kWidth, benchmark::Counter::kIsRate);
    state.counters["vs_memcpy"] = seconds > 0 ? in / seconds / MemcpyBytesPerSecond() : 0;
    state.counters["out/in"] = outBytes / in;
}

void Encode(benchmark::State& state, bool bert, const TFormatCase* f, Content content)
{
    const std::vector<Row> rows = Normalized(Rows(content), *f, bert);
    auto coder = NewCoder(bert, true, *f->format);
    if (!coder) {
        state.SkipWithError("Initialize failed");
        return;
    }
    size_t i = 0;
    double out = 0;
    uint32_t ready = 0, method = 0, length = 0;
    MemcpyBytesPerSecond();
    const CLoopClock clock;
    for (auto _ : state) {
        coder->CompressRow(reinterpret_cast<const uint8_t*>(rows[i].data()), 0, kRowBytes, &ready,
                           &method);
        benchmark::DoNotOptimize(coder->GetCompressedRow(&length));
        out += length;
        i = (i + 1) % rows.size();
    }
    SetCounters(state, out, clock.Seconds());
}

void Decode(benchmark::State& state, bool bert, const TFormatCase* f, Content content)
{
    const std::vector<Row> rows = Normalized(Rows(content), *f, bert);
    auto encoder = NewCoder(bert, true, *f->format);
    if (!encoder) {
        state.SkipWithError("Initialize failed");
        return;
    }
    // The encoded rows of one pass; the decoder then replays them in order,
    // with a fresh decoder (seed and cache) at each pass.
    std::vector<std::vector<uint8_t>> encoded;
    uint32_t ready = 0, method = 0, length = 0;
    for (const auto& row : rows) {
        encoder->CompressRow(reinterpret_cast<const uint8_t*>(row.data()), 0, kRowBytes, &ready,
                             &method);
        const uint8_t* data = encoder->GetCompressedRow(&length);
        encoded.emplace_back(data, data + length);
    }
    std::unique_ptr<ICompressor> decoder;
    size_t i = 0;
    double out = 0;
    MemcpyBytesPerSecond();
    const CLoopClock clock;
    double paused = 0;
    for (auto _ : state) {
        if (i == 0) {
            state.PauseTiming();
            const CLoopClock pause;
            decoder = NewCoder(bert, false, *f->format);
            paused += pause.Seconds();
            state.ResumeTiming();
        }
        decoder->CompressRow(encoded[i].data(), 0, static_cast<uint32_t>(encoded[i].size()), &ready,
                             &method);
        benchmark::DoNotOptimize(decoder->GetCompressedRow(&length));
        out += encoded[i].size();
        i = (i + 1) % encoded.size();
    }
    SetCounters(state, out, clock.Seconds() - paused);
}

void Memcpy(benchmark::State& state)
{
    TMemcpyRows rows;
    MemcpyBytesPerSecond();
    const CLoopClock clock;
    for (auto _ : state) {
        std::memcpy(rows.dst, rows.src, kRowBytes);
        benchmark::DoNotOptimize(rows.dst);
        benchmark::ClobberMemory();
    }
    SetCounters(state, double(state.iterations()) * kRowBytes, clock.Seconds());
}

int RegisterAll()
{
    benchmark::RegisterBenchmark("memcpy/row", Memcpy);
    for (bool bert : {true, false}) {
        for (const auto& f : kFormats) {
            for (Content c : {Content::Graphics, Content::Photo}) {
                const std::string name = std::string(bert ? "Bert" : "Taos") + "/" + f.name + "/" +
                                         (c == Content::Photo ? "photo" : "graphics");
                benchmark::RegisterBenchmark((name + "/encode").c_str(), Encode, bert, &f, c);
                benchmark::RegisterBenchmark((name + "/decode").c_str(), Decode, bert, &f, c);
            }
        }
    }
    return 0;
}

const int registered = RegisterAll();

} // namespace

BENCHMARK_MAIN();
