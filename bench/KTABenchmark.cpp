// Throughput of the KTA and KTA2 pipelines (normalizer, Ernie filter, Bert or
// Taos coder) on rows of 76800 pixels (64 inches at 1200 dpi), photographic
// and graphics content, at filter thresholds 0 (no smoothing), 4 and 20 (the
// range the shipped configuration uses).
//
// Counters: pixels (per second, the figure to compare with the printers' rate),
// bytes_per_second of input, and out/in (coded bytes over the 32-bit working
// row bytes). The stage benchmarks time the normalizer and the filter alone.
#include "compress/ErnieFilter.h"
#include "compress/KTA2Compressor.h"
#include "compress/KTACompressor.h"
#include "compress/Normalizer.h"
#include "model/RasterFormat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 76800;
// Each iteration handles one row and then steps to the next modulo this number, so row 0 follows
// row 31.
constexpr int kRows = 32;

using TBytes = std::vector<uint8_t>;

enum class TContent
{
    Photo,
    Graphics
};

enum class TPipeline
{
    KTA,
    KTA2
};

struct TInput
{
    const char* name;
    const TRasterFormat* format;
    uint32_t bytesPerPixel;
    bool cmyk;
};

// Rows uses the position in this array as a cache index, so its second dimension must match the
// number of entries. The benchmarks keep pointers to the entries.
const TInput kInputs[] = {
    {"BGR", &rasterFormatBGR, 3, false},
    {"BGRX", &rasterFormatBGRX, 4, false},
    {"CMYK", &rasterFormatCMYK, 4, true},
};

// Needed for shaded boxes, whose values leave the byte range, and because converting a double
// outside it is undefined. The fraction is cut off, so 254.9 becomes 254.
uint8_t Clamp(double v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Colour channel values of one pixel; CMYK rows take the inverted colour as
// ink and a fourth channel.
struct TColour
{
    double c[4];
};

// Turns colours into host bytes. For CMYK each value is taken from 255, so the white of
// GraphicsRows, four times 255, becomes no ink, four times 0. For BGR the fourth value is not
// used.
TBytes PackRow(const std::vector<TColour>& colours, const TInput& input)
{
    TBytes row(static_cast<size_t>(kWidth) * input.bytesPerPixel);
    for (uint32_t x = 0; x < kWidth; ++x) {
        uint8_t* p = &row[static_cast<size_t>(x) * input.bytesPerPixel];
        const TColour& c = colours[x];
        if (input.cmyk) {
            for (int i = 0; i < 4; ++i) {
                p[i] = Clamp(255 - c.c[i]);
            }
        } else {
            for (uint32_t i = 0; i < input.bytesPerPixel; ++i) {
                p[i] = i < 3 ? Clamp(c.c[i]) : 0x5A; // pad byte as a host may leave it
            }
        }
    }
    return row;
}

// Smooth gradients with sensor-like noise: every pixel differs a little from
// its neighbours and from the pixel above.
std::vector<TBytes> PhotoRows(const TInput& input)
{
    // Each input starts from the same seed and draws noise for four channels whether it uses them
    // or not, so BGR, BGRX and CMYK rows show the same colours.
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<TBytes> rows;
    // Reused for all rows; every entry is overwritten before the row is packed.
    std::vector<TColour> colours(kWidth);
    for (int y = 0; y < kRows; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const double u = x / 700.0, v = y / 40.0;
            // Values in braces are evaluated from left to right, so the noise draws reach the
            // channels in a fixed order. As function arguments their order would be up to the
            // compiler.
            colours[x] = {{140 + 80 * std::cos(1.3 * u + 0.5 * v) + noise(rng),
                           110 + 70 * std::sin(0.7 * u - v + 1) + noise(rng),
                           128 + 90 * std::sin(u + v) + noise(rng),
                           215 - 30 * std::sin(0.4 * u) + noise(rng)}};
        }
        rows.push_back(PackRow(colours, input));
    }
    return rows;
}

