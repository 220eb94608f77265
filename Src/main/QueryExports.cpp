// The library and printer queries.
#include "common/LibraryData.h"
#include "common/LibraryVersion.h"
#include "config/ConfigInfoEncodedXML.h"
#include "config/PrinterInfo.h"
#include "ktlog/library_log.h"
#include "main/ExportGuard.h"
#include "model/PrinterModel.h"
#include "pdls/RasterLangTable.h"
#include "xml/XmlDocument.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kLibraryName = "KT Tessarine Raster Language Library";
constexpr const char* kProvider = "Kelvaro-Trindle Corporation";

// Copies at most room - 1 characters of text and zero-fills the rest of the room.
void CopyText(char* out, size_t room, const char* text)
{
    const size_t length = std::strlen(text);
    // With a room of 8, a text of 10 characters gives n = 7 and one zero byte after it, while a
    // text of 3 gives n = 3 and five zero bytes. The room must be at least 1: for 0, room - 1
    // would wrap to the largest size_t.
    const size_t n = length < room - 1 ? length : room - 1;
    std::memcpy(out, text, n);
    // As n is at most room - 1, at least one zero byte is written, so even a cut text is
    // terminated.
    std::memset(out + n, 0, room - n);
}

void FillLibraryInfo(LibraryInfo* info)
{
    info->size = VANTRIX_LIBRARYINFO_SIZE;
    CopyText(info->libName, sizeof(info->libName), kLibraryName);
    CopyText(info->provider, sizeof(info->provider), kProvider);
    info->version = libversion::kNumber;
}

// NULL stands both for no loaded database and for a name it does not have. The error is logged
// here under the calling query's name, so callers only return their code. The record is not a
// copy: callers use it while their CInitialisedLibrary is alive.
const CPrinterModel* FindModel(const char* function, const char* name)
{
    const CPrinterModel* model =
        libraryData.m_pConfigInfo != nullptr
            ? libraryData.m_pConfigInfo->FindPrinterModel(name, false, true)
            : nullptr;
    if (model == nullptr) {
        VANTRIX_LOG_ERROR(function, "Printer model not supported");
    }
    return model;
}

// The texts by which the two printer-info queries name their conditions errors.
struct TConditionsTexts
{
    // Logged when the document is too long, does not parse, has no root or has a root not named
    // Conditions.
    const char* rootError;
    const char* rasterLangError;
};

// The id of a language that a printer query may name by that word;
// RASTERLANG_UNSET for every other word.
TRasterLangId QueryRasterLangId(const char* word)
{
    // A word passes two tests: it must be a language name at all, and that language must have
    // kNamedInPrinterQueries set. The flag is a constant of the row's type while id is known only
    // at run time, so WithRasterLang is used to get from one to the other.
    TRasterLangId id = RASTERLANG_UNSET;
    if (!RasterLangIdOfName(word, &id)) {
        return RASTERLANG_UNSET;
    }
    const bool named =
        WithRasterLang(id, [](auto row) { return decltype(row)::TLang::kNamedInPrinterQueries; });
    return named ? id : RASTERLANG_UNSET;
}

