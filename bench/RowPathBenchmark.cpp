// Throughput of the whole row path: rows handed to VANTRIX_RasterRow of a
// PCL3GUI job, split into planes by the raster job, compressed by the PCL3GUI
// context and collected by the job's sink for a host callback that drops them,
// against the bare row coder on the same rows in the same run.
//
// Rows are 64 inches at 600 dpi (38400 pixels): chunky RGB (white 0xFF) and
// planar K, C, M, Y of 8 bits each (white 0x00), as graphics, photographic and
// nearly white rows, coded with RLE, TIFF, Delta and Adaptative. The path also
// runs as 1, 2, 4 and 8 jobs at once, one per thread. A replaced operator new
// counts the heap allocations of every thread; after the usual output a table
// gives Mpixel/s, the ratio of the path to the bare coder, the allocations per
// row and the aggregate rate of the threaded runs.
#include "compress/ICompressor.h"
#include "model/RasterFormat.h"
#include "pdls/RowCompressorFactory.h"
#include "platform/platform.h"
#include "tests/main/TestConfiguration.h"
#include "tests/support/HostStream.h"
#include "tests/support/ReplaceAllocator.h"
#include "vantrix.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <vector>

// Every allocation of the program is counted, per thread; none fails.
namespace {
// Each thread counts for itself, so a benchmark thread can take the difference of two readings
// without a lock and without seeing what other threads allocate.
thread_local uint64_t t_allocations = 0;
} // namespace

bool testsupport::ShouldFailAllocation(std::size_t)
{
    // Runs for every allocation, so it must not allocate itself, or it would call itself without
    // end.
    ++t_allocations;
    return false;
}

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kWidth = 64 * 600; // pixels
constexpr uint32_t kDpi = 600;
constexpr int kRows = 8; // rows per image, handed over in turn
// The configuration and the JobInfo of each job both use this name; the job finds its printer only
// if they agree.
const char kModel[] = "KT Bench 64in";

// With planar set the four planes stand one after another in the host row; otherwise three bytes
// per pixel are interleaved.
struct TRowSet
{
    const char* name;
    bool planar;    // four 8-bit planes K, C, M, Y; else chunky RGB
    uint8_t white;  // the value of a white sample
    uint32_t bytes; // of one host row
};

const TRowSet kRowSets[] = {
    {"rgb", false, 0xFF, kWidth * 3},
    {"kcmy", true, 0x00, kWidth * 4},
};

const char* const kKinds[] = {"graphics", "photo", "white"};

struct TMethod
{
    const char* name;
    TCompressionMethod method;
};

// The name is the media type id of the print mode, the compression name in the configuration and a
// part of the benchmark name. The path picks its coder through the name, the bare coder through
// the enumerator, so the two must mean the same method.
const TMethod kMethods[] = {{"RLE", COMPRESSION_RLE},
                            {"TIFF", COMPRESSION_TIFF},
                            {"Delta", COMPRESSION_DELTA},
                            {"Adaptative", COMPRESSION_ADAPTATIVE}};

// The 1 must stay in the list: the table looks up the run with one thread for each path, and the
// ratios of the threaded runs are taken against it.
const int kThreads[] = {1, 2, 4, 8};

