/*
 * Describes how raster rows are laid out and holds the storage of the built-in pixel formats. The
 * plane queries turn stored components into transmitted planes through one shared counting rule,
 * so plane count, plane bits and plane resolution agree on what an index means. The comparisons
 * build on one another: header, then components, then compression. The built-in formats are filled
 * in from constant tables when the first initialiser object is constructed and destroyed with the
 * last one, so the references may be bound earlier but must not be read outside that span.
 */
#include "model/RasterFormat.h"

#include <algorithm>
#include <limits>
#include <new>

// Asks the compiler to prove that a global is initialised before any code runs.
#if defined(__cpp_constinit)
#define VANTRIX_CONSTINIT constinit
#elif defined(__clang__)
#define VANTRIX_CONSTINIT [[clang::require_constant_initialization]]
#elif defined(__GNUC__)
#define VANTRIX_CONSTINIT __constinit
#else
#define VANTRIX_CONSTINIT
#endif

bool TRasterPlane::operator==(const TRasterPlane& other) const
{
    return letter == other.letter && bits == other.bits && bitSplit == other.bitSplit &&
           hres == other.hres && vres == other.vres;
}

bool TCompression::operator==(const TCompression& other) const
{
    return method == other.method && filterThresholdMin == other.filterThresholdMin &&
           filterThresholdMax == other.filterThresholdMax;
}

TRasterFormat::TRasterFormat()
    : multiPlane(-1), alignment(0), compression{COMPRESSION_UNENCODED, 0, 0}
{}

TRasterFormat::TRasterFormat(const TRasterPlane* table, unsigned count, unsigned multiPlane,
                             unsigned alignment, const TCompression& compression)
    : multiPlane(static_cast<int32_t>(multiPlane)), alignment(alignment), compression(compression)
{
    // A null table leaves the component list empty whatever count says, and IsValid then answers
    // false.
    if (table != nullptr) {
        planes.assign(table, table + count);
    }
}

bool TRasterFormat::IsValid() const
{
    // The empty test must come first because front() below needs an element. The method test is a
    // plain range check, which works because the enumerators run without gaps from
    // COMPRESSION_UNENCODED to COMPRESSION_KTA2.
    if (planes.empty() || (multiPlane != 0 && multiPlane != 1) ||
        compression.method < COMPRESSION_UNENCODED || compression.method > COMPRESSION_KTA2) {
        return false;
    }

    const TRasterPlane& first = planes.front();
    for (auto it = planes.begin() + 1; it != planes.end(); ++it) {
        // Against a first component of 600 x 600, a planar component of 300 x 600 passes and one
        // of 600 x 300 fails; in a chunky format both fail.
        if (multiPlane == 1) {
            // Planar components may differ in bits and horizontal resolution.
            if (it->vres != first.vres || it->bitSplit != first.bitSplit) {
                return false;
            }
        } else if (it->bitSplit != 0 || it->hres != first.hres || it->vres != first.vres) {
            return false;
        }
    }

    return !IsIndexed() || planes.size() == 1;
}

namespace {

// The size test also protects the callers: their std::equal reads as many elements from the second
// list as the first one has.
bool SameHeader(const TRasterFormat& a, const TRasterFormat& b)
{
    return a.planes.size() == b.planes.size() && a.multiPlane == b.multiPlane &&
           a.alignment == b.alignment;
}

bool SamePlaneCoding(const TRasterPlane& a, const TRasterPlane& b)
{
    return a.letter == b.letter && a.bits == b.bits && a.bitSplit == b.bitSplit;
}

// Number of transmitted planes that one component of a planar format gives.
uint64_t TransmittedPlanesOf(const TRasterPlane& plane)
{
    // A 2-bit component counts as two planes when split and as one when its bits travel together.
    return plane.bitSplit == 1 ? plane.bits : 1u;
}

} // namespace

bool TRasterFormat::IsSameLayout(const TRasterFormat& other) const
{
    return SameHeader(*this, other) &&
           std::equal(planes.begin(), planes.end(), other.planes.begin());
}

bool TRasterFormat::HasSamePlanes(const TRasterFormat& other) const
{
    return SameHeader(*this, other) &&
           std::equal(planes.begin(), planes.end(), other.planes.begin(), SamePlaneCoding);
}

