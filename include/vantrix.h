/*
 * Vantrix printer-language library: the public C interface of libvantrix.so.
 *
 * Every exported function returns a VANTRIX_RESULTCODE: 0 on success, a negative
 * value naming the first check that failed. The structures have a fixed layout
 * (fixed-width fields only) that is the same on every 64-bit platform; the host
 * allocates them and sets their `size` field before a call.
 *
 * The header compiles as C (C11) and as C++.
 */
#ifndef VANTRIX_H
#define VANTRIX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks a function that the shared library exports. */
#if defined(_WIN32)
#define VANTRIX_API __declspec(dllexport)
#else
#define VANTRIX_API __attribute__((visibility("default")))
#endif

/* ------------------------------------------------------------------------- */
/* Result codes                                                              */
/* ------------------------------------------------------------------------- */

typedef int32_t VANTRIX_RESULTCODE;

enum VANTRIX_RESULTCODE_VALUES
{
    /* General meaning */
    VANTRIX_RESULTCODE_SUCCESS = 0,
    VANTRIX_RESULTCODE_ERROR = -1,
    VANTRIX_RESULTCODE_INVALID_PARAMETERS = -2,
    VANTRIX_RESULTCODE_OUT_OF_MEMORY = -3,
    VANTRIX_RESULTCODE_PRINTER_MODEL_NOT_SUPPORTED = -4,
    VANTRIX_RESULTCODE_RASTER_FORMAT_NOT_SUPPORTED = -5,
    VANTRIX_RESULTCODE_MEDIA_SOURCE_NOT_SUPPORTED = -6,
    VANTRIX_RESULTCODE_PRINT_MODE_NOT_SUPPORTED = -7,
    VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE = -8,
    VANTRIX_RESULTCODE_FILE_NOT_AVAILABLE = -9,
    VANTRIX_RESULTCODE_JOB_CANCELLED = -10,
    VANTRIX_RESULTCODE_RASTER_LANGUAGE_NOT_SUPPORTED = -1000,

