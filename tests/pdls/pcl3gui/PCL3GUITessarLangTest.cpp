// The PCL3GUI Tessar language on a real sink whose host callback records every
// call: whole jobs byte for byte, the page start's choices, abort and preview.
#include "tests/pdls/PdlsTestSupport.h"
#include "tests/pdls/pcl3gui/PCL3GUILangView.h"

#include "common/LibraryData.h"
#include "model/PrintMode.h"
#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"
#include "tests/support/HostStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

using namespace pdlstest;

namespace {

using testsupport::CHostStream;
using TRecord = CPCL3GUITessarLang::_TPCL3GUITessarRasterLangConfig;

// The defaults name a printer that gets none of the special treatment the tests look for. A test
// that wants a model or family rule passes a name such as "KT R43" or a family such as "Kestrin",
// so each difference in the stream comes from that one argument.
CPrinterModel Model(const char* name = "KT Test 100", const char* family = "Test")
{
    CPrinterModel model;
    model.Name = name;
    model.Family = family;
    return model;
}

// The page record as the raster job fills it for the smallest job: the reset
// values but the render mode, colour.
TRecord SmallestRecord(uint32_t flags = 0)
{
    TRecord record;
    record.flags = flags;
    record.renderMode = 0;
    return record;
}

// One planar block of four 1-bit planes K, C, M, Y at 300 dpi with RLE.
TRasterInfo SmallestBlock(uint32_t srcY = 2)
{
    // A width of 16 pixels at one bit each makes two bytes per plane, and SendRow relies on that
    // stride. srcY is the number of rows the block announces. A test can announce more than it
    // sends to see how the shortfall is filled.
    return Block(PlanarKCMY(COMPRESSION_RLE), 16, srcY);
}

// Eight bytes hold one row of all four planes, two bytes each in the order K, C, M, Y: K is 00 00,
// C is F0 0F, M is 00 00 and Y is FF FF. This gives the coder equal bytes, zero and non-zero, as
// well as unequal ones.
const std::string kRow1 = Hex("00 00 F0 0F 00 00 FF FF");
const std::string kRow2(8, '\0');

// The row must hold at least eight bytes, because plane p is read from offset 2 * p. Planes go out
// in ascending order, and the expected streams depend on it: the last plane is the one that closes
// the row.
void SendRow(IRasterLang& lang, const std::string& row)
{
    for (unsigned p = 0; p < 4; ++p) {
        lang.SendRasterRow(reinterpret_cast<const unsigned char*>(row.data()) + 2 * p, p);
    }
}

// A job of the smallest kind, in all its variants.
struct TJob
{
    // This bit set goes unchanged into the page record, and the helpers that build the expected
    // stream test the same bits. A case must therefore give the same value to the job and to its
    // expected text.
    uint32_t flags = 0;
    const char* family = "Test";
    unsigned pages = 1;
    unsigned blocks = 1; // per page
    uint32_t srcY = 2;   // of each block; two rows are sent
    // Bytes the sink collects before it calls the host. The default is larger than any job here,
    // so a whole job arrives in one call.
    uint32_t cadence = 32768;
};

// Plays a complete job in the order the language needs: job, page, raster block, rows, then the
// closes in reverse. It returns every byte the host received. The host stays with the caller, so a
// test can also look at how the bytes were split into calls.
std::string RunJob(const TJob& job, CHostStream* host)
{
    const CPrinterModel model = Model("KT Test 100", job.family);
    CCallbackDataDump dump(&CHostStream::Callback, host, job.cadence);
    EXPECT_TRUE(dump.Open());
    {
        // The inner scope ends the language before the sink is closed, as the language works on a
        // pointer to that sink.
        CPCL3GUITessarLang lang(&dump, &model, nullptr);
        EXPECT_TRUE(lang.StartJob("T1"));
        for (unsigned page = 0; page < job.pages; ++page) {
            EXPECT_TRUE(lang.StartPage(SmallestRecord(job.flags)));
            for (unsigned block = 0; block < job.blocks; ++block) {
                if (block > 0) {
                    // Between blocks of one page the raster is ended with false, and only the last
                    // block passes true. With flag 0x2000 the false lets the next block continue
                    // in the same raster, which the BlockKeptOpenOverThreeBlocks case checks.
                    lang.EndRaster(false);
                }
                EXPECT_TRUE(lang.StartRaster(SmallestBlock(job.srcY)));
                SendRow(lang, kRow1);
                SendRow(lang, kRow2);
            }
            lang.EndRaster(true);
            lang.EndPage();
        }
        lang.EndJob();
        EXPECT_FALSE(lang.IsCancelled());
    }
    dump.Close();
    return host->Bytes();
}

// The pieces of the smallest job's stream.
std::string Uel(uint32_t flags)
{
    // Flag 0x1 puts a printer reset before each exit sequence. Page end and job end use this
    // helper too, so the reset appears there as well as at the start of the job.
    return (flags & 0x1 ? kReset : "") + kUEL;
}

// Written once per job, by the first page start. Flag 0x8000 adds the title to the JOB line, but
// the JOBNAME line follows in both cases.
std::string JobHeader(uint32_t flags)
{
    return Uel(flags) + (flags & 0x8000 ? "@PJL JOB NAME = \"T1\" \n" : "@PJL JOB \n") +
           "@PJL SET STRINGCODESET = UTF8 \n" + "@PJL SET JOBNAME = \"T1\" \n";
}

// The part of the PJL header that belongs to a page. Unless flag 0x4 is set it is sent again for
// every page, whereas the job header is not. The last line switches the printer from PJL to the
// raster language, so every setting has to stand before it.
const std::string kSettings = "@PJL SET RENDERMODE = COLOR \n"
                              "@PJL SET PAPERLENGTH = 8425 \n"
                              "@PJL SET PAPERWIDTH = 5957 \n"
                              "@PJL SET MARGINS = NORMAL \n"
                              "@PJL ENTER LANGUAGE = PCL3GUI \n";

// The PCL commands between the language switch and the first raster block, sent for every page
// whatever flag 0x4 says. The Kestrin family adds the page size in pixels as big-endian numbers:
// 09 B0 is 2480 and 0D B4 is 3508, the reset width and height of the record.
std::string PclSetup(bool kestrin)
{
    const std::string o5 = kEsc + "*o5W";
    std::string setup = kEsc + "*o0M";
    if (kestrin) {
        setup += o5 + Hex("0B 01 00 00 00") + kEsc + "&l101A" + kEsc + "&u100D" + o5 +
                 Hex("0E 05 00 09 B0") + o5 + Hex("0E 06 00 0D B4");
    }
    return setup;
}

// The 26 in the command is the length of the data after it: two leading bytes plus six for each of
// the four planes, 2 + 4 * 6 = 26. Within a plane's six bytes 01 2C appears twice, which is 300,
// the resolution. The final "*b" opens a combined escape sequence that the compression method and
// all rows continue.
const std::string kBlockStart =
    kEsc + "&u300D" + kEsc + "*g26W" +
    Hex("02 04 01 2C 01 2C 00 02 01 2C 01 2C 00 02 01 2C 01 2C 00 02 01 2C 01 2C 00 02") + kEsc +
    "*r1A" + kEsc + "*b";
// Each plane is a byte count, a letter and the coded data: "v" for the first three planes, "w" for
// the last, which ends the row. A control byte holds the run length less one. So 00 00 becomes 01
// 00, while F0 0F has no repeat and becomes two runs of one, 00 F0 00 0F, giving "4v".
const std::string kRowsOfRow1 =
    "2v" + Hex("01 00") + "4v" + Hex("00 F0 00 0F") + "2v" + Hex("01 00") + "2w" + Hex("01 FF");
// An all-zero row is still coded plane by plane as runs of two zeros, not skipped. The same bytes
// therefore also serve as the blank row that fills a block that came up short.
const std::string kRowsOfRow2 =
    "2v" + Hex("01 00") + "2v" + Hex("01 00") + "2v" + Hex("01 00") + "2w" + Hex("01 00");
// The rows end in lower-case letters, which keep the combined sequence open. The upper-case Y
// closes it, and only then can a new escape command end the raster.
const std::string kBlockClose = "0Y" + kEsc + "*rC";

// Flag 0x2 adds a form feed of its own. Then, unless flag 0x4 is set, the page is closed by a
// second form feed for Kestrin or by the exit sequence for other families. Kestrin with 0x2 thus
// gets two form feeds, and 0x4 alone gives an empty page end.
std::string PageEnd(uint32_t flags, bool kestrin)
{
    std::string end = flags & 0x2 ? "\x0C" : "";
    if ((flags & 0x4) == 0) {
        end += kestrin ? "\x0C" : Uel(flags);
    }
    return end;
}

// The end-of-job line is PJL, so the printer must have left the raster language first. The exit
// sequence is added here just when the page end did not send it, that is with flag 0x4 or for
// Kestrin. With flags 0x5 the page end is empty and this gives reset, exit sequence, EOJ.
std::string JobEnd(uint32_t flags, bool kestrin)
{
    return ((flags & 0x4) || kestrin ? Uel(flags) : "") + "@PJL EOJ \n";
}

std::string SmallestJob(uint32_t flags = 0, bool kestrin = false)
{
    return JobHeader(flags) + kSettings + PclSetup(kestrin) + kBlockStart + "1m" + kRowsOfRow1 +
           kRowsOfRow2 + kBlockClose + PageEnd(flags, kestrin) + JobEnd(flags, kestrin);
}

// Size and checksum pin the stream independently of the helpers in this file, so a mistake made in
// both the helpers and the language would still show. The comparison with the built text then
// shows where a difference lies.
TEST(PCL3GUITessarJob, SmallestJobByteForByte)
{
    CHostStream host;
    const std::string stream = RunJob(TJob(), &host);
    EXPECT_EQ(stream.size(), 332u);
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(stream.data()), uInt(stream.size())),
              0x1F054034u);
    EXPECT_EQ(stream, SmallestJob());
    // One hand-over at the close, then the end of data.
    EXPECT_EQ(host.Sizes(), (std::vector<std::string>{"332", "end"}));

    // The same job through a small buffer must give the same bytes, only cut differently: 332
    // bytes at 100 per call make three full calls and a rest of 32, which is handed over at the
    // close.
    CHostStream cadenced;
    TJob job;
    job.cadence = 100;
    EXPECT_EQ(RunJob(job, &cadenced), stream);
    EXPECT_EQ(cadenced.Sizes(), (std::vector<std::string>{"100", "100", "100", "32", "end"}));
}

