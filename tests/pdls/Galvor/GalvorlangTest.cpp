/*
 * Drives the press language by hand through StartJob, StartPage, StartRaster, rows, EndRaster,
 * EndPage and EndJob, and compares the bytes that reach a recording host with streams built from
 * the reference job. The fixture wires host, sink, model and language together, and most of its
 * tests measure the output before and after a step to see what that step wrote. The ticket tests
 * need no stream: they call the static BuildJobTicket with a page record and inspect the text.
 * Time stamps and user names differ between runs and machines, so they are masked or computed when
 * the test runs.
 */
#include "pdls/Galvor/Galvorlang.h"

#include "pdls/DataDump.h"
#include "pdls/Galvor/GalvorUserName.h"
#include "pdls/PDLTestHelper.h"
#include "platform/TimeStamp.h"
#include "tests/pdls/Galvor/GalvorReferenceJob.h"
#include "tests/support/HostStream.h"
#include "tests/support/LogCapture.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace galvortest;
using TPageRecord = CGalvorlang::_TGalvorRasterLangConfig;

// The ticket holds the user name in escaped form, so expected tickets and sizes must use that form
// too, whatever account runs the tests.
std::string EscapedUserName()
{
    return CPrinterModel::EscapeXmlString(GetCachedUserName());
}

// A language on a real callback sink of the given cadence.
class GalvorlangTest : public ::testing::Test
{
protected:
    // Can be called again in a test to replace the sink and language that SetUp made; both sinks
    // feed the same host. An ASSERT here only leaves this helper, not the calling test.
    void Open(uint32_t cadence)
    {
        m_dump.reset(new CCallbackDataDump(&testsupport::CHostStream::Callback, &m_host, cadence));
        ASSERT_TRUE(m_dump->Open());
        m_lang.reset(new CGalvorlang(m_dump.get(), &m_model));
    }
    void SetUp() override { Open(0); }

    // Everything written so far (unbuffered sink) or handed over.
    std::string Out() const { return m_host.Bytes(); }

    void SendPatternRows(unsigned planes, uint32_t first, uint32_t count)
    {
        for (uint32_t r = first; r < first + count; ++r) {
            // Six bytes hold the 44 pixels of a plane row: 44 / 8 = 5.5, rounded up. The second
            // argument is the number of planes, not bytes. The row is a temporary that dies after
            // the call, so the language cannot keep its pointer.
            m_lang->SendRasterRow(PatternRow(planes, 6, r).data(), planes);
        }
    }

    // Members are destroyed in reverse order, so the language goes before the sink and model it
    // points to, and the sink before its host. Keep this order when adding members.
    testsupport::CHostStream m_host;
    CPrinterModel m_model;
    std::unique_ptr<CCallbackDataDump> m_dump;
    std::unique_ptr<CGalvorlang> m_lang;
    TReferenceJob m_job;
};

TEST_F(GalvorlangTest, ReferenceJobGivesTheExpectedStream)
{
    // A cadence of 1000 makes the sink hand over blocks of 1000 bytes, which the chunk checks
    // below rely on.
    Open(1000);
    ASSERT_TRUE(m_lang->StartJob("T1"));
    ASSERT_TRUE(m_lang->StartPage(m_job.Record()));
    ASSERT_TRUE(m_lang->StartRaster(Block(4, 44, 40)));
    EXPECT_FALSE(m_lang->IsCancelled());
    SendPatternRows(4, 0, 40);
    EXPECT_FALSE(m_lang->IsCancelled());
    EXPECT_TRUE(m_lang->EndRaster(true));
    EXPECT_TRUE(m_lang->EndPage());
    EXPECT_TRUE(m_lang->EndJob());
    EXPECT_FALSE(m_lang->IsCancelled());
    EXPECT_TRUE(m_dump->Close());

    // Each plane takes an 8-byte header plus 8 bytes a row: 4 x (8 + 32 x 8) = 1056 for the first
    // band and 4 x (8 + 8 x 8) = 288 for the second.
    ASSERT_EQ(ReferenceBands().size(), 1344u);
    const std::string user = EscapedUserName();
    const std::string expected = ReferenceStream(user, "STAMP");

    const std::string all = Out();
    // Without the user name: 84 bytes of markers, 70 of comment lines, 1344 of bands, and 1211 for
    // the ticket with its 14-digit stamp. The size is taken before masking, which shortens the
    // stamp.
    EXPECT_EQ(all.size(), 2709u + user.size());
    EXPECT_EQ(MaskTimeStamp(all), expected);
    const std::vector<std::string> chunks = m_host.Chunks();
    ASSERT_GE(chunks.size(), 2u);
    // All chunks but the last must be exactly full; the last one carries the rest that Close
    // flushes.
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].size(), 1000u);
    }
    EXPECT_LE(chunks.back().size(), 1000u);
    EXPECT_TRUE(m_host.Ended());
    EXPECT_EQ(m_host.m_endCalls, 1);
}

