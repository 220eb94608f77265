// Job-ticket parsers of the job's basics: the host callback, accounting, copies
// and the advanced settings, the comment lines, the margin layout, and the
// model check that closes the parsing.
#include "common/HostUtils.h"
#include "common/LibraryData.h"
#include "common/LibraryVersion.h"
#include "config/IConfigInfo.h"
#include "job/JobSettings.h"
#include "job/JobTicketText.h"
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "model/EnumWords.h"
#include "model/MarginLayout.h"
#include "model/NumberText.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Attribute values read into a fixed buffer are cut to its size less one.
constexpr unsigned kAttributeBufferSize = 1024;
// Bytes per callback when the job info gives a cadence of 0 or no number.
constexpr uint32_t kDefaultCadence = 32768;
// Ends every partner text.
const char kPartnerIdSuffix[] = "PIDVANTR000";
// Room for the host descriptions of the comment lines.
constexpr unsigned kHostTextSize = 500;

// Reads a pointer that the host printed with "%p" into target; a value that is
// not such a text leaves target as it was.
template <typename TPointer>
void ReadPointerAttribute(const CXmlElement* pElement, const char* name, TPointer& target)
{
    // The pointer is scanned into bits first and target is written only when both the attribute
    // and the scan succeed, so a missing or malformed attribute keeps the earlier pointer.
    char buffer[kAttributeBufferSize];
    uint64_t bits = 0;
    if (pElement->GetAttribute(name, buffer, sizeof(buffer)) &&
        numtext::ScanPointerText(buffer, &bits)) {
        // Goes through uintptr_t because the scan yields 64 bits, while the pointer has the width
        // of the platform the library runs on.
        target = reinterpret_cast<TPointer>(static_cast<uintptr_t>(bits));
    }
}

// The pointer that a decimal text of the older callback form names: the value
// read in 64 bits, widened with its sign.
template <typename TPointer> TPointer PointerFromDecimal(const char* text)
{
    // An address in the upper half of the range, printed by a host as a negative number, comes
    // back with its original bits: -4096 names the address that ends in F000 with all higher bits
    // set.
    return reinterpret_cast<TPointer>(static_cast<intptr_t>(numtext::DecimalToInt64(text)));
}

// Five groups of 8, 4, 4, 4 and 12 hexadecimal digits joined by "-".
bool IsWellFormedJobUUID(const std::string& text)
{
    // 32 digits and 4 separators make 36 characters; testing the size first means the loop needs
    // no end-of-group checks. A text in braces has 38 and fails here.
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The separators follow from the group lengths: 8, then 8+1+4 = 13, 13+1+4 = 18 and 18+1+4
        // = 23. All other positions must hold a digit, in upper or lower case; the meaning of the
        // digits is not checked.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// The text of the child name replaces target when the child is there (an empty
// element empties it).
bool ReadChildText(const CXmlElement* pParent, const char* name, std::string& target)
{
    const CXmlElement* pChild = pParent->FindChild(name);
    // The result tells a missing child from an empty one. ParseAccountingInfoFromXml relies on
    // this to log a missing JobUUID and a blank one differently, and to choose between PartnerID
    // and Application.
    if (pChild == nullptr) {
        return false;
    }
    pChild->GetText(target);
    return true;
}

// A non-empty text of the child name replaces target.
void ReadNonEmptyChildText(const CXmlElement* pParent, const char* name, std::string& target)
{
    const CXmlElement* pChild = pParent->FindChild(name);
    // Unlike ReadChildText, an absent child and an empty one are treated alike here: both leave
    // target as it was.
    const char* text = pChild != nullptr ? pChild->GetText() : nullptr;
    if (text != nullptr) {
        target = text;
    }
}

// Reads a factor attribute of ContoneCMYKPath; false when it is present and
// outside 0 to 1000 (the value stays stored).
bool ReadFactorAttribute(const CXmlElement* pElement, const char* name, int32_t& target)
{
    char buffer[kAttributeBufferSize];
    if (!pElement->GetAttribute(name, buffer, sizeof(buffer))) {
        // An absent factor is no error and keeps the stored value; CmykFactors in PageConfig.cpp
        // takes a stored -1 as "not given" and sends nothing for it.
        return true;
    }
    target = numtext::DecimalToInt32(buffer);
    // Both ends are allowed: 0 and 1000 pass, -1 and 1001 fail. The callers turn a failure into
    // statusOk = false, which ends the start in CheckSupportedPrinterModel.
    return target >= 0 && target <= 1000;
}

} // namespace

