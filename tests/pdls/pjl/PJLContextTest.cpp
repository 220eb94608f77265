// The PJL context hosted by a test language, as the PJL languages host it:
// every line byte for byte, the pieces each line is written in, the two text
// filters, and the language's answers to the context's slots.
#include "pdls/pjl/PJLContext.h"
#include "model/PrinterModel.h"
#include "pdls/DataDump.h"
#include "pdls/IRasterLang.h"
#include "pdls/PDLClock.h"
#include "pdls/PDLTestHelper.h"
#include "pdls/pjl/PJLText.h"
#include "platform/platform.h"
#include "tests/support/HostStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// A raster language of the test tree that is at once a PJL context, as the PJL
// languages are: it answers WriteData by recording every write (and handing it
// to its sink when it has one), and its EndJob and EndPage answer those slots
// of both views.
class CTestPJLLang : public IRasterLang, public CPJLContext
{
public:
    // One call of WriteData as the context made it. Keeping the calls apart, not just the joined
    // text, lets the tests check how a line is cut into pieces as well as what it says.
    struct TWrite
    {
        std::string bytes;
        TPDLDataKind kind;
    };

    // The model goes to the context, which looks at its family in SendEndOfJob; null means no
    // model. The sink is held as a bare pointer and not deleted here, so whoever passes one must
    // keep it alive as long as this object.
    explicit CTestPJLLang(const CPrinterModel* model = nullptr, CDataDump* dump = nullptr)
        : CPJLContext(model), m_pDataDump(dump)
    {}

    // Builds a fresh record of defaults, puts the local time in it and hands it to the context
    // whole. A StartJob after a Configure therefore also sets flags, resolution and page size back
    // to their defaults; a test that needs flags calls Configure itself and skips StartJob, as the
    // sink test below does.
    bool StartJob(const std::string& jobName) override
    {
        m_jobName = jobName;
        CPJLContext::_TPJLContextConfig config;
        StampLocalTime(config);
        return CPJLContext::Configure(config);
    }
    // Overrides the slot of the raster language and of the context with one body, so a call
    // through either view lands here. The counter shows that it ran; the bytes show that it went
    // on to SendEndOfJob.
    bool EndJob() override
    {
        ++m_endJobCalls;
        SendEndOfJob();
        return true;
    }
    // Passes the address of the stored name, which is not null even when StartJob was not called.
    // The job start thus takes its form with NAME, with an empty name if need be, and not the bare
    // "@PJL JOB".
    bool StartPage(const _IRasterLangConfig&) override
    {
        SendJobStart(&m_jobName);
        return true;
    }
    // Answers both views as EndJob does. It writes a universal exit, which makes this version easy
    // to tell from the context's own EndPage, which writes nothing.
    bool EndPage() override
    {
        ++m_endPageCalls;
        SendUEL();
        return true;
    }
    bool StartRaster(const TRasterInfo&) override { return true; }
    void SendRasterRow(const unsigned char*, unsigned) override {}
    bool EndRaster(bool) override { return true; }
    void AbortJob() override {}
    bool IsCancelled() override { return m_pDataDump != nullptr && m_pDataDump->IsCancelled(); }
    bool EmbedPrintPreview(const unsigned char*, unsigned) override { return true; }

    // The bytes are copied into m_writes before the sink is asked, so the record stays complete
    // even if the sink refuses them. The result is the sink's own answer, or true when there is no
    // sink. A call of length 0 is recorded too, as an empty piece, and several tests count on
    // that.
    bool WriteData(const unsigned char* data, unsigned length, TPDLDataKind kind) override
    {
        m_writes.push_back({std::string(reinterpret_cast<const char*>(data), length), kind});
        return m_pDataDump == nullptr || m_pDataDump->Write(data, length);
    }

    // Joins the writes in call order, which gives the stream a host would see. It hides where one
    // write ends and the next begins; tests that care about that use Pieces or the size of
    // m_writes.
    std::string Bytes() const
    {
        std::string all;
        for (const TWrite& w : m_writes) {
            all += w.bytes;
        }
        return all;
    }
    std::vector<std::string> Pieces() const
    {
        std::vector<std::string> pieces;
        for (const TWrite& w : m_writes) {
            pieces.push_back(w.bytes);
        }
        return pieces;
    }
    // Forgets the recorded writes but leaves the two call counters and the context's record as
    // they are, so a test can go on with the same configuration.
    void Clear() { m_writes.clear(); }
    // Returns a reference to the live record, not a copy: after a later Configure or Reconfigure
    // the same reference shows the new values.
    const _TPJLContextConfig& GetPJLConfig() const { return m_pjlConfig; }

    std::vector<TWrite> m_writes;
    int m_endJobCalls = 0;
    int m_endPageCalls = 0;

private:
    std::string m_jobName;
    CDataDump* m_pDataDump;
};

// 2020-03-05 14:30:59.
std::tm FixedTime()
{
    std::tm t{};
    t.tm_year = 2020 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 30;
    t.tm_sec = 59;
    return t;
}

// A record with default geometry, the given flags and a fixed time. The fixed time makes lines
// that carry a stamp comparable byte for byte on any day and in any time zone.
CPJLContext::_TPJLContextConfig Config(uint32_t flags = 0)
{
    CPJLContext::_TPJLContextConfig config;
    config.flags = flags;
    config.hasTimeStamp = true;
    config.timeStamp = FixedTime();
    return config;
}

const std::string kUEL = "\x1B%-12345X";
// The literal is split after the first escape because a hex escape takes every hex digit that
// follows: written in one piece, "\x1BE" would be read as one character of value 0x1BE. The result
// is 2 bytes of reset and 9 of exit, 11 in all.
const std::string kResetUEL = "\x1B"
                              "E\x1B%-12345X";

// GoogleTest builds a new fixture object for each test, so every TEST_F starts with an empty
// record of writes. Tests that need their own model, sink or unconfigured context use TEST with
// another suite name, since one suite cannot mix TEST and TEST_F.
class PJLContext : public ::testing::Test
{
protected:
    // No flags are set, so a plain SendUEL has no reset and SendEndOfJob has no exit in front.
    // Tests of other flags configure again.
    void SetUp() override { lang.Configure(Config()); }

    CTestPJLLang lang;
};

// Framing.

TEST_F(PJLContext, UniversalExitCarriesTheResetOnlyUnderResetBeforeUEL)
{
    lang.SendUEL();
    EXPECT_EQ(kUEL, lang.Bytes());

    lang.Clear();
    lang.Configure(Config(RASTERLANG_FLAG_RESET_BEFORE_UEL));
    lang.SendUEL();
    EXPECT_EQ(kResetUEL, lang.Bytes());
    EXPECT_EQ(11u, lang.Bytes().size());
}