// The refusal comes after the ticket is written: the stream still gets a ticket and an empty but
// closed image, so its start and end markers stay paired.
TEST_F(GalvorlangTest, ThreePlaneBlockIsRefusedWithAClosedImage)
{
    ASSERT_TRUE(m_lang->StartJob("T1"));
    ASSERT_TRUE(m_lang->StartPage(m_job.Record()));
    const std::size_t before = Out().size();
    EXPECT_FALSE(m_lang->StartRaster(Block(3, 44, 40)));
    // Rows and the block's end that might still come add nothing.
    m_lang->SendRasterRow(PatternRow(3, 6, 0).data(), 3);
    m_lang->EndRaster(true);
    m_lang->EndPage();
    m_lang->EndJob();

    const std::string tail = MaskTimeStamp(Out().substr(before));
    ASSERT_EQ(tail.compare(0, kTicketStart.size(), kTicketStart), 0);
    const std::string ticket =
        tail.substr(kTicketStart.size(), tail.find(kTicketEnd) - kTicketStart.size());
    // There is no plane order for three planes, so Plane stays empty while the count is still
    // reported.
    EXPECT_NE(ticket.find("\t\t<Plane></Plane>\n\t\t<NumberOfPlanes>3</NumberOfPlanes>\n"),
              std::string::npos);
    EXPECT_EQ(tail.substr(kTicketStart.size() + ticket.size()),
              kTicketEnd + kImageStart + kImageEnd + kJobEnd);
}

TEST_F(GalvorlangTest, SecondPageHasNoCommentsAndItsOwnTicket)
{
    ASSERT_TRUE(m_lang->StartJob("T1"));
    const std::string bands = PatternBands(4, 0, 32) + PatternBands(4, 32, 8);
    const std::string page = kTicketStart + ReferenceTicket(EscapedUserName(), "STAMP") +
                             kTicketEnd + kImageStart + bands + kImageEnd;
    // Both pages send the same record with its comment list, yet the comment lines may appear only
    // once, ahead of the first ticket.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(m_lang->StartPage(m_job.Record()));
        ASSERT_TRUE(m_lang->StartRaster(Block(4, 44, 40)));
        SendPatternRows(4, 0, 40);
        m_lang->EndRaster(true);
        m_lang->EndPage();
    }
    m_lang->EndJob();
    EXPECT_EQ(MaskTimeStamp(Out()), kJobStart + Comment("C1") +
                                        Comment("Halftone Job ->  360dpi-1BPP_XPM1") +
                                        Comment("T1") + page + page + kJobEnd);
}

TEST_F(GalvorlangTest, ShortBlockEndsWithItsQueuedRowsBeforeTheImageEnd)
{
    ASSERT_TRUE(m_lang->StartJob("T1"));
    ASSERT_TRUE(m_lang->StartPage(m_job.Record()));
    ASSERT_TRUE(m_lang->StartRaster(Block(4, 44, 40)));
    SendPatternRows(4, 0, 35);
    // Taken after 35 rows, when the full band of 32 is already out and rows 32 to 34 are still
    // queued.
    const std::size_t before = Out().size();
    m_lang->EndRaster(true);
    EXPECT_EQ(Out().substr(before), PatternBands(4, 32, 3) + kImageEnd);
    // The header of the short band: 3 rows, plane code 1, first row 0x20 = 32 with its low byte
    // first.
    EXPECT_EQ(Out().substr(before, 8), Bytes({0x03, 0x01, 0, 0, 0x20, 0, 0, 0}));
}