// Reads the host's callback address, its user data and its cadence into the job, from one element
// with attributes or from the older separate elements. Returns 1 in either case, even without an
// address: a null address is caught only by CheckSupportedPrinterModel at the end of the parsing.
int JobStartData::ParseCallbackFunctionInfoFromJobInfo(CXmlElement*& pRootElement,
                                                       JobStartData& data)
{
    static const char kFunction[] = "JobStartData::ParseCallbackFunctionInfoFromJobInfo";
    CRasterJob* pJob = data.pRasterJob;

    // When this element is present it wins outright: the return at the end of the block keeps the
    // older elements from being read, even if an attribute is missing here.
    if (const CXmlElement* pCallback = pRootElement->FindChild("PrinterDataProcCallback")) {
        ReadPointerAttribute(pCallback, "address", pJob->pPrinterDataProcCallbackAddress);
        ReadPointerAttribute(pCallback, "userData", pJob->pPrinterDataProcCallbackUserData);
        char buffer[kAttributeBufferSize];
        if (pCallback->GetAttribute("cadence", buffer, sizeof(buffer))) {
            pJob->printerDataProcCallbackCadence =
                static_cast<uint32_t>(numtext::DecimalToInt32(buffer));
            // A cadence of 0 is replaced and logged, but does not clear statusOk, so the job still
            // starts. If the attribute is absent, the job keeps the cadence it already had.
            if (pJob->printerDataProcCallbackCadence == 0) {
                VANTRIX_LOG_ERROR(kFunction, "Bad printerDataProcCallbackCadence value");
                pJob->printerDataProcCallbackCadence = kDefaultCadence;
            }
        }
        return 1;
    }

    // The older form, one element per value.
    const CXmlElement* pElement = pRootElement->FindChild("CallbackAddress");
    // Each of the three older elements is read on its own, so a job info may give some and leave
    // out others. Only the address element triggers the deprecation warning.
    const char* text = pElement != nullptr ? pElement->GetText() : nullptr;
    if (text != nullptr) {
        VANTRIX_LOG_WARNING(
            kFunction, "This way to specify the callback information is now deprecated. It has "
                       "been replaced by 'PrinterDataProcCallback', but it is still supported "
                       "for backwards compatibility");
        pJob->pPrinterDataProcCallbackAddress = PointerFromDecimal<PrinterDataProcCallback>(text);
    }
    pElement = pRootElement->FindChild("CallbackUserData");
    text = pElement != nullptr ? pElement->GetText() : nullptr;
    if (text != nullptr) {
        pJob->pPrinterDataProcCallbackUserData = PointerFromDecimal<void*>(text);
    }
    pElement = pRootElement->FindChild("CallbackCadence");
    text = pElement != nullptr ? pElement->GetText() : nullptr;
    if (text != nullptr) {
        pJob->printerDataProcCallbackCadence = static_cast<uint32_t>(numtext::DecimalToInt32(text));
        // The same fallback as in the newer form, logged as a warning instead of an error.
        if (pJob->printerDataProcCallbackCadence == 0) {
            VANTRIX_LOG_WARNING(
                kFunction, "Bad 'printerDataProcCallbackCadence' value, using default instead");
            pJob->printerDataProcCallbackCadence = kDefaultCadence;
        }
    }
    return 1;
}

