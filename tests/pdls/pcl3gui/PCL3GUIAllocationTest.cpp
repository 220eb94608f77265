// The PCL3GUI context when memory runs out: the work row of a widened chunky
// block and the blank row of a short block. This program replaces the
// allocation functions.
#include "tests/pdls/PdlsTestSupport.h"

#include "pdls/pcl3gui/PCL3GUIContext.h"
#include "tests/support/AllocationFailures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReplaceAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace pdlstest;

bool testsupport::ShouldFailAllocation(std::size_t size)
{
    return testsupport::FailsFromSize(size);
}

namespace {

const std::string kOpen = kEsc + "*r1A" + kEsc + "*b";
const std::string kClose = "0Y" + kEsc + "*rC";

class CRecordingContext : public CPCL3GUIContext
{
public:
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind) override
    {
        m_out.append(reinterpret_cast<const char*>(data), length);
        return true;
    }
    std::string Take()
    {
        std::string out;
        out.swap(m_out);
        return out;
    }

    std::string m_out;
};

// A 300 dpi page wide enough for rows of 120000 bytes.
class PCL3GUIContextMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPCL3GUIContext::_TPCL3GUIContextConfig config;
        config.resolution = 300;
        config.pageWidth = config.printableWidth = 50000;
        m_context.Reconfigure(config);
    }
    void TearDown() override { testsupport::failAllocationsFrom = 0; }

    CRecordingContext m_context;
};

// 40000 RGB pixels, 120000 bytes a row.
TRasterInfo WideRGBBlock(uint32_t offX, uint32_t offY)
{
    return Block(Chunky("RGB", COMPRESSION_UNENCODED), 40000, 2, offX, offY);
}

TEST_F(PCL3GUIContextMemory, AWidenedChunkyBlockWithoutItsWorkRowSendsNothing)
{
    testsupport::failAllocationsFrom = 100000;
    EXPECT_FALSE(m_context.StartRaster(WideRGBBlock(8, 3)));
    testsupport::failAllocationsFrom = 0;
    EXPECT_EQ(m_context.Take(), "");
    // Nothing was opened: rows and the block's end send nothing, and the
    // page's next block is still its first, moved to its offset.
    const std::string row(120000, '\0');
    m_context.SendRasterRow(reinterpret_cast<const unsigned char*>(row.data()), 0);
    EXPECT_TRUE(m_context.EndRaster(true));
    EXPECT_EQ(m_context.Take(), "");
    ASSERT_TRUE(m_context.StartRaster(WideRGBBlock(8, 3)));
    const std::string start = m_context.Take();
    EXPECT_EQ(start.substr(0, 13), kEsc + "&u300D" + kEsc + "*p+3Y");
    EXPECT_EQ(start.substr(start.size() - kOpen.size()), kOpen);
}

TEST_F(PCL3GUIContextMemory, ABlankRowThatCannotBeAllocatedIsLoggedAndTheBlockStillEnds)
{
    testsupport::CLogCapture capture;
    testsupport::CScopedThreshold verbose("vantorix_logger", ktlog::level_verbose);
    ASSERT_TRUE(m_context.StartRaster(WideRGBBlock(0, 0)));
    m_context.Take();
    testsupport::failAllocationsFrom = 100000;
    EXPECT_TRUE(m_context.EndRaster(true));
    testsupport::failAllocationsFrom = 0;
    // No blank row, the block closed.
    EXPECT_EQ(m_context.Take(), kClose);
    bool logged = false;
    for (const testsupport::TCapturedLine& line : capture.Lines()) {
        if (line.m_text == "Unable to allocate memory for blank row") {
            logged = true;
            EXPECT_EQ(line.m_level, ktlog::level_error);
            EXPECT_EQ(line.m_function, "CPCL3GUIContext::SendBlankBlockRows");
        }
    }
    EXPECT_TRUE(logged);
    EXPECT_TRUE(capture.Contains("Raster block incomplete. Trying to fill 2 rows with blanks"));
    // Nothing is left open.
    EXPECT_TRUE(m_context.EndRaster(true));
    EXPECT_EQ(m_context.Take(), "");
}

} // namespace
