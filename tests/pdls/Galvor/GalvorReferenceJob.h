// The smallest press job, "T1": its job settings, the page record that the
// page configuration fills from them, and the byte stream that the press
// language makes of it. The language's tests drive the language with the
// record by hand; the tests of the exports run the same job from its
// configuration and job info and compare against the same stream.
#pragma once

#include "model/JobTicketRecords.h"
#include "pdls/Galvor/Galvorlang.h"
#include "tests/pdls/Galvor/GalvorTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <list>
#include <string>

namespace galvortest {

const std::string kJobStart = "\x1B"
                              "JOB START\r\n";
const std::string kJobEnd = "\x1B"
                            "JOB END\r\n";
const std::string kTicketStart = "\x1B"
                                 "JOB TICKET START\r\n";
const std::string kTicketEnd = "\x1B"
                               "JOB TICKET END\r\n";
const std::string kImageStart = "\x1B"
                                "IMAGE START\r\n";
const std::string kImageEnd = "\x1B"
                              "IMAGE END\r\n";

inline std::string Comment(const std::string& text)
{
    return "\x1B"
           "COMMENT " +
           text + "\r\n";
}

// The sub-records of the job "T1", as the job settings hold them.
struct TReferenceJob
{
    std::list<std::string> comments{"C1", "Halftone Job ->  360dpi-1BPP_XPM1"};
    TAccountingInfo accounting{
        "0123abcd-0000-1111-2222-333344445555", "alice", "acc7", "AppPIDVANTR000", "ud", "1.0"};
    TInkSettings ink{"None", "CMYK"};

    // The page record that the page configuration fills for a 1173 x 1067
    // page (1/9600 inch) of that job:
    // - flags 0: the raster language has neither "NullSequenceToExitRasterRow"
    //   nor "PCLCancelDriverwareSupport";
    // - copies 2: the job's Copies, sent because of the "CopiesSupport" switch;
    // - resolution 360: the page resolution;
    // - horizontalResolution, verticalResolution 360, bpp "1", mediaTypeId
    //   "Old", mediaTypeUniqueId "OLD1", pjlExtendedPMCommandValue "XPM1": the
    //   selected halftone print mode;
    // - pageWidth 44, pageHeight 40: margin type NoMargins with the Crop method,
    //   so the page plus the model's overspray (none) in dots at 360 dpi:
    //   (1173 x 360 + 4800) / 9600 and (1067 x 360 + 4800) / 9600;
    // - margins 0: the job's margins (NoMargins on a roll with zero margins);
    // - printableWidth 1173, printableHeight 1067: the page record's, in 1/9600
    //   inch;
    // - marginType 0 (NoMargins), marginLayoutCommand -1, 1 (Crop);
    // - comments: the job's comment lines (the "CommentsSupport" switch): its
    //   Comment C1 and the print-mode search's description line;
    // - accounting: the job's (capability HasAccountingInfo), PartnerID being
    //   the Application "App" with the default partner id appended;
    // - inkSettings: the job's WhiteInk and InkSet, always;
    // - mediaManagement none (no HasMediaManagementInfo capability); every
    //   other field keeps its reset value.
    CGalvorlang::_TGalvorRasterLangConfig Record() const
    {
        CGalvorlang::_TGalvorRasterLangConfig record;
        record.copies = 2;
        record.resolution = 360;
        record.horizontalResolution = 360;
        record.verticalResolution = 360;
        record.bpp = "1";
        record.mediaTypeId = "Old";
        record.mediaTypeUniqueId = "OLD1";
        record.pageWidth = 44;
        record.pageHeight = 40;
        record.printableWidth = 1173;
        record.printableHeight = 1067;
        record.marginType = 0;
        record.marginLayoutCommand[0] = -1;
        record.marginLayoutCommand[1] = 1;
        record.comments = &comments;
        record.accounting = &accounting;
        record.inkSettings = &ink;
        record.pjlExtendedPMCommandValue = "XPM1";
        return record;
    }
};

// The ticket of the job, with the user name and time stamp in place.
inline std::string ReferenceTicket(const std::string& user, const std::string& stamp)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
           "<PrintJobSetting>\n"
           "\t<AccountingInfo>\n"
           "\t\t<JobUUID>0123abcd-0000-1111-2222-333344445555</JobUUID>\n"
           "\t\t<AccountableUserName>alice</AccountableUserName>\n"
           "\t\t<AccountID>acc7</AccountID>\n"
           "\t\t<Application>AppPIDVANTR000</Application>\n"
           "\t\t<ApplicationVersion>1.0</ApplicationVersion>\n"
           "\t\t<UserDefined>ud</UserDefined>\n"
           "\t\t<JobName>T1</JobName>\n"
           "\t\t<UserName>" +
           user +
           "</UserName>\n"
           "\t\t<TimeStamp>" +
           stamp +
           "</TimeStamp>\n"
           "\t</AccountingInfo>\n"
           "\t<PrintModeInfo>\n"
           "\t\t<HorizontalResolution>360</HorizontalResolution>\n"
           "\t\t<VerticalResolution>360</VerticalResolution>\n"
           "\t\t<PrintMode>XPM1</PrintMode>\n"
           "\t\t<InkSet>CMYK</InkSet>\n"
           "\t</PrintModeInfo>\n"
           "\t<MediaManagementInfo>\n"
           "\t\t<MediaKey>OLD1</MediaKey>\n"
           "\t\t<MediaName>Old</MediaName>\n"
           "\t</MediaManagementInfo>\n"
           "\t<JobLayout>\n"
           "\t\t<Margin marginsType=\"Normal\" units=\"360dpi\">\n"
           "\t\t\t<Left>0</Left>\n"
           "\t\t\t<Right>0</Right>\n"
           "\t\t\t<Top>0</Top>\n"
           "\t\t\t<Bottom>0</Bottom>\n"
           "\t\t</Margin>\n"
           "\t\t<Copies>2</Copies>\n"
           "\t</JobLayout>\n"
           "\t<RasterInfo>\n"
           "\t\t<Plane>KCMY</Plane>\n"
           "\t\t<NumberOfPlanes>4</NumberOfPlanes>\n"
           "\t\t<Bpp>1</Bpp>\n"
           "\t\t<WhiteInk>None</WhiteInk>\n"
           "\t\t<WidthInPixels>64</WidthInPixels>\n"
           "\t\t<LengthInPixels>40</LengthInPixels>\n"
           "\t\t<Width units=\"mm\">4.50</Width>\n"
           "\t\t<Length units=\"mm\">2.80</Length>\n"
           "\t</RasterInfo>\n"
           "</PrintJobSetting>\n";
}