// Fills the accounting record and closes PartnerID with the fixed suffix. The suffix is appended
// to what the field holds, so this must run once per job start on a freshly reset record; a second
// run would append it again.
int JobStartData::ParseAccountingInfoFromXml(CXmlElement*& pRootElement, JobStartData& data)
{
    static const char kFunction[] = "JobStartData::ParseAccountingInfoFromXml";
    TAccountingInfo& info = data.pRasterJob->m_jobSettings.accountingInfo;

    const CXmlElement* pAccounting = pRootElement->FindChild("Accounting");
    if (pAccounting == nullptr) {
        // Even without an Accounting element the partner text gets its suffix; accountingGiven
        // then stays as it was.
        info.PartnerID += kPartnerIdSuffix;
        return 1;
    }
    data.accountingGiven = true;

    // A press job is keyed by its JobUUID, which must then be well formed.
    if (!ReadChildText(pAccounting, "JobUUID", info.JobUUID)) {
        // Only a press job insists on the UUID. Unlike most bad values, a bad UUID stops this
        // parser at once with an error code, before the other fields are read and before the
        // suffix is added. Other jobs may omit it, and whatever text they give is stored
        // unchecked.
        if (data.galvorJob) {
            VANTRIX_LOG_ERROR(kFunction, "Job UUID Not Provided in the JobInfo XML");
            data.statusOk = false;
            return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
        }
    } else if (data.galvorJob) {
        // The form check would refuse an empty text too; the separate test exists for the more
        // exact log message.
        if (info.JobUUID.empty()) {
            VANTRIX_LOG_ERROR(kFunction, "Job UUID is blank in the JobInfo XML");
            data.statusOk = false;
            return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
        }
        if (!IsWellFormedJobUUID(info.JobUUID)) {
            VANTRIX_LOG_ERROR(kFunction, "Invalid Job UUID");
            data.statusOk = false;
            return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
        }
    }

    ReadChildText(pAccounting, "AccountableUserName", info.AccountableUserName);
    ReadChildText(pAccounting, "AccountID", info.AccountID);
    // Application stands in for PartnerID only when the PartnerID element is absent; an empty
    // PartnerID counts as given. With Application "Foo" alone, the field ends as "FooPIDVANTR000".
    if (!ReadChildText(pAccounting, "PartnerID", info.PartnerID)) {
        ReadChildText(pAccounting, "Application", info.PartnerID);
    }
    ReadChildText(pAccounting, "ApplicationVersion", info.ApplicationVersion);
    ReadChildText(pAccounting, "UserDefined", info.UserDefined);
    info.PartnerID += kPartnerIdSuffix;
    return 1;
}

// Reads the copy count and the two advanced settings. Bad values are logged and recorded in
// statusOk while the result stays 1, so one pass can report several mistakes;
// CheckSupportedPrinterModel later refuses the job.
int JobStartData::ParseNumOfCopiesAndJobAdvanceParameterFromJobInfo(CXmlElement*& pRootElement,
                                                                    JobStartData& data)
{
    static const char kFunction[] =
        "JobStartData::ParseNumOfCopiesAndJobAdvanceParameterFromJobInfo";
    TJobSettings& settings = data.pRasterJob->m_jobSettings;

    const CXmlElement* pElement = pRootElement->FindChild("Copies");
    const char* text = pElement != nullptr ? pElement->GetText() : nullptr;
    // An absent or empty Copies element keeps the stored count and leaves copiesGiven alone. The
    // flag is set before the value is checked, so it means "present", not "valid".
    if (text != nullptr) {
        data.copiesGiven = true;
        // Kept in the unsigned width of the record: -1 is the largest count.
        settings.copies = static_cast<uint32_t>(numtext::DecimalToInt32(text));
        if (settings.copies == 0) {
            VANTRIX_LOG_ERROR(kFunction, "Bad number of copies");
            data.statusOk = false;
        }
    }

    const CXmlElement* pAdvanced = pRootElement->FindChild("Advanced");
    if (pAdvanced == nullptr) {
        return 1;
    }

    pElement = pAdvanced->FindChild("UnInkLimitedNative");
    text = pElement != nullptr ? pElement->GetText() : nullptr;
    if (text != nullptr) {
        data.unInkLimitedNativeGiven = true;
        // ColourPair in PageConfig.cpp compares the stored value with 1 to choose the native
        // colour space, so the word table must keep to that numbering.
        if (!LookUpWord(text, kOnOffWords, &settings.unInkLimitedNative)) {
            VANTRIX_LOG_ERROR(kFunction, "Bad UnInkLimitedNative value");
            data.statusOk = false;
        }
    }

    pElement = pAdvanced->FindChild("ContoneCMYKPath");
    text = pElement != nullptr ? pElement->GetText() : nullptr;
    // Without a path text both the path and its factors keep their earlier values.
    if (text == nullptr) {
        return 1;
    }
    // The words are matched exactly, case included: "regular" is a bad value.
    if (jobticket::TextIs(text, "Regular")) {
        settings.contoneCMYKPath = 0;
    } else if (jobticket::TextIs(text, "CMYKToRGBTransform")) {
        settings.contoneCMYKPath = 1;
        // The factors are attributes of the ContoneCMYKPath element itself and are read for this
        // path alone, which matches CmykFactors, where they count only when the path is 1. Both
        // are tried even if the first is bad, so that each mistake is logged.
        if (!ReadFactorAttribute(pElement, "CMYFactor", settings.cmyFactor)) {
            VANTRIX_LOG_ERROR(kFunction, "Bad CMYFactor value");
            data.statusOk = false;
        }
        if (!ReadFactorAttribute(pElement, "KFactor", settings.kFactor)) {
            VANTRIX_LOG_ERROR(kFunction, "Bad KFactor value");
            data.statusOk = false;
        }
    } else {
        VANTRIX_LOG_ERROR(kFunction, "Bad ContoneCMYKPath value");
        data.statusOk = false;
    }
    return 1;
}