bool TRasterFormat::operator==(const TRasterFormat& other) const
{
    return IsSameLayout(other) && compression == other.compression;
}

unsigned TRasterFormat::GetNumberOfPlanes() const
{
    // Tested before multiPlane, so that an empty chunky format answers 0 and not 1.
    if (planes.empty()) {
        return 0;
    }
    // Only 0 is treated as chunky; an unset multiPlane of -1 is counted like a planar format.
    if (multiPlane == 0) {
        return 1;
    }
    uint64_t count = 0; // capped like the bits per pixel
    for (const TRasterPlane& plane : planes) {
        count += TransmittedPlanesOf(plane);
    }
    return static_cast<unsigned>(std::min<uint64_t>(count, std::numeric_limits<unsigned>::max()));
}

unsigned TRasterFormat::GetBitsPerPixel() const
{
    // Summed in 64 bits and capped, so that absurd component sizes cannot wrap
    // around to a small pixel size.
    uint64_t bits = 0;
    for (const TRasterPlane& plane : planes) {
        bits += plane.bits;
    }
    return static_cast<unsigned>(std::min<uint64_t>(bits, std::numeric_limits<unsigned>::max()));
}

// The component that carries transmitted plane n of a planar format, or null.
const TRasterPlane* TRasterFormat::FindTransmittedPlane(unsigned n) const
{
    // After each step count is the number of planes up to and including this component, so the
    // first component that lifts it above n carries plane n. With a split 2-bit component followed
    // by an unsplit one, count goes 2, 3: planes 0 and 1 belong to the first, plane 2 to the
    // second, and plane 3 gives null.
    uint64_t count = 0;
    for (const TRasterPlane& plane : planes) {
        count += TransmittedPlanesOf(plane);
        if (count > n) {
            return &plane;
        }
    }
    return nullptr;
}

unsigned TRasterFormat::GetPlaneBits(unsigned n) const
{
    if (planes.empty()) {
        return 0;
    }
    // The single chunky plane holds whole pixels: for three 8-bit components plane 0 has 24 bits
    // and plane 1 has none.
    if (multiPlane == 0) {
        return n == 0 ? GetBitsPerPixel() : 0u;
    }
    const TRasterPlane* plane = FindTransmittedPlane(n);
    if (plane == nullptr) {
        return 0;
    }
    return plane->bitSplit == 1 ? 1u : plane->bits;
}

void TRasterFormat::GetPlaneResolution(unsigned n, unsigned* hres, unsigned* vres) const
{
    // A chunky format answers with its first component, whose resolution all components share when
    // IsValid holds. Both outputs are written on every path, so neither pointer may be null.
    const TRasterPlane* plane = nullptr;
    if (!planes.empty()) {
        if (multiPlane != 0) {
            plane = FindTransmittedPlane(n);
        } else if (n == 0) {
            plane = &planes.front();
        }
    }
    *hres = plane != nullptr ? plane->hres : 0;
    *vres = plane != nullptr ? plane->vres : 0;
}

bool TRasterFormat::IsIndexed() const
{
    return !planes.empty() && planes.front().letter == 'I';
}

// Not the plain opposite of IsIndexed: a format without components answers false to both.
bool TRasterFormat::IsDirectColor() const
{
    return !planes.empty() && planes.front().letter != 'I';
}

bool TRasterFormat::IsRGBOrIndexed() const
{
    // Decided before the planar test, so an indexed format answers true whatever its multiPlane.
    if (IsIndexed()) {
        return true;
    }
    if (multiPlane != 0) {
        return false;
    }
    // One matching letter is enough, so a leading filler component does not hide RGB data.
    return std::any_of(planes.begin(), planes.end(), [](const TRasterPlane& plane) {
        return plane.letter == 'R' || plane.letter == 'G' || plane.letter == 'B';
    });
}

// Built-in pixel formats.

