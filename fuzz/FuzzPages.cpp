// Fuzz target of pages, raster blocks and rows: a job started through
// VANTRIX_JobStart on a model of the default configuration is driven with a
// fuzzed page-info document, raster-format document, palette document and
// block sizes; every block that starts gets rows of exactly the size it
// declares, then the page and the job are ended.
//
// Input: byte 0 chooses the job (bits 0-2: one of the job infos below) and the
// run (bit 3: a second block on the page, bit 4: a second page, bit 5: no
// palette, bit 6: the host refuses data from its second call on, bit 7: dstX
// and dstY are read from the input, else they equal srcX and srcY); bytes 1 to
// 24 are offX, offY, srcX, srcY, dstX, dstY (little-endian, 32 bits each);
// the rest is the page-info, raster-format and palette texts, separated by NUL
// bytes. Widths are cut to below 20000 and heights to below 256 so that a run
// stays small: the blocks of a valid host can be far larger, and their rows
// are what the library is made to copy and compress.
//
// What each run must show: every result is a known code; a block that starts
// declares the row size of the vantrix.h formula for its format and width,
// and its rows are read within that size (the row buffer is exactly that
// large); the job's end succeeds, or is refused when the job is still inside
// a page; the host sees the end of data at most once.
#include "FuzzTarget.h"

#include "job/RasterJob.h"
#include "main/JobInfo.h"
#include "vantrix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct THostCalls
{
    unsigned dataCalls = 0;
    unsigned endCalls = 0;
    bool refuse = false;
};

THostCalls hostCalls;

int32_t Callback(const uint8_t* data, uint32_t size, void* userData)
{
    FUZZ_CHECK(userData == &hostCalls);
    if (data == nullptr) {
        FUZZ_CHECK(size == 0);
        ++hostCalls.endCalls;
        return 1;
    }
    FUZZ_CHECK(hostCalls.endCalls == 0);
    return hostCalls.refuse && hostCalls.dataCalls++ >= 1 ? 0 : 1;
}

// The jobs, each without its callback element: the PCL3GUI Tessar and the
// KT-GL/2 languages, the RTL halftone path, the press language, the Brisel
// model, and contone jobs of the Ondara (PCL3GUI) and Ilvex (RTL) models.
const char* const kJobs[] = {
    "<PrinterModel>KT Tessarine R15 36in</PrinterModel><PrintMode type=\"Standard\">"
    "<MediaTypeId>1004</MediaTypeId><Quality>Normal_Graphics</Quality></PrintMode>",
    "<PrinterModel>KT Tessarine R15 36in</PrinterModel><RasterLang>RTL_TESSAR</RasterLang>"
    "<PrintMode type=\"Standard\"><MediaTypeId>1004</MediaTypeId><Quality>Normal_Graphics"
    "</Quality></PrintMode>",
    "<PrinterModel>KT Ilvex V480</PrinterModel><PrintMode type=\"Halftone\"><MediaTypeId>"
    "Self-Adhesive Vinyl</MediaTypeId><PassesNumber>8</PassesNumber><Direction>Bidir</Direction>"
    "<Bpp>1</Bpp><VertResolution>600</VertResolution><PrinterResolution>600</PrinterResolution>"
    "</PrintMode>",
    "<PrinterModel>KT Galvor GX3200</PrinterModel><Accounting><JobUUID>"
    "5f0c2a9e-1b2c-4d3e-8f90-a1b2c3d4e5f6</JobUUID></Accounting><PrintMode type=\"Halftone\">"
    "<MediaTypeId>Folding Carton</MediaTypeId><Bpp>1</Bpp><VertResolution>720</VertResolution>"
    "<PrinterResolution>720</PrinterResolution><ExtendedPM>XPM3</ExtendedPM><WhiteInk>None"
    "</WhiteInk><InkSet>CMYK</InkSet></PrintMode>",
    "<PrinterModel>KT Brisel P24 Photo</PrinterModel><PrintMode type=\"Standard\"><MediaTypeId>"
    "Photo Satin</MediaTypeId><Quality>Normal_Photo</Quality></PrintMode>",
    "<PrinterModel>KT Ondara 460</PrinterModel><PrintMode type=\"Contone\"><MediaTypeId>Canvas "
    "Matte</MediaTypeId><EfficiencyMode>On</EfficiencyMode><InkDensity>90</InkDensity>"
    "<PassesNumber>4</PassesNumber></PrintMode>",
    "<PrinterModel>KT Ilvex V480</PrinterModel><PrintMode type=\"Contone\"><MediaTypeId>Frontlit "
    "Banner</MediaTypeId><Bpp>8</Bpp><Color>COLOR</Color><Direction>Bidir</Direction>"
    "<PrinterResolution>300</PrinterResolution><PrintQuality>Draft</PrintQuality><Speed></Speed>"
    "<VertResolution>300</VertResolution><Passes>6</Passes></PrintMode><MarginType "
    "marginLeft=\"100\" marginTop=\"100\" marginRight=\"100\" marginBottom=\"200\">"
    "UserDefined</MarginType>",
};
constexpr unsigned kJobCount = sizeof(kJobs) / sizeof(kJobs[0]);