// Collects the folder names and the comment lines. The lines are appended in a fixed order: the
// configured comments, the description lines, then the job's own. The printer-model name must
// already be in the job, since one description line quotes it.
int JobStartData::ParseJobInfoComments(CXmlElement*& pRootElement, JobStartData& data)
{
    CRasterJob* pJob = data.pRasterJob;
    TJobSettings& settings = pJob->m_jobSettings;

    ReadNonEmptyChildText(pRootElement, "FolderName", settings.folderInfo.FolderName);
    ReadNonEmptyChildText(pRootElement, "FolderMethodName", settings.folderInfo.FolderMethodName);
    ReadNonEmptyChildText(pRootElement, "FolderFinishingSettingName",
                          settings.folderInfo.FolderFinishingSettingName);

    // A job without a configuration skips the configured and the description lines; its own
    // comments are still read.
    if (const IConfigInfo* pConfig = pJob->m_pConfigInfo) {
        for (const std::string& comment : pConfig->m_comments) {
            settings.commentLines.push_back(comment);
        }
        // Five description lines, each with its value only when switched on.
        if (pConfig->m_bLibraryVersion || pConfig->m_bPrinterModel || pConfig->m_bHostNumCPUs ||
            pConfig->m_bHostCPUArchitecture || pConfig->m_bHostOperatingSystem) {
            static const char kPrefix[] = "Job Info -->";
            char hostText[kHostTextSize];
            std::string line = kPrefix;
            if (pConfig->m_bLibraryVersion) {
                line += "[Library Version]: ";
                line += libversion::kText.text;
            }
            // A line is pushed even when its switch is off, so each value keeps its place. With
            // only the printer model switched on, the second of the five lines carries the name
            // and the other four are the bare "Job Info -->".
            settings.commentLines.push_back(line);
            line = kPrefix;
            if (pConfig->m_bPrinterModel) {
                line += "[Printer Model]: ";
                line += pJob->m_printerModelName;
            }
            settings.commentLines.push_back(line);
            line = kPrefix;
            if (pConfig->m_bHostNumCPUs) {
                line += "[Host Number of Processors]: ";
                line += std::to_string(GetHostNumberOfProcessors());
            }
            settings.commentLines.push_back(line);
            line = kPrefix;
            if (pConfig->m_bHostCPUArchitecture) {
                // hostText is shared by the architecture and the operating-system line; each text
                // is copied into line before the next call overwrites the buffer.
                GetHostProcessorArchitecture(hostText, sizeof(hostText));
                line += "[Host Processor Architecture]: ";
                line += hostText;
            }
            settings.commentLines.push_back(line);
            line = kPrefix;
            if (pConfig->m_bHostOperatingSystem) {
                GetHostOperatingSystem(hostText, sizeof(hostText));
                line += "[Host Operating System]: ";
                line += hostText;
            }
            settings.commentLines.push_back(line);
        }
    }

    if (CXmlElement* pComments = pRootElement->FindChild("Comments")) {
        data.commentsGiven = true;
        const CXmlElementList* pList = pComments->FindChildren("Comment", 1);
        for (unsigned i = 0; i < pList->GetCount(); ++i) {
            // A null entry is passed over, but an empty Comment element adds an empty line, so
            // blank lines in the job info survive.
            if (const CXmlElement* pComment = pList->GetAt(i)) {
                std::string line;
                pComment->GetText(line);
                settings.commentLines.push_back(line);
            }
        }
    }
    return 1;
}