namespace {

// Fields are letter, bits, bitSplit, hres, vres. Being constexpr, the tables are ready before the
// first initialiser reads them, whichever unit it runs in.
constexpr TRasterPlane planesBGR[] = {{'B', 8, 0, 0, 0}, {'G', 8, 0, 0, 0}, {'R', 8, 0, 0, 0}};
constexpr TRasterPlane planesRGB[] = {{'R', 8, 0, 0, 0}, {'G', 8, 0, 0, 0}, {'B', 8, 0, 0, 0}};
constexpr TRasterPlane planesBGRX[] = {
    {'B', 8, 0, 0, 0}, {'G', 8, 0, 0, 0}, {'R', 8, 0, 0, 0}, {'X', 8, 0, 0, 0}};
constexpr TRasterPlane planesXRGB[] = {
    {'X', 8, 0, 0, 0}, {'R', 8, 0, 0, 0}, {'G', 8, 0, 0, 0}, {'B', 8, 0, 0, 0}};
constexpr TRasterPlane planesCMYK[] = {
    {'C', 8, 0, 0, 0}, {'M', 8, 0, 0, 0}, {'Y', 8, 0, 0, 0}, {'K', 8, 0, 0, 0}};
constexpr TRasterPlane planesKCMY[] = {
    {'K', 8, 0, 0, 0}, {'C', 8, 0, 0, 0}, {'M', 8, 0, 0, 0}, {'Y', 8, 0, 0, 0}};

struct TBuiltinTable
{
    const TRasterPlane* planes;
    unsigned count;
};

// In construction order.
constexpr TBuiltinTable builtinTables[] = {
    {planesBGR, 3},  {planesRGB, 3},  {planesBGRX, 4},
    {planesXRGB, 4}, {planesCMYK, 4}, {planesKCMY, 4},
};
// Sizes the storage and bounds both the construction and destruction loops, so they stay in step
// with the table.
constexpr unsigned builtinCount = sizeof(builtinTables) / sizeof(builtinTables[0]);

// Raw storage for the built-in formats: the storage exists (zero-filled) before
// any code runs, the formats in it are constructed by the first initialiser.
union TBuiltinStorage
{
    // Making the one-byte member active keeps any TRasterFormat constructor from running here,
    // which lets the storage be constant-initialised.
    constexpr TBuiltinStorage() : none() {}
    // Must be written out, since a union member with a non-trivial destructor deletes the implicit
    // one. It leaves the formats alone; the last TBuiltinRasterFormatsInit destroys them.
    ~TBuiltinStorage() {}

    char none;
    TRasterFormat formats[builtinCount];
};

VANTRIX_CONSTINIT TBuiltinStorage builtinStorage;
// Number of live TBuiltinRasterFormatsInit objects; zero before any code runs.
unsigned builtinInitCount = 0;

} // namespace

// Each index must match the position of the same format in builtinTables. Binding takes only an
// address, so it needs no constructed object.
VANTRIX_CONSTINIT const TRasterFormat& rasterFormatBGR = builtinStorage.formats[0];
VANTRIX_CONSTINIT const TRasterFormat& rasterFormatRGB = builtinStorage.formats[1];
VANTRIX_CONSTINIT const TRasterFormat& rasterFormatBGRX = builtinStorage.formats[2];
VANTRIX_CONSTINIT const TRasterFormat& rasterFormatXRGB = builtinStorage.formats[3];
VANTRIX_CONSTINIT const TRasterFormat& rasterFormatCMYK = builtinStorage.formats[4];
VANTRIX_CONSTINIT const TRasterFormat& rasterFormatKCMY = builtinStorage.formats[5];

// Global constructors run one at a time (program start-up, or the loader while
// it opens the library), so the counter needs no lock.
TBuiltinRasterFormatsInit::TBuiltinRasterFormatsInit()
{
    // Only the object that moves the counter from 0 to 1 builds the formats; later ones just add
    // to the count.
    if (builtinInitCount++ == 0) {
        const TCompression unencoded{COMPRESSION_UNENCODED, 0, 0};
        for (unsigned i = 0; i < builtinCount; ++i) {
            new (&builtinStorage.formats[i])
                TRasterFormat(builtinTables[i].planes, builtinTables[i].count, 0, 1, unencoded);
        }
    }
}

TBuiltinRasterFormatsInit::~TBuiltinRasterFormatsInit()
{
    if (--builtinInitCount == 0) {
        // The test compares before it decrements, so the body sees 5 down to 0 and the unsigned
        // index is never used after wrapping. Each destructor call frees that format's component
        // list, while the static storage itself remains.
        for (unsigned i = builtinCount; i-- > 0;) {
            builtinStorage.formats[i].~TRasterFormat();
        }
    }
}
