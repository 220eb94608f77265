// Whole jobs of the PCL3GUI Tessar language driven through the raster job, with
// real page-info and raster-format documents: the smallest job byte for byte,
// and its variants equal to the same job driven on the language by hand.
#include "StartedJobFixture.h"

#include "tests/support/SmallestTessarJob.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

using namespace smallestjob;

class TessarRasterJobTest : public StartedJobTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, so that the settings below come on top of whatever it
        // prepares.
        StartedJobTest::SetUp();
        m_jobs.UseRealLanguage();
        m_jobs.m_jobName = "T1";
        Model().standardPrintModes.front().printerResolution = 300;
        TRasterLang& lang = Model().rasterLangs.front();
        lang.rasterFormats.push_back(PlanarKCMY());
        // The format and its id are added together, so both lists grow by one entry.
        lang.rasterFormatIds.push_back(5);
    }

    std::string Run(const TShape& shape)
    {
        // The model outlives a run, so the switches of an earlier shape have to go before this
        // shape's are set; otherwise they would add up from one variant to the next.
        Model().rasterLangs.front().switches.clear();
        for (const char* name : shape.switches) {
            Model().rasterLangs.front().switches[name] = true;
        }
        m_jobs.m_cadence = shape.cadence;
        // A new stream holds the bytes of this run alone, and stays in place afterwards so the
        // caller can look at its chunks.
        m_host = testsupport::CHostStream();
        CRasterJob& job = Start();
        for (unsigned page = 0; page < shape.pages; ++page) {
            EXPECT_EQ(0, job.PageStart(kPageInfoXml));
            for (unsigned block = 0; block < shape.blocks; ++block) {
                EXPECT_EQ(0, job.RasterStart(kRasterFormatXml, nullptr, 0, 0, 16, shape.srcY, 16,
                                             shape.srcY));
                EXPECT_EQ(0, job.RasterRow(kRow1));
                EXPECT_EQ(0, job.RasterRow(kRow2));
                EXPECT_EQ(0, job.RasterEnd());
            }
            EXPECT_EQ(0, job.PageEnd());
        }
        EXPECT_EQ(0, job.JobEnd());
        EXPECT_EQ(1, m_host.m_endCalls);
        // Dropped once its end has been checked, so that the next Run in the same test starts
        // without it.
        m_job.reset();
        return m_host.Bytes();
    }
};

TEST_F(TessarRasterJobTest, TheSmallestJobByteForByte)
{
    const std::string stream = Run(TShape());
    EXPECT_EQ(kBytes, stream.size());
    EXPECT_EQ(kCrc32, crc32(0, reinterpret_cast<const Bytef*>(stream.data()), uInt(stream.size())));
    EXPECT_EQ((std::vector<std::string>{stream}), m_host.Chunks());

    TShape cadenced;
    cadenced.cadence = 100;
    // The cadence changes how the stream is split and not its bytes: what came as one chunk above
    // arrives in four here.
    EXPECT_EQ(stream, Run(cadenced));
    EXPECT_EQ(4u, m_host.Chunks().size());
}

TEST_F(TessarRasterJobTest, VariantsEqualTheJobDrivenByHand)
{
    for (const TShape& shape : Variants()) {
        SCOPED_TRACE(shape.name);
        const std::string stream = Run(shape);
        // Run clears the switches at its start and not at its end, so the model still has this
        // shape's switches here. Driving the job by hand before Run would use those of the shape
        // before.
        EXPECT_EQ(ByHand(shape, Model()), stream);
    }
}

} // namespace