// Two independent conditions put a universal exit before the end of job: flag 0x4 or a model whose
// family is exactly "Kestrin". Either is enough, and both together still give one exit. Flag 0x1
// adds the reset to an exit that is sent anyway but does not cause one, so 0x1 alone leaves the
// bare end of job and 0x5 gives reset, exit and end of job.
TEST(PJLContextEndOfJob, ExitsBeforeTheEndOnlyWithNoPJLBetweenPagesOrAKestrinModel)
{
    CPrinterModel kestrin;
    kestrin.Family = "Kestrin";
    // The two near misses guard the comparison: one differs only in case, the other only by a
    // character at the end. A comparison that ignored case or looked at the prefix alone would
    // send an exit for them.
    CPrinterModel lower;
    lower.Family = "kestrin";
    CPrinterModel longer;
    longer.Family = "Kestrin2";
    CPrinterModel other;
    other.Family = "Ilvex";

    struct TCase
    {
        const char* name;
        const CPrinterModel* model;
        uint32_t flags;
        std::string expected;
    };
    const std::string eoj = "@PJL EOJ \n";
    const TCase cases[] = {
        {"NoModel", nullptr, 0, eoj},
        {"NoModelNoPJLBetweenPages", nullptr, 0x4, kUEL + eoj},
        {"NoModelNoPJLBetweenPagesAndReset", nullptr, 0x5, kResetUEL + eoj},
        {"NoModelResetAlone", nullptr, 0x1, eoj},
        {"Kestrin", &kestrin, 0, kUEL + eoj},
        {"KestrinWithReset", &kestrin, 0x1, kResetUEL + eoj},
        {"KestrinAndNoPJLBetweenPages", &kestrin, 0x4, kUEL + eoj},
        {"FamilyComparedWithCase", &lower, 0, eoj},
        {"FamilyComparedWhole", &longer, 0, eoj},
        {"OtherFamily", &other, 0, eoj},
        {"OtherFamilyNoPJLBetweenPages", &other, 0x4, kUEL + eoj},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new language for each case, because the model can be given only through the
        // constructor.
        CTestPJLLang lang(c.model);
        lang.Configure(Config(c.flags));
        lang.SendEndOfJob();
        EXPECT_EQ(c.expected, lang.Bytes());
    }
}

// A null title and an empty one are different requests: null drops the NAME part altogether, while
// an empty string keeps it with nothing between the quotes.
TEST_F(PJLContext, JobStartWithoutTitleWithTitleAndWithEmptyTitle)
{
    lang.SendJobStart(nullptr);
    EXPECT_EQ("@PJL JOB \n", lang.Bytes());

    lang.Clear();
    // Covers each class of byte the title filter meets. Both quotes, the tab, CR, LF and 0x01
    // become one dash each, 0x7F stays, and 0x80, 0xE9 and 0xFF become dashes too. Replacement is
    // byte for byte, so the length does not change, and a quote or line feed in a title cannot end
    // the string or the line early.
    const std::string title = "Plan \"A\"\tv2\r\n\x01\x7F\x80\xE9\xFF!";
    lang.SendJobStart(&title);
    EXPECT_EQ("@PJL JOB NAME = \"Plan -A--v2---\x7F---!\" \n", lang.Bytes());
    EXPECT_EQ((std::vector<std::string>{"@PJL JOB NAME = \"", "Plan -A--v2---\x7F---!", "\" \n"}),
              lang.Pieces());

    lang.Clear();
    const std::string empty;
    // The middle piece is written even when it is empty, giving three writes. SendJobAttributes
    // behaves otherwise: there an empty value causes no write.
    lang.SendJobStart(&empty);
    EXPECT_EQ((std::vector<std::string>{"@PJL JOB NAME = \"", "", "\" \n"}), lang.Pieces());
}

// The same text goes through both commands to show that they use different filters. The byte 0xE9
// survives in JOBNAME but turns into a dash in JOB NAME; the quotes, the line feed and the escape
// are replaced in both. Swapping the filters would damage names holding UTF-8 text or let high
// bytes into the job start.
TEST_F(PJLContext, JobNameKeepsHighBytesThatTheJobStartReplaces)
{
    const std::string title = "Caf\xE9 \"1\"\n\x1B";
    lang.SendJobName(title);
    EXPECT_EQ((std::vector<std::string>{"@PJL SET JOBNAME = \"", "Caf\xE9 -1---", "\" \n"}),
              lang.Pieces());

    lang.Clear();
    lang.SendJobStart(&title);
    EXPECT_EQ("@PJL JOB NAME = \"Caf- -1---\" \n", lang.Bytes());

    lang.Clear();
    lang.SendJobName(std::string());
    EXPECT_EQ((std::vector<std::string>{"@PJL SET JOBNAME = \"", "", "\" \n"}), lang.Pieces());
}

TEST_F(PJLContext, EnterLanguageAndStringCodeSet)
{
    lang.SendEnterLanguage("PCL3GUI");
    EXPECT_EQ("@PJL ENTER LANGUAGE = PCL3GUI \n", lang.Bytes());

    // Of the values tried, 0 is the one with a word. Negative and larger values send nothing at
    // all, not a line with an empty value.
    for (int codeSet : {-2, -1, 1, 7}) {
        lang.Clear();
        lang.SendStringCodeSet(codeSet);
        EXPECT_TRUE(lang.m_writes.empty()) << codeSet;
    }
    lang.SendStringCodeSet(0);
    EXPECT_EQ("@PJL SET STRINGCODESET = UTF8 \n", lang.Bytes());
    EXPECT_EQ(31u, lang.Bytes().size());
}

// A raw line feed in the text would end the comment and let the rest be read as a new PJL line, so
// both it and the carriage return become dashes. Quotes are replaced as well, though the comment
// is not quoted.
TEST_F(PJLContext, CommentIsOneLineWhateverItsText)
{
    lang.SendComment("first\nsecond\r\"x\"");
    EXPECT_EQ("@PJL COMMENT first-second--x- \n", lang.Bytes());

    lang.Clear();
    lang.SendComment(std::string());
    EXPECT_EQ("@PJL COMMENT  \n", lang.Bytes());
    // Head, text and tail are separate writes, and the empty text is still one of them. That
    // leaves two blanks before the line feed: one from the head and one from the tail.
    EXPECT_EQ(3u, lang.m_writes.size());

    lang.Clear();
    // The explicit length is needed to get the zero byte into the string; the constructor without
    // it would stop at "a". The byte comes out as a dash, so the context goes by the string's
    // length and not by a terminator.
    lang.SendComment(std::string("a\0b", 3));
    EXPECT_EQ("@PJL COMMENT a-b \n", lang.Bytes());
}

// Each of the three names is judged by itself: an empty one drops its own line and leaves the
// others. These lines end without the blank that most other PJL lines here have before the line
// feed, so the two endings must not be unified.
TEST_F(PJLContext, FolderCommentsOnlyForNamesGivenEndingInABareLineFeed)
{
    TFolderInfo folder;
    lang.SendFolderComments(folder);
    EXPECT_TRUE(lang.m_writes.empty());

    folder.FolderName = "Fold\"er";
    folder.FolderMethodName = "M\n1";
    folder.FolderFinishingSettingName = "Fin";
    lang.SendFolderComments(folder);
    EXPECT_EQ("@PJL COMMENT SET FOLDERNAME Fold-er\n"
              "@PJL COMMENT SET FOLDERMETHOD M-1\n"
              "@PJL COMMENT SET FOLDER FINISHINGSETTING Fin\n",
              lang.Bytes());

    lang.Clear();
    folder.FolderName.clear();
    folder.FolderFinishingSettingName.clear();
    lang.SendFolderComments(folder);
    EXPECT_EQ("@PJL COMMENT SET FOLDERMETHOD M-1\n", lang.Bytes());
}

