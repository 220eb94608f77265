// The PCL3GUI Brisel language on a real sink whose host callback records every
// call: whole jobs byte for byte, the page record's fields one at a time, the
// abort, and the mended behaviours of the shared PCL3GUI context seen through
// this language.
#include "tests/pdls/PdlsTestSupport.h"
#include "tests/pdls/pcl3gui/PCL3GUILangView.h"

#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"
#include "pdls/PDLTestHelper.h"
#include "pdls/pcl3gui/PCL3GUIBriselLang.h"
#include "tests/support/HostStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <ctime>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

using namespace pdlstest;

namespace {

using testsupport::CHostStream;
using TRecord = CPCL3GUIBriselLang::_TPCL3GUIBriselRasterLangConfig;

// Runs zlib's CRC-32 from its start value 0 over the bytes, embedded zeros included, so a job can
// be pinned by length and checksum independently of the pieces in TStream.
uint32_t Crc(const std::string& bytes)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// The record as the raster job fills it for an A4 page at 300 dpi on a model
// without switches, dry time or ink volume: normal margins, the media source's
// PCL value -1234, print quality 0.
TRecord JobRecord()
{
    // Fields not set here keep their reset values. Duplex 0 and paper source 1 replace the reset
    // -1, and these two are what put `&l0S` in the header and `&l-2H` in the page set-up.
    TRecord record;
    record.renderMode = 0;
    record.pclDuplex = 0;
    record.pclPaperSource = 1;
    return record;
}

// Sixteen pixels at one bit each make 2 bytes a plane, so a row is 8 bytes over four planes.
// `srcY` is the row count and `offX` the horizontal offset; RunJob relies on the default of two
// rows.
TRasterInfo SmallestBlock(uint32_t srcY = 2, uint32_t offX = 0)
{
    return Block(PlanarKCMY(COMPRESSION_RLE), 16, srcY, offX);
}

// Two bytes a plane in the order K, C, M, Y: K and M blank, C holding F0 0F, Y solid. This gives
// the run-length coder both repeated and differing bytes.
const std::string kRow1 = Hex("00 00 F0 0F 00 00 FF FF");
// A blank row is still sent plane by plane: in TStream::Block its four planes appear as `01 00`,
// two zero bytes run-length coded.
const std::string kRow2(8, '\0');

// Sends the four planes of one row in ascending order, plane p starting at byte 2 * p. The row
// must hold at least 8 bytes. The last plane ends the row: the expected stream marks planes 0 to 2
// with `v` and plane 3 with `w`.
void SendRow(IRasterLang& lang, const std::string& row)
{
    for (unsigned p = 0; p < 4; ++p) {
        lang.SendRasterRow(reinterpret_cast<const unsigned char*>(row.data()) + 2 * p, p);
    }
}

// Prefix of a command with a 5-byte payload. The callers append exactly five bytes, because the
// printer takes the count from the 5 before the W.
const std::string kO5 = kEsc + "*o5W";

// The smallest job's stream, in pieces that one record field changes at a time.
struct TStream
{
    // Goes out ahead of the first reset, so it is the very start of the stream. Empty unless the
    // record has flag 0x40 and a count.
    std::string zeros;
    std::string jobLine = "@PJL JOB \n";
    std::string afterJobLine; // comments, time stamp, job and media attributes
    // The default belongs to margin type 2, the record's reset value. Type 1 turns it to ON, and
    // type -1 drops the line.
    std::string marginLine = "@PJL SET MINIMIZEBOTTOMMARGIN = OFF \n";
    std::string afterLanguage;  // born-on date
    std::string beforePageSize; // ink volume, dry time, media type and id, paper source
    std::string afterTopMargin; // oversprays
    // Present by default because the quality field resets to 0, which is a real value; -1234 is
    // what suppresses the command.
    std::string quality = kEsc + "*o0M";

    // Sent once a job, before page 1, and ending with the duplex command. With the default pieces
    // it is 94 bytes long.
    std::string Header() const
    {
        return zeros + kReset + kUEL + jobLine + afterJobLine + marginLine +
               "@PJL ENTER LANGUAGE = PCL3GUI \n" + afterLanguage + kEsc + "&l0S";
    }

