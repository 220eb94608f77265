// The KT-GL/2 language driven as the raster job drives it, with the page
// record filled by hand, and the bytes the host receives.
#include "pdls/ktgl2/KTGL2TessarLang.h"

#include "model/PrintMode.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"
#include "pdls/PDLTestHelper.h"
#include "tests/support/HostStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::CHostStream;
using TRecord = CKTGL2TessarLang::_TKTGL2TessarRasterLangConfig;

// Constants in a file are initialised from top to bottom, so E has to stand before the strings
// built from it.
const std::string E = "\x1B";
const std::string kUEL = E + "%-12345X";

// Builds binary data from numbers, so zero bytes can stand in the middle, where a string literal
// would end at the first one.
std::string Bytes(std::initializer_list<unsigned> bytes)
{
    std::string s;
    for (unsigned b : bytes) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

// The page record of the one-page job: the values the raster job would fill
// for the test configuration, every other field at its reset value.
TRecord A4Page()
{
    TRecord page;
    page.flags = 0x10;
    page.copies = 0;
    page.resolution = 300;
    page.pageWidth = page.printableWidth = 2480;
    page.pageHeight = page.printableHeight = 3508;
    page.ktglQualityCommandValue = 51;
    page.mirror = 0;
    page.marginType = 2;
    page.renderMode = 0;
    return page;
}

TRasterFormat Format(std::vector<TRasterPlane> planes, int32_t multiPlane,
                     TCompressionMethod method)
{
    return TRasterFormat(planes.data(), static_cast<unsigned>(planes.size()),
                         static_cast<unsigned>(multiPlane), 1, TCompression{method, 0, 0});
}

// A block of 2 by 2 pixels in three 8-bit components, so a row is 6 bytes. Source and destination
// sizes are equal, which keeps the scaling commands out of the stream.
TRasterInfo RGBBlock()
{
    TRasterInfo info;
    info.format = Format({{'R', 8, 0, 300, 300}, {'G', 8, 0, 300, 300}, {'B', 8, 0, 300, 300}}, 0,
                         COMPRESSION_RLE);
    info.srcX = info.dstX = 2;
    info.srcY = info.dstY = 2;
    info.completeWithBlanks = true;
    return info;
}

TPalette Palette(std::initializer_list<uint32_t> entries)
{
    TPalette palette;
    // The count is set first, so that the entries have their places before they are filled by
    // index.
    palette.SetCount(static_cast<uint32_t>(entries.size()));
    uint32_t i = 0;
    for (uint32_t e : entries) {
        palette.SetEntry(i++, e);
    }
    return palette;
}

// The PJL settings of the test page, from the first settings line to the
// enter-language line.
const std::string kPageSettings = "@PJL SET MIRROR = OFF \n"
                                  "@PJL SET PALETTESOURCE = SOFTWARE \n"
                                  "@PJL SET RENDERMODE = COLOR \n"
                                  "@PJL SET RESOLUTION = 300 \n"
                                  "@PJL SET PAPERLENGTH = 8425 \n"
                                  "@PJL SET PAPERWIDTH = 5957 \n"
                                  "@PJL SET ORIENTATION = PORTRAIT \n"
                                  "@PJL SET MARGINS = NORMAL \n"
                                  "@PJL ENTER LANGUAGE = KTGL2 \n";

// The KT-GL/2 page frame of the test page with its RTL parts.
const std::string kPageFrame =
    E + "%1BBP5,1INWU0NP256QL51PS11884,8402RO90SC;IP0,0,1016,-1016IR0,100SC0,300,0,300MC1,0PE<=" +
    Bytes({0xBF, 0xBF}) + ";AC0,0" + E + "%1A" + E + "*p0x0Y" + E + "*pR" + E + "*v6W" +
    Bytes({0, 3, 8, 8, 8, 8}) + E + "*v1N" + E + "*l240O" + E + "&a1N" + E +
    "%1BIW0,0,3507,2479LA1,4LA2,4PP1IW0,0,3508,2480TR0MC1,204" + E + "%1A" + E + "*v1O" + E +
    "*v0T" + E + "*p0P" + E + "*v0a0b0c0I" + E + "*v0S" + E + "*p1P";

// The RGB block of the test page and the page end.
const std::string kBlockAndPageEnd = E + "*p0x0Y" + E + "*t300R" + E + "*r2s2T" + E + "*r1A" + E +
                                     "*b1m" + E + "*b2W" + Bytes({0x05, 0xFF}) + E + "*b4W" +
                                     Bytes({0x02, 0x00, 0x02, 0xFF}) + E + "*rC" + E + "%1BPG;";

// The job header, sent in front of the first page's settings. The job name comes from StartJob,
// but the text goes out with the first page that is accepted.
const std::string kJobHeader = kUEL + "@PJL JOB \n@PJL SET STRINGCODESET = UTF8 \n"
                                      "@PJL SET JOBNAME = \"T1\" \n";

// Runs the language against a recording host. Members are destroyed in reverse order, so the
// language goes first, while the sink, the model and the match state it was given still exist, and
// the sink goes before the host it calls.
class KTGL2TessarLang : public ::testing::Test
{
protected:
    // The 32768-byte buffer holds a whole test job, so the host sees bytes only after a flush or
    // the close.
    KTGL2TessarLang() : dump(&CHostStream::Callback, &host, 32768)
    {
        model.Name = "KT Test 100";
        model.Family = "Largo";
    }

    void SetUp() override { ASSERT_TRUE(dump.Open()); }

    // Kept out of SetUp so that a test can change the model or the match state before the language
    // is built from them.
    void Create()
    {
        lang.reset(new CKTGL2TessarLang(&dump, &model, &match));
        ASSERT_TRUE(lang->StartJob("T1"));
    }

    // Everything written so far, pushed out of the sink's buffer.
    std::string Flushed()
    {
        dump.Flush();
        // Take() hands over what arrived since the last call, so successive checks don't see each
        // other's bytes.
        return host.Take();
    }

    void SendRows(const std::vector<std::vector<std::string>>& rows)
    {
        // Planes are sent innermost, plane 0 first, because the stream interleaves the planes of a
        // row before the next row begins.
        for (const auto& planes : rows) {
            for (size_t p = 0; p < planes.size(); ++p) {
                lang->SendRasterRow(reinterpret_cast<const unsigned char*>(planes[p].data()),
                                    static_cast<unsigned>(p));
            }
        }
    }

    void RGBPage(const TRecord& page)
    {
        ASSERT_TRUE(lang->StartPage(page));
        ASSERT_TRUE(lang->StartRaster(RGBBlock()));
        // The first row is six bytes of 0xFF, coded as one run 05 FF. The second is a black and a
        // white pixel, coded as the runs 02 00 and 02 FF; a count byte is the run length minus
        // one.
        SendRows({{std::string(6, '\xFF')}, {Bytes({0, 0, 0, 0xFF, 0xFF, 0xFF})}});
        lang->EndRaster(true);
        lang->EndPage();
    }

    CHostStream host;
    CCallbackDataDump dump;
    CPrinterModel model;
    TPrintModeMatchContext match;
    std::unique_ptr<CKTGL2TessarLang> lang;
};

TEST_F(KTGL2TessarLang, OnePageJobIsOneCallOfTheExpectedStream)
{
    Create();
    RGBPage(A4Page());
    lang->EndJob();
    // Ending the job doesn't flush the sink; the bytes leave when it is closed, as one data call
    // followed by the end-of-data call.
    EXPECT_TRUE(host.m_calls.empty()) << "the whole job fits one buffer";
    dump.Close();

    const std::string expected =
        kJobHeader + kPageSettings + kPageFrame + kBlockAndPageEnd + kUEL + "@PJL EOJ \n";
    ASSERT_EQ(2u, host.m_calls.size());
    EXPECT_FALSE(host.m_calls[0].endOfData);
    EXPECT_EQ(expected, host.m_calls[0].bytes);
    // The expected text is put together from constants that other tests share. The fixed length
    // and checksum catch a change to those constants that would otherwise shift both sides of the
    // comparison.
    EXPECT_EQ(647u, host.m_calls[0].bytes.size());
    const std::string& bytes = host.m_calls[0].bytes;
    EXPECT_EQ(0xEB3E6C1Fu, crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                 static_cast<uInt>(bytes.size())));
    EXPECT_TRUE(host.m_calls[1].endOfData);
}

