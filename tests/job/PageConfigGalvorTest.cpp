// The page record of the press language, filled from job settings, page,
// media source, print mode and switches: lengths stay in 1/9600 inch but for a
// borderless page cut to size, print-mode values come from a halftone mode
// only; and the ticket that the language builds from the filled record.
#include "job/PageConfig.h"
#include "tests/job/PageConfigParts.h"

#include "tests/pdls/Galvor/GalvorReferenceJob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

using namespace pageconfig;

namespace {

using TRecord = CGalvorlang::_TGalvorRasterLangConfig;

using TParts = TPageParts<TRecord, &FillPageRecord, CPrintModeHalftone>;

// Every value field of a record, one per line, for whole-record comparisons;
// the pointers are compared apart.
std::string Values(const TRecord& r)
{
    // Each value is written with its name, and the texts mostly in quotes, so a failed comparison
    // shows which field differs and an empty text can be seen. A field added to the record has to
    // be added here too, or a difference in it would pass unnoticed.
    std::ostringstream out;
    out << "flags " << r.flags << "\ncopies " << r.copies << "\nresolution " << r.resolution
        << "\nhorizontalResolution " << r.horizontalResolution << "\nverticalResolution "
        << r.verticalResolution << "\nbpp " << r.bpp << "\nmediaTypeId " << r.mediaTypeId
        << "\nmediaTypeUniqueId " << r.mediaTypeUniqueId << "\npage " << r.pageWidth << " x "
        << r.pageHeight << "\nmargins " << r.marginLeft << " " << r.marginTop << " "
        << r.marginRight << " " << r.marginBottom << "\nprintable " << r.printableWidth << " x "
        << r.printableHeight << "\nfolding " << r.foldingMethodType << " " << r.mediaDestination
        << " " << r.foldingMethod << " " << r.crossfolding << "\nrgbColorMode " << r.rgbColorMode
        << "\nspare " << r.spare1 << " " << r.spare2 << " " << r.spare3 << " " << r.spare4 << " "
        << r.spare5 << " " << r.spare6 << " " << r.spare7 << " " << r.spare8 << "\nmanualDuplex "
        << r.manualDuplex << "\ncutter " << r.cutter << "\nmediaMismatchAction "
        << r.mediaMismatchAction << "\ndualSidePrinting " << r.dualSidePrinting << "\nmarginType "
        << r.marginType << "\nmarginLayoutCommand " << r.marginLayoutCommand[0] << " "
        << r.marginLayoutCommand[1] << "\njobSource " << r.jobSource << "\nprivacy "
        << r.privacyLevel << " '" << r.privacyPin << "'\nnullSequenceCount " << r.nullSequenceCount
        << "\nsupport " << r.hasGenericMediaSupport << r.hasMediaMisMatchActionSupport
        << r.hasDualSidePrintingSupport << r.hasMediaDestinationSupport
        << "\npjlMediaSourceCommandValue '" << r.pjlMediaSourceCommandValue
        << "'\npclMediaTypeCommandValue " << r.pclMediaTypeCommandValue
        << "\npjlMediaTypeCommandValue '" << r.pjlMediaTypeCommandValue
        << "'\npclQualityCommandValue " << r.pclQualityCommandValue << "\ntexts '"
        << r.pjlRETCommandValue << "' '" << r.pjlMaxDetailCommandValue << "' '"
        << r.pjlExtraPassesCommandValue << "' '" << r.pjlGlossEnhancerCommandValue << "' '"
        << r.pjlEconoModeCommandValue << "' '" << r.pjlExtendedPMCommandValue << "'\n";
    return out.str();
}

// The configured halftone mode of the smallest press job.
void SetReferenceMode(CPrintModeHalftone& mode)
{
    mode.mediaTypeId = "Old";
    mode.mediaTypeUniqueId = "OLD1";
    mode.Bpp = "1";
    // The two resolutions have separate sources: printerResolution becomes the record's horizontal
    // resolution and VertResolution the vertical one. The ticket's geometry is computed at the
    // horizontal one.
    mode.printerResolution = 360;
    mode.VertResolution = 360;
    mode.extendedPM = "XPM1";
    mode.pjlExtendedPMCommandValue = "XPM1";
    mode.inkSet = "CMYK";
    mode.pclQualityCommandValue = 0;
}

// The smallest press job's settings, as its job start leaves them: copies,
// comments and accounting through their capabilities, NoMargins with Crop and
// no overspray, a 1173 x 1067 page at 360 dpi.
void SetReferenceJob(TParts& parts, const galvortest::TReferenceJob& job)
{
    // These three bits let the copies, comments and accounting through. Without them the record
    // would hold 0 copies and null pointers, whatever the settings below say. The ink settings
    // need no bit.
    parts.Caps(kCapCopies | kCapComments | kCapAccountingInfo, 0);
    parts.settings.copies = 2;
    // Margin type 0 together with Crop is the one combination that turns the page size into dots.
    // At 360 dpi, 1173 x 360 / 9600 is 43.99 and gives 44, and 1067 gives 40. The printable size
    // set below stays 1173 x 1067.
    parts.settings.marginType = 0;
    parts.settings.marginLayoutMethod = kLayoutMethodCrop;
    parts.settings.commentLines = job.comments;
    parts.settings.accountingInfo = job.accounting;
    parts.settings.inkSettings = job.ink;
    parts.page.pageWidth = parts.page.printableWidth = 1173;
    parts.page.pageHeight = parts.page.printableHeight = 1067;
    parts.page.pageResolution = 360;
    // Fills the halftone mode that parts already holds; a mode of another kind would leave the
    // print-mode fields at their reset state.
    SetReferenceMode(parts.Halftone());
}

// The smallest press job's record is the one the language's own tests take,
// value for value, with the job's sub-records.
TEST(GalvorPageRecord, TheSmallestPressJobGivesTheLanguagesRecord)
{
    const galvortest::TReferenceJob job;
    TParts parts;
    SetReferenceJob(parts, job);
    const TRecord record = parts.Fill();
    const TRecord expected = job.Record();
    // Pointers are left out of this comparison because the two records refer to different objects:
    // the filled one points into parts.settings, which received its own values from the job. They
    // are checked against parts.settings next.
    EXPECT_EQ(Values(expected), Values(record));
    EXPECT_EQ(&parts.settings.commentLines, record.comments);
    EXPECT_EQ(&parts.settings.accountingInfo, record.accounting);
    EXPECT_EQ(&parts.settings.inkSettings, record.inkSettings);
    // Neither capability is set in the reference job, so both pointers stay null.
    EXPECT_EQ(nullptr, record.mediaManagement);
    EXPECT_EQ(nullptr, record.colorLevel);
    // And so the language's ticket.
    EXPECT_EQ(galvortest::ReferenceTicket("u", "s"),
              CGalvorlang::BuildJobTicket(record, "T1", 4, "u", "s"));
}

// The page and margins reach the ticket in dots at the print mode's
// horizontal resolution, whatever unit the record holds them in.
TEST(GalvorPageRecord, TicketGeometryFromTheFilledRecord)
{
    const struct
    {
        const char* name;
        int32_t marginType;
        int32_t method;
        // Given to all four sides alike. With 96 a side the page grows by 192 each way: 1365 x 360
        // / 9600 gives 51 and 1259 x 360 / 9600 gives 47. Only the row with margin type 0 and Crop
        // shows this growth.
        uint16_t modelOverspray; // each side, 1/9600 inch
        int32_t marginLeft;      // 1/9600 inch
        // Either 1/9600 inch or dots, depending on the row: 1173 x 1067 and 44 x 40 describe the
        // same page. Both must lead to the same ticket, so the ticket has to tell the units apart.
        uint32_t pageWidth;      // of the record
        uint32_t pageHeight;
        // The ticket widens the page: 44 and 51 dots both come out as 64, while the length keeps
        // its 40 or 47 dots.
        const char* widthInPixels;
        const char* lengthInPixels;
        // In millimetres, from the pixel counts and not from the job's page: 64 dots at 360 dpi
        // are 4.516 mm and appear as 4.50, 40 dots are 2.82 mm and appear as 2.80, 47 dots are
        // 3.32 mm and appear as 3.30.
        const char* width;
        const char* length;
        // In dots, rounded to nearest on both sides of zero: 1890 x 360 / 9600 is 70.875 and gives
        // 71, and -1890 gives -71.
        const char* left;
        // Of the margin types tried here, 4 is named UserDefined in the ticket, while 0, 1 and 2
        // are named Normal.
        const char* marginsType;
    } cases[] = {
        {"NoMarginsCrop", 0, 4, 0, 0, 44, 40, "64", "40", "4.50", "2.80", "0", "Normal"},
        {"NoMarginsCropWithOverspray", 0, 4, 96, 0, 51, 47, "64", "47", "4.50", "3.30", "0",
         "Normal"},
        {"NoMarginsAutofit", 0, 3, 96, 0, 1173, 1067, "64", "40", "4.50", "2.80", "0", "Normal"},
        {"NoMarginsWithoutMethod", 0, -1, 0, 0, 1173, 1067, "64", "40", "4.50", "2.80", "0",
         "Normal"},
        {"NormalCrop", 2, 4, 96, 1890, 1173, 1067, "64", "40", "4.50", "2.80", "71", "Normal"},
        {"Normal", 2, -1, 0, 1890, 1173, 1067, "64", "40", "4.50", "2.80", "71", "Normal"},
        {"NegativeMargin", 1, -1, 0, -1890, 1173, 1067, "64", "40", "4.50", "2.80", "-71",
         "Normal"},
        {"UserDefined", 4, -1, 0, 1890, 1173, 1067, "64", "40", "4.50", "2.80", "71",
         "UserDefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const galvortest::TReferenceJob job;
        TParts parts;
        // Starts from the complete reference job, so the rows differ from it only in margins,
        // layout method and overspray.
        SetReferenceJob(parts, job);
        parts.settings.marginType = c.marginType;
        parts.settings.marginLayoutMethod = c.method;
        parts.settings.printerInfo.overspray =
            OversprayInfo{c.modelOverspray, c.modelOverspray, c.modelOverspray, c.modelOverspray};
        parts.settings.userMarginLeft = c.marginLeft;
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.pageWidth, record.pageWidth);
        EXPECT_EQ(c.pageHeight, record.pageHeight);
        EXPECT_EQ(c.marginLeft, record.marginLeft);
        // The printable width is never turned into dots, not even in the rows where the page width
        // is.
        EXPECT_EQ(1173u, record.printableWidth);
        const std::string ticket = CGalvorlang::BuildJobTicket(record, "T1", 4, "u", "s");
        EXPECT_EQ(c.widthInPixels, galvortest::ElementText(ticket, "WidthInPixels"));
        EXPECT_EQ(c.lengthInPixels, galvortest::ElementText(ticket, "LengthInPixels"));
        EXPECT_NE(std::string::npos,
                  ticket.find(std::string("<Width units=\"mm\">") + c.width + "</Width>"));
        EXPECT_NE(std::string::npos,
                  ticket.find(std::string("<Length units=\"mm\">") + c.length + "</Length>"));
        EXPECT_EQ(c.left, galvortest::ElementText(ticket, "Left"));
        EXPECT_NE(std::string::npos, ticket.find(std::string("<Margin marginsType=\"") +
                                                 c.marginsType + "\" units=\"360dpi\">"));
    }
}

// The page as the record holds it: in 1/9600 inch, but in dots at the page
// resolution for NoMargins with Crop, enlarged by the model's overspray (not
// the margin layout's); an open height stays 0.
TEST(GalvorPageRecord, PageSizeInItsUnit)
{
    const struct
    {
        // The rows separate the two conditions: Autofit has the margin type without the method,
        // and SmallCrop has the method without the margin type. Both keep 1/9600 inch.
        const char* name;
        int32_t marginType;
        int32_t method;
        uint32_t height;
        // At the default 600 dpi the conversion divides by 16: 9600 gives 600 and 12000 gives 750.
        uint32_t outWidth;
        uint32_t outHeight;
    } cases[] = {
        {"Normal", 2, -1, 12000, 9600, 12000},
        {"NoMarginsCrop", 0, 4, 12000, 600, 750},
        {"NoMarginsCropOpenHeight", 0, 4, 0, 600, 0},
        {"NoMarginsAutofit", 0, 3, 12000, 9600, 12000},
        {"SmallCrop", 1, 4, 12000, 9600, 12000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.settings.marginType = c.marginType;
        parts.settings.marginLayoutMethod = c.method;
        // One inch, which would make the NoMarginsCrop page 1200 dots wide instead of 600 if it
        // were added.
        parts.settings.oversprayLeft = 9600; // the margin layout's: not added
        parts.page.pageWidth = 9600;
        parts.page.pageHeight = c.height;
        // Wider than the page on purpose: the record takes the printable size as it is, neither
        // limited to the page nor converted.
        parts.page.printableWidth = 9700;
        parts.page.printableHeight = 4800;
        const TRecord record = parts.Fill();
        EXPECT_EQ(600u, record.resolution);
        EXPECT_EQ(c.outWidth, record.pageWidth);
        EXPECT_EQ(c.outHeight, record.pageHeight);
        EXPECT_EQ(9700u, record.printableWidth);
        EXPECT_EQ(4800u, record.printableHeight);
    }
    // With the model's overspray, 1/16 inch a side.
    TParts parts;
    parts.settings.marginType = 0;
    parts.settings.marginLayoutMethod = kLayoutMethodCrop;
    // The first and third values widen the page and the second and fourth lengthen it. The width
    // is 9600 + 1200 = 10800, which at 600 dpi is exactly 675 dots. The height is 9600 + 600 =
    // 10200, or 637.5 dots, and the half rounds up to 638.
    parts.settings.printerInfo.overspray = OversprayInfo{600, 300, 600, 300};
    parts.page.pageWidth = parts.page.pageHeight = 9600;
    const TRecord record = parts.Fill();
    EXPECT_EQ(675u, record.pageWidth);
    EXPECT_EQ(638u, record.pageHeight); // (10200 x 600 + 4800) / 9600
}

// Margins are the job's, in 1/9600 inch, signed, unconverted.
TEST(GalvorPageRecord, MarginsAsTheJobHoldsThem)
{
    TParts parts;
    parts.settings.marginType = 4;
    parts.settings.userMarginLeft = -9600;
    parts.settings.userMarginTop = 1;
    // The right and bottom margins take the two ends of the 32-bit range. Any scaling or narrowing
    // on the way to the record would change them.
    parts.settings.userMarginRight = 2147483647;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the smallest value
    // cannot be written as one negated int literal.
    parts.settings.userMarginBottom = -2147483647 - 1;
    const TRecord record = parts.Fill();
    EXPECT_EQ(-9600, record.marginLeft);
    EXPECT_EQ(1, record.marginTop);
    EXPECT_EQ(2147483647, record.marginRight);
    EXPECT_EQ(-2147483647 - 1, record.marginBottom);
    EXPECT_EQ(4u, record.marginType);
}

// A job ticket with a value of its own in every field that a capability gates.
void GiveEveryValue(TJobSettings& s)
{
    // None of these equals the not-sent value of its field (0 for copies, an empty PIN, -1 for the
    // other numbers), so a field that ignores its capability shows up. The values 3 to 7 also
    // differ from one another, so copies, destination and folding fields cannot be swapped
    // unnoticed.
    s.copies = 3;
    s.mediaDestination = 4;
    s.foldingMethodType = 5;
    s.foldingMethodEnum = 6;
    s.crossfolding = 7;
    s.cutter = 1;
    s.mediaMisMatchAction = 2;
    s.dualSidePrinting = 1;
    s.jobSource = 2;
    s.privacyLevel = 2;
    s.privacyPin = "1234";
    s.commentLines = {"a comment"};
}

// One row of the capability test: how to read a field as text, and the text expected with all
// capabilities and with none. Text lets numbers, strings and pointers share one table.
struct TGated
{
    const char* name;
    // Takes the settings as well because a pointer field can only be judged against the job that
    // filled its record.
    std::function<std::string(const TRecord&, const TJobSettings&)> value;
    std::string on;
    std::string off;
};

// The 64-bit parameter holds signed and unsigned 32-bit fields without changing their value, and a
// bool comes out as 1 or 0.
std::string N(int64_t v)
{
    return std::to_string(v);
}

// The job's address is tested first and is never null here, since callers pass the address of a
// settings member. A pointer to a copy of the data would read as "other", so the test also fails
// when the record stops referring to the job itself.
std::string Pointer(const void* field, const void* job)
{
    return field == job ? "job's" : field == nullptr ? "none" : "other";
}

// Every capability-gated field carries the job's value with its bit and the
// not-sent value without it; the ink settings are always the job's.
TEST(GalvorPageRecord, CapabilitiesGateTheirFields)
{
    const TGated fields[] = {
        {"copies", [](const TRecord& r, const TJobSettings&) { return N(r.copies); }, "3", "0"},
        {"foldingMethodType",
         [](const TRecord& r, const TJobSettings&) { return N(r.foldingMethodType); }, "5", "-1"},
        {"mediaDestination",
         [](const TRecord& r, const TJobSettings&) { return N(r.mediaDestination); }, "4", "-1"},
        {"foldingMethod", [](const TRecord& r, const TJobSettings&) { return N(r.foldingMethod); },
         "6", "-1"},
        {"crossfolding", [](const TRecord& r, const TJobSettings&) { return N(r.crossfolding); },
         "7", "-1"},
        {"cutter", [](const TRecord& r, const TJobSettings&) { return N(r.cutter); }, "1", "-1"},
        {"mediaMismatchAction",
         [](const TRecord& r, const TJobSettings&) { return N(r.mediaMismatchAction); }, "2", "-1"},
        {"dualSidePrinting",
         [](const TRecord& r, const TJobSettings&) { return N(r.dualSidePrinting); }, "1", "-1"},
        {"jobSource", [](const TRecord& r, const TJobSettings&) { return N(r.jobSource); }, "2",
         "-1"},
        {"privacyLevel", [](const TRecord& r, const TJobSettings&) { return N(r.privacyLevel); },
         "2", "-1"},
        {"privacyPin", [](const TRecord& r, const TJobSettings&) { return r.privacyPin; }, "1234",
         ""},
        {"colorLevel",
         [](const TRecord& r, const TJobSettings& s) {
             return Pointer(r.colorLevel, &s.colorLevelInfo);
         },
         "job's", "none"},
        {"comments",
         [](const TRecord& r, const TJobSettings& s) {
             return Pointer(r.comments, &s.commentLines);
         },
         "job's", "none"},
        {"accounting",
         [](const TRecord& r, const TJobSettings& s) {
             return Pointer(r.accounting, &s.accountingInfo);
         },
         "job's", "none"},
        {"mediaManagement",
         [](const TRecord& r, const TJobSettings& s) {
             return Pointer(r.mediaManagement, &s.mediaManagementInfo);
         },
         "job's", "none"},
        {"inkSettings",
         [](const TRecord& r, const TJobSettings& s) {
             // This row expects the same text with and without capabilities, which is how the
             // table states that nothing gates the ink settings.
             return Pointer(r.inkSettings, &s.inkSettings);
         },
         "job's", "job's"},
        {"support flags",
         [](const TRecord& r, const TJobSettings&) {
             // The four texts are joined, not added, so each digit stands for one flag and a
             // single wrong flag is visible in its place.
             return N(r.hasGenericMediaSupport) + N(r.hasMediaMisMatchActionSupport) +
                    N(r.hasDualSidePrintingSupport) + N(r.hasMediaDestinationSupport);
         },
         "1111", "0000"},
    };
    // Two jobs with the same values that differ only in capabilities. Both must stay alive until
    // the loops end, because each record points into the settings of its own job.
    TParts on;
    GiveEveryValue(on.settings);
    // All bits of both words are set, so this test shows that each field depends on the
    // capabilities but not which bit it depends on.
    on.Caps(0xFFFFFFFF, 0xFFFFFFFF);
    TParts off;
    GiveEveryValue(off.settings);
    const TRecord withCaps = on.Fill();
    const TRecord without = off.Fill();
    for (const TGated& field : fields) {
        EXPECT_EQ(field.on, field.value(withCaps, on.settings)) << field.name;
        // Compared with off.settings, the job that filled this record; using the other job's
        // settings would make the ink settings read as "other".
        EXPECT_EQ(field.off, field.value(without, off.settings)) << field.name;
    }
    // Always the job's, gated by nothing.
    for (const TRecord* record : {&withCaps, &without}) {
        EXPECT_EQ(-1, record->manualDuplex);
        EXPECT_EQ(2u, record->marginType);
    }
    // The spares are never filled.
    for (const int32_t spare :
         {withCaps.spare1, withCaps.spare2, withCaps.spare3, withCaps.spare4}) {
        EXPECT_EQ(-1, spare);
    }
    // The second four have another reset value than the first four, so the two groups cannot share
    // one loop.
    for (const int32_t spare :
         {withCaps.spare5, withCaps.spare6, withCaps.spare7, withCaps.spare8}) {
        EXPECT_EQ(-1234, spare);
    }
}

// Only the null sequence and the cancel switch reach the flags word.
TEST(GalvorPageRecord, FlagsFromTwoSwitchesOnly)
{
    TParts parts;
    for (const char* name :
         {"ResetBeforeUEL", "FormFeedEndPage", "NoPJLBetweenPages", "PCLSourceRasterWidth",
          "PCLMoveCAPHorizContoneSupport", "PCLMoveCAPHorizHalftoneSupport",
          "PJLMarginValuesSupport", "PJLTimestampSupport", "PCLPMLBornOnDaySupport",
          "OneRasterBlockPerPage", "CRD3InsteadOfCRD2", "SendJobTitleInPJLStartOfJob"}) {
        parts.Switch(name);
    }
    TRecord record = parts.Fill();
    // Twelve switches are on and none reaches the word. They stay on for the rest of the test, so
    // the bits seen later come only from the two switches added there.
    EXPECT_EQ(0u, record.flags);
    EXPECT_EQ(0u, record.nullSequenceCount);
    parts.Switch("PCLCancelDriverwareSupport");
    EXPECT_EQ(0x80u, parts.Fill().flags);
    // Takes a number, not a yes or no. The 24 becomes the count and sets bit 0x40, which joins the
    // 0x80 of the cancel switch to make 0xC0.
    parts.lang.switches["NullSequenceToExitRasterRow"] = 24u;
    record = parts.Fill();
    EXPECT_EQ(0xC0u, record.flags);
    EXPECT_EQ(24u, record.nullSequenceCount);
}

// The margin layout pair and the media source's PJL value by their switches.
TEST(GalvorPageRecord, LayoutCommandAndMediaSource)
{
    const struct
    {
        int32_t method;
        bool commandSupport;
        // The method goes into one half of the pair and the other half stays -1. Methods 0, 1 and
        // 2 appear here as they are, while 3 and 4 appear in the second half as 0 and 1. Method 0
        // alone is shown to depend on the command switch: without it both halves are -1, while 1
        // and 2 pass with the switch off.
        int32_t layout;
        int32_t borderless;
    } cases[] = {{-1, true, -1, -1}, {0, true, 0, -1},  {0, false, -1, -1}, {1, false, 1, -1},
                 {2, false, 2, -1},  {3, false, -1, 0}, {4, false, -1, 1}};
    for (const auto& c : cases) {
        TParts parts;
        parts.settings.marginLayoutMethod = c.method;
        parts.Switch("MarginLayoutCommandSupport", c.commandSupport);
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.layout, record.marginLayoutCommand[0]) << c.method;
        EXPECT_EQ(c.borderless, record.marginLayoutCommand[1]) << c.method;
    }
    TParts parts;
    parts.media.pjlMediaSourceCommandValue = "ROLL1";
    // The media source has a value, but with the switch off the field stays empty.
    EXPECT_EQ("", parts.Fill().pjlMediaSourceCommandValue);
    parts.Switch("PJLMediaSourceSupport");
    EXPECT_EQ("ROLL1", parts.Fill().pjlMediaSourceCommandValue);
}

// The fields that only a halftone print mode fills.
std::string PrintModeFields(const TRecord& r)
{
    // Joined into one text so that a whole set of fields can be compared with a freshly built
    // record in a single check.
    std::ostringstream out;
    out << r.horizontalResolution << " " << r.verticalResolution << " '" << r.bpp << "' '"
        << r.mediaTypeId << "' '" << r.mediaTypeUniqueId << "' " << r.pclMediaTypeCommandValue
        << " '" << r.pjlMediaTypeCommandValue << "' " << r.pclQualityCommandValue << " '"
        << r.pjlRETCommandValue << "' '" << r.pjlMaxDetailCommandValue << "' '"
        << r.pjlExtraPassesCommandValue << "' '" << r.pjlGlossEnhancerCommandValue << "' '"
        << r.pjlEconoModeCommandValue << "' '" << r.pjlExtendedPMCommandValue << "'";
    return out.str();
}

// Print-mode values of a halftone mode; a standard or contone mode leaves
// every print-mode field as the record's reset state has it.
TEST(GalvorPageRecord, PrintModeValuesFromAHalftoneModeOnly)
{
    // A generic lambda, because the same assignments are needed for three mode classes. The
    // vertical resolution and Bpp are set outside it, for the halftone and contone modes only.
    const auto fillMode = [](auto& mode) {
        mode.mediaTypeId = "Media";
        mode.mediaTypeUniqueId = "M-1";
        mode.printerResolution = 600;
        mode.pclMediaTypeCommandValue = 12;
        mode.pjlMediaTypeIndexCommandValue = "idx";
        mode.pclQualityCommandValue = 5;
        mode.pjlRETCommandValue = "RET";
        mode.pjlMaxDetailCommandValue = "MD";
        mode.pjlExtraPassesCommandValue = "EP";
        mode.pjlGlossEnhancerCommandValue = "GE";
        mode.pjlEconoModeCommandValue = "EM";
        mode.pjlExtendedPMCommandValue = "XPM";
    };
    TParts parts;
    // Sending stays on for all three modes. Otherwise the media-type value would be missing from
    // the standard and contone records merely because it was not sent, and the comparison would
    // prove less.
    parts.settings.mediaTypeSendCommand = 1;
    parts.Caps(0, kCap2GenericMediaSupport);
    CPrintModeHalftone& halftone = parts.Halftone();
    fillMode(halftone);
    halftone.VertResolution = 1200;
    halftone.Bpp = "2";
    TRecord record = parts.Fill();
    EXPECT_EQ(600u, record.horizontalResolution);
    EXPECT_EQ(1200u, record.verticalResolution);
    EXPECT_EQ("2", record.bpp);
    EXPECT_EQ("Media", record.mediaTypeId);
    EXPECT_EQ("M-1", record.mediaTypeUniqueId);
    EXPECT_EQ(12, record.pclMediaTypeCommandValue);
    EXPECT_EQ("Media", record.pjlMediaTypeCommandValue); // generic media: the mode's id
    EXPECT_EQ(5, record.pclQualityCommandValue);
    EXPECT_EQ("RET", record.pjlRETCommandValue);
    EXPECT_EQ("MD", record.pjlMaxDetailCommandValue);
    EXPECT_EQ("EP", record.pjlExtraPassesCommandValue);
    EXPECT_EQ("GE", record.pjlGlossEnhancerCommandValue);
    EXPECT_EQ("EM", record.pjlEconoModeCommandValue);
    EXPECT_EQ("XPM", record.pjlExtendedPMCommandValue);

    // The expected text comes from a newly built record rather than from literals, so it follows
    // the record's own reset values if they change.
    const std::string reset = PrintModeFields(TRecord());
    auto standard = std::make_unique<CPrintModeStandard>();
    fillMode(*standard);
    // The halftone reference taken above belongs to the mode being replaced and must not be used
    // from here on.
    parts.mode = std::move(standard);
    EXPECT_EQ(reset, PrintModeFields(parts.Fill())) << "standard";
    auto contone = std::make_unique<CPrintModeContone>();
    fillMode(*contone);
    // Given values as well, so that the unchanged record shows that the kind of mode decides, not
    // an empty field.
    contone->VertResolution = 1200;
    contone->Bpp = "8";
    parts.mode = std::move(contone);
    EXPECT_EQ(reset, PrintModeFields(parts.Fill())) << "contone";
}

// The media type of a halftone mode: sent as the job says, else as the
// switch says; the media id text is the job's media name or the mode's index
// value, and with generic media the mode's own ids win, sent or not.
TEST(GalvorPageRecord, MediaTypeOfAHalftoneMode)
{
    const struct
    {
        const char* name;
        // 0 is off and 1 is on, whatever the switch says; -1 leaves the decision to the switch.
        // The Off and On rows set the switch the opposite way to prove this.
        int32_t sendCommand;
        bool sendSwitch;
        const char* mediaName;
        bool generic;
        const char* modeId;
        const char* modeUniqueId;
        // Follows the send decision alone: 12 when sent and -1234 when not, with or without
        // generic media.
        int32_t pclMediaType;
        // With generic media the order is the mode's id, then its unique id, then the job's media
        // name. Without it, the name comes first and the mode's index value "idx" stands in for an
        // empty name, but only when the type is sent; otherwise the text is empty.
        const char* mediaId;
    } cases[] = {
        {"Off", 0, true, "Paper", false, "Old", "OLD1", -1234, ""},
        {"On", 1, false, "Paper", false, "Old", "OLD1", 12, "Paper"},
        {"OnWithoutName", 1, false, "", false, "Old", "OLD1", 12, "idx"},
        {"SwitchOn", -1, true, "", false, "Old", "OLD1", 12, "idx"},
        {"SwitchOff", -1, false, "Paper", false, "Old", "OLD1", -1234, ""},
        {"GenericNotSent", 0, false, "Paper", true, "Old", "OLD1", -1234, "Old"},
        {"GenericUniqueId", 1, false, "Paper", true, "", "OLD1", 12, "OLD1"},
        {"GenericWithoutIds", 1, false, "Paper", true, "", "", 12, "Paper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParts parts;
        parts.settings.mediaTypeSendCommand = c.sendCommand;
        parts.Switch("MediaTypeSendCommand", c.sendSwitch);
        parts.settings.mediaTypeName = c.mediaName;
        // The generic case is set through the second capability word; the first stays empty in all
        // rows.
        parts.Caps(0, c.generic ? kCap2GenericMediaSupport : 0);
        CPrintModeHalftone& mode = parts.Halftone();
        mode.mediaTypeId = c.modeId;
        mode.mediaTypeUniqueId = c.modeUniqueId;
        mode.pjlMediaTypeIndexCommandValue = "idx";
        mode.pclMediaTypeCommandValue = 12;
        const TRecord record = parts.Fill();
        EXPECT_EQ(c.pclMediaType, record.pclMediaTypeCommandValue);
        EXPECT_EQ(c.mediaId, record.pjlMediaTypeCommandValue);
    }
}

// Raster-language id 3 has its record filled through the one place of each id.
TEST(GalvorPageRecord, FilledForItsRasterLanguageId)
{
    TParts parts;
    // Unlike the default 600, so the value found below can only come from this fill.
    parts.page.pageResolution = 720;
    const auto record = CreatePageRecord(RASTERLANG_RASTER_GALVOR);
    FillPageRecord(RASTERLANG_RASTER_GALVOR, parts.Source(), *record);
    // A cast to a reference throws std::bad_cast when the created record is of another type, so a
    // wrong record for this id fails the test without a separate null check.
    const auto& galvor = dynamic_cast<const TRecord&>(*record);
    EXPECT_EQ(720u, galvor.resolution);
    // The pointer leads into parts.settings, so parts has to outlive the record.
    EXPECT_EQ(&parts.settings.inkSettings, galvor.inkSettings);
}

} // namespace
