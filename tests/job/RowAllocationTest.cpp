// Rows allocate nothing: a job of the PCL3GUI Tessar language sends rows of
// every lossless method, through the job and through the export, while every
// allocation of the program is counted. (A program of its own: it replaces the
// global allocation functions.)
#include "StartedJobFixture.h"

#include "tests/support/ReplaceAllocator.h"
#include "vantrix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

} // namespace

bool testsupport::ShouldFailAllocation(std::size_t)
{
    if (counting) {
        ++allocations;
    }
    return false;
}

namespace {

// Counts the allocations made while it lives.
class CCountAllocations
{
public:
    CCountAllocations() : m_before(allocations.load()) { counting = true; }
    ~CCountAllocations() { counting = false; }
    long Made() const { return allocations.load() - m_before; }

private:
    long m_before;
};

struct TMethodCase
{
    const char* name;
    TCompressionMethod method;
    bool chunkyCMYK; // the pixel coders take four 8-bit components in one plane
};

const TMethodCase kMethods[] = {
    {"Unencoded", COMPRESSION_UNENCODED, false},
    {"RLE", COMPRESSION_RLE, false},
    {"TIFF", COMPRESSION_TIFF, false},
    {"Delta", COMPRESSION_DELTA, false},
    {"Adaptative", COMPRESSION_ADAPTATIVE, false},
    {"Bert", COMPRESSION_BERT, true},
    {"Taos", COMPRESSION_TAOS, true},
};

// Rows of graphics and of noise, each as wide as the block's row.
std::vector<std::vector<unsigned char>> Rows(size_t bytes)
{
    std::vector<std::vector<unsigned char>> rows;
    uint32_t seed = 12345;
    for (int r = 0; r < 16; ++r) {
        std::vector<unsigned char> row(bytes);
        for (size_t i = 0; i < bytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = r % 2 == 0 ? static_cast<unsigned char>((i / 37 + r) % 3 == 0 ? 0 : 0xFF)
                                : static_cast<unsigned char>(seed >> 24);
        }
        rows.push_back(row);
    }
    return rows;
}

class RowAllocation : public StartedJobTest
{
protected:
    void SetUp() override
    {
        StartedJobTest::SetUp();
        m_jobs.UseRealLanguage();
        m_host.m_countOnly = true;
        TRasterLang& lang = Model().rasterLangs.front();
        lang.rasterFormats.clear();
        lang.rasterFormatIds.clear();
        Model().standardPrintModes.front().printerResolution = 300;
    }
    // Configures the case's format as id 1 and returns the host's document.
    std::string UseMethod(const TMethodCase& c)
    {
        TRasterLang& lang = Model().rasterLangs.front();
        lang.rasterFormats.clear();
        lang.rasterFormatIds.clear();
        TRasterFormat format;
        if (c.chunkyCMYK) {
            for (const char letter : {'C', 'M', 'Y', 'K'}) {
                format.planes.push_back(TRasterPlane{letter, 8, 0, 300, 300});
            }
            format.multiPlane = 0;
        } else {
            format = testsupport::GrayFormat();
        }
        format.alignment = 1;
        format.compression.method = c.method;
        lang.rasterFormats.push_back(format);
        lang.rasterFormatIds.push_back(1);
        return c.chunkyCMYK ? "<RasterFormat alignment=\"1\"><Plane order=\"0\" hres=\"300\" "
                              "vres=\"300\" layout=\"CCCCCCCCMMMMMMMMYYYYYYYYKKKKKKKK\"/>"
                              "</RasterFormat>"
                            : testsupport::GrayFormatXml();
    }
};

TEST_F(RowAllocation, RowsOfEveryLosslessMethodAllocateNothing)
{
    testsupport::CScopedThreshold quiet("vantorix_logger", 7);
    const uint32_t width = 1001;
    for (const TMethodCase& c : kMethods) {
        SCOPED_TRACE(c.name);
        const std::string format = UseMethod(c);
        m_jobs.m_cadence = 4096; // many hand-overs to the host
        CRasterJob& job = StartPage();
        const uint64_t before = m_host.m_byteCount;
        for (int block = 0; block < 2; ++block) {
            {
                // The counter sees the block's own buffers being made.
                CCountAllocations count;
                ASSERT_EQ(0, job.RasterStart(format.c_str(), nullptr, 0, 0, width, 40, width, 40));
                EXPECT_GT(count.Made(), 0);
            }
            const std::vector<std::vector<unsigned char>> rows = Rows(job.m_rowLayout.rowBytes);
            {
                CCountAllocations count;
                // The last rows go beyond the block's height and are dropped.
                for (int r = 0; r < 48; ++r) {
                    ASSERT_EQ(0, job.RasterRow(rows[r % rows.size()].data()));
                }
                EXPECT_EQ(0, count.Made());
            }
            ASSERT_EQ(0, job.RasterEnd());
        }
        ASSERT_EQ(0, job.PageEnd());
        ASSERT_EQ(0, job.JobEnd());
        EXPECT_GT(m_host.m_byteCount, before + 4096);
        m_job.reset();
    }
}

// The export adds its log lines, which a logger that is off does not format.
TEST_F(RowAllocation, TheRowExportAllocatesNothing)
{
    testsupport::CScopedThreshold quiet("vantorix_logger", 7);
    const std::string format = UseMethod(kMethods[1]);
    void* hJob = nullptr;
    ASSERT_EQ(0, VANTRIX_JobStart(&hJob, m_jobs.JobInfo(Model().Name).c_str()));
    ASSERT_EQ(0, VANTRIX_PageStart(hJob, testsupport::PageInfo()));
    ASSERT_EQ(0, VANTRIX_RasterStart(hJob, format.c_str(), nullptr, 0, 0, 300, 20, 300, 20));
    const std::vector<std::vector<unsigned char>> rows = Rows(300);
    {
        CCountAllocations count;
        for (int r = 0; r < 20; ++r) {
            ASSERT_EQ(0, VANTRIX_RasterRow(hJob, rows[r % rows.size()].data()));
        }
        EXPECT_EQ(0, count.Made());
    }
    ASSERT_EQ(0, VANTRIX_RasterEnd(hJob));
    ASSERT_EQ(0, VANTRIX_PageEnd(hJob));
    ASSERT_EQ(0, VANTRIX_JobEnd(hJob));
}

} // namespace