    /* Job-ticket validation: a requested feature the model does not offer */
    VANTRIX_RESULTCODE_MARGIN_TYPE_NOT_SUPPORTED = -11,
    VANTRIX_RESULTCODE_RGB_COLOR_MODE_NOT_SUPPORTED = -12,
    VANTRIX_RESULTCODE_RGB_COLOR_MANAGEMENT_NOT_SUPPORTED = -13,
    VANTRIX_RESULTCODE_PRINT_AREA_MODE_NOT_SUPPORTED = -14,
    VANTRIX_RESULTCODE_CUTTER_NOT_SUPPORTED = -15,
    VANTRIX_RESULTCODE_DRY_TIME_NOT_SUPPORTED = -16,
    VANTRIX_RESULTCODE_INK_VOLUME_NOT_SUPPORTED = -17,
    VANTRIX_RESULTCODE_CMYK_SW_COLOR_TRANSFORMATION_NOT_SUPPORTED = -18,
    VANTRIX_RESULTCODE_ACCOUNTING_INFO_NOT_SUPPORTED = -19,
    VANTRIX_RESULTCODE_COMMENTS_NOT_SUPPORTED = -20,
    VANTRIX_RESULTCODE_JOB_SOURCE_NOT_SUPPORTED = -21,
    VANTRIX_RESULTCODE_COPIES_NOT_SUPPORTED = -22,
    VANTRIX_RESULTCODE_EXTRA_PASSES_NOT_SUPPORTED = -23,
    VANTRIX_RESULTCODE_GLOSS_ENHANCER_NOT_SUPPORTED = -24,
    VANTRIX_RESULTCODE_CUSTOM_MEDIA_TYPES_NOT_SUPPORTED = -25,
    VANTRIX_RESULTCODE_DIFFERENT_PAGE_DIMENSIONS_NOT_SUPPORTED = -26,
    VANTRIX_RESULTCODE_MEDIA_TYPE_SEND_COMMAND_NOT_SUPPORTED = -27,
    VANTRIX_RESULTCODE_ECONO_MODE_NOT_SUPPORTED = -28,
    VANTRIX_RESULTCODE_UNINKLIMITEDNATIVE_NOT_SUPPORTED = -29,
    VANTRIX_RESULTCODE_EXTENDED_PM_NOT_SUPPORTED = -30,
    VANTRIX_RESULTCODE_CONTONE_CMYK_PATH_NOT_SUPPORTED = -31,
    VANTRIX_RESULTCODE_MEDIA_MANAGEMENT_NOT_SUPPORTED = -32,
    VANTRIX_RESULTCODE_INK_LEVEL_NOT_SUPPORTED = -33,
    VANTRIX_RESULTCODE_BPP_NOT_SUPPORTED = -34,
    VANTRIX_RESULTCODE_VERTICAL_RESOLUTION_NOT_SUPPORTED = -35,
    VANTRIX_RESULTCODE_CROP_MARKS_NOT_SUPPORTED = -39,
    VANTRIX_RESULTCODE_MEDIA_MISMATCH_ACTION_NOT_SUPPORTED = -40,
    VANTRIX_RESULTCODE_DUAL_SIDE_PRINTING_NOT_SUPPORTED = -42,
    VANTRIX_RESULTCODE_BOW_COMPENSATION_NOT_SUPPORTED = -43,
    VANTRIX_RESULTCODE_FRONT_PANEL_PRINT_PREVIEW_NOT_SUPPORTED = -44,
    VANTRIX_RESULTCODE_INTER_SWATH_DELAY_OFFSET_NOT_SUPPORTED = -45,
    VANTRIX_RESULTCODE_USER_DEFINED_MAX_DETAIL_NOT_SUPPORTED = -47,
    VANTRIX_RESULTCODE_USER_DEFINED_ECONOMODE_NOT_SUPPORTED = -48,
    VANTRIX_RESULTCODE_MEDIA_DESTINATION_NOT_SUPPORTED = -49,
    VANTRIX_RESULTCODE_COLLATE_SCOPE_NOT_SUPPORTED = -50,
    VANTRIX_RESULTCODE_PRINTING_ORDER_NOT_SUPPORTED = -51,
    VANTRIX_RESULTCODE_FOLDING_METHODS_NOT_SUPPORTED = -52,
    VANTRIX_RESULTCODE_COLOR_LEVEL_NOT_SUPPORTED = -53,
    VANTRIX_RESULTCODE_PRIVACY_LEVEL_INFO_NOT_SUPPORTED = -54,
    VANTRIX_RESULTCODE_PRIVACY_LEVEL_PIN_INFO_NOT_SUPPORTED = -55,

    /* Raised only by the media-settings reconfiguration exports */
    VANTRIX_RESULTCODE_MEDIA_INFORMATION_INVALID = -36,
    VANTRIX_RESULTCODE_MEDIA_INFORMATION_DATA_INVALID = -37,
    VANTRIX_RESULTCODE_MEDIA_FLEXIBILITY_NOT_SUPPORTED = -38,
    VANTRIX_RESULTCODE_CONTONE_MEDIA_FLEXIBILITY_NOT_SUPPORTED = -41,
    VANTRIX_RESULTCODE_INVALID_RECONFIGURATION_FILE = -46
};

/* ------------------------------------------------------------------------- */
/* Host data callback                                                        */
/* ------------------------------------------------------------------------- */

/*
 * Receives the printer bytes of a job. A result above 0 accepts them; 0 or less
 * refuses them and cancels the job. The bytes are valid only during the call. A
 * final call with pData NULL and size 0 ends the job's data.
 */
typedef int32_t (*PrinterDataProcCallback)(const uint8_t* pData, uint32_t size, void* pUserData);

