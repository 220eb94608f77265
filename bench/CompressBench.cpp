// Throughput of the row compressors on realistic rows, against memcpy of the same
// rows and, when libtiff is present, against libtiff's PackBits encoder.
//
// Two row sizes: an 8-bit ink plane of 36000 bytes (white 0x00) and a chunky RGB
// row of 108000 bytes (white 0xFF). Three kinds of content: graphics (long runs
// of white and solid fills, lines and text strokes), photographic (smooth tones
// with sensor noise: few runs), and nearly white (sparse small marks). Each
// benchmark codes an image of consecutive rows, so that Delta sees the previous
// row of the plane as its seed. After the run a table gives MB/s of input and
// the ratio to memcpy of the same rows.
#include "compress/AdaptativeCompressor.h"
#include "compress/DeltaCompressor.h"
#include "compress/RLECompressor.h"
#include "compress/RowCoding.h"
#include "compress/TIFFCompressor.h"
#include "tests/support/PlainRowCoders.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(VANTRIX_BENCH_LIBTIFF)
#include <tiffio.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kWidth = 36000; // pixels
// The byte totals of all benchmarks multiply by kRows, and the libtiff one indexes rows[strip] up
// to it, so MakeImage has to return exactly this many rows.
constexpr int kRows = 8;           // rows per image

// The white value also decides the ink: MakeImage takes 255 as ink when white is 0, and 0
// otherwise.
struct TRowSet
{
    const char* name;
    uint32_t channels; // bytes per pixel
    uint8_t white;
};

// The name opens every benchmark name. main registers "rgb/photo/Delta" and PrintSummary builds
// the same text again to find the rate, so both must put it together the same way.
const TRowSet kRowSets[] = {
    {"plane8", 1, 0x00},
    {"rgb", 3, 0xFF},
};

// MakeImage compares only with the first two names and makes nearly white rows for anything else,
// so a new kind needs its own branch there.
const char* const kKinds[] = {"graphics", "photo", "white"};