TEST(PCL3GUITessarJob, VariantsOfTheSmallestJob)
{
    struct TCase
    {
        const char* name;
        TJob job;
        std::string expected;
    };
    // Changes nothing but the flags, so each such case differs from the smallest job by its flag
    // bits alone.
    auto flagged = [](uint32_t flags) {
        TJob job;
        job.flags = flags;
        return job;
    };
    TJob kestrin;
    kestrin.family = "Kestrin";
    TJob kestrinFormFeed = kestrin;
    kestrinFormFeed.flags = 0x2;
    TJob threePages;
    threePages.pages = 3;
    TJob threePagesOnePJL = threePages;
    threePagesOnePJL.flags = 0x4;
    TJob blanks;
    // The block announces three rows but RunJob sends two. The missing row is expected as a blank
    // one before the raster closes.
    blanks.srcY = 3;
    TJob openBlock;
    openBlock.flags = 0x2000;
    openBlock.blocks = 3;

    // One page's raster from start to close, without its setup and page end. These two are what
    // differ between the three-page cases: with flag 0x4 the settings come once and the exit
    // sequence only at the end, otherwise both surround every page.
    const std::string page = kBlockStart + "1m" + kRowsOfRow1 + kRowsOfRow2 + kBlockClose;
    const TCase cases[] = {
        {"ResetBeforeUEL", flagged(0x1), SmallestJob(0x1)},
        {"FormFeedEndPage", flagged(0x2), SmallestJob(0x2)},
        {"NoPJLBetweenPages", flagged(0x4), SmallestJob(0x4)},
        {"ResetAndNoPJLBetweenPages", flagged(0x5), SmallestJob(0x5)},
        {"JobTitleInStartOfJob", flagged(0x8000), SmallestJob(0x8000)},
        {"KestrinFamily", kestrin, SmallestJob(0, true)},
        {"KestrinTwoFormFeeds", kestrinFormFeed, SmallestJob(0x2, true)},
        {"ThreePages", threePages,
         JobHeader(0) + kSettings + PclSetup(false) + page + kUEL + kSettings + PclSetup(false) +
             page + kUEL + kSettings + PclSetup(false) + page + kUEL + "@PJL EOJ \n"},
        {"ThreePagesWithOnePJLHeader", threePagesOnePJL,
         JobHeader(0x4) + kSettings + PclSetup(false) + page + PclSetup(false) + page +
             PclSetup(false) + page + kUEL + "@PJL EOJ \n"},
        {"ThirdRowFilledWithBlanks", blanks,
         JobHeader(0) + kSettings + PclSetup(false) + kBlockStart + "1m" + kRowsOfRow1 +
             kRowsOfRow2 + kRowsOfRow2 + kBlockClose + kUEL + "@PJL EOJ \n"},
        {"BlockKeptOpenOverThreeBlocks", openBlock,
         JobHeader(0x2000) + kSettings + PclSetup(false) + kBlockStart + "1m" + kRowsOfRow1 +
             kRowsOfRow2 + kRowsOfRow1 + kRowsOfRow2 + kRowsOfRow1 + kRowsOfRow2 + kBlockClose +
             kUEL + "@PJL EOJ \n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CHostStream host;
        EXPECT_EQ(RunJob(c.job, &host), c.expected);
        EXPECT_EQ(host.Transcript().back(), "<end>");
    }
}

// The bytes of the job start and the first page start of one record.
std::string FirstPage(const TRecord& record, const CPrinterModel& model,
                      const TPrintModeMatchContext* match = nullptr)
{
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    EXPECT_TRUE(dump.Open());
    {
        CPCL3GUITessarLang lang(&dump, &model, match);
        lang.StartJob("T1");
        EXPECT_TRUE(lang.StartPage(record));
    }
    dump.Close();
    return host.Bytes();
}

bool Contains(const std::string& stream, const std::string& part)
{
    return stream.find(part) != std::string::npos;
}

TEST(PCL3GUITessarPageStart, RecordStartsAtItsResetValues)
{
    // The reset values are also the "not set" marks. Most settings use -1, but the PCL command
    // values use -1234, because there -1 can be a real value: the media type test expects "&l-1M"
    // to be sent.
    const TRecord record;
    EXPECT_EQ(record.flags, 0u);
    EXPECT_EQ(record.copies, 0u);
    EXPECT_EQ(record.resolution, 300u);
    EXPECT_EQ(record.pageWidth, 2480u);
    EXPECT_EQ(record.pageHeight, 3508u);
    EXPECT_EQ(record.marginLeft + record.marginTop + record.marginRight + record.marginBottom, 0);
    EXPECT_EQ(record.printableWidth, 2480u);
    EXPECT_EQ(record.printableHeight, 3508u);
    for (int32_t value :
         {record.mediaDestination, record.foldingMethodType, record.foldingMethodEnum,
          record.foldingCrossfold, record.renderMode,        record.colorSpace,
          record.renderIntent,     record.manualDuplex,      record.cutter,
          record.userMaxDetail,    record.userEconoMode,     record.mismatchAction,
          record.dualSide,         record.cropMarks,         record.marginLayout,
          record.borderlessMethod, record.printArea,         record.swColorTransform,
          record.jobSource,        record.collateScope,      record.printingOrder,
          record.privacyLevel}) {
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(record.marginType, 2);
    for (int32_t value : {record.pclMediaSourceCommandValue, record.pclMediaTypeCommandValue,
                          record.dryTime, record.inkVolume, record.cmykCmyFactor,
                          record.cmykKFactor, record.pclMediaTypeIndexCommandValue}) {
        EXPECT_EQ(value, -1234);
    }
    EXPECT_EQ(record.pclQualityCommandValue, 0);
    EXPECT_EQ(record.nullSequenceCount, 0u);
    EXPECT_EQ(record.folderFinishingSetting, 0u);
    EXPECT_EQ(record.folderOutputBin, 0u);
    EXPECT_TRUE(record.commentLines == nullptr && record.accountingInfo == nullptr &&
                record.mediaManagementInfo == nullptr && record.foldingLengths == nullptr &&
                record.folderInfo == nullptr && record.colorLevelInfo == nullptr);
    EXPECT_FALSE(record.hasGenericMediaSupport || record.hasMediaMisMatchActionSupport ||
                 record.hasMediaDestinationSupport || record.hasCollateScopeSupport ||
                 record.hasPrintingOrderSupport || record.hasDualSidePrintingSupport);
    EXPECT_TRUE(record.mediaId.empty() && record.pjlMediaSourceCommandValue.empty() &&
                record.privacyPin.empty() && record.pjlEconoModeCommandValue.empty());
}

TEST(PCL3GUITessarPageStart, JobStartSendsNothingAndConfiguresTheContexts)
{
    const CPrinterModel model = Model();
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    {
        // The view gives the test access to the job name, page count and PJL settings of the
        // language.
        CPCL3GUILangView<CPCL3GUITessarLang> lang(&dump, &model, nullptr);
        EXPECT_TRUE(lang.StartJob("Job"));
        // The sink has a cadence of 0 and passes each write on at once, so an empty call list
        // shows that nothing was written, not that something is still buffered. The header waits
        // for the first page, which brings the record it is built from.
        EXPECT_TRUE(host.m_calls.empty());
        EXPECT_EQ(lang.GetJobName(), "Job");
        EXPECT_EQ(lang.GetPageCount(), 0u);
        EXPECT_TRUE(lang.GetPJLConfig().hasTimeStamp);
        lang.EndJob();
    }
    dump.Close();
    // With no page started there is no exit sequence before the end-of-job line.
    EXPECT_EQ(host.Bytes(), "@PJL EOJ \n");
}

TEST(PCL3GUITessarPageStart, RefusedRecordsChangeNothing)
{
    // Shares the base type with the real record but is a different class. The language must refuse
    // it by its type, even though it also has a flags member.
    struct TOtherRecord : IRasterLang::_IRasterLangConfig
    {
        uint32_t flags = 0;
    };
    const CPrinterModel model = Model();
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    {
        CPCL3GUILangView<CPCL3GUITessarLang> lang(&dump, &model, nullptr);
        lang.StartJob("T1");
        TRecord noResolution = SmallestRecord();
        // A page needs a resolution, so zero is refused. Both refusals come before the good page,
        // so any header bytes or page count they had left behind would show up below.
        noResolution.resolution = 0;
        EXPECT_FALSE(lang.StartPage(noResolution));
        EXPECT_FALSE(lang.StartPage(TOtherRecord()));
        EXPECT_TRUE(host.m_calls.empty());
        EXPECT_EQ(lang.GetPageCount(), 0u);
        // The next good page is the first: it carries the job header.
        EXPECT_TRUE(lang.StartPage(SmallestRecord()));
        EXPECT_EQ(lang.GetPageCount(), 1u);
    }
    dump.Close();
    EXPECT_EQ(host.Bytes(), JobHeader(0) + kSettings + PclSetup(false));
}

TEST(PCL3GUITessarPageStart, JobHeaderRecords)
{
    // The record only points to these objects, so they have to live until FirstPage has returned.
    const std::list<std::string> comments = {"first", "second"};
    TFolderInfo folder;
    folder.FolderName = "Bin";
    TAccountingInfo accounting;
    accounting.PartnerID = "PIDVANTR000";
    TMediaManagementInfo media;
    // Flag 0x40 turns on the run of zero bytes and nullSequenceCount gives its length. Here three
    // zeros stand before the exit sequence that opens the job.
    TRecord record = SmallestRecord(0x40);
    record.nullSequenceCount = 3;
    record.commentLines = &comments;
    record.folderInfo = &folder;
    record.accountingInfo = &accounting;
    record.mediaManagementInfo = &media;
    const std::string stream = FirstPage(record, Model());
    const std::string head = std::string(3, '\0') + kUEL + "@PJL JOB \n";
    EXPECT_EQ(stream.substr(0, head.size()), head);
    const size_t name = stream.find("@PJL SET JOBNAME");
    const size_t folderLine = stream.find("@PJL COMMENT SET FOLDERNAME Bin\n");
    const size_t first = stream.find("@PJL COMMENT first \n");
    const size_t second = stream.find("@PJL COMMENT second \n");
    const size_t jobAttr = stream.find("@PJL SET JOBATTR = \"JobAcct1=");
    const size_t mediaAttr = stream.find("@PJL SET MEDIAATTR = \"InputTension=");
    const size_t render = stream.find("@PJL SET RENDERMODE");
    // A missing line gives npos, the largest possible value, which breaks the chain at the next
    // comparison. The last position has no comparison after it, so it needs its own check against
    // npos.
    EXPECT_TRUE(name < folderLine && folderLine < first && first < second && second < jobAttr &&
                jobAttr < mediaAttr && mediaAttr < render && render != std::string::npos);
    EXPECT_FALSE(Contains(stream, "TIMESTAMP"));
    EXPECT_TRUE(Contains(FirstPage(SmallestRecord(0x800), Model()), "@PJL SET TIMESTAMP = \""));
}

TEST(PCL3GUITessarPageStart, MediaTypeAndMediaId)
{
    TRecord record = SmallestRecord();
    record.mediaId = "Glossy";
    record.pclMediaTypeCommandValue = 7;
    TPrintModeMatchContext match;
    const std::string normal = FirstPage(record, Model(), &match);
    EXPECT_TRUE(Contains(normal, "@PJL SET MEDIAID = \"Glossy\" \n"));
    EXPECT_TRUE(Contains(normal, kEsc + "&l7M"));

    // A print mode whose media type is "any": media id 0 and media type -1.
    match.anyMediaTypeRequested = true;
    const std::string any = FirstPage(record, Model(), &match);
    EXPECT_TRUE(Contains(any, "@PJL SET MEDIAID = \"0\" \n"));
    EXPECT_TRUE(Contains(any, kEsc + "&l-1M"));
    EXPECT_FALSE(Contains(any, "Glossy"));

    // Generic media support changes only the form of the line, with no blank before the line end.
    // The "any" rule still applies with a context, and without one the id of the record is used.
    record.hasGenericMediaSupport = true;
    EXPECT_TRUE(Contains(FirstPage(record, Model(), &match), "@PJL SET MEDIAID = \"0\"\n"));
    EXPECT_TRUE(Contains(FirstPage(record, Model(), nullptr), "@PJL SET MEDIAID = \"Glossy\"\n"));
}

TEST(PCL3GUITessarPageStart, MarginsPolicyAfterAnInterceptorPlugInLoaded)
{
    // The path is a global shared by all tests in the program, so the old value is kept and put
    // back at the end. The checks in between do not stop the test when they fail, so the restore
    // is still reached.
    const std::string saved = interceptorPluginPath;
    const std::string policy = "@PJL SET MARGINSPOLICY =   ALIGN_TO_PLATTEN \n";
    interceptorPluginPath.clear();
    EXPECT_FALSE(Contains(FirstPage(SmallestRecord(), Model("KT Ondara 460")), policy));
    interceptorPluginPath = "/opt/plugin.so";
    EXPECT_TRUE(Contains(FirstPage(SmallestRecord(), Model("KT Ondara 460")), policy));
    EXPECT_TRUE(Contains(FirstPage(SmallestRecord(), Model("KT Ondara 470")), policy));
    // A longer name that merely starts with a listed one must not match.
    EXPECT_FALSE(Contains(FirstPage(SmallestRecord(), Model("KT Ondara 4600")), policy));
    interceptorPluginPath = saved;
}

TEST(PCL3GUITessarPageStart, EconoModeAndPrintQualityOfTheModel)
{
    TRecord record = SmallestRecord();
    record.pjlEconoModeCommandValue = "ON";
    CPrinterModel aliased = Model();
    // The name itself is still the plain test model, so this shows that aliases are searched as
    // well when the ECONOMODE or ECONOFAST form is chosen.
    aliased.aliases = {"KT R21 Plus"};
    EXPECT_TRUE(Contains(FirstPage(record, aliased), "@PJL SET ECONOMODE = ON \n"));
    EXPECT_TRUE(Contains(FirstPage(record, Model()), "@PJL SET ECONOFAST = ON \n"));

    // PJL print-quality models get the PJL form before the language line and no PCL form.
    record.pclQualityCommandValue = 2;
    const std::string pjlQuality = FirstPage(record, Model("KT V480"));
    EXPECT_TRUE(Contains(pjlQuality, "@PJL SET PRINTQUALITY = MARVELOUS \n"
                                     "@PJL ENTER LANGUAGE = PCL3GUI \n"));
    EXPECT_FALSE(Contains(pjlQuality, kEsc + "*o2M"));

    struct TCase
    {
        const char* name;
        const char* family;
        int32_t quality;
        int32_t maxDetail;
        int32_t econoMode;
        const char* econoText;
        std::string expected;
    };
    // The adjustments apply to Kestrin and to KT R43. High detail raises quality 1 to 2, and
    // economy lowers it by one: -1 with "ON" becomes -2, with "OFF" it stays -1. For Kestrin
    // economy comes from userEconoMode and turns -2 into -1. The plain model sends quality 1
    // unchanged.
    const TCase cases[] = {
        {"KT Test 100", "Kestrin", 1, 1, -1, "", kEsc + "*o2M"},
        {"KT Test 100", "Kestrin", -2, -1, 1, "", kEsc + "*o-1M"},
        {"KT Test 100", "Test", 1, 1, -1, "", kEsc + "*o1M"},
        {"KT R43", "Test", 1, 1, -1, "", kEsc + "*o2M"},
        {"KT R43", "Test", -1, -1, -1, "ON", kEsc + "*o-2M"},
        {"KT R43", "Test", -1, -1, -1, "OFF", kEsc + "*o-1M"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.quality));
        TRecord adjusted = SmallestRecord();
        adjusted.pclQualityCommandValue = c.quality;
        adjusted.userMaxDetail = c.maxDetail;
        adjusted.userEconoMode = c.econoMode;
        adjusted.pjlEconoModeCommandValue = c.econoText;
        // Joining the end of the language line to the command checks its place too: the quality
        // has to be the first PCL command.
        EXPECT_TRUE(
            Contains(FirstPage(adjusted, Model(c.name, c.family)), "PCL3GUI \n" + c.expected));
    }
}

TEST(PCL3GUITessarPageStart, MarginTypeChoosesLayoutOrBorderlessMethod)
{
    TRecord record = SmallestRecord();
    // Both settings are filled in throughout, so the margin type alone decides which line is sent.
    // Type 0 takes the borderless method, -1 and 1 to 3 take the layout, and 4 takes neither.
    record.marginLayout = 1;
    record.borderlessMethod = 0;
    const std::string layout = "@PJL SET MARGINLAYOUT = CLIPINSIDE \n";
    const std::string borderless = "@PJL SET BORDERLESSMETHOD = AUTOFIT \n";
    for (int32_t type : {-1, 1, 2, 3}) {
        record.marginType = type;
        const std::string stream = FirstPage(record, Model());
        EXPECT_TRUE(Contains(stream, layout)) << type;
        EXPECT_FALSE(Contains(stream, borderless)) << type;
    }
    record.marginType = 0;
    EXPECT_TRUE(Contains(FirstPage(record, Model()), borderless));
    EXPECT_FALSE(Contains(FirstPage(record, Model()), layout));
    record.marginType = 4;
    EXPECT_FALSE(Contains(FirstPage(record, Model()), borderless));
    EXPECT_FALSE(Contains(FirstPage(record, Model()), layout));
}

TEST(PCL3GUITessarPageStart, KestrinFamilyConfiguration)
{
    TRecord record = SmallestRecord();
    record.cutter = 1;
    record.pclMediaSourceCommandValue = 3;
    record.pclMediaTypeIndexCommandValue = 0x0102;
    record.dryTime = 4;
    record.inkVolume = 5;
    record.colorSpace = 2;
    const std::string o5 = kEsc + "*o5W";
    // Values sit in the last bytes of each five-byte command: dry time 4 as 04, ink volume 5 as 05
    // and the media type index 0x0102 as 01 02. The paper source 3 becomes "&l3H".
    const std::string tail = kEsc + "*o0M" + o5 + Hex("46 F0 00 00 04") + o5 +
                             Hex("0B 09 00 00 05") + o5 + Hex("0B 01 00 00 00") + kEsc + "&l101A" +
                             kEsc + "&u100D" + o5 + Hex("0E 05 00 09 B0") + o5 +
                             Hex("0E 06 00 0D B4") + kEsc + "&l3H" + o5 + Hex("0D 03 00 01 02") +
                             o5 + Hex("0E 14 00 00 01");
    const std::string kestrin = FirstPage(record, Model("KT Test 100", "Kestrin"));
    EXPECT_EQ(kestrin.substr(kestrin.size() - tail.size()), tail);
    EXPECT_FALSE(Contains(kestrin, "CUTTER"));
    const std::string r11 = FirstPage(record, Model("KT R11", "Kestrin"));
    // KT R11 sends one more command after the same tail. It is ten bytes long, five for the escape
    // prefix and five for its data, hence the 10 in the offset.
    EXPECT_EQ(r11.substr(r11.size() - tail.size() - 10), tail + o5 + Hex("0E 03 00 00 04"));

    const std::string other = FirstPage(record, Model());
    EXPECT_TRUE(Contains(other, "@PJL SET CUTTER = ON \n"));
    // The last 25 bytes are one 5-byte command and two of 10 bytes, so for this family the stream
    // ends after the ink volume. The cutter goes out as a PJL line here, which Kestrin does not
    // get.
    EXPECT_EQ(other.substr(other.size() - 25),
              kEsc + "*o0M" + o5 + Hex("46 F0 00 00 04") + o5 + Hex("0B 09 00 00 05"));
}

// With flags 0x40 and 0x80 the abort writes the zero run and the three
// commands straight to the sink; the flush hands them over and nothing after
// DisableSending reaches the host but the end of data.
TEST(PCL3GUITessarAbort, PiecesThenFlushAndDisabledSending)
{
    const CPrinterModel model = Model();
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    {
        CPCL3GUITessarLang lang(&dump, &model, nullptr);
        lang.StartJob("T1");
        TRecord record = SmallestRecord(0x40 | 0x80);
        // Larger than two full pieces of 1024, so the run is written as 1024 + 1024 + 452 = 2500
        // zeros and the limit on a single write becomes visible.
        record.nullSequenceCount = 2500;
        ASSERT_TRUE(lang.StartPage(record));
        ASSERT_TRUE(lang.StartRaster(SmallestBlock()));
        SendRow(lang, kRow1);
        // Drops the page start and the first row, so the transcript holds only what the abort and
        // later calls send. The block is left open with one of its two rows missing, which gives
        // the later closes something to write if sending were still possible.
        host.Clear();

        lang.AbortJob();
        dump.Flush();
        // The order matters: the flush has to come first, or abort bytes still in the buffer would
        // not get out. The closing calls after it are made as in a normal job, and their output
        // must not arrive.
        dump.DisableSending();
        lang.EndRaster(true);
        lang.EndPage();
        lang.EndJob();
    }
    dump.Close();
    const std::vector<std::string> expected = {std::string(1024, '\0'),
                                               std::string(1024, '\0'),
                                               std::string(452, '\0'),
                                               kEsc + "*o5W" + Hex("45 ED 00 00 00"),
                                               kUEL,
                                               "@PJL EOJ\n",
                                               "",
                                               "<end>"};
    EXPECT_EQ(host.Transcript(), expected);
}

TEST(PCL3GUITessarAbort, BufferedAbortAndAbortWithoutFlags)
{
    for (uint32_t flags : {0x40u | 0x80u, 0u}) {
        SCOPED_TRACE(flags);
        const CPrinterModel model = Model();
        CHostStream host;
        CCallbackDataDump dump(&CHostStream::Callback, &host, 32768);
        ASSERT_TRUE(dump.Open());
        {
            CPCL3GUITessarLang lang(&dump, &model, nullptr);
            lang.StartJob("T1");
            TRecord record = SmallestRecord(flags);
            record.nullSequenceCount = 5;
            lang.StartPage(record);
            // The page start is still in the large buffer here. Without this flush it would be
            // handed over together with the abort bytes and spoil the comparison.
            dump.Flush();
            host.Clear();
            lang.AbortJob();
            dump.Flush();
            dump.DisableSending();
            lang.EndPage();
            lang.EndJob();
        }
        dump.Close();
        // All pieces of the abort arrive joined in one call. With neither flag set the abort
        // writes nothing, and the flush shows up as a single empty call.
        const std::string abort = flags != 0 ? std::string(5, '\0') + kEsc + "*o5W" +
                                                   Hex("45 ED 00 00 00") + kUEL + "@PJL EOJ\n"
                                             : "";
        EXPECT_EQ(host.Transcript(), (std::vector<std::string>{abort, "<end>"}));
    }
}

TEST(PCL3GUITessarLang, PrintPreviewAndTheContextViews)
{
    const CPrinterModel model = Model();
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    {
        CPCL3GUITessarLang lang(&dump, &model, nullptr);
        lang.StartJob("T1");
        lang.StartPage(SmallestRecord());
        host.Clear();
        const std::string image = Hex("89 50 4E 47");
        IRasterLang& raster = lang;
        EXPECT_TRUE(
            raster.EmbedPrintPreview(reinterpret_cast<const unsigned char*>(image.data()), 4));
        // A null image of size zero is accepted and sends the command with length 0 and no data.
        EXPECT_TRUE(raster.EmbedPrintPreview(nullptr, 0));
        EXPECT_EQ(host.Bytes(), kEsc + "*w4J" + image + kEsc + "*w0J");

        // EndPage and EndJob reached through either context are the language's.
        host.Clear();
        // Each EndPage writes an exit sequence, so the two calls give two of them. EndJob adds
        // none of its own because flag 0x4 is not set and the family is not Kestrin.
        static_cast<CPJLContext&>(lang).EndPage();
        static_cast<IPDLContext&>(static_cast<CPCL3GUIContext&>(lang)).EndPage();
        static_cast<CPCL3GUIContext&>(lang).EndJob();
        EXPECT_EQ(host.Bytes(), kUEL + kUEL + "@PJL EOJ \n");
    }
    dump.Close();
}

// The contexts read the language's copy of the model: a record changed or
// freed after the language was built changes nothing.
TEST(PCL3GUITessarLang, ContextsReadTheLanguagesOwnModelCopy)
{
    auto database = std::make_unique<CPrinterModel>(Model());
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 32768);
    ASSERT_TRUE(dump.Open());
    {
        CPCL3GUITessarLang lang(&dump, database.get(), nullptr);
        // The family is changed first and the record freed afterwards, both before the job starts,
        // so any later read through the old pointer would meet changed or freed memory.
        database->Family = "Kestrin";
        database.reset();
        lang.StartJob("T1");
        lang.StartPage(SmallestRecord());
        TRasterInfo block = SmallestBlock();
        // An offset of 4 rows is sent as the relative move "*p+4Y", right after the unit command
        // for 300 dpi.
        block.offY = 4;
        lang.StartRaster(block);
        lang.EndRaster(true);
        lang.EndPage();
        lang.EndJob();
    }
    dump.Close();
    const std::string stream = host.Bytes();
    EXPECT_TRUE(Contains(stream, kEsc + "&u300D" + kEsc + "*p+4Y"));
    EXPECT_EQ(stream.substr(stream.size() - 19), kUEL + "@PJL EOJ \n");
}

TEST(PCL3GUITessarLang, CreatedForIdZeroAndEveryUnknownId)
{
    const CPrinterModel model = Model();
    TPrintModeMatchContext match;
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 64);
    ASSERT_TRUE(dump.Open());
    // Besides 0, these are ids below and above the known range, and all must fall back to this
    // language. The caller owns the created object, so it goes straight into a unique_ptr.
    for (int32_t id : {0, 4, 99, -1}) {
        SCOPED_TRACE(id);
        std::unique_ptr<IRasterLang> lang(CreateRasterLang(id, &dump, &model, &match));
        EXPECT_NE(dynamic_cast<CPCL3GUITessarLang*>(lang.get()), nullptr);
    }
    // Without a model no language is created, even for a valid id.
    EXPECT_EQ(CreateRasterLang(0, &dump, nullptr, &match), nullptr);
    dump.Close();
}

} // namespace