// The stamp is 14 digits, year to second, with one-digit months, days and so on padded: March 5
// gives "0305". It comes from the configured record and not from the clock at the time of sending,
// which keeps TIMESTAMP and JobAcct4 equal within a job.
TEST_F(PJLContext, TimeStampAndJobAccountingTimeShowTheRecordsTime)
{
    lang.SendTimeStamp();
    EXPECT_EQ("@PJL SET TIMESTAMP = \"20200305143059\" \n", lang.Bytes());
    EXPECT_EQ(39u, lang.Bytes().size());

    lang.Clear();
    lang.SendJobAttributes(TAccountingInfo());
    // With an empty accounting record JobAcct1 takes two writes, head and tail, so the JobAcct4
    // line is the third write, at index 2. The assertion stops the test before the index could run
    // past the end.
    ASSERT_GE(lang.m_writes.size(), 3u);
    EXPECT_EQ("@PJL SET JOBATTR = \"JobAcct4=20200305143059\" \n", lang.m_writes[2].bytes);
    EXPECT_EQ(46u, lang.m_writes[2].bytes.size());

    // A new record brings its own time.
    CPJLContext::_TPJLContextConfig config = Config();
    config.timeStamp.tm_year = 1999 - 1900;
    config.timeStamp.tm_mon = 11;
    config.timeStamp.tm_mday = 31;
    config.timeStamp.tm_hour = 23;
    config.timeStamp.tm_min = 59;
    config.timeStamp.tm_sec = 58;
    lang.Reconfigure(config);
    lang.Clear();
    lang.SendTimeStamp();
    EXPECT_EQ("@PJL SET TIMESTAMP = \"19991231235958\" \n", lang.Bytes());
}

// Word settings: each value of the table, -1 and the values beyond it.

struct TWordCase
{
    const char* name;
    void (CPJLContext::*send)(int);
    const char* head;
    std::vector<const char*> words; // by value from 0; NULL: nothing sent
};

// Some rows are not what their neighbours suggest and must stay as they are: RenderMode sends
// GRAYSCALE for both 1 and 4, MinimizeBottomMargin has ON at 0 and OFF at 1, ManualDuplex has a
// word for 1 alone, and FOLDINGCROSSFOLD has two blanks before its equals sign. The expected bytes
// pin each of these.
std::vector<TWordCase> WordCases()
{
    using C = CPJLContext;
    return {
        {"Mirror", &C::SendMirror, "@PJL SET MIRROR = ", {"OFF", "ON"}},
        {"RenderMode",
         &C::SendRenderMode,
         "@PJL SET RENDERMODE = ",
         {"COLOR", "GRAYSCALE", "TRUEBLACK", "BLACKANDWHITE", "GRAYSCALE"}},
        {"ColorSpace",
         &C::SendColorSpace,
         "@PJL SET COLORSPACE = ",
         {"DEVICE", "SRGB", "ADOBERGB", "UNINKLIMITEDNATIVE"}},
        {"RenderIntent",
         &C::SendRenderIntent,
         "@PJL SET RENDERINTENT = ",
         {"PERCEPTUAL", "SATURATION"}},
        {"ManualDuplex",
         &C::SendManualDuplex,
         "@PJL SET MANUALDUPLEX = ",
         {nullptr, "ON", nullptr}},
        {"PrintArea", &C::SendPrintArea, "@PJL SET PRINTAREA = ", {"FULLSIZE", "INKEDAREA"}},
        {"Margins",
         &C::SendMargins,
         "@PJL SET MARGINS = ",
         {"NOMARGINS", "SMALLER", "NORMAL", "EXTENDED", nullptr}},
        {"MarginLayout",
         &C::SendMarginLayout,
         "@PJL SET MARGINLAYOUT = ",
         {"STANDARD", "CLIPINSIDE", "OVERSIZE"}},
        {"MinimizeBottomMargin",
         &C::SendMinimizeBottomMargin,
         "@PJL SET MINIMIZEBOTTOMMARGIN = ",
         {"ON", "OFF"}},
        {"BorderlessMethod",
         &C::SendBorderlessMethod,
         "@PJL SET BORDERLESSMETHOD = ",
         {"AUTOFIT", "CROP"}},
        {"ImageLocation", &C::SendImageLocation, "@PJL SET IMAGELOCATION = ", {"DISK", "RAM"}},
        {"SWColorTransform",
         &C::SendSWColorTransform,
         "@PJL SET SWCOLORTRANSFORM = ",
         {"OFF", "ON"}},
        {"JobSource", &C::SendJobSource, "@PJL SET JOBSOURCE = ", {"RIP", "DRIVER", "SCANNER"}},
        {"PrivacyLevel",
         &C::SendPrivacyLevel,
         "@PJL SET PRIVACYLEVEL = ",
         {"PUBLIC", "DELETE", "PERSONAL", "PIN"}},
        {"Cutter", &C::SendCutter, "@PJL SET CUTTER = ", {"OFF", "ON"}},
        {"MaxDetailOnOff", &C::SendMaxDetailOnOff, "@PJL SET MAXDETAIL = ", {"OFF", "ON"}},
        {"EconoModeOnOff", &C::SendEconoModeOnOff, "@PJL SET ECONOMODE = ", {"OFF", "ON"}},
        {"MismatchAction",
         &C::SendMismatchAction,
         "@PJL SET MISMATCHACTION = ",
         {"PRINT", "HOLD", "LOADMEDIA"}},
        {"MediaDestination",
         &C::SendMediaDestination,
         "@PJL SET MEDIADESTINATION = ",
         {"BIN", "FOLDER", "STACKER"}},
        {"FoldingMethodType",
         &C::SendFoldingMethodType,
         "@PJL SET FOLDINGMETHODTYPE = ",
         {"STANDARD", "USER"}},
        {"FoldingCrossFold",
         &C::SendFoldingCrossFold,
         "@PJL SET FOLDINGCROSSFOLD  = ",
         {"OFF", "ON"}},
        {"DualSide", &C::SendDualSide, "@PJL SET DUALSIDE = ", {"A", "B", "OFF"}},
        {"CropMarks", &C::SendCropMarks, "@PJL SET CROPMARKS = ", {"OFF", "ON"}},
        {"CollateScope",
         &C::SendCollateScope,
         "@PJL SET COLLATESCOPE = ",
         {"NONE", "DOCUMENT", "PROJECT"}},
        {"PrintingOrder",
         &C::SendPrintingOrder,
         "@PJL SET PRINTINGORDER = ",
         {"DIRECT", "REVERSE"}},
    };
}

class PJLWordSetting : public ::testing::TestWithParam<TWordCase>
{};

