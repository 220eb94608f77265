/*
 * Builds a ready row compressor from a compression method and the block's raster format.
 * CreateRowCompressor gets a compressor and its matching settings record from MakeFor, lends the
 * record to Initialize, and hands the compressor over only when that succeeds. Three templates
 * fill the fields that several records share, and the switch adds what is particular to one
 * method. Smart pointers hold both objects until the end, so an early return or a failed
 * allocation releases them.
 */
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

// The record ends up behind a base-class pointer, so nothing later checks that it belongs to the
// compressor; each case has to name both from the same class.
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
        // Delta has the byte coders' fields plus seed fields, and its pointer is called seedRows
        // rather than seedRow, so SeedCoderSettings does not fit it.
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
        // Both pointers stay null, which CreateRowCompressor tests before it touches the settings.
        return TCompressorAndSettings();
    }
}

} // namespace

bool HasRowCompressor(TCompressionMethod method)
{
    // Asks the method table, not the switch in MakeFor. The two have to cover the same methods, or
    // a caller told true here would still get null from CreateRowCompressor.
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
        // The record is only lent: it is destroyed when this function returns, so Initialize has
        // to take what it needs during the call.
        if (!made.compressor->Initialize(true, &format, rowUnits, made.settings.get())) {
            return nullptr;
        }
        // Ownership leaves the smart pointer only after Initialize has succeeded.
        return made.compressor.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
