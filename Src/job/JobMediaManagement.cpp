// Job-ticket parser of the media-management settings: the values that drive the
// media path and the dryer, kept as the decimal texts that the job header sends.
#include "job/JobSettings.h"
#include "job/JobTicketText.h"
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "xml/XmlElement.h"

#include <string>

namespace {

using jobticket::ChildText;

// Log prefix for the helpers too, so a refusal inside ReadScaledNumber or ReadMediaText is logged
// under the name of the parser, not of the helper.
const char kFunction[] = "JobStartData::ParseMediaManagementInfoFromXml";

// The longest media name or key that the printer takes.
constexpr size_t kMaxMediaTextLength = 126;

// Three spellings for each of the four words; a mixed form such as "tRUE" has no entry.
// NavigableByTirel, DNX and Cutter share this table, so a word added here is accepted for all
// three.
const TWord kTrueFalseWords[] = {{"true", 1},  {"True", 1}, {"TRUE", 1},  {"on", 1},
                                 {"On", 1},    {"ON", 1},   {"false", 0}, {"False", 0},
                                 {"FALSE", 0}, {"off", 0},  {"OFF", 0},   {"Off", 0}};

// Clears statusOk and nothing here sets it again, so a good element read later cannot hide an
// earlier bad one. The caller goes on reading after a refusal, which lets one ticket log all its
// bad elements in one pass.
void Refuse(JobStartData& data, const char* message)
{
    VANTRIX_LOG_ERROR(kFunction, "%s", message);
    data.statusOk = false;
}

// A number element that must be there with a text: its value times factor.
void ReadScaledNumber(const CXmlElement* pParent, const char* name, float factor,
                      std::string& target, JobStartData& data, const char* message)
{
    // A null text is refused and leaves target as it was, so the field may still hold an older
    // value; statusOk must be checked before the record is used.
    const char* text = ChildText(pParent, name);
    if (text == nullptr) {
        Refuse(data, message);
        return;
    }
    target = jobticket::ScaledNumberText(text, factor);
}

// An optional number element: when present, given is set and its text must
// not be empty.
void ReadOptionalScaledNumber(const CXmlElement* pParent, const char* name, float factor,
                              std::string& target, bool& given, JobStartData& data,
                              const char* message)
{
    const CXmlElement* pChild = pParent->FindChild(name);
    // Absence is no error: target and given both keep what they held.
    if (pChild == nullptr) {
        return;
    }
    // Set before the text is checked, so given can be true although the value was refused. It
    // tells that the element was there, not that target is valid.
    given = true;
    const char* text = pChild->GetText();
    if (text == nullptr) {
        Refuse(data, message);
        return;
    }
    target = jobticket::ScaledNumberText(text, factor);
}

// A media name or key: stored as written, then 1 to 126 characters required.
void ReadMediaText(const CXmlElement* pChild, std::string& target, JobStartData& data,
                   const char* message)
{
    // The text lands in target before the length check, so a refused name or key stays stored
    // there. size() counts bytes, not letters: 126 bytes pass, 127 are refused, and a multi-byte
    // character uses up several of them.
    pChild->GetText(target);
    if (target.empty() || target.size() > kMaxMediaTextLength) {
        Refuse(data, message);
    }
}

} // namespace