// A plotted page: white paper, flat and shaded colour areas over many rows,
// thin lines, and text-like strokes over a third of the width that change at
// every row.
std::vector<TBytes> GraphicsRows(const TInput& input)
{
    std::mt19937 rng(2);
    const TColour white = {{255, 255, 255, 255}};
    const TColour black = {{0, 0, 0, 0}};
    // Both ranges are half-open: x1 and y1 are the first pixel and row outside the box.
    struct TBox
    {
        uint32_t x0, x1;
        int y0, y1;
        TColour colour;
        bool shaded;
    };
    std::vector<TBox> boxes;
    for (int i = 0; i < 60; ++i) {
        const uint32_t x0 = rng() % kWidth;
        // The right edge is cut at kWidth here because the painting loop below writes without a
        // check. Widths run from 100 to 3099 pixels before the cut.
        const uint32_t x1 = std::min<uint32_t>(kWidth, x0 + 100 + rng() % 3000);
        // The remainder becomes an int before 8 is taken away, since in unsigned arithmetic a
        // small value would wrap. Starts run from -8 to 23, so some boxes are already open in row
        // 0.
        const int y0 = static_cast<int>(rng() % kRows) - 8;
        boxes.push_back(
            {x0,
             x1,
             y0,
             y0 + 4 + static_cast<int>(rng() % 30),
             {{double(rng() % 256), double(rng() % 256), double(rng() % 256), double(rng() % 256)}},
             i % 4 == 0});
    }
    std::vector<uint32_t> lines;
    for (int i = 0; i < 400; ++i) {
        lines.push_back(rng() % kWidth);
    }
    std::vector<TBytes> rows;
    for (int y = 0; y < kRows; ++y) {
        std::vector<TColour> colours(kWidth, white);
        // Boxes are painted in the order of the list, so a later one covers an earlier one where
        // they overlap.
        for (const TBox& b : boxes) {
            if (y < b.y0 || y >= b.y1) {
                continue;
            }
            for (uint32_t x = b.x0; x < b.x1; ++x) {
                TColour c = b.colour;
                if (b.shaded) {
                    // The division is between integers, so the shade changes only every 16 pixels.
                    // At 40 pixels from the left edge step is 2: the first channel gains 2 and the
                    // third loses 1. In the widest box step reaches 193, which PackRow clamps.
                    const double step = (x - b.x0) / 16;
                    c.c[0] += step;
                    c.c[2] -= step / 2;
                }
                colours[x] = c;
            }
        }
        for (uint32_t x : lines) {
            // Lines move two pixels to the right per row. The remainder is at most kWidth - 3, so
            // that at + 1 still lies inside the row.
            const uint32_t at = (x + static_cast<uint32_t>(y) * 2) % (kWidth - 2);
            colours[at] = colours[at + 1] = black;
        }
        // A generator of its own for each row makes the strokes differ from row to row and keeps
        // them independent of the draws made for boxes and lines.
        std::mt19937 text(100 + y);
        // Starts are 3 to 14 pixels apart and strokes 1 to 4 long, so two of them may touch. The
        // bound keeps x + k well below 46000.
        for (uint32_t x = 20000; x + 8 < 46000; x += 3 + text() % 12) {
            if (text() % 2 == 0) {
                const uint32_t n = 1 + text() % 4;
                for (uint32_t k = 0; k < n; ++k) {
                    colours[x + k] = black;
                }
            }
        }
        rows.push_back(PackRow(colours, input));
    }
    return rows;
}

// Builds an image when it is first asked for, so a filtered run makes only what it needs; the
// callers ask before their timed loop. There is no lock, so this relies on the benchmarks being
// registered without several threads.
const std::vector<TBytes>& Rows(const TInput& input, TContent content)
{
    static std::vector<TBytes> cache[2][3];
    // The subtraction gives an index only if input is a reference to an element of kInputs itself;
    // a copy would give a meaningless one.
    std::vector<TBytes>& rows = cache[content == TContent::Photo ? 0 : 1][&input - kInputs];
    if (rows.empty()) {
        rows = content == TContent::Photo ? PhotoRows(input) : GraphicsRows(input);
    }
    return rows;
}