uint8_t Clamp(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// kRows host rows. A chunky row holds kWidth pixels of 3 bytes; a planar row
// holds the planes one after another, each kWidth bytes. The content is made
// per channel (a plane, or a colour component) the way a page looks.
std::vector<Bytes> MakeImage(const TRowSet& set, const std::string& kind)
{
    std::mt19937 rng(4242);
    const uint32_t channels = set.planar ? 4 : 3;
    // Finds the byte of channel c at pixel x. For x = 5 and c = 2 a planar row gives 2 x 38400 + 5
    // = 76805 and a chunky one 5 x 3 + 2 = 17.
    auto at = [&](uint32_t x, uint32_t c) -> size_t {
        return set.planar ? size_t(c) * kWidth + x : size_t(x) * 3 + c;
    };
    const uint8_t ink = set.white ? 0x00 : 0xFF;
    std::vector<Bytes> rows;
    if (kind == "graphics") {
        struct TFill
        {
            uint32_t x0, x1;
            uint8_t value[4];
        };
        std::vector<TFill> fills;
        for (uint32_t x = 500; x + 3000 < kWidth; x += 3500 + rng() % 2000) {
            TFill f{x, x + 800 + uint32_t(rng() % 2500), {}};
            const uint8_t grey = uint8_t(40 + rng() % 180);
            const bool colour = rng() % 3 == 0;
            // Four values are drawn even for RGB, which uses three, so that both row sets get
            // fills and strokes at the same places.
            for (uint32_t c = 0; c < 4; ++c) {
                f.value[c] = colour ? uint8_t(rng()) : grey;
            }
            fills.push_back(f);
        }
        for (int y = 0; y < kRows; ++y) {
            Bytes row(set.bytes, set.white);
            for (const TFill& f : fills) {
                for (uint32_t x = f.x0; x < f.x1; ++x) {
                    for (uint32_t c = 0; c < channels; ++c) {
                        row[at(x, c)] = f.value[c];
                    }
                }
            }
            // Three pixels wide and one further right in each row, so two of the three stay where
            // they were in the row above.
            for (uint32_t x = 1200 + y; x + 3 < kWidth; x += 2700) { // a slanted line
                for (uint32_t i = 0; i < 3; ++i) {
                    for (uint32_t c = 0; c < channels; ++c) {
                        row[at(x + i, c)] = ink;
                    }
                }
            }
            for (uint32_t x = 20000; x < 21500;) { // text strokes, new in each row
                const uint32_t stroke = 1 + rng() % 4;
                // The gap is skipped whether or not the stroke is drawn, so about half of the
                // strokes are missing and the white gaps vary.
                if (rng() % 2) {
                    for (uint32_t i = 0; i < stroke; ++i) {
                        for (uint32_t c = 0; c < channels; ++c) {
                            row[at(x + i, c)] = ink;
                        }
                    }
                }
                x += stroke + 1 + rng() % 6;
            }
            rows.push_back(row);
        }
    } else if (kind == "photo") {
        std::uniform_int_distribution<int> noise(-12, 12);
        for (int y = 0; y < kRows; ++y) {
            Bytes row(set.bytes);
            for (uint32_t x = 0; x < kWidth; ++x) {
                for (uint32_t c = 0; c < channels; ++c) {
                    // Each channel has a wavelength of its own, and each sample its own noise of
                    // up to 12 either way, so equal neighbours are rare in a plane as well as in a
                    // chunky row.
                    row[at(x, c)] = Clamp(
                        int(128 + 90 * std::sin(x / (300.0 + 70 * c) + y / 40.0)) + noise(rng));
                }
            }
            rows.push_back(row);
        }
    } else {
        for (int y = 0; y < kRows; ++y) {
            Bytes row(set.bytes, set.white);
            // A mark covers the same pixels in all channels, so in a planar row it appears at the
            // same place in each of the four planes.
            for (uint32_t x = rng() % 1500; x < kWidth; x += 1000 + rng() % 2000) {
                const uint32_t n = 3 + rng() % 8;
                for (uint32_t i = 0; i < n && x + i < kWidth; ++i) {
                    for (uint32_t c = 0; c < channels; ++c) {
                        // A fresh random byte per sample, so a mark itself hardly ever contains a
                        // run.
                        row[at(x + i, c)] = uint8_t(rng());
                    }
                }
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// ------------------------------------------------------------------------
// The configuration: one PCL3GUI Tessar model whose print mode of each method
// (media type id = the method's name) accepts the RGB and the KCMY format of
// that method.

std::string RgbLayoutXml()
{
    // One plane with eight letters for each colour, that is 24 bits for a chunky pixel. The
    // configuration and RasterStart both take the layout from here, so they cannot drift apart.
    return "<Plane order=\"0\" hres=\"600\" vres=\"600\" layout=\"RRRRRRRRGGGGGGGGBBBBBBBB\"/>";
}

std::string KcmyLayoutXml()
{
    std::string planes;
    // The same order as the channels in MakeImage and as the planes in RunBare.
    const char* layouts[] = {"KKKKKKKK", "CCCCCCCC", "MMMMMMMM", "YYYYYYYY"};
    for (int i = 0; i < 4; ++i) {
        planes += "<Plane order=\"" + std::to_string(i) + "\" hres=\"600\" vres=\"600\" layout=\"" +
                  layouts[i] + "\"/>";
    }
    return planes;
}

// The format a job hands to RasterStart. It names no compression method: in this program the
// method comes from the print mode that the job selects.
std::string RasterFormatXml(const TRowSet& set)
{
    return "<RasterFormat alignment=\"1\">" + (set.planar ? KcmyLayoutXml() : RgbLayoutXml()) +
           "</RasterFormat>";
}

// Numbers the raster formats in pairs, one RGB and one KCMY for each method: 1 and 2 for RLE, 3
// and 4 for TIFF, 5 and 6 for Delta, 7 and 8 for Adaptative.
std::string ConfigurationXml()
{
    testconfig::TPrinter p;
    p.name = kModel;
    p.family = "Bench";
    p.mediaSources = {testconfig::MediaSource("AutoSelect", "AutoSelect", "small=\"0,0,0,0\"", 2100,
                                              1270, 17000, 914400)};
    p.defaultLanguage = "PCL3GUI_TESSAR";
    testconfig::TLanguage lang;
    lang.id = "PCL3GUI_TESSAR";
    // CJob starts its page with a width and no height.
    lang.trueSwitches = {"UnknownPageHeightSupport"};
    int id = 1;
    for (const TMethod& m : kMethods) {
        // Taken before the inner loop, which raises id once for each of the two formats. The pair
        // named here is therefore the pair that is added next.
        const std::string ids = std::to_string(id) + "," + std::to_string(id + 1);
        p.printModes.push_back(testconfig::StandardMode(m.name, m.name, "Bench", ids));
        for (const char* layout : {"rgb", "kcmy"}) {
            lang.rasterFormats.push_back(
                "<RasterFormat id=\"" + std::to_string(id++) +
                "\" alignment=\"1\" compressionMethodToUse=\"" + m.name + "\">" +
                (std::string(layout) == "rgb" ? RgbLayoutXml() : KcmyLayoutXml()) +
                "</RasterFormat>");
        }
    }
    p.languages = {lang};
    return testconfig::Configuration({p});
}

// ------------------------------------------------------------------------

// Job and page starts, and job ends, are not for several threads at once.
std::mutex g_jobLock;

// A started job with an open block of open height on a 64-inch page.
class CJob
{
public:
    // Does not throw on failure but keeps a message, which the caller has to look at through
    // Error() before it sends rows. The lock covers the start of job, page and raster; the rows
    // are sent later without it.
    CJob(const TRowSet& set, const TMethod& method)
    {
        std::lock_guard<std::mutex> lock(g_jobLock);
        // The host only counts the bytes.
        m_host.m_countOnly = true;
        const std::string jobInfo = std::string("<JobInfo><PrinterModel>") + kModel +
                                    "</PrinterModel><JobTitle>Bench</JobTitle>" +
                                    m_host.CallbackXml(65536) +
                                    "<PrintMode type=\"Standard\"><MediaTypeId>" + method.name +
                                    "</MediaTypeId><Quality>Bench</Quality></PrintMode></JobInfo>";
        VANTRIX_RESULTCODE rc = VANTRIX_JobStart(&m_handle, jobInfo.c_str());
        if (rc != 0) {
            m_error = "VANTRIX_JobStart failed with " + std::to_string(rc);
            // Tells the destructor that there is no job to end or abort.
            m_handle = nullptr;
            return;
        }
        // The page is 64 inches wide, so 614400 means 9600 units to the inch.
        rc = VANTRIX_PageStart(m_handle, "<PageInfo><Width>614400</Width></PageInfo>");
        if (rc == 0) {
            rc = VANTRIX_RasterStart(m_handle, RasterFormatXml(set).c_str(), nullptr, 0, 0, kWidth,
                                     0, kWidth, 0);
            if (rc != 0) {
                m_error = "VANTRIX_RasterStart failed with " + std::to_string(rc);
            }
        } else {
            m_error = "VANTRIX_PageStart failed with " + std::to_string(rc);
        }
    }

    // Ends raster, page and job in the reverse order of their start. If page or raster failed to
    // start, the job exists but is incomplete, so it is aborted instead.
    ~CJob()
    {
        std::lock_guard<std::mutex> lock(g_jobLock);
        if (m_handle == nullptr) {
            return;
        }
        if (m_error.empty()) {
            VANTRIX_RasterEnd(m_handle);
            VANTRIX_PageEnd(m_handle);
            VANTRIX_JobEnd(m_handle);
        } else {
            VANTRIX_JobAbort(m_handle);
        }
    }

    // A copy would end the same job a second time when it is destroyed.
    CJob(const CJob&) = delete;
    CJob& operator=(const CJob&) = delete;

    const std::string& Error() const { return m_error; }
    void* Handle() const { return m_handle; }
    // Counts from the start of the job, so anything sent before the first row is included.
    uint64_t BytesOut() const { return m_host.m_byteCount; }

private:
    // Members are destroyed only after the destructor's body has run, so the host stream is still
    // there to take what the ending job sends.
    testsupport::CHostStream m_host;
    void* m_handle = nullptr;
    std::string m_error;
};

// Shared by both kinds of benchmark, so that the path and the bare coder are measured in the same
// units. The summary reads its Mpixel/s from the item rate set here.
void SetRates(benchmark::State& state, uint64_t rows, uint64_t allocations, uint64_t bytesIn)
{
    state.SetItemsProcessed(int64_t(rows * kWidth)); // pixels
    state.SetBytesProcessed(int64_t(bytesIn));
    // Counters of several threads are added up by default; this flag divides the sum by the number
    // of threads. The pixel and byte rates are not averaged, so for threaded runs they are the
    // total of all jobs.
    state.counters["allocs/row"] = benchmark::Counter(
        rows != 0 ? double(allocations) / double(rows) : 0.0, benchmark::Counter::kAvgThreads);
}

// Each thread of a run calls this with its own State and starts its own job. The rows are shared
// between the threads but only read.
void RunPath(benchmark::State& state, const TRowSet& set, const TMethod& method,
             const std::vector<Bytes>& rows)
{
    CJob job(set, method);
    if (!job.Error().empty()) {
        state.SkipWithError(job.Error().c_str());
        return;
    }
    uint64_t sent = 0;
    bool failed = false;
    // Read after the job has been started, so the allocations of the setup do not count. Only what
    // this thread allocates is seen.
    const uint64_t before = t_allocations;
    for (auto _ : state) {
        for (const Bytes& row : rows) {
            // Failures are gathered without leaving the timed loop. One failed row is enough to
            // mark the whole run as an error, and the table then says "skipped".
            failed |= VANTRIX_RasterRow(job.Handle(), row.data()) != 0;
        }
        sent += rows.size();
    }
    // Read directly after the loop, before the counters and the end of the job allocate anything.
    const uint64_t allocations = t_allocations - before;
    if (failed) {
        state.SkipWithError("VANTRIX_RasterRow failed");
        return;
    }
    SetRates(state, sent, allocations, sent * set.bytes);
    state.counters["out/in"] = benchmark::Counter(double(job.BytesOut()) / double(sent * set.bytes),
                                                  benchmark::Counter::kAvgThreads);
}

// The row coder alone, called as the PCL3GUI context calls it.
void RunBare(benchmark::State& state, const TRowSet& set, const TMethod& method,
             const std::vector<Bytes>& rows)
{
    std::vector<TRasterPlane> planes;
    if (set.planar) {
        for (char letter : {'K', 'C', 'M', 'Y'}) {
            planes.push_back({letter, 8, 0, kDpi, kDpi});
        }
    } else {
        planes = {{'R', 8, 0, kDpi, kDpi}, {'G', 8, 0, kDpi, kDpi}, {'B', 8, 0, kDpi, kDpi}};
    }
    const TRasterFormat format(planes.data(), unsigned(planes.size()), set.planar ? 1 : 0, 1,
                               TCompression{method.method, 0, 0});
    // The number of pieces coded separately, not of the entries in planes: a chunky row has three
    // entries but is coded as one piece of 115200 bytes. A planar row is coded as four pieces of
    // 153600 / 4 = 38400.
    const uint32_t planeCount = set.planar ? 4 : 1;
    const uint32_t planeBytes = set.bytes / planeCount;
    std::unique_ptr<ICompressor> coder(
        CreateRowCompressor(method.method, format, kWidth * planeCount, set.white, 0));
    if (coder == nullptr) {
        state.SkipWithError("CreateRowCompressor failed");
        return;
    }
    uint64_t sent = 0;
    // Read after the coder has been created, so only allocations made while coding rows are
    // counted.
    const uint64_t before = t_allocations;
    for (auto _ : state) {
        for (const Bytes& row : rows) {
            for (uint32_t p = 0; p < planeCount; ++p) {
                uint32_t ready = 0, used = 0, length = 0;
                // The plane number goes along with the data because the four planes of a row take
                // turns on one coder.
                coder->CompressRow(row.data() + size_t(p) * planeBytes, p, planeBytes, &ready,
                                   &used);
                // Takes out whatever is ready before the next plane goes in, and drops it, like
                // the host callback of the path.
                for (uint32_t i = 0; i < ready; ++i) {
                    benchmark::DoNotOptimize(coder->GetCompressedRow(&length));
                }
            }
        }
        sent += rows.size();
    }
    // The difference is formed before SetRates is entered, so the counters it creates are not in
    // it.
    SetRates(state, sent, t_allocations - before, sent * set.bytes);
    coder->Release();
}

// Collects the rates of every run while the console reporter prints as usual.
class CSummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps one rate for each name: the median where there is one, otherwise the last run. The
    // allocations are stored next to it from the same run, so both columns describe the same
    // measurement.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (run.error_occurred || rate == run.counters.end()) {
                if (run.error_occurred) {
                    // Remembered by name so that the table can tell a failed path from one that
                    // was not run.
                    m_errors[run.run_name.str()] = run.error_message;
                }
                continue;
            }
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median") {
                    continue;
                }
                m_medians[name] = true;
            } else if (m_medians.count(name) != 0) {
                // A median already stands for this name, so a single run must not replace it.
                continue;
            }
            m_rates[name] = rate->second.value;
            const auto allocs = run.counters.find("allocs/row");
            m_allocs[name] = allocs != run.counters.end() ? allocs->second.value : 0;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintSummary() const
    {
        std::printf("\n%-5s %-9s %-11s %11s %11s %10s %11s\n", "rows", "kind", "method",
                    "path Mpx/s", "bare Mpx/s", "path/bare", "allocs/row");
        for (const TRowSet& set : kRowSets) {
            for (const char* kind : kKinds) {
                for (const TMethod& m : kMethods) {
                    const std::string prefix =
                        std::string(set.name) + "/" + kind + "/" + m.name + "/";
                    // The library appends "/real_time" for UseRealTime and "/threads:n" for
                    // Threads. The bare coder is registered without Threads, so its name has no
                    // thread part. These texts must follow the registration in main, or the
                    // lookups find nothing.
                    const std::string path = prefix + "path/real_time/threads:1";
                    const std::string bare = prefix + "bare/real_time";
                    const double p = Rate(path);
                    const double b = Rate(bare);
                    // The path columns are printed as text because a word or a dash may stand in
                    // place of the number. The temporary strings behind c_str() live until the
                    // call has returned. A bare coder that was not run shows as 0.0.
                    std::printf("%-5s %-9s %-11s %11s %11.1f %10s %11s\n", set.name, kind, m.name,
                                p > 0 ? Format(p / 1e6, "%.1f").c_str() : Why(path).c_str(),
                                b / 1e6, p > 0 && b > 0 ? Format(p / b, "%.3f").c_str() : "-",
                                p > 0 ? Format(Allocs(path), "%.3f").c_str() : "-");
                }
            }
        }
        std::printf("\n%-24s %s\n", "jobs at once", "aggregate path Mpx/s (ratio to one job)");
        for (const std::string& prefix : ThreadedPrefixes()) {
            std::printf("%-24s", prefix.c_str());
            // The ratio shows how well the jobs scale: 110 Mpx/s for one job and 400 for four give
            // 3.64, where 4 would be perfect.
            const double one = Rate(prefix + "path/real_time/threads:1");
            for (int n : kThreads) {
                const double r = Rate(prefix + "path/real_time/threads:" + std::to_string(n));
                if (r > 0 && one > 0) {
                    std::printf("  %d: %7.1f (%4.2f)", n, r / 1e6, r / one);
                } else {
                    // The spaces take the room of the missing ratio, so the columns that follow
                    // stay in line.
                    std::printf("  %d: %7s       ", n, "-");
                }
            }
            std::printf("\n");
        }
    }

    // Gives the eight paths that run with several threads. main asks for the list before a
    // reporter exists, hence static, and the table uses the same list, so it shows just what was
    // registered.
    static std::vector<std::string> ThreadedPrefixes()
    {
        std::vector<std::string> prefixes;
        for (const char* kind : {"rgb/photo/", "kcmy/graphics/"}) {
            for (const TMethod& m : kMethods) {
                prefixes.push_back(std::string(kind) + m.name + "/");
            }
        }
        return prefixes;
    }

private:
    // Gives 0 for a benchmark that was not run; the callers take 0 as "no figure" and never divide
    // by it.
    double Rate(const std::string& name) const
    {
        const auto it = m_rates.find(name);
        return it != m_rates.end() ? it->second : 0;
    }
    double Allocs(const std::string& name) const
    {
        const auto it = m_allocs.find(name);
        return it != m_allocs.end() ? it->second : 0;
    }
    // Only says that the path failed; the message itself has already been printed by the console
    // reporter.
    std::string Why(const std::string& name) const
    {
        return m_errors.count(name) != 0 ? "skipped" : "-";
    }
    // The format must take exactly one double. A longer text would be cut to 31 characters.
    static std::string Format(double value, const char* format)
    {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        return text;
    }

    // Pixels per second by full benchmark name; for threaded runs the sum over all threads.
    std::map<std::string, double> m_rates;
    std::map<std::string, double> m_allocs;
    // Names whose stored figures are medians.
    std::map<std::string, bool> m_medians;
    std::map<std::string, std::string> m_errors;
};

// The configuration folder of the run, removed at the end.
class CConfigurationFolder
{
public:
    // The process id in the name keeps two runs at the same time from overwriting or deleting each
    // other's configuration.
    CConfigurationFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("vantrix_bench_rowpath_" + std::to_string(platform::GetCurrentProcessId())))
    {
        std::filesystem::create_directories(m_path);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before main gives the folder to the library.
        std::ofstream(m_path / "vantorix.xml") << ConfigurationXml();
    }
    ~CConfigurationFolder()
    {
        std::error_code ignored;
        // This form reports errors through its argument and does not throw, which a destructor
        // should not do. If the removal fails, the folder is left behind.
        std::filesystem::remove_all(m_path, ignored);
    }
    // The slash is added because the library is given a folder path and path::string() does not
    // end in one here.
    std::string Path() const { return m_path.string() + "/"; }

private:
    std::filesystem::path m_path;
};

} // namespace