/* ------------------------------------------------------------------------- */
/* Library information                                                       */
/* ------------------------------------------------------------------------- */

#define VANTRIX_LIBRARYINFO_SIZE 412u

typedef struct LibraryInfo
{
    uint32_t size;      /* VANTRIX_LIBRARYINFO_SIZE, set by the host */
    char libName[201];  /* NUL-terminated, zero-filled */
    char provider[201]; /* NUL-terminated, zero-filled */
    /* 2 bytes of padding, not written */
    uint32_t version; /* one byte per part: 0x030D0002 is 3.13.0.2 */
} LibraryInfo;

/* ------------------------------------------------------------------------- */
/* Printer information                                                       */
/* ------------------------------------------------------------------------- */

#define VANTRIX_PRINTERINFO_SIZE 1080u
#define VANTRIX_MAX_MEDIA_SOURCES 10u
#define VANTRIX_PRINTER_MODEL_SLOT_SIZE 65u
#define VANTRIX_MIN_ABORT_SEQUENCE_ROOM 614400u
#define VANTRIX_PRINTER_INFO_XML_ROOM 12582912u

/* Media source types */
enum VANTRIX_MEDIASOURCE_TYPE
{
    VANTRIX_MEDIASOURCE_AUTOSELECT = 0,
    VANTRIX_MEDIASOURCE_SHEET = 1,
    VANTRIX_MEDIASOURCE_ROLL = 2
};

/* One media source; lengths in 1/9600 inch. The margins carry the model's
 * signed values bit for bit. */
typedef struct MediaSourceInfo
{
    char id[21]; /* NUL-terminated, zero-filled */
    /* 3 bytes of padding, not written */
    int32_t type; /* VANTRIX_MEDIASOURCE_TYPE */
    uint32_t marginsSmallLeft;
    uint32_t marginsSmallTop;
    uint32_t marginsSmallRight;
    uint32_t marginsSmallBottom;
    uint32_t marginsNormalLeft;
    uint32_t marginsNormalTop;
    uint32_t marginsNormalRight;
    uint32_t marginsNormalBottom;
    uint32_t marginsExtendedLeft;
    uint32_t marginsExtendedTop;
    uint32_t marginsExtendedRight;
    uint32_t marginsExtendedBottom;
    uint32_t minWidth;
    uint32_t minLength;
    uint32_t maxWidth;
    uint32_t maxLength;
} MediaSourceInfo;

typedef struct CapabilitiesInfo
{
    uint32_t basicCaps;
    uint32_t basicCaps2;
} CapabilitiesInfo;

/* Overspray in 1/9600 inch */
typedef struct OversprayInfo
{
    uint16_t left;
    uint16_t top;
    uint16_t right;
    uint16_t bottom;
} OversprayInfo;

typedef struct PrinterInfo
{
    uint32_t size;         /* VANTRIX_PRINTERINFO_SIZE, set by the host */
    char manufacturer[65]; /* NUL-terminated, zero-filled */
    char family[51];       /* NUL-terminated, zero-filled */
    MediaSourceInfo mediaSources[VANTRIX_MAX_MEDIA_SOURCES];
    uint32_t numMediaSources; /* entries written */
    CapabilitiesInfo capabilities;
    /* 4 bytes of padding, not written */
    uint8_t* pAbortSequence;            /* host buffer for the abort sequence, or NULL */
    uint32_t* pNumBytesInAbortSequence; /* in: room of that buffer; out: length written */
    OversprayInfo overspray;
} PrinterInfo;

/* The layout is part of the interface. */
#if defined(__cplusplus)
#define VANTRIX_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define VANTRIX_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

VANTRIX_STATIC_ASSERT(sizeof(LibraryInfo) == 412, "LibraryInfo is 412 bytes");
VANTRIX_STATIC_ASSERT(offsetof(LibraryInfo, libName) == 4, "LibraryInfo.libName at 4");
VANTRIX_STATIC_ASSERT(offsetof(LibraryInfo, provider) == 205, "LibraryInfo.provider at 205");
VANTRIX_STATIC_ASSERT(offsetof(LibraryInfo, version) == 408, "LibraryInfo.version at 408");

