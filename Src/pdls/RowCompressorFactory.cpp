#include "pdls/RowCompressorFactory.h"

#include "compress/AdaptativeCompressor.h"
#include "compress/BertCompressor.h"
#include "compress/CompressorMethods.h"
#include "compress/DeltaCompressor.h"
#include "compress/KTA2Compressor.h"
#include "compress/KTACompressor.h"
#include "compress/RLECompressor.h"
#include "compress/TIFFCompressor.h"
#include "compress/TaosCompressor.h"

#include <memory>
#include <new>

namespace {

// The compressor of a method with its settings record, both unset for the
// methods without a compressor.
struct TCompressorAndSettings
{
    std::unique_ptr<ICompressor> compressor;
    std::unique_ptr<ICompressor::_ICompressorData> settings;
};

template <class TCompressor, class TSettings>
TCompressorAndSettings Make(std::unique_ptr<TSettings> settings)
{
    TCompressorAndSettings made;
    made.compressor.reset(new TCompressor());
    made.settings = std::move(settings);
    return made;
}

template <class TSettings> std::unique_ptr<TSettings> ByteCoderSettings()
{
    auto settings = std::make_unique<TSettings>();
    settings->percentLimit = 0;
    settings->outputBuffer = nullptr;
    return settings;
}

template <class TSettings> std::unique_ptr<TSettings> SeedCoderSettings(uint8_t whiteByte)
{
    auto settings = std::make_unique<TSettings>();
    settings->outputBuffer = nullptr;
    settings->whiteByte = whiteByte;
    settings->seedRow = nullptr;
    settings->keepSeed = true;
    return settings;
}

template <class TSettings>
std::unique_ptr<TSettings> PipelineSettings(uint8_t whiteByte, uint32_t filterThreshold)
{
    auto settings = std::make_unique<TSettings>();
    settings->whiteByte = whiteByte;
    settings->filterThreshold = filterThreshold;
    return settings;
}

// May throw std::bad_alloc.
TCompressorAndSettings MakeFor(TCompressionMethod method, uint8_t whiteByte,
                               uint32_t filterThreshold)
{
    switch (method) {
    case COMPRESSION_RLE:
        return Make<CRLECompressor>(ByteCoderSettings<CRLECompressor::_TRLECompressorData>());
    case COMPRESSION_TIFF:
        return Make<CTIFFCompressor>(ByteCoderSettings<CTIFFCompressor::_TTIFFCompressorData>());
    case COMPRESSION_DELTA: {
        auto settings = ByteCoderSettings<CDeltaCompressor::_TDeltaCompressorData>();
        settings->whiteByte = whiteByte;
        settings->seedRows = nullptr;
        settings->keepSeed = true;
        return Make<CDeltaCompressor>(std::move(settings));
    }
    case COMPRESSION_ADAPTATIVE: {
        auto settings = std::make_unique<CAdaptativeCompressor::_TAdaptativeCompressorData>();
        settings->whiteByte = whiteByte;
        return Make<CAdaptativeCompressor>(std::move(settings));
    }
    case COMPRESSION_BERT:
        return Make<CBertCompressor>(
            SeedCoderSettings<CBertCompressor::_TBertCompressorData>(whiteByte));
    case COMPRESSION_KTA:
        return Make<CKTACompressor>(
            PipelineSettings<CKTACompressor::_TKTACompressorData>(whiteByte, filterThreshold));
    case COMPRESSION_TAOS:
        return Make<CTaosCompressor>(
            SeedCoderSettings<CTaosCompressor::_TTaosCompressorData>(whiteByte));
    case COMPRESSION_KTA2:
        return Make<CKTA2Compressor>(
            PipelineSettings<CKTA2Compressor::_TKTA2CompressorData>(whiteByte, filterThreshold));
    default:
        return TCompressorAndSettings();
    }
}

} // namespace

bool HasRowCompressor(TCompressionMethod method)
{
    return FindCompressorMethod(method) != nullptr;
}

ICompressor* CreateRowCompressor(TCompressionMethod method, const TRasterFormat& format,
                                 uint32_t rowUnits, uint8_t whiteByte, uint32_t filterThreshold)
{
    try {
        TCompressorAndSettings made = MakeFor(method, whiteByte, filterThreshold);
        if (made.compressor == nullptr) {
            return nullptr;
        }
        if (!made.compressor->Initialize(true, &format, rowUnits, made.settings.get())) {
            return nullptr;
        }
        return made.compressor.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

uint32_t ComputeFilterThreshold(const TRasterInfo& info)
{
    uint32_t k = 1;
    if (info.srcY != 0 && info.srcX != 0) {
        const uint32_t kx = info.dstX / info.srcX;
        const uint32_t ky = info.dstY / info.srcY;
        const uint32_t m = kx > ky ? kx : ky;
        k = m > 1 ? m : 1;
    }
    if (k >= 8) {
        return 0;
    }
    // Unsigned 32-bit arithmetic with truncating division.
    const TCompression& compression = info.format.compression;
    const uint32_t base = compression.filterThresholdMin +
                          info.compressionLevel *
                              (compression.filterThresholdMax - compression.filterThresholdMin) /
                              100;
    return base * (8 - k) / 7;
}