    // Repeated for each page, 72 bytes with the default pieces. The two size payloads end in the
    // page's pixels, high byte first: 0x09B0 is 2480 and 0x0DB4 is 3508. Both follow from the
    // record's A4 page at 300 dpi.
    std::string PageSetup() const
    {
        return beforePageSize + kEsc + "&l101A" + kEsc + "&u300D" + kO5 + Hex("0E 05 00 09 B0") +
               kO5 + Hex("0E 06 00 0D B4") + kEsc + "&l0E" + afterTopMargin + kEsc + "&l0L" + kEsc +
               "*o7W" + Hex("08 09 00 00 07 00 01") + quality + kEsc + "&l-2H" + kEsc + "&l0O";
    }

    // The 26 configuration bytes are two leading bytes and four planes of six, where 01 2C is 300
    // dpi, given twice. Row data is run-length pairs of count minus one and value: `01 00` is two
    // zero bytes, `00 F0 00 0F` is F0 then 0F. The lower-case letters keep the one `*b` escape
    // sequence open across both rows, until the capital Y of `0Y` ends it.
    static std::string Block()
    {
        return kEsc + "*r16S" + kEsc + "*g26W" +
               Hex("02 04 01 2C 01 2C 00 02 01 2C 01 2C 00 02 01 2C 01 2C 00 02 01 2C 01 2C 00 "
                   "02") +
               kEsc + "*r1A" + kEsc + "*b1m" + "2v" + Hex("01 00") + "4v" + Hex("00 F0 00 0F") +
               "2v" + Hex("01 00") + "2w" + Hex("01 FF") + "2v" + Hex("01 00") + "2v" +
               Hex("01 00") + "2v" + Hex("01 00") + "2w" + Hex("01 00") + "0Y" + kEsc + "*rC";
    }