// Chooses the raster language of a printer-info query: the one that the
// conditions document names, or the model's default.
VANTRIX_RESULTCODE SelectRasterLanguage(const char* function, const TConditionsTexts& texts,
                                        const CPrinterModel& model, const char* pConditionsXML,
                                        unsigned& rasterLangId)
{
    // Declared outside the block below because rasterLang, found under this document's root, is
    // still read after it.
    CXmlDocument conditions;
    CXmlElement* rasterLang = nullptr;
    if (pConditionsXML != nullptr) {
        VANTRIX_LOG_INFO(function, "Parameters: pConditionsXML=%s", pConditionsXML);
        const size_t length = std::strlen(pConditionsXML);
        CXmlElement* root = nullptr;
        // The order of the tests matters: the length is checked before it is narrowed to unsigned,
        // and root is known to be non-NULL before its name is read.
        if (length > UINT32_MAX ||
            !conditions.ParseBuffer(pConditionsXML, static_cast<unsigned>(length), &root, true,
                                    false) ||
            root == nullptr || std::strcmp(root->GetName(), "Conditions") != 0) {
            VANTRIX_LOG_ERROR(function, "%s", texts.rootError);
            VANTRIX_LOG_ERROR(function, "Invalid parameters. Bad Conditions XML contents");
            return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
        }
        // A document without this element is valid; it leaves rasterLang NULL and so leads to the
        // model's default, just as a NULL pConditionsXML does.
        rasterLang = root->FindChild("RasterLang");
    }

    if (rasterLang == nullptr) {
        VANTRIX_LOG_INFO(function, "Raster language not provided");
        // The default is an index into rasterLangs, and a negative one is caught before the cast
        // to size_t would make it huge. With three languages, 0 to 2 are accepted while -1 and 3
        // are refused; with an empty list no index passes.
        if (model.defaultRasterLang < 0 ||
            static_cast<size_t>(model.defaultRasterLang) >= model.rasterLangs.size()) {
            VANTRIX_LOG_ERROR(function, "Raster language not supported");
            return VANTRIX_RESULTCODE_RASTER_LANGUAGE_NOT_SUPPORTED;
        }
        // The caller gets the language's id, not its index in the model's list.
        rasterLangId = static_cast<unsigned>(model.rasterLangs[model.defaultRasterLang].id);
        return VANTRIX_RESULTCODE_SUCCESS;
    }

    const char* word = rasterLang->GetText();
    // An element without text counts as a malformed document, so it returns another code than a
    // word that names no usable language.
    if (word == nullptr) {
        VANTRIX_LOG_ERROR(function, "%s", texts.rasterLangError);
        VANTRIX_LOG_ERROR(function, "Invalid parameters. Bad Conditions XML contents");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    VANTRIX_LOG_INFO(function, "Raster language provided. pValueRasterLang=%s", word);
    const TRasterLangId id = QueryRasterLangId(word);
    // Logs only; the next test returns. An unknown word therefore leaves two error lines, a known
    // language that the model lacks just the second, and both get the same code.
    if (id == RASTERLANG_UNSET) {
        VANTRIX_LOG_ERROR(function, "Raster language invalid");
    }
    if (id == RASTERLANG_UNSET || model.FindRasterLang(id) == nullptr) {
        VANTRIX_LOG_ERROR(function, "Raster language not supported");
        return VANTRIX_RESULTCODE_RASTER_LANGUAGE_NOT_SUPPORTED;
    }
    rasterLangId = static_cast<unsigned>(id);
    return VANTRIX_RESULTCODE_SUCCESS;
}

VANTRIX_RESULTCODE QueryLibraryInfo(LibraryInfo* pLibraryInfo)
{
    constexpr const char* kName = "VANTRIX_QueryLibraryInfo";
    // Lives until the function returns: it initialises the library and holds its lock, so another
    // thread cannot replace the data in the middle of the query.
    CInitialisedLibrary library;
    if (library.Result() != VANTRIX_RESULTCODE_SUCCESS) {
        return library.Result();
    }
    VANTRIX_LOG_INFO(kName, "Entry point: VANTRIX_QueryLibraryInfo");
    VANTRIX_LOG_INFO(kName, "Parameters: pLibraryInfo=0x%0X", PointerBits(pLibraryInfo));
    // The host must set size before the call. It shows that both sides mean the same structure
    // layout; another value is refused before any field is written.
    if (pLibraryInfo == nullptr || pLibraryInfo->size != VANTRIX_LIBRARYINFO_SIZE) {
        VANTRIX_LOG_ERROR(kName, "Invalid parameters. 'pLibraryInfo' is NULL or wrong size");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    VANTRIX_LOG_INFO(kName, "Parameters: pLibraryInfo->size=%u", pLibraryInfo->size);
    FillLibraryInfo(pLibraryInfo);
    VANTRIX_LOG_INFO(kName,
                     "Result: pLibraryInfo->size=%u     pLibraryInfo->libName=%s     "
                     "pLibraryInfo->provider=%s     pLibraryInfo->version=0x%0X",
                     pLibraryInfo->size, pLibraryInfo->libName, pLibraryInfo->provider,
                     pLibraryInfo->version);
    VANTRIX_LOG_INFO(kName, "resCode=VANTRIX_RESULTCODE_SUCCESS");
    return VANTRIX_RESULTCODE_SUCCESS;
}

// Serves two kinds of call: with pPrinterModels NULL it counts the models, and with a buffer it
// writes one name per slot, for at most as many slots as *pNumPrinters says on entry. A list
// longer than that is cut without an error, so a host that wants every name counts first.
VANTRIX_RESULTCODE QuerySupportedPrinters(char* pPrinterModels, uint32_t* pNumPrinters,
                                          const char* pFiltersXML)
{
    constexpr const char* kName = "VANTRIX_QuerySupportedPrinters";
    CInitialisedLibrary library;
    if (library.Result() != VANTRIX_RESULTCODE_SUCCESS) {
        return library.Result();
    }
    VANTRIX_LOG_INFO(kName, "Entry point: VANTRIX_QuerySupportedPrinters");
    VANTRIX_LOG_INFO(kName, "Parameters: pPrinterModels=0x%0X pNumPrinters=0x%0X pFiltersXML=0x%0X",
                     PointerBits(pPrinterModels), PointerBits(pNumPrinters),
                     PointerBits(pFiltersXML));
    if (pNumPrinters == nullptr) {
        VANTRIX_LOG_ERROR(kName, "Invalid parameters. 'pNumPrinters' is NULL");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    VANTRIX_LOG_INFO(kName, "Parameters: *pNumPrinters=%u", *pNumPrinters);

    const std::list<CPrinterModel>& models = libraryData.m_pConfigInfo->m_printerModels;
    // Read before *pNumPrinters is set to 0 below, which would lose the host's number. With 12
    // models, a buffer for 5 gives limit 5 and a result of 5; a NULL buffer gives limit 12,
    // whatever the number on entry.
    const uint64_t limit = pPrinterModels != nullptr ? *pNumPrinters : models.size();
    uint32_t count = 0;
    *pNumPrinters = 0;
    for (const CPrinterModel& model : models) {
        if (count >= limit) {
            break;
        }
        if (pPrinterModels != nullptr) {
            char* slot =
                pPrinterModels + static_cast<size_t>(count) * VANTRIX_PRINTER_MODEL_SLOT_SIZE;
            // A name that does not fit is cut to one character less than the slot, so each slot
            // filled holds a terminated string.
            CopyText(slot, VANTRIX_PRINTER_MODEL_SLOT_SIZE, model.Name.c_str());
            VANTRIX_LOG_INFO(kName, "Result: pPrinterModels[%u]=%s", count, slot);
        }
        // Raised after the slot is filled, so the number stored for the host never includes a slot
        // not yet written.
        ++count;
        *pNumPrinters = count;
    }
    VANTRIX_LOG_INFO(kName, "Result: *pNumPrinters=%u", *pNumPrinters);
    VANTRIX_LOG_INFO(kName, "resCode=VANTRIX_RESULTCODE_SUCCESS");
    return VANTRIX_RESULTCODE_SUCCESS;
}

// Reads the structure that FillPrinterInfo has just filled, so it must come after that call. The
// abort sequence is left out of the log.
void LogPrinterInfo(const char* function, const PrinterInfo* info)
{
    VANTRIX_LOG_INFO(function,
                     "Result: pPrinterInfo->size=%u     pPrinterInfo->manufacturer=%s     "
                     "pPrinterInfo->family=%s",
                     info->size, info->manufacturer, info->family);
    // The second bound keeps the index below VANTRIX_MAX_MEDIA_SOURCES even if the count is
    // larger.
    for (unsigned i = 0; i < info->numMediaSources && i < VANTRIX_MAX_MEDIA_SOURCES; ++i) {
        const MediaSourceInfo& s = info->mediaSources[i];
        VANTRIX_LOG_INFO(
            function,
            "Result: pPrinterInfo->mediaSources[%u]: id=%s     type=%d     "
            "marginsSmallLeft=%u     marginsSmallTop=%u     marginsSmallRight=%u     "
            "marginsSmallBottom=%u     marginsNormalLeft=%u     marginsNormalTop=%u     "
            "marginsNormalRight=%u     marginsNormalBottom=%u     marginsExtendedLeft=%u     "
            "marginsExtendedTop=%u     marginsExtendedRight=%u     marginsExtendedBottom=%u     "
            "minWidth=%u     minLength=%u     maxWidth=%u     maxLength=%u",
            i, s.id, s.type, s.marginsSmallLeft, s.marginsSmallTop, s.marginsSmallRight,
            s.marginsSmallBottom, s.marginsNormalLeft, s.marginsNormalTop, s.marginsNormalRight,
            s.marginsNormalBottom, s.marginsExtendedLeft, s.marginsExtendedTop,
            s.marginsExtendedRight, s.marginsExtendedBottom, s.minWidth, s.minLength, s.maxWidth,
            s.maxLength);
    }
    VANTRIX_LOG_INFO(
        function,
        "Result: pPrinterInfo->numMediaSources=%u     pPrinterInfo->capabilities.basicCaps=0x%0X "
        "    pPrinterInfo->capabilities.basicCaps2=0x%0X     pPrinterInfo->overspray.left=%u   "
        "  pPrinterInfo->overspray.top=%u     pPrinterInfo->overspray.right=%u     "
        "pPrinterInfo->overspray.bottom=%u",
        info->numMediaSources, info->capabilities.basicCaps, info->capabilities.basicCaps2,
        static_cast<unsigned>(info->overspray.left), static_cast<unsigned>(info->overspray.top),
        static_cast<unsigned>(info->overspray.right),
        static_cast<unsigned>(info->overspray.bottom));
}

// The checks build on each other: arguments, model, language, then the room for the abort
// sequence, whose length depends on the model and the language. The host's structure is handed to
// FillPrinterInfo only after all of them have passed.
VANTRIX_RESULTCODE QueryPrinterInfo(const char* pPrinterModel, PrinterInfo* pPrinterInfo,
                                    const char* pConditionsXML)
{
    constexpr const char* kName = "VANTRIX_QueryPrinterInfo";
    CInitialisedLibrary library;
    if (library.Result() != VANTRIX_RESULTCODE_SUCCESS) {
        return library.Result();
    }
    VANTRIX_LOG_INFO(kName, "Entry point: VANTRIX_QueryPrinterInfo");
    VANTRIX_LOG_INFO(
        kName, "Parameters: pPrinterModel=0x%0X pPrinterInfo=0x%0X pConditionsXML=0x%0X",
        PointerBits(pPrinterModel), PointerBits(pPrinterInfo), PointerBits(pConditionsXML));
    // The || order guards each read: pointers come before what they point to, and the structure's
    // size before its abort fields. The sequence is optional; with pAbortSequence NULL the room is
    // not looked at. When it is asked for, the room must reach a fixed minimum here, and the real
    // length is tested later.
    if (pPrinterModel == nullptr || pPrinterModel[0] == '\0' || pPrinterInfo == nullptr ||
        pPrinterInfo->size != VANTRIX_PRINTERINFO_SIZE ||
        (pPrinterInfo->pAbortSequence != nullptr &&
         (pPrinterInfo->pNumBytesInAbortSequence == nullptr ||
          *pPrinterInfo->pNumBytesInAbortSequence < VANTRIX_MIN_ABORT_SEQUENCE_ROOM))) {
        VANTRIX_LOG_ERROR(
            kName, "Invalid parameters. 'pPrinterModel' or 'pPrinterInfo' is NULL or wrong size or "
                   "'pPrinterInfo->pNumBytesInAbortSequence' is NULL or "
                   "'*pPrinterInfo->pNumBytesInAbortSequence' is too small");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    VANTRIX_LOG_INFO(
        kName,
        "Parameters: pPrinterModel=%s pPrinterInfo->size=%u pPrinterInfo->pAbortSequence=0x%0X "
        "pPrinterInfo->pNumBytesInAbortSequence=0x%0X",
        pPrinterModel, pPrinterInfo->size, PointerBits(pPrinterInfo->pAbortSequence),
        PointerBits(pPrinterInfo->pNumBytesInAbortSequence));

    const CPrinterModel* model = FindModel(kName, pPrinterModel);
    if (model == nullptr) {
        return VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED;
    }
    unsigned rasterLangId = 0;
    const VANTRIX_RESULTCODE rc = SelectRasterLanguage(
        kName,
        {"Error parsing pConditionsXML or TAG_CONDITIONSXMLQUERYPRINTERINFO_CONDITIONS_ROOT "
         "element not found",
         "Error parsing TAG_CONDITIONSXMLQUERYPRINTERINFO_CONDITIONS_RASTERLANG element"},
        *model, pConditionsXML, rasterLangId);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return rc;
    }
    // The abort sequence must fit the room the host declared; nothing is written
    // otherwise.
    if (pPrinterInfo->pAbortSequence != nullptr &&
        GetAbortSequenceLength(*model, rasterLangId) > *pPrinterInfo->pNumBytesInAbortSequence) {
        // A room can pass the fixed minimum above and still fail here, when the chosen language
        // needs a longer sequence.
        VANTRIX_LOG_ERROR(
            kName, "Invalid parameters. '*pPrinterInfo->pNumBytesInAbortSequence' is too small");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    model->FillPrinterInfo(pPrinterInfo, rasterLangId);
    LogPrinterInfo(kName, pPrinterInfo);
    VANTRIX_LOG_INFO(kName, "resCode=VANTRIX_RESULTCODE_SUCCESS");
    return VANTRIX_RESULTCODE_SUCCESS;
}

// The host calls twice: with pPrinterInfoXML NULL to learn the room to provide, then with a
// buffer. On success the second call overwrites the room in *pNumBytesInPrinterInfoXML with the
// length reported for the text, so the host must set it again before reusing the buffer.
VANTRIX_RESULTCODE QueryPrinterInfoXML(const char* pPrinterModel, char* pPrinterInfoXML,
                                       uint32_t* pNumBytesInPrinterInfoXML,
                                       const char* pConditionsXML)
{
    constexpr const char* kName = "VANTRIX_QueryPrinterInfoXML";
    CInitialisedLibrary library;
    if (library.Result() != VANTRIX_RESULTCODE_SUCCESS) {
        return library.Result();
    }
    VANTRIX_LOG_INFO(kName, "Entry point: VANTRIX_QueryPrinterInfoXML");
    VANTRIX_LOG_INFO(
        kName,
        "Parameters: pPrinterModel=0x%0X pPrinterInfoXML=0x%0X pNumBytesInPrinterInfoXML=0x%0X "
        "pConditionsXML=0x%0X",
        PointerBits(pPrinterModel), PointerBits(pPrinterInfoXML),
        PointerBits(pNumBytesInPrinterInfoXML), PointerBits(pConditionsXML));
    if (pPrinterModel == nullptr || pPrinterModel[0] == '\0' ||
        pNumBytesInPrinterInfoXML == nullptr) {
        VANTRIX_LOG_ERROR(
            kName, "Invalid parameters. 'pPrinterModel' or 'pNumBytesInPrinterInfoXML is NULL");
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    VANTRIX_LOG_INFO(kName, "Parameters: pPrinterModel=%s *pNumBytesInPrinterInfoXML=%u",
                     pPrinterModel, *pNumBytesInPrinterInfoXML);

    // Looked up before the size question is answered, so an unknown model already fails in the
    // first call.
    const CPrinterModel* model = FindModel(kName, pPrinterModel);
    if (model == nullptr) {
        return VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED;
    }
    // The answer is a fixed room, not the length of this model's text. pConditionsXML is not
    // parsed on this path, so an error in it appears only in the call with a buffer.
    if (pPrinterInfoXML == nullptr) {
        *pNumBytesInPrinterInfoXML = VANTRIX_PRINTER_INFO_XML_ROOM;
        VANTRIX_LOG_INFO(kName, "Result: *pNumBytesInPrinterInfoXML=%u",
                         *pNumBytesInPrinterInfoXML);
        VANTRIX_LOG_INFO(kName, "resCode=VANTRIX_RESULTCODE_SUCCESS");
        return VANTRIX_RESULTCODE_SUCCESS;
    }
    constexpr const char* kTooSmall =
        "Invalid parameters. '*pNumBytesInPrinterInfoXML' is too small";
    const uint32_t room = *pNumBytesInPrinterInfoXML;
    // A smaller room is refused even if the text would fit in it; a host that passes on the number
    // from the first call just meets this test.
    if (room < VANTRIX_PRINTER_INFO_XML_ROOM) {
        VANTRIX_LOG_ERROR(kName, "%s", kTooSmall);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    unsigned rasterLangId = 0;
    const VANTRIX_RESULTCODE rc = SelectRasterLanguage(
        kName,
        {"Error parsing pConditionsXML or TAG_CONDITIONSXMLQUERYPRINTERINFOXML_CONDITIONS_ROOT "
         "element not found",
         "Error parsing TAG_CONDITIONSXMLQUERYPRINTERINFOXML_CONDITIONS_RASTERLANG element"},
        *model, pConditionsXML, rasterLangId);
    if (rc != VANTRIX_RESULTCODE_SUCCESS) {
        return rc;
    }
    // A separate variable, so that *pNumBytesInPrinterInfoXML keeps the host's value when the call
    // below fails.
    uint32_t length = 0;
    if (!model->GetPrinterInfoXML(pPrinterInfoXML, room, rasterLangId, &length)) {
        VANTRIX_LOG_ERROR(kName, "%s", kTooSmall);
        return VANTRIX_RESULTCODE_INVALID_PARAMETERS;
    }
    *pNumBytesInPrinterInfoXML = length;
    VANTRIX_LOG_INFO(kName, "Result: pPrinterInfoXML=%s     *pNumBytesInPrinterInfoXML=%u",
                     pPrinterInfoXML, *pNumBytesInPrinterInfoXML);
    VANTRIX_LOG_INFO(kName, "resCode=VANTRIX_RESULTCODE_SUCCESS");
    return VANTRIX_RESULTCODE_SUCCESS;
}

} // namespace

extern "C" {

// The exports wrap the functions of the same short name above, which have internal linkage, while
// extern "C" gives these the plain names a host links to. The lambdas may capture by reference
// because RunExport returns their result, so they run while the arguments still exist.
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_QueryLibraryInfo(LibraryInfo* pLibraryInfo)
{
    return RunExport("VANTRIX_QueryLibraryInfo", [&] { return QueryLibraryInfo(pLibraryInfo); });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_QuerySupportedPrinters(char* pPrinterModels,
                                                              uint32_t* pNumPrinters,
                                                              const char* pFiltersXML)
{
    return RunExport("VANTRIX_QuerySupportedPrinters", [&] {
        return QuerySupportedPrinters(pPrinterModels, pNumPrinters, pFiltersXML);
    });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_QueryPrinterInfo(const char* pPrinterModel,
                                                        PrinterInfo* pPrinterInfo,
                                                        const char* pConditionsXML)
{
    return RunExport("VANTRIX_QueryPrinterInfo",
                     [&] { return QueryPrinterInfo(pPrinterModel, pPrinterInfo, pConditionsXML); });
}

VANTRIX_API VANTRIX_RESULTCODE VANTRIX_QueryPrinterInfoXML(const char* pPrinterModel,
                                                           char* pPrinterInfoXML,
                                                           uint32_t* pNumBytesInPrinterInfoXML,
                                                           const char* pConditionsXML)
{
    // The arguments pass through as the host gave them; the tests on them are made in
    // QueryPrinterInfoXML, once the library is initialised.
    return RunExport("VANTRIX_QueryPrinterInfoXML", [&] {
        return QueryPrinterInfoXML(pPrinterModel, pPrinterInfoXML, pNumBytesInPrinterInfoXML,
                                   pConditionsXML);
    });
}

} // extern "C"