TEST_F(KTGL2TessarLang, SecondPageRepeatsTheSettingsAndTheFrameButNotTheHeader)
{
    Create();
    RGBPage(A4Page());
    RGBPage(A4Page());
    lang->EndJob();
    // A universal exit stands between the pages, because the second page's PJL settings can't be
    // read from within KT-GL/2. The frame is complete again, so values mirrored during page 1
    // don't suppress commands on page 2.
    EXPECT_EQ(kJobHeader + kPageSettings + kPageFrame + kBlockAndPageEnd + kUEL + kPageSettings +
                  kPageFrame + kBlockAndPageEnd + kUEL + "@PJL EOJ \n",
              Flushed());
}

TEST_F(KTGL2TessarLang, KestrinJobEndsWithTwoUniversalExits)
{
    // The family has to be set before Create(), which is when the language takes its copy.
    model.Family = "Kestrin";
    Create();
    // The language reads its own copy of the model, not the caller's record.
    model.Family = "Largo";
    RGBPage(A4Page());
    lang->EndJob();
    const std::string out = Flushed();
    const std::string tail = E + "%1BPG;" + kUEL + kUEL + "@PJL EOJ \n";
    ASSERT_GE(out.size(), tail.size());
    // Just the end of the stream is compared, since the doubled exit is what this family changes
    // there.
    EXPECT_EQ(tail, out.substr(out.size() - tail.size()));
}