VANTRIX_STATIC_ASSERT(sizeof(MediaSourceInfo) == 92, "MediaSourceInfo is 92 bytes");
VANTRIX_STATIC_ASSERT(offsetof(MediaSourceInfo, type) == 24, "MediaSourceInfo.type at 24");
VANTRIX_STATIC_ASSERT(offsetof(MediaSourceInfo, marginsSmallLeft) == 28, "small margins at 28");
VANTRIX_STATIC_ASSERT(offsetof(MediaSourceInfo, marginsNormalLeft) == 44, "normal margins at 44");
VANTRIX_STATIC_ASSERT(offsetof(MediaSourceInfo, marginsExtendedLeft) == 60,
                      "extended margins at 60");
VANTRIX_STATIC_ASSERT(offsetof(MediaSourceInfo, minWidth) == 76, "minWidth at 76");
VANTRIX_STATIC_ASSERT(offsetof(MediaSourceInfo, maxLength) == 88, "maxLength at 88");

VANTRIX_STATIC_ASSERT(sizeof(void*) != 8 || sizeof(PrinterInfo) == 1080,
                      "PrinterInfo is 1080 bytes");
VANTRIX_STATIC_ASSERT(offsetof(PrinterInfo, manufacturer) == 4, "manufacturer at 4");
VANTRIX_STATIC_ASSERT(offsetof(PrinterInfo, family) == 69, "family at 69");
VANTRIX_STATIC_ASSERT(offsetof(PrinterInfo, mediaSources) == 120, "mediaSources at 120");
VANTRIX_STATIC_ASSERT(offsetof(PrinterInfo, numMediaSources) == 1040, "numMediaSources at 1040");
VANTRIX_STATIC_ASSERT(offsetof(PrinterInfo, capabilities) == 1044, "capabilities at 1044");
VANTRIX_STATIC_ASSERT(sizeof(void*) != 8 || offsetof(PrinterInfo, pAbortSequence) == 1056,
                      "pAbortSequence at 1056");
VANTRIX_STATIC_ASSERT(sizeof(void*) != 8 || offsetof(PrinterInfo, pNumBytesInAbortSequence) == 1064,
                      "pNumBytesInAbortSequence at 1064");
VANTRIX_STATIC_ASSERT(sizeof(void*) != 8 || offsetof(PrinterInfo, overspray) == 1072,
                      "overspray at 1072");

/* ------------------------------------------------------------------------- */
/* Library-level exports                                                     */
/* ------------------------------------------------------------------------- */

/* Name, provider and version of the library. pLibraryInfo->size must be 412. */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_QueryLibraryInfo(LibraryInfo* pLibraryInfo);

/*
 * Names of the printer models of the configuration. With pPrinterModels NULL,
 * *pNumPrinters receives the number of models. Otherwise *pNumPrinters is the
 * number of 65-byte slots in pPrinterModels on entry and the number of names
 * written on return. pFiltersXML is not read.
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_QuerySupportedPrinters(char* pPrinterModels,
                                                              uint32_t* pNumPrinters,
                                                              const char* pFiltersXML);

/*
 * One printer model (name or alias, any case) as driven in one raster language:
 * the model's default, or the one that pConditionsXML names
 * ("<Conditions><RasterLang>...</RasterLang></Conditions>"). pPrinterInfo->size
 * must be 1080; when pPrinterInfo->pAbortSequence is set, the abort sequence is
 * written there and *pPrinterInfo->pNumBytesInAbortSequence (at least 614400 on
 * entry) receives its length.
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_QueryPrinterInfo(const char* pPrinterModel,
                                                        PrinterInfo* pPrinterInfo,
                                                        const char* pConditionsXML);

/*
 * The same information, with the print modes and raster formats, as an XML
 * document. With pPrinterInfoXML NULL, *pNumBytesInPrinterInfoXML receives the
 * room to provide (12582912). Otherwise it is the room of the buffer on entry and
 * the document's length without its terminating NUL on return.
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_QueryPrinterInfoXML(const char* pPrinterModel,
                                                           char* pPrinterInfoXML,
                                                           uint32_t* pNumBytesInPrinterInfoXML,
                                                           const char* pConditionsXML);

/*
 * Reads the configuration ("vantorix.lcf", "vantorix.xml" or "vantorix.dat")
 * from another folder at the next library-level call. Returns 0 when
 * "vantorix.dat" is there, -9 when it is not (the folder is taken all the same)
 * and -2 for a NULL or empty path.
 */