uint32_t ReadUInt32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The row size that vantrix.h gives for a block of that format and width.
uint64_t DeclaredRowBytes(const TRasterFormat& format, uint32_t srcX)
{
    unsigned minHres = ~0u;
    for (const TRasterPlane& plane : format.planes) {
        minHres = std::min(minHres, plane.hres);
    }
    uint64_t total = 0;
    for (unsigned n = 0; n < format.GetNumberOfPlanes(); ++n) {
        unsigned hres = 0;
        unsigned vres = 0;
        format.GetPlaneResolution(n, &hres, &vres);
        const uint64_t w = uint64_t{srcX} * hres / minHres;
        total += (w * format.GetPlaneBits(n) + 8 * uint64_t{format.alignment} - 1) / 8;
    }
    return total;
}

const CRasterJob& JobOf(void* handle)
{
    return dynamic_cast<const CRasterJob&>(*static_cast<CJobInfo*>(handle)->pRasterJob);
}

bool KnownResult(VANTRIX_RESULTCODE rc)
{
    return rc <= 0 && rc != VANTRIX_RESULTCODE_OUT_OF_MEMORY;
}

struct TInput
{
    uint8_t options = 0;
    uint32_t offX = 0, offY = 0, srcX = 0, srcY = 0, dstX = 0, dstY = 0;
    std::string pageInfo;
    std::string rasterFormat;
    std::string palette;
};

TInput ReadInput(const uint8_t* data, size_t size)
{
    TInput input;
    uint8_t header[25] = {};
    std::memcpy(header, data, std::min(size, sizeof header));
    input.options = header[0];
    input.offX = ReadUInt32(header + 1);
    input.offY = ReadUInt32(header + 5);
    input.srcX = ReadUInt32(header + 9) % 20000;
    input.srcY = ReadUInt32(header + 13) % 256;
    if ((input.options & 0x80) != 0) {
        input.dstX = ReadUInt32(header + 17) % 20000;
        input.dstY = ReadUInt32(header + 21) % 256;
    } else {
        input.dstX = input.srcX;
        input.dstY = input.srcY;
    }
    std::string* texts[] = {&input.pageInfo, &input.rasterFormat, &input.palette};
    size_t at = std::min(size, sizeof header);
    for (std::string* text : texts) {
        const size_t end = std::find(data + at, data + size, 0) - data;
        text->assign(reinterpret_cast<const char*>(data) + at, end - at);
        at = std::min(size, end + 1);
    }
    return input;
}