// Reads the margin type and the layout method. Unlike the other parsers here, it is given the
// margin-type element itself and not the root: the type is the element's text, while margins,
// method and overspray are its attributes.
int JobStartData::ParseMarginLayoutFromXml(CXmlElement*& pMarginTypeElement, JobStartData& data)
{
    static const char kFunction[] = "JobStartData::ParseMarginLayoutFromXml";
    TJobSettings& settings = data.pRasterJob->m_jobSettings;
    const CXmlElement* pElement = pMarginTypeElement;

    static const TWord kMarginTypes[] = {{"NoMargins", kMarginTypeNoMargins},
                                         {"Small", kMarginTypeSmall},
                                         {"Normal", kMarginTypeNormal},
                                         {"Extended", kMarginTypeExtended}};
    const char* text = pElement->GetText();
    // UserDefined is handled apart from the word table because it needs four margins as well.
    if (jobticket::TextIs(text, "UserDefined")) {
        settings.marginType = kMarginTypeUserDefined;
        // The two arrays run in parallel, left, top, right, bottom; a change of order in one must
        // be made in the other.
        int32_t* const margins[] = {&settings.userMarginLeft, &settings.userMarginTop,
                                    &settings.userMarginRight, &settings.userMarginBottom};
        const char* const names[] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
        for (int i = 0; i < 4; ++i) {
            if (!pElement->GetAttributeInt32(names[i], margins[i])) {
                VANTRIX_LOG_ERROR(
                    kFunction, "Bad or missing margin values when using margin type UserDefined");
                // The first bad margin ends the loop: one error is logged, the margins before it
                // stay stored and the later ones keep their old values. The job is refused later
                // through statusOk.
                data.statusOk = false;
                break;
            }
        }
    } else if (!LookUpWord(text, kMarginTypes, &settings.marginType)) {
        VANTRIX_LOG_ERROR(kFunction, "Bad margin type value");
        data.statusOk = false;
    }

    char method[kAttributeBufferSize];
    // The method is optional. Without it the stored value is set to kLayoutMethodNone explicitly,
    // for which MarginLayoutPair in PageConfig.cpp sends no command.
    if (!pElement->GetAttribute("method", method, sizeof(method))) {
        settings.marginLayoutMethod = kLayoutMethodNone;
        return 1;
    }
    static const TWord kMethods[] = {{"Excluded", kLayoutMethodExcluded},
                                     {"Included", kLayoutMethodIncluded},
                                     {"OverSize", kLayoutMethodOverSize},
                                     {"Autofit", kLayoutMethodAutofit}};
    // Crop stays out of the table because it requires all four overspray attributes, each read as
    // an unsigned 16-bit number; the loop stops at the first bad one, as with the margins.
    if (jobticket::TextIs(method, "Crop")) {
        settings.marginLayoutMethod = kLayoutMethodCrop;
        uint16_t* const overspray[] = {&settings.oversprayLeft, &settings.oversprayTop,
                                       &settings.oversprayRight, &settings.oversprayBottom};
        const char* const names[] = {"oversprayLeft", "oversprayTop", "oversprayRight",
                                     "oversprayBottom"};
        for (int i = 0; i < 4; ++i) {
            if (!pElement->GetAttributeUInt16(names[i], overspray[i])) {
                VANTRIX_LOG_ERROR(kFunction, "Bad or missing overspray values");
                data.statusOk = false;
                break;
            }
        }
    } else if (!LookUpWord(method, kMethods, &settings.marginLayoutMethod)) {
        VANTRIX_LOG_ERROR(kFunction, "Bad margin layout method");
        data.statusOk = false;
    }
    return 1;
}

// Closes the parsing and so must run after every parser that may clear statusOk. On success it
// stores the model in the job settings, where the page code finds it; on either failure the job's
// resources are already released when the code is returned.
VANTRIX_RESULTCODE JobStartData::CheckSupportedPrinterModel(JobStartData& data)
{
    static const char kFunction[] = "JobStartData::CheckSupportedPrinterModel";
    CRasterJob* pJob = data.pRasterJob;

    // Three conditions share one error code: no parser reported a bad value, a model name was
    // given, and the host gave a callback address.
    if (data.statusOk && !pJob->m_printerModelName.empty() &&
        pJob->pPrinterDataProcCallbackAddress != nullptr) {
        // A job without a configuration cannot look up its model and is reported as an unsupported
        // model, not as invalid parameters.
        CPrinterModel* pModel =
            pJob->m_pConfigInfo != nullptr
                ? pJob->m_pConfigInfo->FindPrinterModel(pJob->m_printerModelName, false, true)
                : nullptr;
        if (pModel != nullptr) {
            pJob->m_jobSettings.pPrinterModel = pModel;
            return VANTRIX_RESULTCODE_SUCCESS;
        }
        VANTRIX_LOG_ERROR(kFunction, "Printer model not supported");
        pJob->ReleaseResources();
        return VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED;
    }
    VANTRIX_LOG_ERROR(kFunction,
                      "Invalid parameters. Bad Job Info XML contents or 'printerModel' or "
                      "'pPrinterDataProcCallbackAddress' is NULL");
    pJob->ReleaseResources();
    return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
}
