// Types shared by the raster languages, their command contexts and the raster
// job: the flags word of every page and context record, the switch sets that
// give capability bits, the tag of every write, and the description of one
// raster block.
#pragma once

#include "model/Palette.h"
#include "model/RasterFormat.h"

#include <cstdint>

// Flags word of every page record and context record. Each bit comes from the
// flavour switch of the job's raster language named beside it (0x10 and 0x20
// excepted).
enum TRasterLangFlags : uint32_t
{
    RASTERLANG_FLAG_RESET_BEFORE_UEL = 0x1,                     // "ResetBeforeUEL"
    RASTERLANG_FLAG_FORM_FEED_END_PAGE = 0x2,                   // "FormFeedEndPage"
    RASTERLANG_FLAG_NO_PJL_BETWEEN_PAGES = 0x4,                 // "NoPJLBetweenPages"
    RASTERLANG_FLAG_PCL_SOURCE_RASTER_WIDTH = 0x8,              // "PCLSourceRasterWidth"
    RASTERLANG_FLAG_KTGL2_PAGE = 0x10,                          // every KT-GL/2 page
    RASTERLANG_FLAG_UNUSED_0x20 = 0x20,                         // never set
    RASTERLANG_FLAG_NULL_SEQUENCE_TO_EXIT_RASTER_ROW = 0x40,    // "NullSequenceToExitRasterRow"
    RASTERLANG_FLAG_PCL_CANCEL_DRIVERWARE_SUPPORT = 0x80,       // "PCLCancelDriverwareSupport"
    RASTERLANG_FLAG_PCL_MOVE_CAP_HORIZ_CONTONE = 0x100,         // "PCLMoveCAPHorizContoneSupport"
    RASTERLANG_FLAG_PCL_MOVE_CAP_HORIZ_HALFTONE = 0x200,        // "PCLMoveCAPHorizHalftoneSupport"
    RASTERLANG_FLAG_PJL_MARGIN_VALUES_SUPPORT = 0x400,          // "PJLMarginValuesSupport"
    RASTERLANG_FLAG_PJL_TIMESTAMP_SUPPORT = 0x800,              // "PJLTimestampSupport"
    RASTERLANG_FLAG_PCL_PML_BORN_ON_DAY_SUPPORT = 0x1000,       // "PCLPMLBornOnDaySupport"
    RASTERLANG_FLAG_ONE_RASTER_BLOCK_PER_PAGE = 0x2000,         // "OneRasterBlockPerPage"
    RASTERLANG_FLAG_CRD3_INSTEAD_OF_CRD2 = 0x4000,              // "CRD3InsteadOfCRD2"
    RASTERLANG_FLAG_SEND_JOB_TITLE_IN_PJL_START_OF_JOB = 0x8000 // "SendJobTitleInPJLStartOfJob"
};

// The switches of a raster language that add capability bits to a printer
// info (CPrinterModel::FillPrinterInfo).
enum TSwitchCapabilities : uint32_t
{
    // Margin types, the layout, borderless and print-area commands, page
    // height, comments, copies, colour transformations and paths, the user's
    // max detail and economode.
    SWITCH_CAPS_TESSAR = 0,
    // Margin types no-margins and small, the borderless methods, page height,
    // comments, page dimensions, the user's max detail and economode.
    SWITCH_CAPS_BRISEL = 1
};

// The generator that produced the bytes of one write. Only the KT-GL/2
// language acts on it (it switches the printer's language between kinds).
enum TPDLDataKind : uint32_t
{
    PDL_DATA_PJL = 0,
    PDL_DATA_RTL = 1,
    PDL_DATA_KTGL2 = 2,
    PDL_DATA_PCL3GUI = 3, // also the band records of the Galvor raster context
    PDL_DATA_GALVOR_COMMAND = 4
};

// One raster block as the raster job hands it to the language, which keeps its
// own copy.
struct TRasterInfo
{
    TRasterFormat format; // the configured format the host's description matched
    TPalette palette;     // count 0 unless the format is indexed
    uint32_t srcX;        // source width in pixels
    uint32_t srcY;        // source height in rows; 0 when the height is open
    uint32_t dstX;        // destination width (equals srcX)
    uint32_t dstY;        // destination height (equals srcY)
    uint32_t offX;        // offsets in pixels at the block's smallest resolution
    uint32_t offY;
    uint32_t compressionLevel; // 0 to 100; 0 when the job gives none
    bool completeWithBlanks;   // fill missing rows with blank rows at block end

    // Empty format, palette count 0, sizes, offsets and level 0, fill on.
    TRasterInfo()
        : srcX(0), srcY(0), dstX(0), dstY(0), offX(0), offY(0), compressionLevel(0),
          completeWithBlanks(true)
    {}
};