// Photographic samples now lie between 128 - 90 - 12 = 26 and 128 + 90 + 12 = 230, so the clamp
// comes into play only if the amplitudes are raised.
uint8_t Clamp(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One image of kRows rows of kWidth pixels.
std::vector<Bytes> MakeImage(const TRowSet& set, const std::string& kind)
{
    // A fixed seed gives every coder and every run the same rows. The generator's output is set by
    // the C++ standard, but the distribution used for the photo noise may map it differently in
    // another standard library.
    std::mt19937 rng(12345);
    const uint32_t c = set.channels;
    const size_t length = size_t(kWidth) * c;
    std::vector<Bytes> rows;
    // Paints the half-open range [x0, x1) and stops at the row's end, so callers may pass an x1
    // beyond kWidth. The colour must have at least c bytes.
    auto fill = [&](Bytes& row, uint32_t x0, uint32_t x1, const uint8_t* color) {
        for (uint32_t x = x0; x < x1 && x < kWidth; ++x)
            for (uint32_t k = 0; k < c; ++k)
                row[size_t(x) * c + k] = color[k];
    };
    // Three equal bytes, so that the same array serves one channel as well as three.
    const uint8_t ink[3] = {uint8_t(set.white ? 0 : 255), uint8_t(set.white ? 0 : 255),
                            uint8_t(set.white ? 0 : 255)};
    if (kind == "graphics") {
        // Fills: grey tones and a few colours; lines; a band of text strokes.
        struct TFill
        {
            uint32_t x0, x1;
            uint8_t color[3];
        };
        std::vector<TFill> fills;
        // Starts are at least 3500 pixels apart and a fill is at most 3299 wide, so fills never
        // overlap. The last one may start just below 33000 and reach past 36000, where fill cuts
        // it off.
        for (uint32_t x = 500; x + 3000 < kWidth; x += 3500 + rng() % 2000) {
            TFill f{x, x + 800 + uint32_t(rng() % 2500), {}};
            // Greys run from 40 to 219 and so differ from both white and ink.
            const uint8_t grey = uint8_t(40 + rng() % 180);
            // About one fill in three is coloured. In an RGB row a grey fill is one long run of
            // equal bytes, while a coloured one repeats a group of three bytes that usually
            // differ, which leaves a byte run coder little to gain.
            const bool colour = rng() % 3 == 0;
            // All three bytes are drawn even for a single channel. The random sequence therefore
            // does not depend on the row set, and both sets get the same layout of fills and
            // strokes.
            for (uint32_t k = 0; k < 3; ++k)
                f.color[k] = colour ? uint8_t(rng()) : grey;
            fills.push_back(f);
        }
        // The fills were chosen once, before this loop, so they repeat from row to row and give
        // Delta long unchanged stretches.
        for (int y = 0; y < kRows; ++y) {
            Bytes row(length, set.white);
            for (const TFill& f : fills)
                fill(row, f.x0, f.x1, f.color);
            // The start moves one pixel per row: 1200, 3900 and so on in row 0, then 1201, 3901 in
            // row 1. With a width of 3, two pixels of each line still coincide with the row above.
            for (uint32_t x = 1200 + y; x < kWidth; x += 2700)
                fill(row, x, x + 3, ink);          // a slanted line
            for (uint32_t x = 20000; x < 21500;) { // a line of text strokes, new in each row
                // A stroke is 1 to 4 pixels, drawn half of the time, with 1 to 6 pixels after it.
                // These short, irregular pieces change in every row and so cost both run and delta
                // coding.
                const uint32_t stroke = 1 + rng() % 4;
                if (rng() % 2)
                    fill(row, x, x + stroke, ink);
                x += stroke + 1 + rng() % 6;
            }
            rows.push_back(row);
        }
    } else if (kind == "photo") {
        std::uniform_int_distribution<int> noise(-12, 12);
        for (int y = 0; y < kRows; ++y) {
            Bytes row(length);
            // The cast drops the fraction before the noise is added. Each channel has its own
            // wavelength, about 1885 pixels for the first (2 pi times 300), and y / 40 shifts the
            // phase a little per row, so neighbouring rows are close but seldom equal.
            for (uint32_t x = 0; x < kWidth; ++x)
                for (uint32_t k = 0; k < c; ++k)
                    row[size_t(x) * c + k] = Clamp(
                        int(128 + 90 * std::sin(x / (300.0 + 70 * k) + y / 40.0)) + noise(rng));
            rows.push_back(row);
        }
    } else {
        for (int y = 0; y < kRows; ++y) {
            Bytes row(length, set.white);
            // Marks start 1000 to 2999 pixels apart, which gives about 18 in a row. The positions
            // are drawn anew for each row, so against the previous row both the new marks and the
            // vanished ones are differences.
            for (uint32_t x = rng() % 1500; x < kWidth; x += 1000 + rng() % 2000) {
                const uint32_t n = 3 + rng() % 8;
                for (uint32_t i = 0; i < n && x + i < kWidth; ++i)
                    for (uint32_t k = 0; k < c; ++k)
                        row[size_t(x + i) * c + k] = uint8_t(rng());
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// The formats say unencoded because CodeWithCompressor picks the coder by its class and not by the
// compression named in the format.
TRasterFormat FormatOf(const TRowSet& set)
{
    if (set.channels == 1) {
        const TRasterPlane planes[] = {{'K', 8, 0, 600, 600}};
        return TRasterFormat(planes, 1, 0, 1, TCompression{COMPRESSION_UNENCODED, 0, 0});
    }
    const TRasterPlane planes[] = {
        {'R', 8, 0, 600, 600}, {'G', 8, 0, 600, 600}, {'B', 8, 0, 600, 600}};
    return TRasterFormat(planes, 3, 0, 1, TCompression{COMPRESSION_UNENCODED, 0, 0});
}

// One coder object serves all iterations, so whatever it keeps of the last row is still there when
// the next pass begins with the first row. The setup before the loop and the Release after it are
// not timed.
void CodeWithCompressor(benchmark::State& state, const TRowSet& set, const std::vector<Bytes>& rows,
                        const std::string& coder)
{
    std::unique_ptr<ICompressor> c;
    // Owned here until the function returns, so the raw pointer given to Initialize stays valid
    // through the last call on the coder.
    std::unique_ptr<ICompressor::_ICompressorData> data;
    if (coder == "RLE") {
        c = std::make_unique<CRLECompressor>();
        data = std::make_unique<CRLECompressor::_TRLECompressorData>();
    } else if (coder == "TIFF") {
        c = std::make_unique<CTIFFCompressor>();
        data = std::make_unique<CTIFFCompressor::_TTIFFCompressorData>();
    } else if (coder == "Delta") {
        // The settings are filled in through the derived type first, since data is only a pointer
        // to the base and no longer shows these fields.
        auto d = std::make_unique<CDeltaCompressor::_TDeltaCompressorData>();
        d->whiteByte = set.white;
        d->keepSeed = true;
        c = std::make_unique<CDeltaCompressor>();
        data = std::move(d);
    } else {
        // Any name not tested above ends up here; main passes "Adaptative".
        auto d = std::make_unique<CAdaptativeCompressor::_TAdaptativeCompressorData>();
        d->whiteByte = set.white;
        c = std::make_unique<CAdaptativeCompressor>();
        data = std::move(d);
    }
    const TRasterFormat format = FormatOf(set);
    // The width is in pixels here, while CompressRow below takes a length in bytes: 36000 against
    // 108000 for RGB.
    if (!c->Initialize(true, &format, kWidth, data.get())) {
        state.SkipWithError("Initialize failed");
        return;
    }
    const uint32_t length = uint32_t(rows[0].size());
    uint64_t out = 0;
    for (auto _ : state) {
        for (const Bytes& row : rows) {
            uint32_t ready, method, coded;
            c->CompressRow(row.data(), 0, length, &ready, &method);
            // Fetching the coded row and its length belongs to the timed work, as a caller needs
            // both to send the row on.
            const uint8_t* p = c->GetCompressedRow(&coded);
            // Makes the pointer count as used, so that the compiler cannot drop the work behind
            // it.
            benchmark::DoNotOptimize(p);
            out += coded;
        }
    }
    const double in = double(state.iterations()) * kRows * length;
    state.SetBytesProcessed(int64_t(in));
    // out was summed over all iterations, so it is divided by the input of all of them. One RGB
    // pass is 8 x 108000 = 864000 bytes; coded into 216000 it would give 0.25. With no iterations
    // the counter is 0 instead of a division by zero.
    state.counters["out/in"] = in > 0 ? double(out) / in : 0;
    c->Release();
}

// The plain byte-by-byte coders, for comparison with the vectorised ones.
void CodePlain(benchmark::State& state, const std::vector<Bytes>& rows, const std::string& coder,
               uint8_t white)
{
    const uint32_t length = uint32_t(rows[0].size());
    // One buffer serves all three coders. They are called with kNoOutputLimit, so this size has to
    // cover the worst case of each of them.
    Bytes out(size_t(rowcoding::RLEMaxSize(length)));
    // The first row is coded against white. The seed is not reset between iterations, so from the
    // second pass on the first row is coded against the last one.
    Bytes seed(length, white);
    for (auto _ : state) {
        for (const Bytes& row : rows) {
            uint32_t coded = 0;
            if (coder == "RLE") {
                plaincoders::EncodeRLE(row.data(), length, out.data(), rowcoding::kNoOutputLimit,
                                       &coded);
            } else if (coder == "TIFF") {
                plaincoders::EncodePackBits(row.data(), length, out.data(),
                                            rowcoding::kNoOutputLimit, &coded);
            } else {
                plaincoders::EncodeDelta(row.data(), seed.data(), length, out.data(),
                                         rowcoding::kNoOutputLimit, &coded);
                // A coded length of 0 leaves the seed as it is. The copy is inside the timed loop
                // because keeping the seed is part of the cost of delta coding.
                if (coded != 0)
                    std::memcpy(seed.data(), row.data(), length);
            }
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRows * length);
}

// The baseline reads all rows of the image but writes to one reused buffer.
void CopyRows(benchmark::State& state, const std::vector<Bytes>& rows)
{
    const size_t length = rows[0].size();
    Bytes out(length);
    for (auto _ : state) {
        for (const Bytes& row : rows) {
            std::memcpy(out.data(), row.data(), length);
            benchmark::DoNotOptimize(out.data());
            // Without this barrier after each row the compiler could treat a copy that the next
            // row overwrites as dead and remove it.
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRows * int64_t(length));
}

#if defined(VANTRIX_BENCH_LIBTIFF)
// A write-only TIFF "file" that discards its bytes and never grows, so that
// every strip lands at the same offset however long the benchmark runs.
struct TNullFile
{
    toff_t pos = 0;
    // Unlike pos, this is not moved by seeks, so it is the total number of bytes written.
    uint64_t written = 0;
};
// The end of the file as told by both NullSize and a seek from the end. The two have to agree, or
// libtiff would see a file whose size contradicts its seeks.
constexpr toff_t kNullEnd = 8;

tsize_t NullRead(thandle_t, tdata_t, tsize_t)
{
    return 0;
}
// Reports the whole block as written, which libtiff takes as success, and moves the position as a
// real file would.
tsize_t NullWrite(thandle_t h, tdata_t, tsize_t n)
{
    auto* f = static_cast<TNullFile*>(h);
    f->pos += toff_t(n);
    f->written += uint64_t(n);
    return n;
}
toff_t NullSeek(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<TNullFile*>(h);
    if (whence == SEEK_SET)
        f->pos = off;
    else if (whence == SEEK_CUR)
        f->pos += off;
    else
        f->pos = kNullEnd + off;
    return f->pos;
}
// There is nothing to free, since the TNullFile is a local variable of CodeWithLibtiff.
int NullClose(thandle_t)
{
    return 0;
}
toff_t NullSize(thandle_t)
{
    return kNullEnd;
}
// A result of 0 tells libtiff that the file cannot be mapped into memory.
int NullMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}
void NullUnmap(thandle_t, tdata_t, toff_t) {}

// Writes the same eight strips again in every iteration on one open TIFF, each strip being one
// row.
void CodeWithLibtiff(benchmark::State& state, const TRowSet& set, const std::vector<Bytes>& rows)
{
    // The handlers are global to the process. Turning them off keeps libtiff's messages out of the
    // console table; failures are seen through return values instead.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    // libtiff keeps the address as its client handle, so this object has to outlive tif. It does,
    // as TIFFClose is called before the function returns.
    TNullFile file;
    TIFF* tif = TIFFClientOpen("null", "w", &file, NullRead, NullWrite, NullSeek, NullClose,
                               NullSize, NullMap, NullUnmap);
    if (tif == nullptr) {
        state.SkipWithError("TIFFClientOpen failed");
        return;
    }
    // The tags have to be set before the first strip is written, because libtiff then fixes the
    // layout and sets up the codec.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    // TIFFSetField takes variable arguments, so the compiler converts nothing to the type the tag
    // expects; hence the cast.
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kRows));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, set.channels);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 set.channels == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    // With one row per strip each write call codes exactly one row, which makes it comparable with
    // one CompressRow call.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    const tmsize_t length = tmsize_t(rows[0].size());
    bool failed = false;
    // Leaves what was written while opening out of the ratio.
    const uint64_t before = file.written;
    for (auto _ : state) {
        for (uint32_t strip = 0; strip < uint32_t(kRows); ++strip) {
            if (TIFFWriteEncodedStrip(tif, strip, const_cast<uint8_t*>(rows[strip].data()),
                                      length) < 0)
                failed = true;
        }
    }
    const double in = double(state.iterations()) * kRows * double(length);
    state.SetBytesProcessed(int64_t(in));
    // Has to be computed before TIFFClose, which writes the directory and would add its bytes to
    // file.written.
    state.counters["out/in"] = in > 0 ? double(file.written - before) / in : 0;
    TIFFClose(tif);
    if (failed)
        state.SkipWithError("TIFFWriteEncodedStrip failed");
}
#endif

// Collects every run's rate while the console reporter prints as usual.
class CSummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Plain runs of one name overwrite each other until a median comes in; from then on m_medians
    // keeps plain runs from replacing it. Runs of 900, 1000 and 950 MB/s thus leave 950.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With --benchmark_repetitions the median stands for the benchmark.
        for (const Run& run : runs) {
            // The library derives this counter from SetBytesProcessed. A skipped benchmark is left
            // out here and so has no line in the table.
            const auto it = run.counters.find("bytes_per_second");
            if (run.error_occurred || it == run.counters.end())
                continue;
            // The run name has no aggregate suffix, so a median and its single runs share one key.
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                // Mean, deviation and the like come under the same name and would otherwise
                // overwrite the median.
                if (run.aggregate_name != "median")
                    continue;
                m_medians[name] = true;
            } else if (m_medians.count(name) != 0) {
                continue;
            }
            m_rates[name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSummary(const std::vector<std::string>& coders) const
    {
        std::printf("\n%-8s %-9s %-11s %10s %9s\n", "rows", "kind", "coder", "MB/s", "/memcpy");
        for (const TRowSet& set : kRowSets) {
            for (const char* kind : kKinds) {
                const std::string prefix = std::string(set.name) + "/" + kind + "/";
                // If memcpy was filtered out on the command line there is no base, and the ratio
                // is printed as 0.
                const auto base = m_rates.find(prefix + "memcpy");
                for (const std::string& coder : coders) {
                    const auto it = m_rates.find(prefix + coder);
                    // A coder that was filtered out or skipped simply has no line.
                    if (it == m_rates.end())
                        continue;
                    const double ratio =
                        base != m_rates.end() && base->second > 0 ? it->second / base->second : 0;
                    // Megabytes are decimal. A coder at 2.5e9 bytes per second beside a memcpy at
                    // 1e10 prints 2500 and 0.250.
                    std::printf("%-8s %-9s %-11s %10.0f %9.3f\n", set.name, kind, coder.c_str(),
                                it->second / 1e6, ratio);
                }
            }
        }
    }

private:
    // Bytes per second by benchmark name.
    std::map<std::string, double> m_rates;
    // Names whose entry in m_rates is a median and must not be replaced by a single run.
    std::map<std::string, bool> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    // The registered bodies hold pointers to these images. A std::map does not move its elements
    // when others are added, so the pointers stay valid while the map grows.
    static std::map<std::string, std::vector<Bytes>> images;
    // These names do three jobs: they end the benchmark names, select the body below and order the
    // lines of the table.
    std::vector<std::string> coders = {"memcpy",     "RLE",       "TIFF",       "Delta",
                                       "Adaptative", "RLE plain", "TIFF plain", "Delta plain"};
#if defined(VANTRIX_BENCH_LIBTIFF)
    coders.push_back("libtiff");
#endif
    for (const TRowSet& set : kRowSets) {
        for (const char* kind : kKinds) {
            const std::string prefix = std::string(set.name) + "/" + kind + "/";
            const std::vector<Bytes>& rows = images[prefix] = MakeImage(set, kind);
            for (const std::string& coder : coders) {
                // The bodies run long after this loop has ended, so they capture pointers to the
                // lasting objects and not the loop's references.
                const TRowSet* s = &set;
                const std::vector<Bytes>* r = &rows;
                std::function<void(benchmark::State&)> body;
                if (coder == "memcpy") {
                    body = [r](benchmark::State& st) { CopyRows(st, *r); };
                } else if (coder.size() > 6 && coder.compare(coder.size() - 6, 6, " plain") == 0) {
                    const std::string name = coder.substr(0, coder.size() - 6);
                    body = [r, name, s](benchmark::State& st) {
                        CodePlain(st, *r, name, s->white);
                    };
#if defined(VANTRIX_BENCH_LIBTIFF)
                } else if (coder == "libtiff") {
                    body = [s, r](benchmark::State& st) { CodeWithLibtiff(st, *s, *r); };
#endif
                } else {
                    body = [s, r, coder](benchmark::State& st) {
                        CodeWithCompressor(st, *s, *r, coder);
                    };
                }
                benchmark::RegisterBenchmark((prefix + coder).c_str(), body);
            }
        }
    }
    // Takes the library's own flags out of argv; whatever is left counts as unrecognized and ends
    // the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary(coders);
    benchmark::Shutdown();
    return 0;
}