int main(int argc, char** argv)
{
    // Lives until main returns, also on the early returns, so the configuration is there for every
    // job and is removed afterwards.
    CConfigurationFolder folder;
    const VANTRIX_RESULTCODE rc = VANTRIX_ConfigureRasterFileDataFolderPath(folder.Path().c_str());
    // Of the nonzero codes only this one lets the program go on; any other ends it before a
    // benchmark is registered.
    if (rc != 0 && rc != VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE) {
        std::fprintf(stderr, "VANTRIX_ConfigureRasterFileDataFolderPath failed with %d\n", rc);
        return 1;
    }

    // The benchmark bodies keep pointers into this map. Its elements stay where they are while
    // more are added.
    static std::map<std::string, std::vector<Bytes>> images;
    const std::vector<std::string> threaded = CSummaryReporter::ThreadedPrefixes();
    for (const TRowSet& set : kRowSets) {
        for (const char* kind : kKinds) {
            const std::vector<Bytes>& rows = images[std::string(set.name) + "/" + kind] =
                MakeImage(set, kind);
            for (const TMethod& method : kMethods) {
                const std::string prefix =
                    std::string(set.name) + "/" + kind + "/" + method.name + "/";
                // Pointers to the lasting elements, since the bodies run only after these loops
                // have finished.
                const TRowSet* s = &set;
                const TMethod* m = &method;
                const std::vector<Bytes>* r = &rows;
                benchmark::RegisterBenchmark((prefix + "bare").c_str(), [s, m,
                                                                         r](benchmark::State& st) {
                    RunBare(st, *s, *m, *r);
                })->UseRealTime();
                auto* path = benchmark::RegisterBenchmark(
                    (prefix + "path").c_str(),
                    [s, m, r](benchmark::State& st) { RunPath(st, *s, *m, *r); });
                path->UseRealTime();
                bool scaled = false;
                // Looks whether this path is among those shown with several jobs at once.
                for (const std::string& t : threaded) {
                    scaled |= t == prefix;
                }
                for (int n : kThreads) {
                    // Every path gets the run with one thread that the first table needs; only the
                    // listed ones get 2, 4 and 8 as well. That makes 24 bare runs, 24 paths with
                    // one thread and 8 x 3 = 24 threaded ones.
                    if (n == 1 || scaled) {
                        path->Threads(n);
                    }
                }
            }
        }
    }
    // Comes after the registration; the filter given on the command line is then applied to the
    // full list when the benchmarks run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter has seen all runs by now, so paths and bare coders can be set side by side
    // whatever order they ran in.
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