TEST_F(GalvorlangTest, BlockOfOpenHeightEndsWithItsQueuedRows)
{
    ASSERT_TRUE(m_lang->StartJob("T1"));
    TPageRecord record = m_job.Record();
    record.pageHeight = 0;
    ASSERT_TRUE(m_lang->StartPage(record));
    // With height 0 the language cannot tell which row is the last, so after 40 rows only the full
    // band of 32 is out and the other 8 wait for EndRaster.
    ASSERT_TRUE(m_lang->StartRaster(Block(4, 44, 0)));
    const std::size_t start = Out().size();
    SendPatternRows(4, 0, 40);
    EXPECT_EQ(Out().substr(start), PatternBands(4, 0, 32));
    m_lang->EndRaster(true);
    EXPECT_EQ(Out().substr(start), PatternBands(4, 0, 32) + PatternBands(4, 32, 8) + kImageEnd);
}

TEST_F(GalvorlangTest, RowSizeCheckUsesThePageInDotsOfTheTicket)
{
    testsupport::CLogCapture capture;
    // The threshold lets the message through to the capture. The second half of the test shows
    // that it can be captured, which gives the earlier check for its absence its meaning.
    testsupport::CScopedThreshold threshold("vantorix_logger", ktlog::level_info);
    const std::string mismatch =
        "PageWidth and RasterRowWidth/PageHeight and RasterRowHeight are not same";
    ASSERT_TRUE(m_lang->StartJob("T1"));

    // Normal margins: the record holds 1173 x 1067 in 1/9600 inch, which is
    // 44 x 40 dots at 360 dpi, the block's size.
    TPageRecord record = m_job.Record();
    // Margin type 2 without the Crop method makes the record's page size count as 1/9600 inch.
    // Comparing 1173 directly with the block's 44 dots would log a false mismatch.
    record.marginType = 2;
    record.marginLayoutCommand[1] = -1;
    record.pageWidth = 1173;
    record.pageHeight = 1067;
    ASSERT_TRUE(m_lang->StartPage(record));
    ASSERT_TRUE(m_lang->StartRaster(Block(4, 44, 40)));
    SendPatternRows(4, 0, 40);
    m_lang->EndRaster(true);
    EXPECT_FALSE(capture.Contains(mismatch));

    // A block of another width is logged.
    ASSERT_TRUE(m_lang->StartRaster(Block(4, 43, 40)));
    m_lang->SendRasterRow(PatternRow(4, 6, 0).data(), 4);
    EXPECT_TRUE(capture.Contains(mismatch));
}

TEST_F(GalvorlangTest, FivePlanesOfFortyPixels)
{
    ASSERT_TRUE(m_lang->StartJob("T1"));
    ASSERT_TRUE(m_lang->StartPage(m_job.Record()));
    ASSERT_TRUE(m_lang->StartRaster(Block(5, 40, 1)));
    const std::size_t start = Out().size();
    std::vector<unsigned char> row;
    for (unsigned p = 0; p < 5; ++p) {
        row.insert(row.end(), 5, static_cast<unsigned char>(0xA0 + p));
    }
    m_lang->SendRasterRow(row.data(), 5);
    m_lang->EndRaster(true);
    // The fifth plane, W, has code 7 and not 5, so codes cannot be derived from the plane's index
    // alone.
    const unsigned codes[] = {1, 2, 3, 4, 7};
    std::string expected;
    for (unsigned p = 0; p < 5; ++p) {
        const unsigned v = 0xA0 + p;
        // 40 pixels are 5 bytes, padded to 8. The padding goes in front of the leftover byte
        // within the last group of four: v v v v, then 00 00 00 v. The last byte is full here, so
        // no bits are masked off as they are at 44 pixels.
        expected += Bytes({1, codes[p], 0, 0, 0, 0, 0, 0, v, v, v, v, 0, 0, 0, v});
    }
    EXPECT_EQ(Out().substr(start), expected + kImageEnd);
}

TEST_F(GalvorlangTest, ImageEndOnlyForAnOpenImage)
{
    ASSERT_TRUE(m_lang->StartJob("T1"));
    ASSERT_TRUE(m_lang->StartPage(m_job.Record()));
    std::size_t before = Out().size();
    // A page end with no block open, a row outside a block: nothing.
    EXPECT_TRUE(m_lang->EndRaster(true));
    m_lang->SendRasterRow(PatternRow(4, 6, 0).data(), 4);
    EXPECT_EQ(Out().size(), before);

    ASSERT_TRUE(m_lang->StartRaster(Block(4, 44, 1)));
    SendPatternRows(4, 0, 1);
    // EndRaster closes the open image with either argument; the call after it finds none open,
    // succeeds and writes nothing.
    EXPECT_TRUE(m_lang->EndRaster(false));
    before = Out().size();
    EXPECT_TRUE(m_lang->EndRaster(true));
    EXPECT_EQ(Out().size(), before);
    EXPECT_EQ(Out().substr(before - kImageEnd.size()), kImageEnd);
}