// Returns null when Initialize fails. The settings are freed on return while the pipeline lives
// on, so they serve Initialize only.
std::unique_ptr<ICompressor> NewPipeline(TPipeline kind, const TInput& input, uint32_t threshold)
{
    std::unique_ptr<ICompressor> pipeline;
    std::unique_ptr<ICompressor::_ICompressorData> settings;
    // Has to agree with PackRow, where white paper becomes 0 in CMYK and 255 in the colour
    // channels of the others.
    const uint8_t white = input.cmyk ? 0x00 : 0xFF;
    if (kind == TPipeline::KTA) {
        pipeline = std::make_unique<CKTACompressor>();
        auto* data = new CKTACompressor::_TKTACompressorData;
        // The fields are set through the derived pointer before settings, a pointer to the base,
        // takes ownership.
        data->whiteByte = white;
        data->filterThreshold = threshold;
        settings.reset(data);
    } else {
        pipeline = std::make_unique<CKTA2Compressor>();
        auto* data = new CKTA2Compressor::_TKTA2CompressorData;
        data->whiteByte = white;
        data->filterThreshold = threshold;
        settings.reset(data);
    }
    if (!pipeline->Initialize(true, input.format, kWidth, settings.get())) {
        return nullptr;
    }
    return pipeline;
}

// Counts one row of kWidth pixels per iteration, so a benchmark that handles more or fewer rows in
// an iteration cannot use it. The stage benchmarks pass 0 for outBytes and so show 0 as out/in.
void SetCounters(benchmark::State& state, uint32_t bytesPerPixel, double outBytes)
{
    const double pixels = double(state.iterations()) * kWidth;
    state.SetBytesProcessed(static_cast<int64_t>(pixels * bytesPerPixel));
    // The rate flag makes the library divide the total by the elapsed time.
    state.counters["pixels"] = benchmark::Counter(pixels, benchmark::Counter::kIsRate);
    // Four bytes per pixel whatever the input, so the ratios of BGR and BGRX can be compared. A
    // row is 307200 working bytes; coded into 30720 it gives 0.1, even though a BGR row has only
    // 230400 bytes.
    state.counters["out/in"] = outBytes / (pixels * 4);
}

void Pipeline(benchmark::State& state, TPipeline kind, const TInput* input, TContent content,
              uint32_t threshold)
{
    // Fetched before the loop so that making the image is not timed.
    const std::vector<TBytes>& rows = Rows(*input, content);
    auto pipeline = NewPipeline(kind, *input, threshold);
    if (!pipeline) {
        state.SkipWithError("Initialize failed");
        return;
    }
    const uint32_t rowBytes = kWidth * input->bytesPerPixel;
    size_t i = 0;
    double out = 0;
    for (auto _ : state) {
        uint32_t ready = 0, method = 0, length = 0;
        pipeline->CompressRow(rows[i].data(), 0, rowBytes, &ready, &method);
        // One row put in may make none, one or several coded rows ready, so all that are reported
        // are taken out before the next row goes in.
        for (uint32_t k = 0; k < ready; ++k) {
            benchmark::DoNotOptimize(pipeline->GetCompressedRow(&length));
            out += length;
        }
        i = (i + 1) % rows.size();
    }
    SetCounters(state, input->bytesPerPixel, out);
}

// The normalizer alone.
void Normalize(benchmark::State& state, TPipeline kind, const TInput* input)
{
    const std::vector<TBytes>& rows = Rows(*input, TContent::Photo);
    std::unique_ptr<INormalizer> normalizer;
    if (kind == TPipeline::KTA) {
        normalizer = std::make_unique<CBertNormalizer>();
    } else {
        normalizer = std::make_unique<CTaosNormalizer>();
    }
    normalizer->Initialize(input->format, kWidth, nullptr);
    // One 32-bit value per pixel, whatever the number of bytes per pixel of the input.
    std::vector<uint32_t> out(kWidth);
    size_t i = 0;
    for (auto _ : state) {
        normalizer->NormalizeRow(rows[i].data(), reinterpret_cast<uint8_t*>(out.data()));
        benchmark::DoNotOptimize(out.data());
        // Each iteration overwrites the same buffer; the barrier keeps the compiler from dropping
        // the earlier writes.
        benchmark::ClobberMemory();
        i = (i + 1) % rows.size();
    }
    SetCounters(state, input->bytesPerPixel, 0);
}