VANTRIX_API VANTRIX_RESULTCODE
VANTRIX_ConfigureRasterFileDataFolderPath(const char* pRasterFileDataFolderPath);

/* ------------------------------------------------------------------------- */
/* Media-settings reconfiguration                                            */
/* ------------------------------------------------------------------------- */

/* The print modes that a contone-and-halftone reconfiguration rewrites. */
typedef uint32_t VANTRIX_RECONFIGUREMODE;

enum VANTRIX_RECONFIGUREMODE_VALUES
{
    VANTRIX_RECONFIGUREMODE_CONTONE = 0,
    VANTRIX_RECONFIGUREMODE_HALFTONE = 1,
    VANTRIX_RECONFIGUREMODE_CONTONE_AND_HALFTONE = 2
};

/*
 * Rewrites the print modes of one printer model (name or alias, any case) in
 * "vantorix.dat" of the configuration folder from the model's media
 * information, an XML file (ByFile) or length bytes of XML text (ByBuffer), and
 * keeps the file as it was in "vantorix_backup.dat". The model needs the
 * HasMediaFlexibilityCapacity capability (-38 otherwise). The next
 * library-level call reads the rewritten file; a job already running keeps
 * the print modes it started with. While the folder holds "vantorix.xml", that
 * file is what the library loads, and the rewrite changes nothing it serves.
 * Results besides 0: -2 bad arguments, -4 unknown model, -36 and -37 media
 * information that is no XML or empty, -1 a model without a media reader, the
 * readers' codes, -9 no readable "vantorix.dat" or no place in it for the
 * model's print modes (also print modes to replace that are out of the order
 * standard, contone, halftone), -36 a file that does not decode or is not
 * well-formed XML, or a result that would not load, -3 a file that cannot be
 * written (the backup or the new file). On every failure "vantorix.dat" and
 * the loaded configuration stay as they were; only a failure to write
 * "vantorix.dat" comes after the backup, which then holds a copy of it.
 */
VANTRIX_API VANTRIX_RESULTCODE
VANTRIX_ReconfigureMediaSettingsByFile(const char* pPrinterModel, const char* pStrMediaSettingFile);
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_ReconfigureMediaSettingsByBuffer(
    const char* pPrinterModel, const char* pStrMediaSettingBuffer, uint32_t length);

/*
 * The same for the contone print modes, the halftone ones or both, as
 * eReconfigureMode selects, of a model of the Ilvex platform group (-1 for
 * another model). Modes 0 and 2 also need the HasContoneMediaFlexibility
 * capability (-41 otherwise); a mode above 2 is -2.
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByFile(
    const char* pPrinterModel, const char* pStrMediaSettingFile,
    VANTRIX_RECONFIGUREMODE eReconfigureMode);
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_ReconfigureContoneAndHalftoneMediaSettingsByBuffer(
    const char* pPrinterModel, const char* pStrMediaSettingBuffer, uint32_t length,
    VANTRIX_RECONFIGUREMODE eReconfigureMode);

/*
 * Undoes the last reconfiguration: "vantorix_backup.dat" takes the place of
 * "vantorix.dat" in one step, and the library reads the restored file. -9,
 * with both files as they were, when either is missing or the backup cannot
 * take the place of the file.
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_ReplaceConfigurationFile(void);

/* ------------------------------------------------------------------------- */
/* Job exports                                                               */
/* ------------------------------------------------------------------------- */

