/*
 * Pins the values a newly constructed settings record holds, which of them Reset and Clear
 * restore, and that a page record's counters return to zero.
 */
#include "job/JobSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(JobSettings, ConstructedRecordHoldsTheUnsetValues)
{
    TJobSettings s;
    EXPECT_EQ(s.jobName, "Untitled");
    EXPECT_EQ(s.marginType, 2);
    EXPECT_EQ(s.marginLayoutMethod, 0);
    EXPECT_EQ(s.copies, 0u);
    EXPECT_TRUE(s.commentLines.empty());
    // These fields mark unset with -1, whereas copies starts at 0 and marginType at 2.
    for (int32_t v : {s.mediaMisMatchAction, s.mediaDestination, s.foldingMethodType,
                      s.dualSidePrinting, s.collateScope, s.printingOrder,
                      s.mediaManagementInfo.dnx, s.cropMarks, s.compressionControl}) {
        EXPECT_EQ(v, -1);
    }
    EXPECT_EQ(s.pPrinterModel, nullptr);
    EXPECT_EQ(s.pPrintMode, nullptr);
}

// Reset turns cropMarks from 1 back to -1 but leaves collateScope at 1 and inputTension at "350",
// so a reused record carries those two over.
TEST(JobSettings, ResetKeepsConstructionOnlyValuesAndClearEmptiesComments)
{
    TJobSettings s;
    s.collateScope = 1;
    s.mediaManagementInfo.inputTension = "350";
    s.cropMarks = 1;
    s.copies = 3;
    s.jobName = "J";
    s.accountingInfo.JobUUID = "u";
    s.commentLines.push_back("c");
    s.Reset();
    EXPECT_EQ(s.collateScope, 1);
    EXPECT_EQ(s.mediaManagementInfo.inputTension, "350");
    EXPECT_EQ(s.cropMarks, -1);
    EXPECT_EQ(s.copies, 0u);
    EXPECT_EQ(s.accountingInfo.JobUUID, "");

    // Added again so that Clear has a line to remove, whether or not Reset dropped the first.
    s.commentLines.push_back("d");
    s.jobName = "K";
    s.Clear();
    EXPECT_TRUE(s.commentLines.empty());
    EXPECT_EQ(s.jobName, "Untitled");
}

TEST(JobSettings, PageRecordCountersReset)
{
    TRasterJobData d;
    EXPECT_EQ(d.pRasterFormat, nullptr);
    d.blockCount = 4;
    d.currentY = 100;
    d.pageResolution = 300;
    d.ResetCountersOnly();
    EXPECT_EQ(d.blockCount, 0u);
    EXPECT_EQ(d.currentY, 0u);
    EXPECT_EQ(d.pageResolution, 0u);
}

} // namespace