// Needs a non-null root and data.pRasterJob already set, since both are used without a check.
// Results go straight into the job's settings as each element is read, so after a refusal the
// record is partly filled.
int JobStartData::ParseMediaManagementInfoFromXml(CXmlElement*& pRootElement, JobStartData& data)
{
    const CXmlElement* pMedia = pRootElement->FindChild("MediaManagement");
    if (pMedia == nullptr) {
        // A ticket without the element is accepted: statusOk, the cutter and the media record stay
        // untouched, and mediaManagementGiven stays as BeginParse left it. The mandatory elements
        // below are mandatory only once MediaManagement itself is there.
        return 1;
    }
    data.mediaManagementGiven = true;
    TJobSettings& settings = data.pRasterJob->m_jobSettings;
    TMediaManagementInfo& info = settings.mediaManagementInfo;
    int32_t word = 0;
    std::string text;

    // Factor 100 keeps two decimals of the ticket's value in a whole number: a tension of 2.5 is
    // scaled to 250.
    ReadScaledNumber(pMedia, "InputTension", 100.0f, info.inputTension, data,
                     "Bad Input Tension in halftone print mode");

    if (const CXmlElement* pTirel = pMedia->FindChild("NavigableByTirel")) {
        pTirel->GetText(text);
        if (LookUpWord(text.c_str(), kTrueFalseWords, &word)) {
            // The table gives only 1 or 0, so "On" makes this true and "off" makes it false. An
            // unknown word goes to the refusal and leaves the field alone.
            info.navigableByTirel = word == 1;
        } else {
            Refuse(data, "TIREL value is not provided in Media Management");
        }
    } else {
        Refuse(data, "TIREL Tag is not provided in Media Management");
    }

    if (const CXmlElement* pDnx = pMedia->FindChild("DNX")) {
        pDnx->GetText(text);
        if (!LookUpWord(text.c_str(), kTrueFalseWords, &info.dnx)) {
            Refuse(data, "DNX value is not correctly provided in Media Management");
        }
    } else {
        // Keeps "not given" (-1) apart from an explicit off (0). Unlike NavigableByTirel and
        // Cutter, DNX may be left out without refusing the job.
        info.dnx = -1;
    }

    ReadOptionalScaledNumber(pMedia, "BowCompensation", 100.0f, info.bowCompensation,
                             info.bowCompensationGiven, data,
                             "Bow Compensation  missing or invalid in  halftone print mode");
    // The one value here scaled by 1000 instead of 100: an offset of 0.25 becomes 250.
    ReadOptionalScaledNumber(pMedia, "InterSwathDelayOffset", 1000.0f, info.interSwathDelayOffset,
                             info.interSwathDelayOffsetGiven, data,
                             "Inter Swath Delay Offset missing or invalid in  halftone print mode");

    // The cutter of the media overrides the one of the extra settings, which
    // job start reads first; it sets no given flag.
    if (const CXmlElement* pCutter = pMedia->FindChild("Cutter")) {
        // Written directly into the job's settings, not into the media record: 1 for the true and
        // on words, 0 for the false and off words.
        if (!LookUpWord(pCutter->GetText(), kTrueFalseWords, &settings.cutter)) {
            Refuse(data, "Cutter value is not provided in Media Management");
        }
    } else {
        Refuse(data, "Cutter Tag is not provided in Media Management");
    }

    // From here to HeatAirFlow each element is mandatory and uses factor 100, so a DryTemp of 45.5
    // is scaled to 4550. Each failed reading is logged with its own message and the next one still
    // runs.
    ReadScaledNumber(pMedia, "AdvanceFactor", 100.0f, info.advanceFactor, data,
                     "Advance Factor Tension  missing or invalid in  halftone print mode");
    ReadScaledNumber(pMedia, "Vacuum", 100.0f, info.vacuum, data,
                     "Vacuum  missing or invalid in  halftone print mode");
    ReadScaledNumber(pMedia, "DryTemp", 100.0f, info.dryTemp, data,
                     "Drying Temperature  missing or invalid in  halftone print mode");
    ReadScaledNumber(pMedia, "CureTemp", 100.0f, info.cureTemp, data,
                     "Curing Temperature  missing or invalid in  halftone print mode");
    ReadScaledNumber(pMedia, "DryWarmUpOffsetTemp", 100.0f, info.dryWarmUpOffsetTemp, data,
                     "Dry WarmUp Offset Temperature missing or invalid in halftone print mode");
    ReadScaledNumber(pMedia, "CureWarmUpOffsetTemp", 100.0f, info.cureWarmUpOffsetTemp, data,
                     "Cure WarmUp Offset Temperature missing or invalid in halftone print mode");
    ReadScaledNumber(pMedia, "DryCoolDownOffsetTemp", 100.0f, info.dryCoolDownOffsetTemp, data,
                     "Dry Cool Down Offset Temperature missing or invalid in halftone print mode");
    ReadScaledNumber(pMedia, "CureCoolDownOffsetTemp", 100.0f, info.cureCoolDownOffsetTemp, data,
                     "Cure Cool Down Offset Temperature missing or invalid in halftone print mode");
    ReadScaledNumber(pMedia, "DryPowerMin", 100.0f, info.dryPowerMin, data,
                     "Dry Power Min Watts missing or invalid in halftone print mode");
    ReadScaledNumber(pMedia, "HeatAirFlow", 100.0f, info.heatAirFlow, data,
                     "Bad Heat Air Flow value in halftone print mode");

    if (const CXmlElement* pName = pMedia->FindChild("MediaName")) {
        ReadMediaText(pName, info.mediaName, data,
                      "MediaName value is not correctly provided in Media Management");
    } else {
        Refuse(data, "MediaName Tag is not provided in Media Management");
    }

    // Only the press needs the media key.
    if (const CXmlElement* pKey = pMedia->FindChild("MediaKey")) {
        // A key that is present is checked for length on every model, even where its absence would
        // be accepted.
        ReadMediaText(pKey, info.mediaKey, data,
                      "MediaKey value is not correctly provided in Media Management");
    } else if (data.galvorJob) {
        // Depends on galvorJob being set before this parser runs; job start derives it from the
        // PrinterModel element first. With the flag still false, a press job without a key would
        // pass.
        Refuse(data, "MediaKey Tag is not provided in Media Management");
    }
    // The same result with or without refusals; failure travels only through statusOk, which
    // CheckSupportedPrinterModel turns into -2.
    return 1;
}