// None of the calls between StartJob and EndJob may write, and AbortJob does not stop EndJob from
// sending the end marker. No comment lines appear, since those come with a page start.
TEST_F(GalvorlangTest, CommandsAndEndsWithoutAPage)
{
    ASSERT_TRUE(m_lang->StartJob("T1"));
    EXPECT_TRUE(m_lang->EndPage());
    m_lang->AbortJob();
    EXPECT_FALSE(m_lang->EmbedPrintPreview(reinterpret_cast<const unsigned char*>("x"), 1));
    // EndJob reached through either context runs the language's.
    CGalvorContext& raster = *m_lang;
    EXPECT_TRUE(raster.EndJob());
    EXPECT_EQ(Out(), kJobStart + kJobEnd);
}

// The clock hook is a plain function pointer and cannot carry state, so the test's time lives in
// this global.
int64_t g_now = 0;

int64_t TestClock()
{
    return g_now;
}

// The clock as the language reads it for the ticket: local time, 14 digits.
std::string StampOf(int64_t time)
{
    std::tm local;
    EXPECT_TRUE(platform::GetLocalTime(time, local));
    char text[platform::kTimeStampSize];
    EXPECT_EQ(platform::FormatLocalTimeStamp(text, sizeof text, local), 14u);
    return text;
}

TEST_F(GalvorlangTest, EveryTicketHasTheTimeOfItsBlock)
{
    // Restores the default clock even when an ASSERT leaves the test early; otherwise later tests
    // would run on the frozen time.
    struct TClockGuard
    {
        TClockGuard() { CPDLTestHelper::SetPDLClock(&TestClock); }
        ~TClockGuard() { CPDLTestHelper::SetPDLClock(nullptr); }
    } clock;
    g_now = 1767225600; // 2026-01-01 00:00:00 UTC
    ASSERT_TRUE(m_lang->StartJob("T1"));
    ASSERT_TRUE(m_lang->StartPage(m_job.Record()));
    std::string stamps[2];
    for (int i = 0; i < 2; ++i) {
        // Steps of 3661 and 3662 seconds lead to 01:01:01 and 02:02:03 UTC, so the two stamps
        // cannot be equal.
        g_now += 3661 + i;
        stamps[i] = StampOf(g_now);
        const std::size_t before = Out().size();
        ASSERT_TRUE(m_lang->StartRaster(Block(4, 44, 40)));
        // Only the output since this block's start is searched, because ElementText returns the
        // first match and would otherwise find the first block's ticket again.
        EXPECT_EQ(ElementText(Out().substr(before), "TimeStamp"), stamps[i]);
        m_lang->EndRaster(false);
    }
    EXPECT_NE(stamps[0], stamps[1]);
}

TEST_F(GalvorlangTest, RefusalByTheHostIsReported)
{
    // The host takes the job start and refuses what the page start writes. StartPage itself still
    // returns true; the refusal shows only through IsCancelled.
    m_host.m_refuseFrom = 1;
    ASSERT_TRUE(m_lang->StartJob("T1"));
    EXPECT_FALSE(m_lang->IsCancelled());
    ASSERT_TRUE(m_lang->StartPage(m_job.Record()));
    EXPECT_TRUE(m_lang->IsCancelled());
}

TEST_F(GalvorlangTest, StartPageRefusesTheRecordOfAnotherLanguage)
{
    ASSERT_TRUE(m_lang->StartJob("T1"));
    // A plain base record lacks this language's fields. It is turned down before anything is
    // written, even the job-name comment.
    IRasterLang::_IRasterLangConfig other;
    EXPECT_FALSE(m_lang->StartPage(other));
    EXPECT_EQ(Out(), kJobStart);
}