// Runs from three below zero to one past the entry count, so both ends of every table are crossed.
// Mirror, with two words, is tried from -3 to 3: 0 and 1 must send OFF and ON, the rest nothing.
TEST_P(PJLWordSetting, SendsTheWordOfEachValueAndNothingOutsideTheTable)
{
    const TWordCase& c = GetParam();
    CTestPJLLang lang;
    const int count = static_cast<int>(c.words.size());
    for (int value = -3; value <= count + 1; ++value) {
        SCOPED_TRACE(value);
        lang.Clear();
        (lang.*c.send)(value);
        // The order of the tests matters: the range is checked before the words are indexed, so a
        // value outside it does not read beyond the vector.
        const bool inTable = value >= 0 && value < count && c.words[value] != nullptr;
        if (inTable) {
            // The whole line must come as a single write, unlike the job start or a comment, which
            // are written in three.
            ASSERT_EQ(1u, lang.m_writes.size());
            EXPECT_EQ(std::string(c.head) + c.words[value] + " \n", lang.m_writes[0].bytes);
        } else {
            EXPECT_TRUE(lang.m_writes.empty());
        }
    }
}

// The row's name becomes the last part of the test's name, so it must be unique within the table
// and made of letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(All, PJLWordSetting, ::testing::ValuesIn(WordCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Text settings.

struct TTextCase
{
    const char* name;
    std::function<void(CPJLContext&, const std::string&)> send;
    const char* head;
    const char* tail;
};

std::vector<TTextCase> TextCases()
{
    using C = CPJLContext;
    // Turns a member pointer into the function form of the table. The lambda copies the pointer,
    // so the result remains valid after this helper has returned.
    auto by = [](void (C::*send)(const std::string&)) {
        return [send](C& c, const std::string& v) { (c.*send)(v); };
    };
    // MediaId and MediaIdNoBlank send the same setting and differ by one byte, the blank between
    // the closing quote and the line feed. PRIVACYPIN goes through its own lambda, which needs
    // only that the setter can be called with a string.
    return {
        {"Ret", by(&C::SendRet), "@PJL SET RET = ", " \n"},
        {"EfficiencyMode", by(&C::SendEfficiencyMode), "@PJL SET EFFICIENCYMODE = ", " \n"},
        {"InkDensity", by(&C::SendInkDensity), "@PJL SET INKDENSITY = ", " \n"},
        {"MaxDetail", by(&C::SendMaxDetail), "@PJL SET MAXDETAIL = ", " \n"},
        {"ExtraPasses", by(&C::SendExtraPasses), "@PJL SET EXTRAPASSES = ", " \n"},
        {"GlossEnhancer", by(&C::SendGlossEnhancer), "@PJL SET GLOSSENHANCER = ", " \n"},
        {"EconoMode", by(&C::SendEconoMode), "@PJL SET ECONOMODE = ", " \n"},
        {"EconoFast", by(&C::SendEconoFast), "@PJL SET ECONOFAST = ", " \n"},
        {"Unidirectional", by(&C::SendUnidirectional), "@PJL SET UNIDIRECTIONAL = ", " \n"},
        {"ExtendedPM", by(&C::SendExtendedPM), "@PJL SET EXTENDEDPM = ", " \n"},
        {"MediaSource", by(&C::SendMediaSource), "@PJL SET MEDIASOURCE = ", " \n"},
        {"MediaType", by(&C::SendMediaType), "@PJL SET MEDIATYPE = ", " \n"},
        {"MediaId", by(&C::SendMediaId), "@PJL SET MEDIAID = \"", "\" \n"},
        {"MediaIdNoBlank", by(&C::SendMediaIdNoBlank), "@PJL SET MEDIAID = \"", "\"\n"},
        {"PrivacyPin", [](C& c, const std::string& v) { c.SendPrivacyPin(v); },
         "@PJL SET PRIVACYPIN = ", " \n"},
    };
}

class PJLTextSetting : public ::testing::TestWithParam<TTextCase>
{};