TEST_F(KTGL2TessarLang, NullSequenceBeforeTheJobAndAsTheWholeAbort)
{
    Create();
    TRecord page = A4Page();
    // Flag 0x40 switches the null run on and nullSequenceCount gives its length. The test that
    // follows aborts without the flag and gets no bytes.
    page.flags |= 0x40;
    page.nullSequenceCount = 10;
    ASSERT_TRUE(lang->StartPage(page));
    const std::string out = Flushed();
    // The zeros come before the universal exit that opens the header. The string is built by count
    // because a literal would stop at its first zero.
    EXPECT_EQ(std::string(10, '\0') + kJobHeader, out.substr(0, 10 + kJobHeader.size()));

    lang->AbortJob();
    // An abort sends the zeros alone: no page end, no universal exit and no EOJ line.
    EXPECT_EQ(std::string(10, '\0'), Flushed());

    // A run longer than the zero buffer goes out in pieces.
    page.nullSequenceCount = 2500;
    ASSERT_TRUE(lang->StartPage(page));
    // Drops the page's own output, so the next comparison holds nothing but the abort.
    Flushed();
    lang->AbortJob();
    EXPECT_EQ(std::string(2500, '\0'), Flushed());
}

TEST_F(KTGL2TessarLang, AbortWithoutTheFlagSendsNothing)
{
    Create();
    // This abort comes before any page, so there is no page record to take a null run from.
    lang->AbortJob();
    ASSERT_TRUE(lang->StartPage(A4Page()));
    Flushed();
    lang->AbortJob();
    EXPECT_EQ("", Flushed());
}

// The aliases are searched as well as the name, longer names such as "KT R41 Pro" match, and case
// counts: "KT r21" gets the ECONOFAST line.
TEST_F(KTGL2TessarLang, EconoModeForModelsOfTheEconoList)
{
    const struct
    {
        const char* name;
        std::list<std::string> aliases;
        const char* line;
    } cases[] = {
        {"KT Test 100", {}, "@PJL SET ECONOFAST = FAST \n"},
        {"KT Test 100", {"Other", "KT R21 x"}, "@PJL SET ECONOMODE = FAST \n"},
        {"KT R41 Pro", {}, "@PJL SET ECONOMODE = FAST \n"},
        {"KT R51", {}, "@PJL SET ECONOMODE = FAST \n"},
        {"KT r21", {}, "@PJL SET ECONOFAST = FAST \n"},
    };
    for (const auto& c : cases) {
        model.Name = c.name;
        model.aliases = c.aliases;
        // A new language is needed for each case because it keeps the model it was created with.
        Create();
        TRecord page = A4Page();
        page.pjlEconoModeCommandValue = "FAST";
        ASSERT_TRUE(lang->StartPage(page));
        const std::string out = Flushed();
        EXPECT_NE(std::string::npos, out.find(c.line)) << c.name;
        // The two commands exclude each other, so the word that is not expected in the case must
        // be missing from the output.
        const bool econoMode = std::string(c.line).find("ECONOMODE") != std::string::npos;
        EXPECT_EQ(std::string::npos, out.find(econoMode ? "ECONOFAST" : "ECONOMODE")) << c.name;
    }
}