TEST_F(GalvorlangTest, KeepsItsOwnCopiesOfTheJobsTexts)
{
    ASSERT_TRUE(m_lang->StartJob("T1"));
    {
        TReferenceJob job;
        // The literal is split because "\x01c" would be read as one hex escape. Bytes below 0x20
        // become '-' in comment lines; 0x7F and the UTF-8 bytes pass unchanged.
        job.comments = {std::string("a\rb\x01"
                                    "c\x1F"),
                        std::string("\xC3\xA9t\x7F")};
        ASSERT_TRUE(m_lang->StartPage(job.Record()));
        // The job's records change (or die) after the page start.
        job.accounting = TAccountingInfo{"X", "X", "X", "X", "X", "X"};
        job.ink = TInkSettings{"X", "X"};
    }
    EXPECT_EQ(Out(), kJobStart + Comment("a-b-c-") + Comment("\xC3\xA9t\x7F") + Comment("T1"));
    const std::size_t before = Out().size();
    // The ticket is built only now, after the job that owned the accounting and ink records is
    // gone, so its values must come from copies made at the page start.
    ASSERT_TRUE(m_lang->StartRaster(Block(4, 44, 40)));
    const std::string ticket = Out().substr(before);
    EXPECT_EQ(ElementText(ticket, "AccountableUserName"), "alice");
    EXPECT_EQ(ElementText(ticket, "InkSet"), "CMYK");
    EXPECT_EQ(ElementText(ticket, "WhiteInk"), "None");
}

TEST_F(GalvorlangTest, CommentsOnlyWithTheirListAndTheJobNameAlways)
{
    ASSERT_TRUE(m_lang->StartJob("Job\n1"));
    TPageRecord record = m_job.Record();
    // Without a list only the job's name is sent, with its line feed replaced so that it cannot
    // break the comment line.
    record.comments = nullptr;
    ASSERT_TRUE(m_lang->StartPage(record));
    EXPECT_EQ(Out(), kJobStart + Comment("Job-1"));
}

TEST_F(GalvorlangTest, OverlongTicketIsRefusedBeforeAnyOfItIsWritten)
{
    testsupport::CLogCapture capture;
    testsupport::CScopedThreshold threshold("vantorix_logger", ktlog::level_info);
    ASSERT_TRUE(m_lang->StartJob("T1"));

    // Pad UserDefined so that the ticket has 2047 characters, then one more.
    TReferenceJob job;
    job.accounting.UserDefined.clear();
    const std::size_t base =
        CGalvorlang::BuildJobTicket(job.Record(), "T1", 4, GetCachedUserName(), "00000000000000")
            .size();
    // Keeps the unsigned 2047 - base from wrapping round to a huge padding length.
    ASSERT_LT(base, 2047u);
    job.accounting.UserDefined.assign(2047 - base, 'u');
    ASSERT_TRUE(m_lang->StartPage(job.Record()));
    std::size_t before = Out().size();
    ASSERT_TRUE(m_lang->StartRaster(Block(4, 44, 40)));
    EXPECT_EQ(Out().size() - before,
              kTicketStart.size() + 2047 + kTicketEnd.size() + kImageStart.size());
    m_lang->EndRaster(true);

    job.accounting.UserDefined += 'u';
    // A new page start is needed to pass on the longer text, since the language works with its own
    // copy.
    ASSERT_TRUE(m_lang->StartPage(job.Record()));
    before = Out().size();
    EXPECT_FALSE(m_lang->StartRaster(Block(4, 44, 40)));
    SendPatternRows(4, 0, 40);
    m_lang->EndRaster(true);
    // Not even the ticket's start marker may be out, and the rows and block end that follow add
    // nothing.
    EXPECT_EQ(Out().size(), before);
    bool logged = false;
    for (const testsupport::TCapturedLine& line : capture.Lines()) {
        if (line.m_function == "CGalvorlang::StartRaster" && line.m_level == ktlog::level_error &&
            line.m_text.find("2048") != std::string::npos) {
            logged = true;
        }
    }
    EXPECT_TRUE(logged);
}

// --- The ticket text -------------------------------------------------------

struct TGeometryCase
{
    const char* name;
    uint32_t dpi;
    uint32_t marginType;
    int32_t borderlessMethod;
    uint32_t pageWidth;
    uint32_t pageHeight;
    int32_t marginLeft;
    const char* widthInPixels;
    const char* width;
    const char* lengthInPixels;
    const char* length;
    const char* left;
    const char* marginLine;
};