TEST_P(PJLTextSetting, SendsTheFilteredValueWholeInOneLine)
{
    const TTextCase& c = GetParam();
    CTestPJLLang lang;

    // An empty value means the setting was not given, so no line is sent. This must hold for the
    // quoted media id as well, which does not fall back to a pair of empty quotes.
    c.send(lang, std::string());
    EXPECT_TRUE(lang.m_writes.empty());

    struct TValue
    {
        std::string in;
        std::string out;
    };
    // These go through the value filter: control bytes and quotes become dashes, while 0x7F and
    // bytes above it stay, whether they form valid UTF-8, as 0xC3 0xA9 does, or stand alone, as
    // the last 0xE9 does. CR LF becomes two dashes, one for each byte.
    const TValue values[] = {
        {"1", "1"},
        {"Glossy \"Photo\" 260g", "Glossy -Photo- 260g"},
        {"x\r\ny\n", "x--y-"},
        {std::string("a\0b\x1F\x7F", 5), "a-b-\x7F"},
        {"\xC3\xA9t\xE9", "\xC3\xA9t\xE9"},
        // Longer than any line buffer: sent whole, not cut.
        {std::string(5000, 'M') + "\"", std::string(5000, 'M') + "-"},
    };
    for (const TValue& v : values) {
        // Cut to 20 characters so that a failure of the 5000-character value does not flood the
        // log with its label.
        SCOPED_TRACE(v.in.substr(0, 20));
        lang.Clear();
        c.send(lang, v.in);
        ASSERT_EQ(1u, lang.m_writes.size());
        EXPECT_EQ(std::string(c.head) + v.out + c.tail, lang.m_writes[0].bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(All, PJLTextSetting, ::testing::ValuesIn(TextCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Number settings.

TEST_F(PJLContext, NumberSettingsAndTheValuesThatSendNothing)
{
    struct TCase
    {
        const char* name;
        std::function<void(CPJLContext&)> send;
        std::string expected;
    };
    const TCase cases[] = {
        {"CopiesZero", [](CPJLContext& c) { c.SendCopies(0); }, ""},
        {"Copies", [](CPJLContext& c) { c.SendCopies(3); }, "@PJL SET COPIES = 3 \n"},
        {"CopiesLargest", [](CPJLContext& c) { c.SendCopies(UINT_MAX); },
         "@PJL SET COPIES = 4294967295 \n"},
        {"Resolution", [](CPJLContext& c) { c.SendResolution(); }, "@PJL SET RESOLUTION = 300 \n"},
        {"CMYFactorUnset", [](CPJLContext& c) { c.SendCMYKCMYFactor(-1234); }, ""},
        {"CMYFactor", [](CPJLContext& c) { c.SendCMYKCMYFactor(0); },
         "@PJL SET CMYKCMYFACTOR = 0 \n"},
        {"CMYFactorNegative", [](CPJLContext& c) { c.SendCMYKCMYFactor(-5); },
         "@PJL SET CMYKCMYFACTOR = -5 \n"},
        {"KFactorUnset", [](CPJLContext& c) { c.SendCMYKKFactor(-1234); }, ""},
        {"KFactor", [](CPJLContext& c) { c.SendCMYKKFactor(1000); },
         "@PJL SET CMYKKFACTOR = 1000 \n"},
        {"FoldingMethodEnumUnset", [](CPJLContext& c) { c.SendFoldingMethodEnum(-1); }, ""},
        {"FoldingMethodEnum", [](CPJLContext& c) { c.SendFoldingMethodEnum(7); },
         "@PJL SET FOLDINGMETHODENUM = 7 \n"},
        {"FoldingMethodEnumPrintedUnsigned", [](CPJLContext& c) { c.SendFoldingMethodEnum(-2); },
         "@PJL SET FOLDINGMETHODENUM = 4294967294 \n"},
        {"FolderOutputBinZero", [](CPJLContext& c) { c.SendFolderOutputBin(0); }, ""},
        {"FolderOutputBin", [](CPJLContext& c) { c.SendFolderOutputBin(2); },
         "@PJL SET FOLDEROUTPUTBIN = 2 \n"},
        {"MarginsPolicy", [](CPJLContext& c) { c.SendMarginsPolicy(); },
         "@PJL SET MARGINSPOLICY =   ALIGN_TO_PLATTEN \n"},
        {"PaletteSource", [](CPJLContext& c) { c.SendPaletteSource(); },
         "@PJL SET PALETTESOURCE = SOFTWARE \n"},
        {"Orientation", [](CPJLContext& c) { c.SendOrientation(); },
         "@PJL SET ORIENTATION = PORTRAIT \n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        lang.Clear();
        c.send(lang);
        EXPECT_EQ(c.expected, lang.Bytes());
        // Checks the number of writes as well as the text, because an empty write would leave the
        // text equal to "" and go unnoticed.
        EXPECT_EQ(c.expected.empty() ? 0u : 1u, lang.m_writes.size());
    }
}

// The record holds dots, the lines hold 1/720 inch. A paper side is (dots + 1) * 720 / resolution,
// rounded to nearest, plus 720 / resolution + 1 in whole numbers. For 2480 dots at 300: (2481 *
// 720 + 150) / 300 = 5954, plus 3, gives 5957. A margin is dots * 720 / resolution, rounded to
// nearest with the sign kept apart, so 1 and -1 at 300 give 2 and -2. The length line comes before
// the width line and is dropped when the height is 0.
TEST(PJLContextGeometry, PaperSizeAndMarginsIn720thsOfAnInch)
{
    struct TCase
    {
        const char* name;
        uint32_t resolution, width, height;
        int32_t left, top, right, bottom;
        std::string paper;
        std::string margins;
    };
    const TCase cases[] = {
        {"A4At300", 300, 2480, 3508, 0, 0, 0, 0,
         "@PJL SET PAPERLENGTH = 8425 \n@PJL SET PAPERWIDTH = 5957 \n",
         "@PJL SET LEFTMARGIN = 0 \n@PJL SET TOPMARGIN = 0 \n@PJL SET RIGHTMARGIN = 0 \n"
         "@PJL SET BOTTOMMARGIN = 0 \n"},
        {"OpenHeightSendsOnlyTheWidth", 300, 2480, 0, -10, 10, 1, -1,
         "@PJL SET PAPERWIDTH = 5957 \n",
         "@PJL SET LEFTMARGIN = -24 \n@PJL SET TOPMARGIN = 24 \n@PJL SET RIGHTMARGIN = 2 \n"
         "@PJL SET BOTTOMMARGIN = -2 \n"},
        // (4961 * 720 + 300) / 600 = 5953, plus 2; a margin of 5 dots is 6.
        {"At600", 600, 4960, 7016, 5, 300, 599, 0,
         "@PJL SET PAPERLENGTH = 8422 \n@PJL SET PAPERWIDTH = 5955 \n",
         "@PJL SET LEFTMARGIN = 6 \n@PJL SET TOPMARGIN = 360 \n@PJL SET RIGHTMARGIN = 719 \n"
         "@PJL SET BOTTOMMARGIN = 0 \n"},
        // 720 / 1200 + 1 = 1 unit added; a margin of 1 dot rounds to 1, -1 to -1.
        {"At1200", 1200, 100, 200, 1, -1, 0, 2400,
         "@PJL SET PAPERLENGTH = 122 \n@PJL SET PAPERWIDTH = 62 \n",
         "@PJL SET LEFTMARGIN = 1 \n@PJL SET TOPMARGIN = -1 \n@PJL SET RIGHTMARGIN = 0 \n"
         "@PJL SET BOTTOMMARGIN = 1440 \n"},
        // Large values are computed in 64 bits rather than wrapped.
        {"LargestAtOneDpi", 1, UINT32_MAX, UINT32_MAX, INT32_MIN, INT32_MAX, -1, 1,
         "@PJL SET PAPERLENGTH = 3092376453841 \n@PJL SET PAPERWIDTH = 3092376453841 \n",
         "@PJL SET LEFTMARGIN = -1546188226560 \n@PJL SET TOPMARGIN = 1546188225840 \n"
         "@PJL SET RIGHTMARGIN = -720 \n@PJL SET BOTTOMMARGIN = 720 \n"},
        // A resolution of 0 has no size in 1/720 inch: nothing is sent.
        {"ResolutionZero", 0, 2480, 3508, 1, 1, 1, 1, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestPJLLang lang;
        CPJLContext::_TPJLContextConfig config = Config();
        config.resolution = c.resolution;
        config.pageWidth = c.width;
        config.pageHeight = c.height;
        // The record's margins are unsigned, so a negative one is stored modulo 2^32: -10 becomes
        // 4294967286. The expected LEFTMARGIN of -24 shows that the context must read the field
        // back as signed before it scales it.
        config.marginLeft = static_cast<uint32_t>(c.left);
        config.marginTop = static_cast<uint32_t>(c.top);
        config.marginRight = static_cast<uint32_t>(c.right);
        config.marginBottom = static_cast<uint32_t>(c.bottom);
        lang.Configure(config);

        lang.SendPaperSize();
        EXPECT_EQ(c.paper, lang.Bytes());
        lang.Clear();
        lang.SendLeftMargin();
        lang.SendTopMargin();
        lang.SendRightMargin();
        lang.SendBottomMargin();
        EXPECT_EQ(c.margins, lang.Bytes());
    }
}

// Groups.

TEST_F(PJLContext, FoldingValuesOnlyForLengthsGiven)
{
    TFolderInfo folding;
    lang.SendFoldingValues(folding);
    EXPECT_TRUE(lang.m_writes.empty());

    folding.FolderName = "210";
    folding.FolderMethodName = "29\"7";
    folding.FolderFinishingSettingName = "1\n5";
    lang.SendFoldingValues(folding);
    EXPECT_EQ("@PJL SET FOLDINGFF = 210\n@PJL SET FOLDINGCF = 29-7\n@PJL SET FOLDINGMARGIN = 1-5\n",
              lang.Bytes());
    // Three lines of three pieces each: head, filtered value and line end.
    EXPECT_EQ(9u, lang.m_writes.size());

    lang.Clear();
    folding.FolderName.clear();
    folding.FolderMethodName.clear();
    lang.SendFoldingValues(folding);
    EXPECT_EQ("@PJL SET FOLDINGMARGIN = 1-5\n", lang.Bytes());
}

TEST_F(PJLContext, FolderFinishingSettingsAreAlways32Lines)
{
    // Builds the text for a mask independently of the context. Bit i, counted from the lowest,
    // decides Setting[i], so 0x24, with bits 2 and 5, turns on Setting[2] and Setting[5] and
    // leaves the other 30 off.
    auto expected = [](uint32_t mask) {
        std::string all;
        for (int i = 0; i < 32; ++i) {
            all += "@PJL SET FOLDERFINISHINGSETTING = Setting[" + std::to_string(i) +
                   "] = " + ((mask >> i) & 1 ? "ON" : "OFF") + "\n";
        }
        return all;
    };
    // No bit, the two outermost bits, every bit, and two bits inside. The mask with bit 31 would
    // expose a loop that ended too early or a shift done on a signed value.
    for (uint32_t mask : {0u, 0x80000001u, 0xFFFFFFFFu, 0x00000024u}) {
        SCOPED_TRACE(mask);
        lang.Clear();
        lang.SendFolderFinishingSettings(mask);
        EXPECT_EQ(32u, lang.m_writes.size());
        EXPECT_EQ(expected(mask), lang.Bytes());
    }
    lang.Clear();
    // The lines are also spelled out once by hand, so that a mistake shared by the helper and the
    // context would not pass unseen.
    lang.SendFolderFinishingSettings(0x2);
    EXPECT_EQ("@PJL SET FOLDERFINISHINGSETTING = Setting[0] = OFF\n", lang.m_writes[0].bytes);
    EXPECT_EQ("@PJL SET FOLDERFINISHINGSETTING = Setting[1] = ON\n", lang.m_writes[1].bytes);
}

TEST_F(PJLContext, ColorAdjustmentsOnlyForLevelsGivenInTheirOrder)
{
    TColorLevelInfo levels;
    lang.SendColorAdjustments(levels);
    EXPECT_TRUE(lang.m_writes.empty());

    // The values count up in the order the lines must appear, so a swapped pair of fields shows at
    // once in the expected text. The last one also carries a quote and a line feed to show that
    // these values are filtered.
    levels.RedBrightness = "1";
    levels.GreenBrightness = "2";
    levels.BlueBrightness = "3";
    levels.Lightness = "4";
    levels.GrayHighLightLevel = "5";
    levels.GrayHighLightX = "6";
    levels.GrayHighLightY = "7";
    levels.GrayMidToneLevel = "8";
    levels.GrayMidToneX = "9";
    levels.GrayMidToneY = "10";
    levels.GrayShadowLevel = "11";
    levels.GrayShadowX = "12";
    levels.GrayShadowY = "1\"3\n";
    lang.SendColorAdjustments(levels);
    EXPECT_EQ("@PJL SET REDBRIGHTNESS = 1 \n"
              "@PJL SET GREENBRIGHTNESS = 2 \n"
              "@PJL SET BLUEBRIGHTNESS = 3 \n"
              "@PJL SET LIGHTNESS = 4 \n"
              "@PJL SET GRAYHIGHLIGHTLEVEL = 5 \n"
              "@PJL SET GRAYHIGHLIGHTX = 6 \n"
              "@PJL SET GRAYHIGHLIGHTY = 7 \n"
              "@PJL SET GRAYMIDTONELEVEL = 8 \n"
              "@PJL SET GRAYMIDTONEX = 9 \n"
              "@PJL SET GRAYMIDTONEY = 10 \n"
              "@PJL SET GRAYSHADOWLEVEL = 11 \n"
              "@PJL SET GRAYSHADOWX = 12 \n"
              "@PJL SET GRAYSHADOWY = 1-3- \n",
              lang.Bytes());
    // One write for each line, where the job and media attributes below use two or three.
    EXPECT_EQ(13u, lang.m_writes.size());

    lang.Clear();
    TColorLevelInfo some;
    some.Lightness = "-20";
    // Far longer than any sensible level: the value must arrive whole and not be cut to a fixed
    // size.
    some.GrayMidToneX = std::string(2000, '5');
    lang.SendColorAdjustments(some);
    EXPECT_EQ("@PJL SET LIGHTNESS = -20 \n@PJL SET GRAYMIDTONEX = " + std::string(2000, '5') +
                  " \n",
              lang.Bytes());
}

// Most lines are sent even when their value is empty. JobAcct7 is the exception and disappears
// without an application version. The accountable user name feeds two lines, JobAcct1 and
// USERNAME, so both are empty here.
TEST_F(PJLContext, JobAttributesOfAnEmptyAccountingRecord)
{
    TAccountingInfo accounting;
    accounting.PartnerID = "PIDVANTR000";
    lang.SendJobAttributes(accounting);
    EXPECT_EQ("@PJL SET JOBATTR = \"JobAcct1=\" \n"
              "@PJL SET JOBATTR = \"JobAcct4=20200305143059\" \n"
              "@PJL SET JOBATTR = \"JobAcct5=\" \n"
              "@PJL SET JOBATTR = \"JobAcct6=PIDVANTR000\" \n"
              "@PJL SET JOBATTR = \"JobAcct8=\" \n"
              "@PJL SET JOBATTR = \"JobAcct10=\" \n"
              "@PJL SET USERNAME = \"\" \n",
              lang.Bytes());
    // An empty value is not written at all: head and tail only.
    const std::vector<std::string> pieces = lang.Pieces();
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ("@PJL SET JOBATTR = \"JobAcct1=", pieces[0]);
    EXPECT_EQ("\" \n", pieces[1]);
    // The sum follows the order of the lines. The time stamp line is one write, JobAcct6 has a
    // value and takes three, and the five lines with an empty value take two each: 14 in all.
    EXPECT_EQ(2u + 1u + 2u + 3u + 2u + 2u + 2u, lang.m_writes.size());
}

// Every field is set, so JobAcct7 now appears, between 6 and 8. The account id keeps its byte
// 0xE9, which shows that these values go through the value filter and not the title filter.
TEST_F(PJLContext, JobAttributesOfAFullAccountingRecord)
{
    TAccountingInfo accounting;
    accounting.JobUUID = "0f3c-99";
    accounting.AccountableUserName = "J. \"Doe\"\n";
    accounting.AccountID = "A\xE9";
    accounting.PartnerID = "RIP 5PIDVANTR000";
    accounting.UserDefined = "u\tx";
    accounting.ApplicationVersion = "5.1";
    lang.SendJobAttributes(accounting);
    EXPECT_EQ("@PJL SET JOBATTR = \"JobAcct1=J. -Doe--\" \n"
              "@PJL SET JOBATTR = \"JobAcct4=20200305143059\" \n"
              "@PJL SET JOBATTR = \"JobAcct5=0f3c-99\" \n"
              "@PJL SET JOBATTR = \"JobAcct6=RIP 5PIDVANTR000\" \n"
              "@PJL SET JOBATTR = \"JobAcct7=5.1\" \n"
              "@PJL SET JOBATTR = \"JobAcct8=A\xE9\" \n"
              "@PJL SET JOBATTR = \"JobAcct10=u-x\" \n"
              "@PJL SET USERNAME = \"J. -Doe--\" \n",
              lang.Bytes());
    // Seven lines written as head, value and tail, plus the time stamp line, which is one write:
    // 22.
    EXPECT_EQ(3u * 7u + 1u, lang.m_writes.size());
}

TEST_F(PJLContext, MediaAttributesWithoutTheOptionalLines)
{
    TMediaManagementInfo media;
    lang.SendMediaAttributes(media);
    EXPECT_EQ("@PJL SET MEDIAATTR = \"InputTension=\" \n"
              "@PJL SET MEDIAATTR = \"TIREL=OFF\" \n"
              "@PJL SET MEDIAATTR = \"AdvanceFactor=\" \n"
              "@PJL SET MEDIAATTR = \"Vacuum=\" \n"
              "@PJL SET MEDIAATTR = \"DryTemp=\" \n"
              "@PJL SET MEDIAATTR = \"CureTemp=\" \n"
              "@PJL SET MEDIAATTR = \"DryWarmUpOffsetTemp=\" \n"
              "@PJL SET MEDIAATTR = \"CureWarmUpOffsetTemp=\" \n"
              "@PJL SET MEDIAATTR = \"DryCoolDownOffsetTemp=\" \n"
              "@PJL SET MEDIAATTR = \"CureCoolDownOffsetTemp=\" \n"
              "@PJL SET MEDIAATTR = \"DryPowerMin=\" \n"
              "@PJL SET MEDIAATTR = \"HeatAirFlow=\" \n"
              "@PJL SET MEDIAATTR = \"MediaName=\" \n",
              lang.Bytes());
    // Twelve lines have an empty value and take two writes each. TIREL has a word, OFF, even in a
    // default record and so takes three, which gives 27.
    EXPECT_EQ(12u * 2u + 3u, lang.m_writes.size());
}

TEST_F(PJLContext, MediaAttributesWithEveryLine)
{
    TMediaManagementInfo media;
    media.inputTension = "12";
    media.navigableByTirel = true;
    media.advanceFactor = "1.002";
    media.vacuum = "40";
    media.dryTemp = "45";
    media.cureTemp = "110";
    media.dryWarmUpOffsetTemp = "-2";
    media.cureWarmUpOffsetTemp = "3";
    media.dryCoolDownOffsetTemp = "4";
    media.cureCoolDownOffsetTemp = "5";
    media.dryPowerMin = "800";
    media.heatAirFlow = "2";
    media.mediaName = "Banner \"Pro\"\r\n\xC3\xA9";
    // The key has no line of its own. It is set here so that the comparison would fail if it ever
    // got into the stream.
    media.mediaKey = "never sent";
    media.bowCompensation = "0.5";
    media.bowCompensationGiven = true;
    media.interSwathDelayOffset = "7";
    media.interSwathDelayOffsetGiven = true;
    const std::string fixed = "@PJL SET MEDIAATTR = \"InputTension=12\" \n"
                              "@PJL SET MEDIAATTR = \"TIREL=ON\" \n"
                              "@PJL SET MEDIAATTR = \"AdvanceFactor=1.002\" \n"
                              "@PJL SET MEDIAATTR = \"Vacuum=40\" \n"
                              "@PJL SET MEDIAATTR = \"DryTemp=45\" \n"
                              "@PJL SET MEDIAATTR = \"CureTemp=110\" \n"
                              "@PJL SET MEDIAATTR = \"DryWarmUpOffsetTemp=-2\" \n"
                              "@PJL SET MEDIAATTR = \"CureWarmUpOffsetTemp=3\" \n"
                              "@PJL SET MEDIAATTR = \"DryCoolDownOffsetTemp=4\" \n"
                              "@PJL SET MEDIAATTR = \"CureCoolDownOffsetTemp=5\" \n"
                              "@PJL SET MEDIAATTR = \"DryPowerMin=800\" \n"
                              "@PJL SET MEDIAATTR = \"HeatAirFlow=2\" \n"
                              "@PJL SET MEDIAATTR = \"MediaName=Banner -Pro---\xC3\xA9\" \n";
    const std::string optional = "@PJL SET MEDIAATTR = \"BowCompensation=0.5\" \n"
                                 "@PJL SET MEDIAATTR = \"InterSwathDelayOffset=7\" \n";
    struct TCase
    {
        int dnx;
        std::string line;
    };
    // A negative value drops the DNX line, 0 and 1 give OFF and ON, and 2 still sends the line but
    // with nothing after the equals sign. The line stands between the media name and the two
    // optional lines.
    const TCase cases[] = {
        {-1, ""},
        {0, "@PJL SET MEDIAATTR = \"DNX=OFF\" \n"},
        {1, "@PJL SET MEDIAATTR = \"DNX=ON\" \n"},
        {2, "@PJL SET MEDIAATTR = \"DNX=\" \n"},
        {-7, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.dnx);
        media.dnx = c.dnx;
        lang.Clear();
        lang.SendMediaAttributes(media);
        EXPECT_EQ(fixed + c.line + optional, lang.Bytes());
    }

    // The given flags decide, not the texts.
    media.dnx = -1;
    // The bow compensation text is still "0.5" but its flag is now off, so its line must go. The
    // other way round, the delay offset has its flag on and no text, so its line is sent with an
    // empty value.
    media.bowCompensationGiven = false;
    media.interSwathDelayOffset.clear();
    lang.Clear();
    lang.SendMediaAttributes(media);
    EXPECT_EQ(fixed + "@PJL SET MEDIAATTR = \"InterSwathDelayOffset=\" \n", lang.Bytes());
}

// The context inside its language.

TEST_F(PJLContext, EveryWriteIsTaggedPJL)
{
    const std::string title = "t";
    lang.SendUEL();
    lang.SendJobStart(&title);
    lang.SendComment("c");
    lang.SendRenderMode(0);
    lang.SendMediaId("m");
    lang.SendPaperSize();
    lang.SendJobAttributes(TAccountingInfo());
    lang.SendMediaAttributes(TMediaManagementInfo());
    lang.SendFolderFinishingSettings(1);
    lang.SendEndOfJob();
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(lang.m_writes.empty());
    for (const auto& w : lang.m_writes) {
        EXPECT_EQ(PDL_DATA_PJL, w.kind) << w.bytes;
    }
}

TEST(PJLContextConfig, DefaultRecordAndWhatConfigureAndReconfigureTake)
{
    CTestPJLLang lang;
    // The language has not been configured here, so the reference shows what the context starts
    // with. These values have to be checked before Configure is called, because afterwards the
    // same reference shows the new record.
    const auto& defaults = lang.GetPJLConfig();
    EXPECT_EQ(0u, defaults.flags);
    EXPECT_EQ(300u, defaults.resolution);
    EXPECT_EQ(2480u, defaults.pageWidth);
    EXPECT_EQ(3508u, defaults.pageHeight);
    EXPECT_EQ(0u, defaults.marginLeft + defaults.marginTop + defaults.marginRight +
                      defaults.marginBottom);
    EXPECT_EQ(2480u, defaults.printableWidth);
    EXPECT_EQ(3508u, defaults.printableHeight);
    EXPECT_FALSE(defaults.hasTimeStamp);

    IPDLContext::_IPDLContextConfig config;
    // Every field gets a value different from its default and from its neighbours, so a field that
    // was skipped or copied into the wrong place is caught.
    config.flags = 0x405;
    config.resolution = 600;
    config.pageWidth = 1;
    config.pageHeight = 2;
    config.marginLeft = 3;
    config.marginTop = 4;
    config.marginRight = 5;
    config.marginBottom = 6;
    config.printableWidth = 7;
    config.printableHeight = 8;
    config.hasTimeStamp = true;
    config.timeStamp = FixedTime();
    // Configured through the base interface with the base record, to show that this route reaches
    // the same stored record the setters use.
    IPDLContext& context = lang;
    EXPECT_TRUE(context.Configure(config));
    const auto& taken = lang.GetPJLConfig();
    EXPECT_EQ(0x405u, taken.flags);
    EXPECT_EQ(600u, taken.resolution);
    EXPECT_EQ(1u, taken.pageWidth);
    EXPECT_EQ(2u, taken.pageHeight);
    EXPECT_EQ(3u, taken.marginLeft);
    EXPECT_EQ(4u, taken.marginTop);
    EXPECT_EQ(5u, taken.marginRight);
    EXPECT_EQ(6u, taken.marginBottom);
    EXPECT_EQ(7u, taken.printableWidth);
    EXPECT_EQ(8u, taken.printableHeight);
    EXPECT_TRUE(taken.hasTimeStamp);
    EXPECT_EQ(30, taken.timeStamp.tm_min);

    config.flags = 0;
    config.resolution = 1200;
    EXPECT_TRUE(context.Reconfigure(config));
    EXPECT_EQ(0u, lang.GetPJLConfig().flags);
    EXPECT_EQ(1200u, lang.GetPJLConfig().resolution);
    // Taking a record, first or later, must not send anything by itself.
    EXPECT_TRUE(lang.m_writes.empty());
}

// Calls through the base interface must reach the overrides of the language. With default flags
// and no model the end of job brings no exit, so the one exit in the expected bytes comes from
// EndPage.
TEST(PJLContextInLanguage, EndJobAndEndPageThroughTheContextRunTheLanguages)
{
    CTestPJLLang lang;
    IPDLContext& context = lang;
    EXPECT_TRUE(context.EndPage());
    EXPECT_TRUE(context.EndJob());
    EXPECT_EQ(1, lang.m_endPageCalls);
    EXPECT_EQ(1, lang.m_endJobCalls);
    EXPECT_EQ(kUEL + "@PJL EOJ \n", lang.Bytes());

    // The context's own do-nothing versions stay reachable for the language.
    lang.Clear();
    // Naming the class turns off virtual dispatch, so the context's own body runs. It returns true
    // and writes nothing.
    EXPECT_TRUE(lang.CPJLContext::EndPage());
    EXPECT_TRUE(lang.CPJLContext::EndJob());
    EXPECT_TRUE(lang.m_writes.empty());
}

int64_t FixedClock()
{
    return 1583418659; // 2020-03-05 14:30:59 UTC
}

TEST(PJLContextInLanguage, StartJobStampsTheLocalTimeOfTheClock)
{
    CPDLTestHelper::SetPDLClock(&FixedClock);
    CTestPJLLang lang;
    lang.StartJob("job");
    // The system clock is put back straight after StartJob, before any assertion that could leave
    // the test early; otherwise a failure here would leave the fixed clock in place for the tests
    // that follow.
    CPDLTestHelper::SetPDLClock(nullptr);

    // The expected digits are worked out through the same local time conversion the platform layer
    // offers, so the test holds in any time zone. Fixed digits would match just where local time
    // is UTC.
    std::tm expected{};
    ASSERT_TRUE(platform::GetLocalTime(FixedClock(), expected));
    char digits[32];
    ASSERT_EQ(14u, platform::FormatTimeC(digits, sizeof(digits), "%Y%m%d%H%M%S", expected));
    EXPECT_TRUE(lang.GetPJLConfig().hasTimeStamp);
    lang.SendTimeStamp();
    EXPECT_EQ(std::string("@PJL SET TIMESTAMP = \"") + digits + "\" \n", lang.Bytes());

    // The system clock again: a stamp of today, not of 2020.
    IPDLContext::_IPDLContextConfig now;
    EXPECT_TRUE(StampLocalTime(now));
    // tm_year counts from 1900, so the comparison is with 120 and holds for any year after 2020.
    // It would fail if the fixed clock were still in use.
    EXPECT_GT(now.timeStamp.tm_year, 2020 - 1900);
}

TEST(PJLContextInLanguage, LinesReachTheHostThroughTheLanguagesSink)
{
    // Declared in the order of dependence: the sink points to the host and the language to the
    // sink. Locals are destroyed in reverse, so none of them outlives what it points to.
    testsupport::CHostStream host;
    CCallbackDataDump dump(&testsupport::CHostStream::Callback, &host, 16);
    ASSERT_TRUE(dump.Open());
    CTestPJLLang lang(nullptr, &dump);
    // The flag puts an exit before the end of job, which is why the expected stream has a
    // universal exit at both ends of the job's lines.
    lang.Configure(Config(RASTERLANG_FLAG_NO_PJL_BETWEEN_PAGES));
    lang.SendUEL();
    const std::string title = "Poster";
    lang.SendJobStart(&title);
    lang.SendEnterLanguage("PCL3GUI");
    lang.EndJob();
    // The sink is closed before the host's bytes are compared, so the result does not depend on
    // when the sink hands its bytes on.
    dump.Close();
    EXPECT_EQ(kUEL + "@PJL JOB NAME = \"Poster\" \n@PJL ENTER LANGUAGE = PCL3GUI \n" + kUEL +
                  "@PJL EOJ \n",
              host.Bytes());
    // The record of writes and the host's bytes must agree: the sink neither adds, drops nor
    // reorders anything.
    EXPECT_EQ(lang.Bytes(), host.Bytes());
}

// The two filters.

TEST(PJLTextFilters, TheTitleFilterAlsoReplacesHighBytesTheValueFilterKeeps)
{
    std::string all;
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    // All byte values are run through both filters in one string, the zero byte included.
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    std::string title;
    std::string value;
    ReplaceInvalidPJLChars(all, title);
    ReplacePJLValueChars(all, value);
    ASSERT_EQ(256u, title.size());
    ASSERT_EQ(256u, value.size());
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const char original = static_cast<char>(c);
        // The rules are checked on the int and not on the char, whose sign depends on the
        // platform: where char is signed, 0xE9 is negative and would look like a control byte. 127
        // is kept by both filters, as it is neither below 32 nor above 127.
        const bool control = c < 32;
        const bool quote = c == '"';
        EXPECT_EQ((control || quote || c > 127) ? '-' : original, title[c]);
        EXPECT_EQ((control || quote) ? '-' : original, value[c]);
    }

    // The output is replaced, not appended to.
    value = "old";
    ReplacePJLValueChars("a\"b\t", value);
    EXPECT_EQ("a-b-", value);
    title = "old";
    // Empty input must also clear the old output, so a filter that returned early without touching
    // it would fail here.
    ReplaceInvalidPJLChars(std::string(), title);
    EXPECT_EQ("", title);
}

} // namespace