    // One header, then set-up, block and form feed for each page, then one trailer. A changed
    // header piece therefore shows once in a two-page job and a changed page piece twice.
    std::string Job(unsigned pages) const
    {
        std::string job = Header();
        for (unsigned page = 0; page < pages; ++page) {
            job += PageSetup() + Block() + "\x0C";
        }
        return job + kReset + kUEL + "@PJL EOJ \n";
    }
};

// A whole job of `pages` pages, each with the smallest block and its two rows.
std::string RunJob(const TRecord& record, unsigned pages, CHostStream* host)
{
    // The buffer is larger than any job built here, so bytes may wait in the sink until it is
    // closed.
    CCallbackDataDump dump(&CHostStream::Callback, host, 32768);
    EXPECT_TRUE(dump.Open());
    {
        // The inner scope destroys the language before the sink it points to is closed.
        CPCL3GUIBriselLang lang(&dump);
        EXPECT_TRUE(lang.StartJob("T1"));
        for (unsigned page = 0; page < pages; ++page) {
            EXPECT_TRUE(lang.StartPage(record));
            EXPECT_TRUE(lang.StartRaster(SmallestBlock()));
            SendRow(lang, kRow1);
            SendRow(lang, kRow2);
            // Both rows were sent, so ending the block adds no blank rows and the stream stays as
            // TStream::Block has it.
            lang.EndRaster(true);
            EXPECT_TRUE(lang.EndPage());
        }
        EXPECT_TRUE(lang.EndJob());
        EXPECT_FALSE(lang.IsCancelled());
    }
    dump.Close();
    // Read after Close, which hands the host whatever was still buffered.
    return host->Bytes();
}

// 2024-03-05 07:08:09 local time.
int64_t FixedClock()
{
    // `tm` counts years from 1900 and months from 0, so 2 is March. Building the time from local
    // fields makes the formatted stamp 20240305070809 in any time zone, and `tm_isdst` of -1
    // leaves daylight saving to mktime.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 8;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    return int64_t(std::mktime(&local));
}

// Installs the fixed clock for a scope and takes it out again in the destructor, so a test that
// leaves early does not pass its clock on to later tests.
struct TClockGuard
{
    TClockGuard() { CPDLTestHelper::SetPDLClock(&FixedClock); }
    ~TClockGuard() { CPDLTestHelper::SetPDLClock(nullptr); }
};

TEST(PCL3GUIBriselJob, SmallestJobByteForByte)
{
    CHostStream host;
    const std::string stream = RunJob(JobRecord(), 1, &host);
    // Made up of 115 bytes of header and trailer and 161 bytes for the page: 72 of set-up, 88 of
    // block and a form feed.
    EXPECT_EQ(stream.size(), 276u);
    EXPECT_EQ(Crc(stream), 0x723E531Du);
    EXPECT_EQ(stream, TStream().Job(1));
    // At 276 bytes the job fits in the 32768-byte buffer, so it reaches the host in one piece,
    // followed by the end of data.
    EXPECT_EQ(host.Transcript(), (std::vector<std::string>{stream, "<end>"}));

    CHostStream twoPages;
    const std::string two = RunJob(JobRecord(), 2, &twoPages);
    // 276 plus one more page of 161 bytes; the second page repeats neither header nor trailer.
    EXPECT_EQ(two.size(), 437u);
    EXPECT_EQ(Crc(two), 0x187D8E8Fu);
    EXPECT_EQ(two, TStream().Job(2));
}

TEST(PCL3GUIBriselJob, RecordStartsAtItsResetValues)
{
    const TRecord record;
    EXPECT_EQ(record.flags, 0u);
    EXPECT_EQ(record.resolution, 300u);
    EXPECT_EQ(record.pageWidth, 2480u);
    EXPECT_EQ(record.pageHeight, 3508u);
    EXPECT_EQ(record.marginLeft, 0);
    EXPECT_EQ(record.marginTop, 0);
    EXPECT_EQ(record.marginRight, 0);
    EXPECT_EQ(record.marginBottom, 0);
    EXPECT_EQ(record.printableWidth, 2480u);
    EXPECT_EQ(record.printableHeight, 3508u);
    // Two different values mean "not set" in this record: -1 for these fields and -1234 for the
    // media, dry time and ink fields below. Code that tests for the wrong one would send a command
    // nobody asked for.
    for (int32_t value :
         {record.renderMode, record.pclDuplex, record.borderlessMethod, record.pclPaperSource}) {
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(record.marginType, 2);
    EXPECT_EQ(record.oversprayLeft + record.oversprayTop + record.oversprayRight +
                  record.oversprayBottom,
              0);
    EXPECT_EQ(record.nullSequenceCount, 0u);
    EXPECT_TRUE(record.commentLines == nullptr && record.accountingInfo == nullptr &&
                record.mediaManagementInfo == nullptr);
    for (int32_t value : {record.pclMediaSourceCommandValue, record.pclMediaTypeCommandValue,
                          record.pclMediaTypeIndexCommandValue, record.dryTime, record.inkVolume}) {
        EXPECT_EQ(value, -1234);
    }
    // Zero, not -1234, so a record left at its reset values still asks for a print quality.
    EXPECT_EQ(record.pclQualityCommandValue, 0);

    // The reset record sends neither the duplex command nor the paper-source
    // choice (both -1).
    CHostStream host;
    const std::string stream = RunJob(TRecord(), 1, &host);
    EXPECT_EQ(stream.find(kEsc + "&l0S"), std::string::npos);
    EXPECT_EQ(stream.find(kEsc + "&l-2H"), std::string::npos);
}

// One field of the job's record changed at a time, over a two-page job.
TEST(PCL3GUIBriselJob, RecordFieldsOneAtATime)
{
    // Needed by the cases that print a date. It must stay alive across the whole loop, since the
    // stream is built while each case runs.
    const TClockGuard clock;
    // The record takes only the addresses of this list and of the two objects below, so they have
    // to outlive the jobs.
    const std::list<std::string> comments = {"first", "second"};
    TAccountingInfo accounting;
    accounting.PartnerID = "PIDVANTR000";
    TMediaManagementInfo media;

    // `change` edits the record and `expect` edits the matching piece of the expected stream. An
    // empty `expect` selects the check by position at the end of the loop.
    struct TCase
    {
        const char* name;
        std::function<void(TRecord&)> change;
        std::function<void(TStream&)> expect;
    };
    const TCase cases[] = {
        {"TimeStamp", [](TRecord& r) { r.flags = 0x800; },
         [](TStream& s) { s.afterJobLine = "@PJL SET TIMESTAMP = \"20240305070809\" \n"; }},
        {"JobTitle", [](TRecord& r) { r.flags = 0x8000; },
         [](TStream& s) { s.jobLine = "@PJL JOB NAME = \"T1\" \n"; }},
        {"SmallMargins", [](TRecord& r) { r.marginType = 1; },
         [](TStream& s) { s.marginLine = "@PJL SET MINIMIZEBOTTOMMARGIN = ON \n"; }},
        {"ExtendedMargins", [](TRecord& r) { r.marginType = 3; }, [](TStream&) {}},
        {"NoMarginType", [](TRecord& r) { r.marginType = -1; },
         [](TStream& s) { s.marginLine.clear(); }},
        {"NoMarginsAddsTheOversprays",
         [](TRecord& r) {
             // Left is wider than one byte on purpose: 0x0105 must come out as `01 05`. Right and
             // bottom have values of their own, yet neither appears in the expected bytes.
             r.marginType = 0;
             r.oversprayLeft = 0x0105;
             r.oversprayTop = 7;
             r.oversprayRight = 9;
             r.oversprayBottom = 11;
         },
         [](TStream& s) {
             s.afterTopMargin = kO5 + Hex("0E 01 00 01 05") + kO5 + Hex("0E 02 00 00 07");
         }},
        {"InkVolume", [](TRecord& r) { r.inkVolume = 4; },
         [](TStream& s) { s.beforePageSize = kO5 + Hex("0B 09 00 00 04"); }},
        {"DryTimeLowest", [](TRecord& r) { r.dryTime = -15; },
         [](TStream& s) {
             // The length 16 covers the four characters `PML ` and twelve bytes. The last is the
             // dry time as a signed byte: -15 is 256 - 15 = 241, or F1.
             s.beforePageSize = kEsc + "&b16WPML " + Hex("04 00 06 01 04 01 04 01 06 08 01 F1");
         }},
        {"DryTimeHighest", [](TRecord& r) { r.dryTime = 30; },
         [](TStream& s) {
             s.beforePageSize = kEsc + "&b16WPML " + Hex("04 00 06 01 04 01 04 01 06 08 01 1E");
         }},
        {"DryTimeNotGiven", [](TRecord& r) { r.dryTime = 0; },
         [](TStream& s) {
             // Zero is a value to send, unlike the reset -1234, which leaves the whole command
             // out.
             s.beforePageSize = kEsc + "&b16WPML " + Hex("04 00 06 01 04 01 04 01 06 08 01 00");
         }},
        {"MediaSettingsInOrder",
         [](TRecord& r) {
             // The values differ so that a swapped pair would show. The expected order is ink
             // volume, dry time, media type, type index, media source, whatever the order of
             // assignment.
             r.inkVolume = 6;
             r.dryTime = 5;
             r.pclMediaTypeCommandValue = 7;
             r.pclMediaTypeIndexCommandValue = 0x10102;
             r.pclMediaSourceCommandValue = 3;
         },
         [](TStream& s) {
             // The index 0x10102 appears as `00 01 02`: its low 16 bits arrive and the higher bit
             // does not. The source command `&l3H` comes in addition to the later `&l-2H`, which
             // stays in the page set-up.
             s.beforePageSize = kO5 + Hex("0B 09 00 00 06") + kEsc + "&b16WPML " +
                                Hex("04 00 06 01 04 01 04 01 06 08 01 05") + kEsc + "&l7M" + kO5 +
                                Hex("0D 03 00 01 02") + kEsc + "&l3H";
         }},
        {"PrintQuality", [](TRecord& r) { r.pclQualityCommandValue = -2; },
         [](TStream& s) { s.quality = kEsc + "*o-2M"; }},
        {"NoPrintQuality", [](TRecord& r) { r.pclQualityCommandValue = -1234; },
         [](TStream& s) { s.quality.clear(); }},
        {"NullSequence",
         [](TRecord& r) {
             // The flag and the count are set together; the ten zero bytes then precede the reset.
             r.flags = 0x40;
             r.nullSequenceCount = 10;
         },
         [](TStream& s) { s.zeros = std::string(10, '\0'); }},
        {"BornOnDate", [](TRecord& r) { r.flags = 0x1000; },
         [](TStream& s) {
             // 27 is four characters of `PML `, eleven bytes and twelve digits. The digits stop at
             // the minute, so the clock's 09 seconds are absent here, unlike in the time stamp.
             s.afterLanguage =
                 kEsc + "&b27WPML " + Hex("04 00 04 01 01 02 08 10 0E 01 15") + "202403050708";
         }},
        {"JobRecords",
         [&](TRecord& r) {
             r.flags = 0x800;
             r.commentLines = &comments;
             r.accountingInfo = &accounting;
             r.mediaManagementInfo = &media;
         },
         nullptr},
        // Switch bits that the page set-up does not read.
        {"ContextOnlyFlags", [](TRecord& r) { r.flags = 0x100 | 0x200 | 0x2000; }, [](TStream&) {}},
        {"UnreadFields",
         [](TRecord& r) {
             // The overspray is set while the margin type is still 2. Oversprays show up in the
             // stream with type 0, so this one must leave it unchanged.
             r.renderMode = 3;
             r.borderlessMethod = 1;
             r.oversprayLeft = 20;
         },
         [](TStream&) {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so that no earlier change leaks into the next.
        TRecord record = JobRecord();
        c.change(record);
        CHostStream host;
        // Two pages, to catch a header piece that is repeated or a page piece that is sent just
        // once.
        const std::string stream = RunJob(record, 2, &host);
        if (c.expect) {
            TStream expected;
            c.expect(expected);
            EXPECT_EQ(stream, expected.Job(2));
        } else {
            // Comments, time stamp, job and media attributes in this order,
            // between the job line and the bottom-margin choice.
            const size_t first = stream.find("@PJL JOB \n@PJL COMMENT first \n"
                                             "@PJL COMMENT second \n@PJL SET TIMESTAMP = \"");
            const size_t jobAttr = stream.find("@PJL SET JOBATTR = \"JobAcct1=");
            const size_t mediaAttr = stream.find("@PJL SET MEDIAATTR = \"InputTension=");
            const size_t margin = stream.find("@PJL SET MINIMIZEBOTTOMMARGIN = OFF \n");
            // The job line follows the 2-byte reset and the 9-byte language exit directly, at
            // offset 11, which also shows that no zero run came first.
            EXPECT_EQ(first, kReset.size() + kUEL.size());
            // A search that fails gives `npos`, the largest value, so a missing attribute breaks
            // the chain of comparisons; the margin line, last in the chain, needs its own test.
            EXPECT_TRUE(first < jobAttr && jobAttr < mediaAttr && mediaAttr < margin &&
                        margin != std::string::npos);
            // Page 2 has no header.
            EXPECT_EQ(stream.find("COMMENT", margin), std::string::npos);
        }
    }

    // Page 1 with the time stamp, up to the orientation command.
    TRecord stamped = JobRecord();
    stamped.flags = 0x800;
    CHostStream host;
    const std::string stream = RunJob(stamped, 1, &host);
    // Adding 5, the length of the command, gives the count of bytes through its end: 94 of header,
    // 39 for the time stamp line and 72 of page set-up make 205.
    EXPECT_EQ(stream.find(kEsc + "&l0O") + 5, 205u);
}

TEST(PCL3GUIBriselJob, JobStartSendsNothingAndConfiguresTheContexts)
{
    CHostStream host;
    // With a buffer size of 0 the tests look at the host without flushing first.
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    {
        CPCL3GUILangView<CPCL3GUIBriselLang> lang(&dump);
        EXPECT_TRUE(lang.StartJob("Job"));
        EXPECT_TRUE(host.m_calls.empty());
        EXPECT_EQ(lang.GetJobName(), "Job");
        EXPECT_EQ(lang.GetPageCount(), 0u);
        // Both contexts carry the reset, the PJL-once and source-width flags.
        EXPECT_EQ(lang.GetPJLConfig().flags, 0xDu);
        EXPECT_TRUE(lang.GetPJLConfig().hasTimeStamp);

        TRecord record = JobRecord();
        record.flags = 0x2000;
        record.resolution = 600;
        ASSERT_TRUE(lang.StartPage(record));
        // The record's 0x2000 is added to the 0xD set at job start in the PJL context, whereas the
        // page context below ends up with the record's flags alone.
        EXPECT_EQ(lang.GetPJLConfig().flags, 0x200Du);
        EXPECT_EQ(lang.GetPJLConfig().resolution, 600u);
        EXPECT_EQ(lang.GetPageConfig().flags, 0x2000u);
        EXPECT_EQ(lang.GetPageCount(), 1u);
    }
    dump.Close();
}

TEST(PCL3GUIBriselJob, RefusedRecordsChangeNothing)
{
    // Shares the base type with the real record, so it compiles as an argument to StartPage and
    // has to be refused at run time by its actual type.
    struct TOtherRecord : IRasterLang::_IRasterLangConfig
    {
        uint32_t flags = 0;
    };
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    {
        CPCL3GUILangView<CPCL3GUIBriselLang> lang(&dump);
        lang.StartJob("T1");
        // A configured printer resolution of "0" reaches the page as 0.
        TRecord noResolution = JobRecord();
        noResolution.resolution = 0;
        // A zero run is requested so that a wrongly stored record would give itself away: the
        // abort below would then send ten bytes.
        noResolution.flags = 0x40;
        noResolution.nullSequenceCount = 10;
        EXPECT_FALSE(lang.StartPage(noResolution));
        EXPECT_FALSE(lang.StartPage(TOtherRecord()));
        EXPECT_TRUE(host.m_calls.empty());
        EXPECT_EQ(lang.GetPageCount(), 0u);
        // The refused record was not taken: the abort still sends nothing.
        lang.AbortJob();
        EXPECT_TRUE(host.m_calls.empty());
        // The next good page is the first: it carries the job header.
        EXPECT_TRUE(lang.StartPage(JobRecord()));
        EXPECT_EQ(lang.GetPageCount(), 1u);
    }
    dump.Close();
    // The page was started but never ended, so the stream stops after the set-up, with no form
    // feed and no trailer. Destroying the language and closing the sink add nothing.
    EXPECT_EQ(host.Bytes(), TStream().Header() + TStream().PageSetup());
}

// The abort writes the zero run straight to the sink; after the flush and
// DisableSending nothing more reaches the host but the end of data.
TEST(PCL3GUIBriselAbort, ZeroRunOnlyAndOnlyWithItsFlag)
{
    // The count is 10 in both rounds, which shows that the flag decides and not the count.
    for (uint32_t flags : {0x40u, 0u}) {
        SCOPED_TRACE(flags);
        CHostStream host;
        CCallbackDataDump dump(&CHostStream::Callback, &host, 32768);
        ASSERT_TRUE(dump.Open());
        {
            CPCL3GUIBriselLang lang(&dump);
            lang.StartJob("T1");
            // Before the first page the record is in its reset state.
            lang.AbortJob();
            dump.Flush();
            EXPECT_EQ(host.Take(), "");

            TRecord record = JobRecord();
            record.flags = flags;
            record.nullSequenceCount = 10;
            ASSERT_TRUE(lang.StartPage(record));
            ASSERT_TRUE(lang.StartRaster(SmallestBlock()));
            SendRow(lang, kRow1);
            // Flush before Clear: page data still in the buffer would otherwise reach the host
            // later and be mistaken for output of the abort.
            dump.Flush();
            host.Clear();

            lang.AbortJob();
            dump.Flush();
            dump.DisableSending();
            // The normal closing calls still run after an abort, but what they write is dropped,
            // including the blank row the unfinished block would need.
            lang.EndRaster(true);
            lang.EndPage();
            lang.EndJob();
        }
        dump.Close();
        // Without the flag the first entry is an empty string rather than missing, because the
        // transcript lists the bytes before the end marker even when there are none.
        const std::string abort = flags != 0 ? std::string(10, '\0') : "";
        EXPECT_EQ(host.Transcript(), (std::vector<std::string>{abort, "<end>"}));
    }

    // A long run goes out in pieces of 1024 bytes at most.
    CHostStream host;
    // No buffering here, so that the separate writes stay visible as separate host calls; 2500
    // bytes are 1024 + 1024 + 452.
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    {
        CPCL3GUIBriselLang lang(&dump);
        lang.StartJob("T1");
        TRecord record = JobRecord();
        record.flags = 0x40;
        record.nullSequenceCount = 2500;
        ASSERT_TRUE(lang.StartPage(record));
        host.Clear();
        lang.AbortJob();
    }
    dump.Close();
    EXPECT_EQ(host.Transcript(),
              (std::vector<std::string>{std::string(1024, '\0'), std::string(1024, '\0'),
                                        std::string(452, '\0'), "<end>"}));
}

// The mended behaviours of the shared PCL3GUI context, once through this
// language.
class PCL3GUIBriselBlocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dump.Open());
        m_lang.StartJob("T1");
    }
    void TearDown() override { m_dump.Close(); }

    // Starts a page and discards its header and set-up, so the tests below compare block output
    // alone.
    void StartPage(uint32_t flags = 0)
    {
        TRecord record = JobRecord();
        record.flags = flags;
        ASSERT_TRUE(m_lang.StartPage(record));
        m_host.Clear();
    }

    // Declaration order matters: the sink points to the host and the language to the sink, and
    // members are destroyed in reverse order.
    CHostStream m_host;
    CCallbackDataDump m_dump{&CHostStream::Callback, &m_host, 0};
    CPCL3GUIBriselLang m_lang{&m_dump};
};

TEST_F(PCL3GUIBriselBlocks, BlockAtThePrintableWidthSendsNoPixels)
{
    StartPage();
    // The offset equals the printable width of 2480, which leaves 2480 - 2480 = 0 pixels. The
    // block is still accepted and opened, with a width of 0 in `*r0S`.
    ASSERT_TRUE(m_lang.StartRaster(SmallestBlock(2, 2480)));
    EXPECT_EQ(m_host.Take(), kEsc + "*p+2480X" + kEsc + "*r0S" + kEsc + "*g26W" +
                                 Hex("02 04 01 2C 01 2C 00 02 01 2C 01 2C 00 02 01 2C 01 2C 00 "
                                     "02 01 2C 01 2C 00 02") +
                                 kEsc + "*r1A" + kEsc + "*b");
    // Rows of one byte: any read of the row would leave the buffer.
    const unsigned char tiny[1] = {0xAB};
    for (unsigned row = 0; row < 2; ++row) {
        for (unsigned p = 0; p < 4; ++p) {
            m_lang.SendRasterRow(tiny, p);
        }
    }
    m_lang.EndRaster(true);
    // Compression turns to 0 and eight empty transfers stand for two rows of four planes. They
    // count as rows received, so the end of the block adds no blanks.
    EXPECT_EQ(m_host.Take(), "0m0v0v0v0w0v0v0v0w0Y" + kEsc + "*rC");
}

TEST_F(PCL3GUIBriselBlocks, OneBlockPerPageRefusesAContinuationLaidOutOtherwise)
{
    struct TCase
    {
        const char* name;
        std::function<void(TRasterInfo&)> change;
    };
    const TCase cases[] = {
        {"Format", [](TRasterInfo& b) { b.format = PlanarKCMY(COMPRESSION_TIFF); }},
        {"SourceWidth", [](TRasterInfo& b) { b.srcX = b.dstX = 24; }},
        {"HorizontalOffset", [](TRasterInfo& b) { b.offX = 8; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Flag 0x2000 asks for one block per page: a later StartRaster continues the open block
        // and must match its layout.
        StartPage(0x2000);
        ASSERT_TRUE(m_lang.StartRaster(SmallestBlock()));
        SendRow(m_lang, kRow1);
        SendRow(m_lang, kRow2);
        // False leaves the block open for a continuation; its closing bytes turn up only at the
        // end of the page.
        m_lang.EndRaster(false);
        m_host.Clear();

        TRasterInfo other = SmallestBlock(5);
        c.change(other);
        EXPECT_FALSE(m_lang.StartRaster(other));
        EXPECT_EQ(m_host.Take(), "");
        // The open block is complete as it was: the page end closes it without blanks.
        m_lang.EndRaster(true);
        m_lang.EndPage();
        EXPECT_EQ(m_host.Take(), "0Y" + kEsc + "*rC\x0C");
    }
}

TEST_F(PCL3GUIBriselBlocks, EndRasterAfterARefusedStartSendsNothing)
{
    StartPage();
    // The K plane has a horizontal resolution of 0 while C is complete, so one bad plane is enough
    // for the block to be refused.
    const TRasterPlane noHres[] = {{'K', 1, 0, 0, 300}, {'C', 1, 0, 300, 300}};
    EXPECT_FALSE(m_lang.StartRaster(Block(TRasterFormat(), 16, 2)));
    EXPECT_FALSE(m_lang.StartRaster(
        Block(TRasterFormat(noHres, 2, 1, 1, TCompression{COMPRESSION_RLE, 0, 0}), 16, 2)));
    // No block is open after the refusals, so these rows are ignored. The form feed expected below
    // comes from EndPage.
    SendRow(m_lang, kRow1);
    m_lang.EndRaster(true);
    m_lang.EndPage();
    EXPECT_EQ(m_host.Take(), "\x0C");
}

TEST_F(PCL3GUIBriselBlocks, PreviewWritesNothingAndTheContextViewsAreTheLanguages)
{
    StartPage();
    // The preview call is made through the base interface, as a caller holding an IRasterLang
    // would make it.
    IRasterLang& raster = m_lang;
    const unsigned char image[] = {0x89, 0x50, 0x4E, 0x47};
    EXPECT_FALSE(raster.EmbedPrintPreview(image, sizeof(image)));
    EXPECT_FALSE(raster.EmbedPrintPreview(nullptr, 0));
    EXPECT_EQ(m_host.Take(), "");

    // EndPage and EndJob reached through either context are the language's.
    static_cast<IPDLContext&>(static_cast<CPJLContext&>(m_lang)).EndPage();
    static_cast<IPDLContext&>(static_cast<CPCL3GUIContext&>(m_lang)).EndPage();
    static_cast<IPDLContext&>(static_cast<CPCL3GUIContext&>(m_lang)).EndJob();
    // One form feed for each EndPage, then the job trailer, so neither context's view falls back
    // to a version that sends something else.
    EXPECT_EQ(m_host.Take(), "\x0C\x0C" + kReset + kUEL + "@PJL EOJ \n");
}

TEST(PCL3GUIBriselLang, CreatedForIdOneWithOrWithoutAModel)
{
    CPrinterModel model;
    model.Name = "KT Brisel Test";
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 64);
    ASSERT_TRUE(dump.Open());
    // The casts give both entries one pointer type, which the braced list needs for its element
    // type to be deduced.
    for (const CPrinterModel* record :
         {static_cast<const CPrinterModel*>(nullptr), static_cast<const CPrinterModel*>(&model)}) {
        std::unique_ptr<IRasterLang> lang(CreateRasterLang(1, &dump, record, nullptr));
        EXPECT_NE(dynamic_cast<CPCL3GUIBriselLang*>(lang.get()), nullptr);
    }
    dump.Close();
    // Creating and destroying a language without starting a job writes nothing to the sink.
    EXPECT_EQ(host.Transcript(), (std::vector<std::string>{"<end>"}));
}

} // namespace