TEST(GalvorTicket, PageSizeAndMarginsInDots)
{
    // Sizes become (size x dpi + 4800) / 9600 dots, and the width is then raised to a multiple of
    // 32: A4 gives 2480, then 2496, and 2496 x 25.4 / 300 = 211.328 mm is printed as 211.30.
    // Margins round by magnitude: 1890 x 360 / 9600 = 70.875 gives 71, and -1890 gives -71. The
    // largest page needs unsigned 64-bit arithmetic, as its product exceeds the signed range.
    const TGeometryCase cases[] = {
        {"A4 in 1/9600 inch", 300, 2, -1, 79360, 112256, 0, "2496", "211.30", "3508", "297.00", "0",
         "<Margin marginsType=\"Normal\" units=\"300dpi\">"},
        {"left margin", 360, 2, -1, 1173, 1067, 1890, "64", "4.50", "40", "2.80", "71",
         "<Margin marginsType=\"Normal\" units=\"360dpi\">"},
        {"negative margin", 360, 2, -1, 1173, 1067, -1890, "64", "4.50", "40", "2.80", "-71",
         "<Margin marginsType=\"Normal\" units=\"360dpi\">"},
        {"user-defined margins", 360, 4, -1, 1173, 1067, 1890, "64", "4.50", "40", "2.80", "71",
         "<Margin marginsType=\"UserDefined\" units=\"360dpi\">"},
        {"borderless, cut to size: dots", 360, 0, 1, 44, 40, 0, "64", "4.50", "40", "2.80", "0",
         "<Margin marginsType=\"Normal\" units=\"360dpi\">"},
        {"borderless, fitted: 1/9600 inch", 360, 0, 0, 1173, 1067, 0, "64", "4.50", "40", "2.80",
         "0", "<Margin marginsType=\"Normal\" units=\"360dpi\">"},
        {"cropped, with margins: 1/9600 inch", 360, 2, 1, 1173, 1067, 0, "64", "4.50", "40", "2.80",
         "0", "<Margin marginsType=\"Normal\" units=\"360dpi\">"},
        {"no resolution", 0, 2, -1, 79360, 112256, 1890, "0", "0.00", "0", "0.00", "0",
         "<Margin marginsType=\"Normal\" units=\"0dpi\">"},
        {"largest page", 4294967295u, 2, -1, 4294967295u, 4294967295u, 2147483647,
         "1921535840116640", "11363768.00", "1921535840116627", "11363768.00", "960767919834617",
         "<Margin marginsType=\"Normal\" units=\"4294967295dpi\">"},
    };
    for (const TGeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPageRecord page;
        // Only the horizontal resolution is set; the vertical one keeps its reset value of 300.
        // The length is still expected at the horizontal one: 1067 gives 40 dots at 360 dpi, but
        // would give 33 at 300.
        page.horizontalResolution = c.dpi;
        page.marginType = c.marginType;
        page.marginLayoutCommand[1] = c.borderlessMethod;
        page.pageWidth = c.pageWidth;
        page.pageHeight = c.pageHeight;
        page.marginLeft = c.marginLeft;
        const std::string ticket = CGalvorlang::BuildJobTicket(page, "J", 4, "u", "s");
        EXPECT_EQ(ElementText(ticket, "WidthInPixels"), c.widthInPixels);
        EXPECT_EQ(ElementText(ticket, "LengthInPixels"), c.lengthInPixels);
        // Width and Length carry a units attribute, so ElementText, which looks for the bare tag,
        // cannot find them.
        EXPECT_NE(ticket.find(std::string("<Width units=\"mm\">") + c.width + "</Width>"),
                  std::string::npos);
        EXPECT_NE(ticket.find(std::string("<Length units=\"mm\">") + c.length + "</Length>"),
                  std::string::npos);
        EXPECT_EQ(ElementText(ticket, "Left"), c.left);
        EXPECT_NE(ticket.find(std::string("\t\t") + c.marginLine + "\n"), std::string::npos);
    }
}

// Missing sub-records leave their elements in place but empty; a dropped element would show up as
// "(none)".
TEST(GalvorTicket, ResetRecordAndNoSubRecords)
{
    const std::string ticket = CGalvorlang::BuildJobTicket(TPageRecord(), "J", 5, "", "s");
    for (const char* name : {"JobUUID", "AccountableUserName", "AccountID", "Application",
                             "ApplicationVersion", "UserDefined", "UserName", "PrintMode", "InkSet",
                             "MediaKey", "MediaName", "Bpp", "WhiteInk"}) {
        EXPECT_EQ(ElementText(ticket, name), "") << name;
    }
    EXPECT_EQ(ElementText(ticket, "HorizontalResolution"), "300");
    EXPECT_EQ(ElementText(ticket, "VerticalResolution"), "300");
    EXPECT_EQ(ElementText(ticket, "Copies"), "0");
    EXPECT_EQ(ElementText(ticket, "Plane"), "KCMYW");
    EXPECT_EQ(ElementText(ticket, "NumberOfPlanes"), "5");
    EXPECT_EQ(ElementText(CGalvorlang::BuildJobTicket(TPageRecord(), "J", 6, "", "s"), "Plane"),
              "KCMYcm");
}

