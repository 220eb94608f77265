// Formats, settings and drivers shared by the compressor tests.
#pragma once

#include "compress/AdaptativeCompressor.h"
#include "compress/DeltaCompressor.h"
#include "compress/ICompressor.h"
#include "compress/RLECompressor.h"
#include "compress/TIFFCompressor.h"

#include "TestRows.h"
#include "tests/support/RowDecoders.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testcomp {

using testrows::Bytes;

inline TRasterFormat MakeFormat(std::vector<TRasterPlane> planes, unsigned multiPlane,
                                unsigned alignment = 1,
                                TCompressionMethod method = COMPRESSION_TIFF)
{
    return TRasterFormat(planes.data(), unsigned(planes.size()), multiPlane, alignment,
                         TCompression{method, 0, 0});
}

// One 8-bit plane at 300 dpi: row length = width.
inline TRasterFormat Gray8()
{
    return MakeFormat({{'K', 8, 0, 300, 300}}, 0);
}

// Chunky 8-bit R, G, B at 600 dpi: row length = 3 × width.
inline TRasterFormat RGB24()
{
    return MakeFormat({{'R', 8, 0, 600, 600}, {'G', 8, 0, 600, 600}, {'B', 8, 0, 600, 600}}, 0);
}

// Planar K at 600 dpi and C, M at 300, 8 bits each: three transmitted planes,
// rowUnits = 4 × width, rows of 2 × width, width and width bytes.
inline TRasterFormat PlanarKCM()
{
    return MakeFormat({{'K', 8, 0, 600, 300}, {'C', 8, 0, 300, 300}, {'M', 8, 0, 300, 300}}, 1);
}

// A byte-row coder with its plane geometry in view.
template <class TCoder> class CGeometryView : public TCoder
{
public:
    const TPlaneGeometry& GetGeometry() const { return this->m_geometry; }
};

// A delta coder with its buffers and seed rows in view.
class CDeltaCompressorView : public CDeltaCompressor
{
public:
    bool OwnsOutput() const { return m_ownsOutput; }
    bool OwnsSeeds() const { return m_ownsSeeds; }
    bool KeepsSeeds() const { return m_keepSeeds; }
    // The seed row of a transmitted plane, or NULL.
    const uint8_t* GetSeedRow(uint32_t planeIndex) const
    {
        if (m_seedRows == nullptr || planeIndex >= m_geometry.GetPlaneCount())
            return nullptr;
        return m_seedRows[planeIndex];
    }
};

// The seed rows of an adaptative compressor, also of one made elsewhere (by
// the factory).
class CAdaptativeCompressorView : public CAdaptativeCompressor
{
public:
    // The row last sent for a transmitted plane of c, or NULL.
    static const uint8_t* SeedRow(const CAdaptativeCompressor& c, uint32_t planeIndex)
    {
        const TPlaneGeometry& geometry = c.*(&CAdaptativeCompressorView::m_geometry);
        const auto& seedRows = c.*(&CAdaptativeCompressorView::m_seedRows);
        if (!seedRows || planeIndex >= geometry.GetPlaneCount())
            return nullptr;
        return seedRows[planeIndex];
    }
};

// The four byte-row compressors, as the contexts set them up.
struct TKind
{
    const char* name;
    uint32_t method; // what methodUsed reports (Adaptative: per row)
    std::function<std::unique_ptr<ICompressor>()> make;
    std::function<std::unique_ptr<ICompressor::_ICompressorData>(uint8_t white)> settings;
};

inline std::vector<TKind> Kinds()
{
    return {
        {"RLE", COMPRESSION_RLE, [] { return std::make_unique<CRLECompressor>(); },
         [](uint8_t) { return std::make_unique<CRLECompressor::_TRLECompressorData>(); }},
        {"TIFF", COMPRESSION_TIFF, [] { return std::make_unique<CTIFFCompressor>(); },
         [](uint8_t) { return std::make_unique<CTIFFCompressor::_TTIFFCompressorData>(); }},
        {"Delta", COMPRESSION_DELTA, [] { return std::make_unique<CDeltaCompressor>(); },
         [](uint8_t white) {
             auto data = std::make_unique<CDeltaCompressor::_TDeltaCompressorData>();
             data->whiteByte = white;
             data->keepSeed = true;
             return data;
         }},
        {"Adaptative", COMPRESSION_ADAPTATIVE,
         [] { return std::make_unique<CAdaptativeCompressor>(); },
         [](uint8_t white) {
             auto data = std::make_unique<CAdaptativeCompressor::_TAdaptativeCompressorData>();
             data->whiteByte = white;
             return data;
         }},
    };
}

// A compressor initialised the way a context does it (record deleted at once).
inline std::unique_ptr<ICompressor> Start(const TKind& kind, const TRasterFormat& format,
                                          uint32_t rowUnits, uint8_t white = 0)
{
    std::unique_ptr<ICompressor> c = kind.make();
    std::unique_ptr<ICompressor::_ICompressorData> settings = kind.settings(white);
    if (!c->Initialize(true, &format, rowUnits, settings.get()))
        return nullptr;
    return c;
}

struct TCoded
{
    uint32_t result;
    uint32_t rowsReady;
    uint32_t method;
    uint32_t length;
    Bytes bytes;
};

// One CompressRow and the fetch of its row.
inline TCoded Code(ICompressor& c, const Bytes& row, uint32_t plane, uint32_t bytes = 0xFFFFFFFFu)
{
    TCoded r{};
    if (bytes == 0xFFFFFFFFu)
        bytes = uint32_t(row.size());
    r.result = c.CompressRow(row.data(), plane, bytes, &r.rowsReady, &r.method);
    if (r.rowsReady == 1) {
        const uint8_t* data = c.GetCompressedRow(&r.length);
        if (r.length != kNoCompressedRow && data != nullptr)
            r.bytes.assign(data, data + r.length);
    } else {
        r.length = kNoCompressedRow;
    }
    return r;
}

} // namespace testcomp