TEST_F(KTGL2TessarLang, PageRecordValuesReachTheirCommands)
{
    Create();
    const struct
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*edit)(TRecord&);
        const char* present;
        // Text that must not appear, or null when the case has nothing to rule out.
        const char* absent;
    } cases[] = {
        {"copies", [](TRecord& p) { p.copies = 3; }, "BP5,1,2,3INWU0", nullptr},
        {"no quality", [](TRecord& p) { p.ktglQualityCommandValue = -1234; }, "NP256PS", "QL"},
        {"cutter", [](TRecord& p) { p.cutter = 0; }, "SC0,300,0,300EC1MC1,0", nullptr},
        {"no margins",
         [](TRecord& p) {
             // Margin type 0 brings the borderless method into the stream and drops the layout,
             // although the record sets both. With type 2, as in the "layout" case, it is the
             // other way round.
             p.marginType = 0;
             p.borderlessMethod = 1;
             p.marginLayout = 1;
         },
         "@PJL SET MARGINS = NOMARGINS \n@PJL SET BORDERLESSMETHOD = CROP \n", "MARGINLAYOUT"},
        {"layout", [](TRecord& p) { p.marginLayout = 2; },
         "@PJL SET MARGINS = NORMAL \n@PJL SET MARGINLAYOUT = OVERSIZE \n", "BORDERLESS"},
        {"user margins",
         [](TRecord& p) {
             // Type 4 writes no margin line of any kind, so the layout set next to it is dropped
             // too.
             p.marginType = 4;
             p.marginLayout = 1;
         },
         "@PJL SET ORIENTATION = PORTRAIT \n@PJL ENTER", "MARGIN"},
        {"margin values",
         [](TRecord& p) {
             // Flag 0x400 turns on the four margin values, and a margin of 0 is then still sent.
             // Dots become 1/720 inch: 10 * 720 / 300 = 24.
             p.flags |= 0x400;
             p.marginLeft = 10;
         },
         "@PJL SET LEFTMARGIN = 24 \n@PJL SET TOPMARGIN = 0 \n", nullptr},
        {"max detail on",
         [](TRecord& p) {
             // The user's choice wins over the text from the record; without it, as in the case
             // below, the text itself is sent.
             p.userMaxDetail = 1;
             p.pjlMaxDetailCommandValue = "TEXT";
         },
         "@PJL SET MAXDETAIL = ON \n", "TEXT"},
        {"max detail text", [](TRecord& p) { p.pjlMaxDetailCommandValue = "TEXT"; },
         "@PJL SET MAXDETAIL = TEXT \n", nullptr},
        {"media id", [](TRecord& p) { p.mediaId = "M7"; }, "@PJL SET MEDIAID = \"M7\" \n", nullptr},
        {"generic media id",
         [](TRecord& p) {
             // With generic media support the line ends directly after the quote, without the
             // blank that other settings have before the line end.
             p.mediaId = "M7";
             p.hasGenericMediaSupport = true;
         },
         "@PJL SET MEDIAID = \"M7\"\n", nullptr},
        {"privacy",
         [](TRecord& p) {
             p.privacyLevel = 3;
             p.privacyPin = "1234";
         },
         "@PJL SET PRIVACYLEVEL = PIN \n@PJL SET PRIVACYPIN = 1234 \n", nullptr},
        {"folders",
         [](TRecord& p) {
             // The setting is a bit mask, so the value 1 switches on entry 0.
             p.folderFinishingSetting = 1;
             p.folderOutputBin = 2;
         },
         "Setting[0] = ON\n", nullptr},
        {"factors", [](TRecord& p) { p.cmykKFactor = 500; }, "@PJL SET CMYKKFACTOR = 500 \n",
         "CMYKCMYFACTOR"},
    };
    for (const auto& c : cases) {
        TRecord page = A4Page();
        c.edit(page);
        // Just the output of StartPage is searched. One language serves all cases, so the page is
        // ended and its bytes are dropped before the next record is tried.
        ASSERT_TRUE(lang->StartPage(page));
        const std::string out = Flushed();
        EXPECT_NE(std::string::npos, out.find(c.present)) << c.what;
        if (c.absent != nullptr) {
            EXPECT_EQ(std::string::npos, out.find(c.absent)) << c.what;
        }
        lang->EndPage();
        Flushed();
    }
}

TEST_F(KTGL2TessarLang, AnyMediaRequestSendsMediaIdZero)
{
    // The request replaces the record's media id, so "0" is sent although the page asks for M7.
    match.anyMediaTypeRequested = true;
    Create();
    TRecord page = A4Page();
    page.mediaId = "M7";
    ASSERT_TRUE(lang->StartPage(page));
    EXPECT_NE(std::string::npos, Flushed().find("@PJL SET MEDIAID = \"0\" \n"));

    // Without a match state nothing was requested.
    lang.reset(new CKTGL2TessarLang(&dump, &model, nullptr));
    // The new language is a new job and needs its own StartJob. The same page record now yields
    // M7, so the "0" came from the match state.
    ASSERT_TRUE(lang->StartJob("T1"));
    ASSERT_TRUE(lang->StartPage(page));
    EXPECT_NE(std::string::npos, Flushed().find("@PJL SET MEDIAID = \"M7\" \n"));
}

int64_t FixedClock()
{
    return 1700000000; // 2023-11-14 22:13:20 UTC
}