/*
 * A job runs as JobStart, then for each page PageStart, for each raster block
 * of the page RasterStart, its rows with RasterRow and RasterEnd, then PageEnd,
 * and finally JobEnd, or JobAbort at any point after JobStart. A call out of
 * this order returns -8 (VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE). Once the host's
 * data callback has refused data, the calls that check it return -10
 * (VANTRIX_RESULTCODE_JOB_CANCELLED) and the job can still be ended or aborted.
 * Every per-job call returns -2 for a NULL or unusable handle or a NULL argument
 * it needs; so does a handle that JobEnd or JobAbort has released or that no
 * JobStart handed out (a later JobStart may hand out a released value again).
 * Several jobs may be open at once, on several threads; each handle is driven
 * from one thread at a time.
 */

/*
 * Starts a job from its job-info document (root "JobInfo"). On 0 or -10,
 * *phJob receives the job's handle, which JobEnd or JobAbort releases; on any
 * other result *phJob is NULL. An "InterceptorPlugin" element with a
 * "fullPath" attribute (an absolute path, under 2048 characters) hands the job
 * to that shared object instead (see vantrix_plugin.h).
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_JobStart(void** phJob, const char* pJobInfoXML);

/* Starts a page from its page-info document (root "PageInfo"). */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_PageStart(void* hJob, const char* pPageInfoXML);

/*
 * Starts a raster block from its raster-format document (root "RasterFormat")
 * and, for an indexed format, its palette document (root "Palette"; NULL
 * otherwise): offsets in pixels, source and destination sizes in pixels and
 * rows.
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_RasterStart(void* hJob, const char* pRasterFormatXML,
                                                   const char* pPaletteXML, uint32_t offX,
                                                   uint32_t offY, uint32_t srcX, uint32_t srcY,
                                                   uint32_t dstX, uint32_t dstY);

/*
 * One row of the block: the bytes of every transmitted plane of the block's
 * raster format in turn, each plane starting on a byte boundary. Plane n takes
 * (w * bits + 8 * alignment - 1) / 8 bytes (integer division), where w is
 * srcX * the plane's horizontal resolution / the smallest horizontal
 * resolution among the format's planes, bits the plane's bits per pixel and
 * alignment the format's "alignment" value; the row is the sum of the plane
 * sizes (at most 4294967295 bytes: RasterStart refuses larger blocks). The
 * library reads exactly these bytes of pRowData and nothing beyond them, and
 * uses the pointer only during the call. Once the block has received srcY rows
 * (srcY not 0), further rows are counted but not printed.
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_RasterRow(void* hJob, const uint8_t* pRowData);

/* Ends the raster block. */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_RasterEnd(void* hJob);

/* Ends the page. */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_PageEnd(void* hJob);

/*
 * Ends the job: the last bytes and the end-of-data call reach the callback.
 * The handle is released whatever the result (-8 when a page is still open).
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_JobEnd(void* hJob);

/*
 * Aborts the job: the printer's abort bytes are the last data the callback
 * receives, then the end-of-data call; the handle is released.
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_JobAbort(void* hJob);

/* Hands the bytes collected so far to the callback. */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_JobFlush(void* hJob);

/*
 * Embeds a front-panel preview image into the current page. For a model
 * without that capability it returns -44 and the job is released: the host
 * then only ends the handle (JobEnd returns -8 and releases it).
 */
VANTRIX_API VANTRIX_RESULTCODE VANTRIX_EmbedPrintPreview(void* hJob,
                                                         const uint8_t* pPrintPreviewBuffer,
                                                         uint32_t size);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VANTRIX_H */