// The filter alone, on normalized photographic rows, one row per iteration.
void Filter(benchmark::State& state, TContent content, uint32_t threshold)
{
    // The filter below is initialized with rasterFormatBGRX, so this has to stay the BGRX entry.
    const TInput& input = kInputs[1]; // BGRX
    const std::vector<TBytes>& rows = Rows(input, content);
    CBertNormalizer normalizer;
    normalizer.Initialize(input.format, kWidth, nullptr);
    std::vector<std::vector<uint32_t>> window(4, std::vector<uint32_t>(kWidth));
    // AddRow takes no argument: the filter reaches the rows through these pointers, so the vectors
    // must not be resized while it is in use.
    uint32_t* pointers[4] = {window[0].data(), window[1].data(), window[2].data(),
                             window[3].data()};
    CErnieFilter filter;
    CErnieFilter::_TErnieFilterData settings;
    settings.threshold = threshold;
    settings.coderKind = 1;
    filter.Initialize(&rasterFormatBGRX, kWidth, pointers, &settings);
    size_t i = 0;
    // The number of rows in the window, and so also the slot the next row is written to.
    uint32_t held = 0;
    for (auto _ : state) {
        // Normalizing restores the row the filter smoothed last time round;
        // paused so that only the filter is timed.
        state.PauseTiming();
        normalizer.NormalizeRow(rows[i].data(), reinterpret_cast<uint8_t*>(window[held].data()));
        state.ResumeTiming();
        ++held;
        // Four rows fill the window. Following held: it goes 0, 1, 2, 3, reaches 4 after the
        // fourth row, and four calls of RowConsumed bring it back to 0. If the window were not
        // emptied then, the next row would be written to window[4], past the end.
        if (filter.AddRow() == 4) {
            for (; held > 0; --held) {
                filter.RowConsumed();
            }
        }
        i = (i + 1) % rows.size();
    }
    // The filter works on 32-bit pixels, hence 4 bytes per pixel.
    SetCounters(state, 4, 0);
}

// Registers 36 pipeline benchmarks (2 pipelines, 3 inputs, 2 contents, 3 thresholds), 6 for the
// normalizers and 4 for the filter. It returns a value only so that it can initialize the constant
// below.
int RegisterAll()
{
    for (TPipeline kind : {TPipeline::KTA, TPipeline::KTA2}) {
        const std::string pipelineName = kind == TPipeline::KTA ? "KTA" : "KTA2";
        // By reference, because the address of the element is stored with the benchmark and Rows
        // computes its index from it.
        for (const TInput& input : kInputs) {
            for (TContent content : {TContent::Photo, TContent::Graphics}) {
                for (uint32_t threshold : {0u, 4u, 20u}) {
                    const std::string name = pipelineName + "/" + input.name + "/" +
                                             (content == TContent::Photo ? "photo" : "graphics") +
                                             "/threshold:" + std::to_string(threshold);
                    benchmark::RegisterBenchmark(name.c_str(), Pipeline, kind, &input, content,
                                                 threshold);
                }
            }
        }
        for (const TInput& input : kInputs) {
            benchmark::RegisterBenchmark(
                ("Stage/normalize/" + pipelineName + "/" + input.name).c_str(), Normalize, kind,
                &input);
        }
    }
    for (TContent content : {TContent::Photo, TContent::Graphics}) {
        for (uint32_t threshold : {4u, 20u}) {
            const std::string name = std::string("Stage/filter/BGRX/") +
                                     (content == TContent::Photo ? "photo" : "graphics") +
                                     "/threshold:" + std::to_string(threshold);
            benchmark::RegisterBenchmark(name.c_str(), Filter, content, threshold);
        }
    }
    return 0;
}

// Initialized before main starts, so all benchmarks are registered when the main function of the
// macro below looks for them.
const int registered = RegisterAll();

} // namespace

BENCHMARK_MAIN();