TEST_F(KTGL2TessarLang, JobHeaderRecordsInOrder)
{
    // The clock is shared by the whole test program, so the fixed one is taken out again as soon
    // as the page that needs it has been started.
    CPDLTestHelper::SetPDLClock(&FixedClock);
    Create();
    TRecord page = A4Page();
    page.flags |= 0x8000 | 0x800;
    const std::list<std::string> comments = {"first", "second"};
    TAccountingInfo accounting;
    accounting.PartnerID = "PIDVANTR000";
    TMediaManagementInfo media;
    // The record holds the addresses of local objects, which must live until the second StartPage
    // below has used the same record again.
    page.commentLines = &comments;
    page.accountingInfo = &accounting;
    page.mediaManagementInfo = &media;
    ASSERT_TRUE(lang->StartPage(page));
    CPDLTestHelper::SetPDLClock(nullptr);
    const std::string out = Flushed();
    const size_t job = out.find(kUEL + "@PJL JOB NAME = \"T1\" \n@PJL SET STRINGCODESET = UTF8 \n"
                                       "@PJL SET JOBNAME = \"T1\" \n@PJL COMMENT first \n"
                                       "@PJL COMMENT second \n@PJL SET TIMESTAMP = \"");
    EXPECT_EQ(0u, job);
    const size_t acct = out.find("@PJL SET JOBATTR = \"JobAcct1=");
    const size_t mediaAttr = out.find("@PJL SET MEDIAATTR = \"InputTension=");
    const size_t mirror = out.find("@PJL SET MIRROR");
    EXPECT_LT(acct, mediaAttr);
    EXPECT_LT(mediaAttr, mirror);
    // find() returns npos, the largest size_t, for a missing text. With mirror found, the two
    // strict comparisons above also prove that the other two lines are present.
    EXPECT_NE(std::string::npos, mirror);

    // Page 2 has no header.
    lang->EndPage();
    ASSERT_TRUE(lang->StartPage(page));
    const std::string second = Flushed();
    // The record still has its comments and accounting data, so their absence comes from the page
    // number and not from the record.
    EXPECT_EQ(std::string::npos, second.find("COMMENT"));
    EXPECT_EQ(std::string::npos, second.find("JOBATTR"));
}

TEST_F(KTGL2TessarLang, PageResolutionZeroIsRefusedBeforeAnythingIsSent)
{
    Create();
    TRecord page = A4Page();
    // The resolution divides when dots are converted to other units, so 0 has to be turned away
    // before the first byte is written.
    page.resolution = 0;
    EXPECT_FALSE(lang->StartPage(page));
    EXPECT_EQ("", Flushed());

    // A record of another language is refused the same way.
    struct TOtherRecord : public IRasterLang::_IRasterLangConfig
    {
    } other;
    // StartPage takes the base type of the record and returns false when the object behind it is
    // not this language's own record.
    EXPECT_FALSE(lang->StartPage(other));
    EXPECT_EQ("", Flushed());

    // The refused pages are not counted: the next page is the job's first.
    ASSERT_TRUE(lang->StartPage(A4Page()));
    EXPECT_EQ(0u, Flushed().find(kJobHeader));
}

TEST_F(KTGL2TessarLang, CreationJobStartAndPreviewSendNothing)
{
    Create();
    // Previews are not supported: the call returns false, and a false result is not a cancel.
    EXPECT_FALSE(lang->EmbedPrintPreview(reinterpret_cast<const unsigned char*>("abc"), 3));
    EXPECT_EQ("", Flushed());
    EXPECT_FALSE(lang->IsCancelled());
}