struct TEscapeCase
{
    const char* text;
    const char* escaped;
};

// Character references that are valid in XML and the five predefined entities stay as they are;
// any other '&' becomes "&amp;". Capital X is not XML syntax, 1114112 is one past 0x10FFFF, and 0,
// 0xD800 and 0xFFFE are not XML characters. In "&#12&amp" neither reference has its semicolon, so
// both ampersands are escaped. Quotes need no escaping in element text.
TEST(GalvorTicket, ValuesAreEscapedToWellFormedXml)
{
    const TEscapeCase cases[] = {
        {"plain text 1.0", "plain text 1.0"},
        {"", ""},
        {"a<b>c", "a&lt;b&gt;c"},
        {"\"quoted\" it's", "\"quoted\" it's"},
        {"A&B", "A&amp;B"},
        {"&amp;&lt;&gt;&quot;&apos;", "&amp;&lt;&gt;&quot;&apos;"},
        {"&#60;&#38;x", "&#60;&#38;x"},
        {"&#x3C;&#X3C;&#x10FFFF;&#1114112;", "&#x3C;&amp;#X3C;&#x10FFFF;&amp;#1114112;"},
        {"&#0;&#xD800;&#xFFFE;&#9;", "&amp;#0;&amp;#xD800;&amp;#xFFFE;&#9;"},
        {"&#;&#x;&#12&amp", "&amp;#;&amp;#x;&amp;#12&amp;amp"},
        {"&foo; &", "&amp;foo; &amp;"},
        {"&#99999999999999999999;", "&amp;#99999999999999999999;"},
    };
    for (const TEscapeCase& c : cases) {
        SCOPED_TRACE(c.text);
        TPageRecord page;
        TInkSettings ink{c.text, "CMYK"};
        page.inkSettings = &ink;
        page.bpp = c.text;
        const std::string ticket = CGalvorlang::BuildJobTicket(page, c.text, 4, "u", "s");
        EXPECT_EQ(ElementText(ticket, "JobName"), c.escaped);
        EXPECT_EQ(ElementText(ticket, "Bpp"), c.escaped);
        EXPECT_EQ(ElementText(ticket, "WhiteInk"), c.escaped);

        // The text comparison alone would not prove well-formedness, so the whole ticket also goes
        // through the XML parser.
        CXmlDocument document;
        CXmlElement* root = nullptr;
        EXPECT_TRUE(document.ParseBuffer(ticket.data(), static_cast<unsigned>(ticket.size()), &root,
                                         true, true));
    }
}

TEST(GalvorTicket, TitleWithCharacterReferencesStillParses)
{
    TPageRecord page;
    const std::string ticket = CGalvorlang::BuildJobTicket(page, "&#60;&#38;x", 4, "u", "s");
    CXmlDocument document;
    CXmlElement* root = nullptr;
    ASSERT_TRUE(document.ParseBuffer(ticket.data(), static_cast<unsigned>(ticket.size()), &root,
                                     true, true));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "PrintJobSetting");
    CXmlElement* accounting = root->FindChild("AccountingInfo");
    ASSERT_NE(accounting, nullptr);
    CXmlElement* jobName = accounting->FindChild("JobName");
    ASSERT_NE(jobName, nullptr);
    std::string text;
    jobName->GetText(text);
    // The parser decodes the references once. Had the ticket escaped their ampersands again, the
    // title would read back as "&#60;&#38;x".
    EXPECT_EQ(text, "<&x");
}

// Unlike the job's other texts, the user name is taken literally: an existing "&amp;" is escaped
// again to "&amp;amp;", and both kinds of quotes are replaced too.
TEST(GalvorTicket, UserNameIsEscapedWhole)
{
    TPageRecord page;
    const std::string ticket = CGalvorlang::BuildJobTicket(page, "J", 4, "o'b\"<&amp;>", "s");
    EXPECT_EQ(ElementText(ticket, "UserName"), "o&apos;b&quot;&lt;&amp;amp;&gt;");
}

} // namespace
