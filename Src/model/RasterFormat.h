// Raster formats: how the pixels of one raster row are laid out, which planes
// travel separately, and which row compression applies.
#pragma once

#include <cstdint>
#include <vector>

// One colour component of a raster format.
//
// Letters: 'I' palette index (only as the single component), 'R' 'G' 'B' for
// RGB data, 'C' 'M' 'Y' 'K' inks, 'c' 'm' light inks, 'W' white ink, 'X' filler
// bits. Any other character is accepted as a letter; only 'I', 'X', 'R', 'G'
// and 'B' change the result of a format query.
struct TRasterPlane
{
    char letter;
    uint32_t bits;     // bits of this component in one pixel
    uint32_t bitSplit; // 1: transmitted as `bits` one-bit planes; 0: bits travel together
    uint32_t hres;     // dots per inch
    uint32_t vres;     // dots per inch

    bool operator==(const TRasterPlane& other) const;
    bool operator!=(const TRasterPlane& other) const { return !(*this == other); }
};

// Row compression methods; the comments give the configuration words.
enum TCompressionMethod : int32_t
{
    COMPRESSION_UNENCODED = 0,  // "Unencoded"
    COMPRESSION_RLE = 1,        // "RLE"
    COMPRESSION_TIFF = 2,       // "TIFF"
    COMPRESSION_GALVOR = 3,     // "GALVOR"
    COMPRESSION_DELTA = 4,      // "Delta"
    COMPRESSION_ADAPTATIVE = 5, // "Adaptative"
    COMPRESSION_BERT = 6,       // "Bert"
    COMPRESSION_KTA = 7,        // "KTA"
    COMPRESSION_TAOS = 8,       // "Taos"
    COMPRESSION_KTA2 = 9        // "KTA2"
};

struct TCompression
{
    TCompressionMethod method;
    uint32_t filterThresholdMin; // used by KTA and KTA2, 0 otherwise
    uint32_t filterThresholdMax; // used by KTA and KTA2, 0 otherwise

    bool operator==(const TCompression& other) const;
    bool operator!=(const TCompression& other) const { return !(*this == other); }
};

// A raster format, a plain value type.
//
// A component is one TRasterPlane; a transmitted plane is one slice of a row
// that is handed on separately. A chunky format (multiPlane 0) has exactly one
// transmitted plane. In a planar format every component is one transmitted
// plane, except a component with bitSplit 1, which is `bits` one-bit planes.
//
// Queries on a format without components, and transmitted-plane indexes past
// the last plane, answer 0 (false for the predicates).
struct TRasterFormat
{
    std::vector<TRasterPlane> planes; // components in transmission order
    int32_t multiPlane;               // -1 unset, 0 chunky, 1 planar
    uint32_t alignment;
    TCompression compression;

    // No components, multiPlane -1, alignment 0, method 0, thresholds 0.
    TRasterFormat();
    // Appends `count` records of `table` in order, then sets the other fields.
    TRasterFormat(const TRasterPlane* table, unsigned count, unsigned multiPlane,
                  unsigned alignment, const TCompression& compression);

    bool IsValid() const;
    // Same component count, multiPlane, alignment and components; compression ignored.
    bool IsSameLayout(const TRasterFormat& other) const;
    // As IsSameLayout but the components are compared on letter, bits and
    // bitSplit only; resolutions ignored.
    bool HasSamePlanes(const TRasterFormat& other) const;
    // As IsSameLayout, and the compressions equal.
    bool operator==(const TRasterFormat& other) const;
    bool operator!=(const TRasterFormat& other) const { return !(*this == other); }

    unsigned GetNumberOfPlanes() const;
    unsigned GetBitsPerPixel() const;
    unsigned GetPlaneBits(unsigned n) const;
    // Stores the resolutions of transmitted plane n (0 and 0 when there is none).
    void GetPlaneResolution(unsigned n, unsigned* hres, unsigned* vres) const;

    bool IsIndexed() const;
    bool IsDirectColor() const;
    bool IsRGBOrIndexed() const;

private:
    const TRasterPlane* FindTransmittedPlane(unsigned n) const;
};

// The six built-in pixel formats: chunky, alignment 1, unencoded, one 8-bit
// component per letter of the name in that order (the first letter is the
// lowest-addressed byte of a pixel), bitSplit 0, resolutions 0. They key the
// per-pixel-format tables of the row compressors.
//
// The references are constant-initialised; the objects behind them are built
// by the first TBuiltinRasterFormatsInit constructed in the program (one lives
// in every translation unit that includes this header, ahead of that unit's
// own globals) and destroyed by the last one, so a global constructor or
// destructor of any unit that includes this header may use them.
extern const TRasterFormat& rasterFormatBGR;
extern const TRasterFormat& rasterFormatRGB;
extern const TRasterFormat& rasterFormatBGRX;
extern const TRasterFormat& rasterFormatXRGB;
extern const TRasterFormat& rasterFormatCMYK;
extern const TRasterFormat& rasterFormatKCMY;

class TBuiltinRasterFormatsInit
{
public:
    TBuiltinRasterFormatsInit();
    ~TBuiltinRasterFormatsInit();
    TBuiltinRasterFormatsInit(const TBuiltinRasterFormatsInit&) = delete;
    TBuiltinRasterFormatsInit& operator=(const TBuiltinRasterFormatsInit&) = delete;
};

static const TBuiltinRasterFormatsInit builtinRasterFormatsInit;
