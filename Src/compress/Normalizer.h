// Pixel normalizers: convert a row of one of the six built-in pixel formats into
// one of the four 32-bit working formats (BGRX, XRGB, CMYK, KCMY) of the
// filtered pipelines.
#pragma once

#include <cstdint>

#include "model/RasterFormat.h"

class INormalizer
{
public:
    // Polymorphic base of the settings records; the normalizers read nothing from it.
    struct _INormalizerData
    {
        virtual ~_INormalizerData() = default;
    };

    // Converts width pixels from src (input format) into dst (working format).
    using TConverter = void (*)(const uint8_t* src, uint8_t* dst, uint32_t width);

    // One row of a conversion table: input format, working format, converter.
    struct TConversion
    {
        const TRasterFormat* input;
        const TRasterFormat* working;
        TConverter convert;
    };

    virtual ~INormalizer() = default;

    // Selects the first table row whose input format has the planes of format.
    // False, with nothing stored, when no row matches or a row of width pixels
    // in the working format cannot be counted in 32 bits.
    virtual bool Initialize(const TRasterFormat* format, uint32_t width,
                            const _INormalizerData* settings) = 0;

    // Converts one row: src holds width pixels of the input format, dst receives
    // width × 4 bytes. The buffers are distinct.
    virtual void NormalizeRow(const uint8_t* src, uint8_t* dst);

    // Bytes of one converted row (width × 4).
    virtual uint32_t GetOutputRowBytes();

    // Assigns the working format of the selected row to *format.
    virtual void GetOutputFormat(TRasterFormat* format);

    // Holds nothing to free; true.
    virtual bool Release();

protected:
    bool SelectConversion(const TConversion* table, unsigned count, const TRasterFormat* format,
                          uint32_t width);

private:
    const TConversion* m_pConversion = nullptr;
    uint32_t m_width = 0;
};

// Clears the lowest bit of B (or Y), which the Bert coder's full colour form
// does not carry.
class CBertNormalizer : public INormalizer
{
public:
    struct _TBertNormalizerData : public INormalizer::_INormalizerData
    {};

    bool Initialize(const TRasterFormat* format, uint32_t width,
                    const _INormalizerData* settings) override;
};

// Keeps every colour bit.
class CTaosNormalizer : public INormalizer
{
public:
    struct _TTaosNormalizerData : public INormalizer::_INormalizerData
    {};

    bool Initialize(const TRasterFormat* format, uint32_t width,
                    const _INormalizerData* settings) override;
};