// The band records of the job's 44 x 40 block of pattern rows: 1344 bytes,
// SHA-256 71cc3fdd3f6e8ad172b89aae9554fc5d9b8f3fe1ae4b7847692e10460d859a61.
inline std::string ReferenceBands()
{
    return PatternBands(4, 0, 32) + PatternBands(4, 32, 8);
}

// The comment lines of page 1: the job's, then its name.
inline std::string ReferenceComments()
{
    return Comment("C1") + Comment("Halftone Job ->  360dpi-1BPP_XPM1") + Comment("T1");
}

// One raster block of the job: its ticket and its image.
inline std::string ReferenceBlock(const std::string& user, const std::string& stamp)
{
    return kTicketStart + ReferenceTicket(user, stamp) + kTicketEnd + kImageStart +
           ReferenceBands() + kImageEnd;
}

// The whole stream of the job.
inline std::string ReferenceStream(const std::string& user, const std::string& stamp)
{
    return kJobStart + ReferenceComments() + ReferenceBlock(user, stamp) + kJobEnd;
}

// The text of the first element name in text, or "(none)".
inline std::string ElementText(const std::string& text, const std::string& name)
{
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    const std::size_t begin = text.find(open);
    if (begin == std::string::npos) {
        return "(none)";
    }
    const std::size_t end = text.find(close, begin);
    return text.substr(begin + open.size(), end - begin - open.size());
}

// Replaces each ticket's 14-digit time stamp by "STAMP" after checking it.
inline std::string MaskTimeStamp(std::string text)
{
    const std::string open = "<TimeStamp>";
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::string stamp = text.substr(at + open.size(), 14);
        EXPECT_EQ(stamp.size(), 14u);
        for (char c : stamp) {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << stamp;
        }
        EXPECT_EQ(text.compare(at + open.size() + 14, 12, "</TimeStamp>"), 0);
        text.replace(at + open.size(), 14, "STAMP");
    }
    return text;
}

} // namespace galvortest