TEST_F(KTGL2TessarLang, RefusedDataIsReportedAsCancelled)
{
    // Without a buffer the refusal is met during StartPage. With the fixture's large buffer it
    // would surface at the next flush, after the check.
    CCallbackDataDump unbuffered(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(unbuffered.Open());
    CKTGL2TessarLang language(&unbuffered, &model, &match);
    ASSERT_TRUE(language.StartJob("T1"));
    host.RefuseFromNow();
    // StartPage still returns true when the host refuses data, so a caller has to ask
    // IsCancelled() to learn of it.
    ASSERT_TRUE(language.StartPage(A4Page()));
    EXPECT_TRUE(language.IsCancelled());
}

TEST_F(KTGL2TessarLang, CreatedForRasterLanguageTwo)
{
    std::unique_ptr<IRasterLang> created(CreateRasterLang(2, &dump, &model, &match));
    ASSERT_NE(nullptr, created);
    EXPECT_NE(nullptr, dynamic_cast<CKTGL2TessarLang*>(created.get()));
    ASSERT_TRUE(created->StartJob("T1"));
    ASSERT_TRUE(created->StartPage(A4Page()));
    // The same header as from a directly built language shows that the factory passed the sink on
    // correctly.
    EXPECT_EQ(0u, Flushed().find(kJobHeader));
}

// Context-level streams after the page frame, when the printer is in RTL.
class KTGL2TessarLangPage : public KTGL2TessarLang
{
protected:
    // The base SetUp opens the sink and has to run first. The page frame is flushed away at the
    // end, so a test sees only what it causes itself.
    void SetUp() override
    {
        KTGL2TessarLang::SetUp();
        Create();
        ASSERT_TRUE(lang->StartPage(A4Page()));
        Flushed();
    }
};

TEST_F(KTGL2TessarLangPage, PlanarBlock)
{
    TRasterInfo info;
    info.format = Format({{'K', 1, 0, 300, 300},
                          {'C', 1, 0, 300, 300},
                          {'M', 1, 0, 300, 300},
                          {'Y', 1, 0, 300, 300}},
                         1, COMPRESSION_RLE);
    info.srcX = info.dstX = 16;
    info.srcY = info.dstY = 2;
    ASSERT_TRUE(lang->StartRaster(info));
    SendRows({{Bytes({0, 0}), Bytes({0xF0, 0x0F}), Bytes({0, 0}), Bytes({0xFF, 0xFF})}});
    // 36 bytes follow the command: 4 of header and 8 for each of the four components.
    std::string expected = E + "*p0x0Y" + E + "*g36W" + Bytes({7, 4, 1, 0});
    for (unsigned code = 0; code < 4; ++code) {
        // A component entry holds 300 twice as the big-endian 0x012C, for the two resolutions,
        // then 2 levels for one bit, then its place in the plane order.
        expected += Bytes({0x01, 0x2C, 0x01, 0x2C, 0x00, 0x02, 0x00, code});
    }
    // Planes before the last are sent with V and the last with W, which ends the row. A pair of
    // equal bytes is one run, 01 00, while F0 0F needs two runs of one byte and grows to 4 bytes.
    expected += E + "*r16s2T" + E + "*r1A" + E + "*b1m" + E + "*b2V" + Bytes({1, 0}) + E + "*b4V" +
                Bytes({0, 0xF0, 0, 0x0F}) + E + "*b2V" + Bytes({1, 0}) + E + "*b2W" +
                Bytes({1, 0xFF});
    EXPECT_EQ(expected, Flushed());
}

TEST_F(KTGL2TessarLangPage, IndexedBlocksAndTheirPalettes)
{
    TRasterInfo info;
    info.format = Format({{'I', 1, 0, 300, 300}}, 0, COMPRESSION_UNENCODED);
    info.srcX = info.dstX = 16;
    info.srcY = info.dstY = 2;
    info.palette = Palette({0x000000, 0xFFFFFF});
    ASSERT_TRUE(lang->StartRaster(info));
    // The first indexed block pushes the palette, declares 1 bit per index with 8 bits per colour,
    // and loads both entries.
    EXPECT_EQ(E + "*p0x0Y" + E + "*t300R" + E + "*r16s2T" + E + "*p0P" + E + "*v6W" +
                  Bytes({0, 1, 1, 8, 8, 8}) + E + "*v0a0b0c0i255a255b255c1I" + E + "*r1A",
              Flushed());
    // 16 pixels of one bit are 2 bytes, and the block gets both of its rows before it is ended.
    SendRows({{Bytes({0, 0})}, {Bytes({0, 0})}});
    lang->EndRaster(false);
    Flushed();

    // Only the colours change, so the push and the image configuration are not repeated and the
    // entries alone are reloaded. 0x0000FF arrives as 255,0,0: the low byte of an entry is red.
    info.palette = Palette({0x0000FF, 0xFFFFFF});
    ASSERT_TRUE(lang->StartRaster(info));
    EXPECT_EQ(E + "*t300R" + E + "*r16s2T" + E + "*v255a0b0c0i255a255b255c1I" + E + "*r1A",
              Flushed());
    SendRows({{Bytes({0, 0})}, {Bytes({0, 0})}});
    lang->EndRaster(false);
    Flushed();

    // The same palette again sends no palette command at all.
    ASSERT_TRUE(lang->StartRaster(info));
    EXPECT_EQ(E + "*t300R" + E + "*r16s2T" + E + "*r1A", Flushed());
    SendRows({{Bytes({0, 0})}, {Bytes({0, 0})}});
    Flushed();
    lang->EndRaster(true);
    lang->EndPage();
    // The palette pushed by the first block is popped once, before the switch to KT-GL/2; left
    // pushed, it would unbalance the palette stack for the next page.
    EXPECT_EQ(E + "*rC" + E + "*p1P" + E + "%1BPG;", Flushed());
}

TEST_F(KTGL2TessarLangPage, ScaledBlock)
{
    TRasterInfo info = RGBBlock();
    info.srcX = 300;
    info.srcY = 150;
    info.dstX = 600;
    info.dstY = 300;
    ASSERT_TRUE(lang->StartRaster(info));
    // A scaled block adds its target size in 1/720 inch, 600 * 720 / 300 = 1440 and 300 * 720 /
    // 300 = 720, and starts the raster with 3 where an unscaled one uses 1.
    EXPECT_EQ(E + "*p0x0Y" + E + "*t300R" + E + "*r300s150T" + E + "*t1440h720V" + E + "*r3A",
              Flushed());
}

TEST_F(KTGL2TessarLangPage, PenMoveUpAndThePageEnd)
{
    lang->MovePenUp(TPoint{100, -3});
    lang->EndPage();
    // The page frame left the printer in RTL, so the move switches to KT-GL/2 first. The page end
    // then finds that language active and only has to close the PE.
    EXPECT_EQ(E + "%1BPE<=" + Bytes({0x47, 0xC2, 0xC6}) + ";PG;", Flushed());
}

TEST_F(KTGL2TessarLangPage, EndRasterWithoutABlockSwitchesNothing)
{
    // With no block started there is nothing to close; an end-raster command here would be a stray
    // one in the stream.
    lang->EndRaster(true);
    EXPECT_EQ("", Flushed());
    lang->EndPage();
    EXPECT_EQ(E + "%1BPG;", Flushed());
}

TEST_F(KTGL2TessarLangPage, IndexedFormatOfMoreThanEightBitsIsRefused)
{
    TRasterInfo info;
    info.format = Format({{'I', 16, 0, 300, 300}}, 0, COMPRESSION_UNENCODED);
    info.srcX = info.dstX = 4;
    info.srcY = info.dstY = 1;
    EXPECT_FALSE(lang->StartRaster(info));
    // The format is checked before the position, the resolution or a palette push is written, so a
    // refused block leaves the printer's state as it was.
    EXPECT_EQ("", Flushed());
}

TEST_F(KTGL2TessarLangPage, InputWindowRequestVisitsKTGL2AndKeepsThePalettePushed)
{
    TRasterInfo info;
    info.format = Format({{'I', 8, 0, 300, 300}}, 0, COMPRESSION_UNENCODED);
    info.srcX = info.dstX = 1;
    info.srcY = info.dstY = 1;
    info.palette = Palette({0xFFFFFF});
    ASSERT_TRUE(lang->StartRaster(info));
    Flushed();
    lang->SetInputWindow(TRect{0, 0, 100, 200});
    // The far edges go out as 100 and 200, without subtracting one, because the page frame ended
    // with pixel placement 1. The visit returns to RTL at once, and there is no palette pop in
    // between: the open block still needs its colours.
    EXPECT_EQ(E + "%1BIW0,0,100,200" + E + "%1A", Flushed());
    lang->SetInputWindow(TRect{0, 0, 100, 200});
    // An unchanged window must not even cause the two language switches.
    EXPECT_EQ("", Flushed());
    SendRows({{Bytes({0})}});
    lang->EndRaster(true);
    lang->EndPage();
    // The compression method is written with the first row, and the pop left out during the visit
    // comes here, after the raster end.
    EXPECT_EQ(E + "*b0m" + E + "*b1W" + Bytes({0}) + E + "*rC" + E + "*p1P" + E + "%1BPG;",
              Flushed());
}

TEST(KTGL2TessarLangFrame, WideprintableAreaRotatesBy180)
{
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    CPrinterModel model;
    CKTGL2TessarLang lang(&dump, &model, nullptr);
    ASSERT_TRUE(lang.StartJob(""));
    TRecord page = A4Page();
    // The width now exceeds the height, which changes the rotation to 180. Size and window still
    // name the height first: 2480 gives 8402 and 2479.
    page.pageWidth = page.printableWidth = 3508;
    page.pageHeight = page.printableHeight = 2480;
    ASSERT_TRUE(lang.StartPage(page));
    const std::string out = host.Bytes();
    EXPECT_NE(std::string::npos, out.find("QL51PS8402,11884RO180SC;"));
    EXPECT_NE(std::string::npos, out.find("IW0,0,2479,3507"));
}

// The switch bytes between writes of each pair of kinds.
class CProbe : public CKTGL2TessarLang
{
public:
    using CKTGL2TessarLang::CKTGL2TessarLang;
    // Gives tests access to the language's write path, which puts the switch bytes in front of the
    // text. The kind is a plain number so that -1 can be passed.
    void Write(const char* text, int32_t kind)
    {
        WriteData(reinterpret_cast<const unsigned char*>(text),
                  static_cast<unsigned>(std::strlen(text)), static_cast<TPDLDataKind>(kind));
    }
};

TEST(KTGL2TessarLangSwitch, TableOfLanguageSwitches)
{
    // -1 stands for data of no language: after PJL it selects NONE once, and the second write of
    // that kind adds nothing.
    const int32_t none = -1;
    const int32_t pjl = PDL_DATA_PJL;
    const int32_t rtl = PDL_DATA_RTL;
    const int32_t ktgl2 = PDL_DATA_KTGL2;
    const std::string enterKTGL2 = "@PJL ENTER LANGUAGE = KTGL2 \n";
    // At the start no language is active, so a first RTL or KT-GL/2 write goes out bare, while a
    // first PJL write is preceded by the universal exit. RTL can't be entered from PJL directly:
    // the route is the enter line, ESC%1B and then ESC%1A.
    const struct
    {
        std::vector<int32_t> kinds;
        std::string expected;
    } cases[] = {
        {{pjl, pjl}, kUEL + "ab"},
        {{rtl, rtl}, "ab"},
        {{ktgl2}, "a"},
        {{rtl, pjl}, "a" + kUEL + "b"},
        {{pjl, ktgl2}, kUEL + "a" + enterKTGL2 + E + "%1Bb"},
        {{pjl, rtl}, kUEL + "a" + enterKTGL2 + E + "%1B" + E + "%1Ab"},
        {{pjl, ktgl2, rtl, ktgl2, pjl},
         kUEL + "a" + enterKTGL2 + E + "%1Bb" + E + "%1Ac" + E + "%1Bd" + kUEL + "e"},
        {{pjl, none, none}, kUEL + "a@PJL ENTER LANGUAGE = NONE \nbc"},
        // Kinds without a switch leave the state as it is.
        {{pjl, PDL_DATA_PCL3GUI, pjl}, kUEL + "abc"},
        {{PDL_DATA_GALVOR_COMMAND, pjl, rtl}, "abc"},
    };
    for (const auto& c : cases) {
        // Each case has its own host and language, because the active language carries over from
        // one write to the next.
        CHostStream host;
        CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
        ASSERT_TRUE(dump.Open());
        CPrinterModel model;
        CProbe probe(&dump, &model, nullptr);
        ASSERT_TRUE(probe.StartJob("J"));
        std::string text = "a";
        for (int32_t kind : c.kinds) {
            probe.Write(text.c_str(), kind);
            // The texts run a, b, c, so the position of the switch bytes between the writes can be
            // read off the expected string.
            text[0] += 1;
        }
        EXPECT_EQ(c.expected, host.Bytes()) << c.expected;
    }
}

TEST(KTGL2TessarLangSwitch, LeavingClosesAndEnteringRestoresTheState)
{
    CHostStream host;
    CCallbackDataDump dump(&CHostStream::Callback, &host, 0);
    ASSERT_TRUE(dump.Open());
    CPrinterModel model;
    CProbe probe(&dump, &model, nullptr);
    ASSERT_TRUE(probe.StartJob("J"));
    // An empty write makes KT-GL/2 the active language without a byte in the output, so the move
    // below needs no switch.
    probe.Write("", PDL_DATA_KTGL2);
    // An open "PE" is closed before RTL bytes; a pushed palette is popped
    // before KT-GL/2 bytes.
    probe.MovePenUp(TPoint{0, 0});
    // Sending RTL data closes the PE, switches with ESC%1A and pushes the palette, since an
    // indexed format brings its own.
    probe.SendConfigureImageData(Format({{'I', 8, 0, 300, 300}}, 0, COMPRESSION_UNENCODED), false);
    // The pop has to come before ESC%1B, as it is an RTL command and would not be understood after
    // the switch.
    probe.SendPageEnd();
    EXPECT_EQ("PE<=" + Bytes({0xBF, 0xBF}) + ";" + E + "%1A" + E + "*p0P" + E + "*v6W" +
                  Bytes({0, 1, 8, 8, 8, 8}) + E + "*p1P" + E + "%1BPG;",
              host.Bytes());
}

// Folding lengths in the page record (which the raster job never fills for
// this language) go out after the cross fold, before the finishing mask, the
// output bin and the colour levels; each length and level only when given.
TEST_F(KTGL2TessarLang, FoldingLengthsAndColourLevelsOfTheRecordInOrder)
{
    Create();
    TFolderInfo lengths;
    lengths.FolderName = "211";
    // In this use the two name fields hold lengths as text: FolderName goes out as FOLDINGFF and
    // this one as FOLDINGMARGIN, unquoted.
    lengths.FolderFinishingSettingName = "-4";
    TColorLevelInfo levels;
    // Two of the levels are set, and the others must not leave a line behind.
    levels.RedBrightness = "-5";
    levels.GrayShadowY = "7";
    TRecord page = A4Page();
    page.foldingCrossfold = 1;
    page.foldingLengths = &lengths;
    // The lowest and the highest bit, so a mask treated as signed or cut short would give a wrong
    // line at one end.
    page.folderFinishingSetting = 0x80000001u;
    page.folderOutputBin = 3;
    page.colorLevelInfo = &levels;
    ASSERT_TRUE(lang->StartPage(page));
    std::string finishing;
    // A mask other than 0 is written in full: 32 lines, with ON for bits 0 and 31 and OFF for the
    // 30 between.
    for (int i = 0; i < 32; ++i) {
        finishing += "@PJL SET FOLDERFINISHINGSETTING = Setting[" + std::to_string(i) +
                     "] = " + (i == 0 || i == 31 ? "ON" : "OFF") + "\n";
    }
    // One long text is searched for, so its parts must follow one another directly. That proves
    // the order and rules out further lines between them, such as levels that were not given.
    EXPECT_NE(std::string::npos,
              Flushed().find("@PJL SET MARGINS = NORMAL \n@PJL SET FOLDINGCROSSFOLD  = ON \n"
                             "@PJL SET FOLDINGFF = 211\n@PJL SET FOLDINGMARGIN = -4\n" +
                             finishing +
                             "@PJL SET FOLDEROUTPUTBIN = 3 \n@PJL SET REDBRIGHTNESS = -5 \n"
                             "@PJL SET GRAYSHADOWY = 7 \n@PJL ENTER LANGUAGE = KTGL2 \n"));
}

} // namespace