class CPagesFixture
{
public:
    CPagesFixture()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "vantrix-fuzz-pages-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        m_folder = pattern;
        fs::copy_file(fs::path(VANTRIX_SOURCE_DIR) / "data" / "vantorix.xml",
                      m_folder / "vantorix.xml");
        VANTRIX_ConfigureRasterFileDataFolderPath(m_folder.string().c_str());
        char callback[200];
        std::snprintf(callback, sizeof callback,
                      "<PrinterDataProcCallback address=\"%p\" userData=\"%p\" cadence=\"512\"/>",
                      reinterpret_cast<void*>(&Callback), static_cast<void*>(&hostCalls));
        m_callbackElement = callback;
    }
    ~CPagesFixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    void Run(const TInput& input)
    {
        hostCalls = THostCalls();
        hostCalls.refuse = (input.options & 0x40) != 0;
        const std::string jobInfo = "<JobInfo>" + m_callbackElement +
                                    kJobs[(input.options & 0x7) % kJobCount] + "</JobInfo>";
        void* handle = nullptr;
        const VANTRIX_RESULTCODE started = VANTRIX_JobStart(&handle, jobInfo.c_str());
        FUZZ_CHECK(started == VANTRIX_RESULTCODE_SUCCESS);
        const int pages = (input.options & 0x10) != 0 ? 2 : 1;
        const int blocks = (input.options & 0x08) != 0 ? 2 : 1;
        const char* palette = (input.options & 0x20) != 0 ? nullptr : input.palette.c_str();
        for (int page = 0; page < pages; ++page) {
            FUZZ_CHECK(KnownResult(VANTRIX_PageStart(handle, input.pageInfo.c_str())));
            for (int block = 0; block < blocks; ++block) {
                const VANTRIX_RESULTCODE rc =
                    VANTRIX_RasterStart(handle, input.rasterFormat.c_str(), palette, input.offX,
                                        input.offY, input.srcX, input.srcY, input.dstX, input.dstY);
                FUZZ_CHECK(KnownResult(rc));
                if (JobOf(handle).m_state == RASTERJOB_STATE_IN_RASTER) {
                    SendRows(handle, input);
                    FUZZ_CHECK(KnownResult(VANTRIX_RasterEnd(handle)));
                }
            }
            FUZZ_CHECK(KnownResult(VANTRIX_PageEnd(handle)));
        }
        const TRasterJobState state = JobOf(handle).m_state;
        const VANTRIX_RESULTCODE ended = VANTRIX_JobEnd(handle);
        FUZZ_CHECK(
            ended == VANTRIX_RESULTCODE_SUCCESS ||
            (ended == VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE && state != RASTERJOB_STATE_IN_JOB));
        FUZZ_CHECK(hostCalls.endCalls <= 1);
    }

private:
    // Rows of the size the block declares, one more than its height (or a few
    // for an open height), in a buffer of exactly that size.
    void SendRows(void* handle, const TInput& input)
    {
        const CRasterJob& job = JobOf(handle);
        FUZZ_CHECK(job.m_rasterJobData.pRasterFormat != nullptr);
        const uint64_t declared = DeclaredRowBytes(*job.m_rasterJobData.pRasterFormat, input.srcX);
        FUZZ_CHECK(declared == job.m_rowLayout.rowBytes);
        if (declared > (64u << 20)) {
            return;
        }
        std::vector<unsigned char> row(static_cast<size_t>(declared));
        const uint32_t rows = input.srcY == 0 ? 3 : input.srcY + 1;
        for (uint32_t r = 0; r < rows; ++r) {
            for (size_t i = 0; i < row.size(); ++i) {
                row[i] = static_cast<unsigned char>((i * 7 + r * 13) ^ (i >> 3));
            }
            FUZZ_CHECK(KnownResult(VANTRIX_RasterRow(
                handle, row.empty() ? reinterpret_cast<const uint8_t*>("") : row.data())));
        }
    }

    std::filesystem::path m_folder;
    std::string m_callbackElement;
};

} // namespace

int FuzzPages(const uint8_t* data, size_t size)
{
    static CPagesFixture fixture;
    fixture.Run(ReadInput(data, size));
    return 0;
}

VANTRIX_FUZZ_TARGET(Pages)
