// Drives a seed-row coder (CBertCompressor, CTaosCompressor) in decoding mode
// from raw bytes, for the fuzz targets of both coders.
//
// Input: byte 0 holds options: bits 0-1 the working format (BGRX, XRGB, CMYK,
// KCMY), bit 2 the caller gives the seed row, bit 3 with it the coder keeps that
// seed row (keepSeed), bit 4 the caller gives the output buffer. Bytes 1 and 2
// hold the width less one (little-endian, modulo kMaxWidth), byte 3 the white
// byte. Then come encoded rows, each a 16-bit little-endian length and that many
// bytes, the last one cut at the end of the input. Each row is handed to the
// decoder in a buffer of exactly its length, so that a read past it is caught.
//
// Every decoded row must be handed out whole. The decoded rows, which are
// pixels of the format, are then encoded by a fresh coder of the same kind and
// decoded again: this runs the encoder on pixels it did not choose and checks its
// output against the size bound it gives. A lossless coder must give the rows
// back unchanged.
#pragma once

#include "FuzzTarget.h"

#include "model/RasterFormat.h"

#include <cstring>
#include <memory>
#include <vector>

namespace fuzzsupport {

constexpr uint32_t kMaxWidth = 1024;
constexpr uint32_t kMethodSentinel = 0xC0FFEEu;

inline const TRasterFormat& WorkingFormat(unsigned index)
{
    const TRasterFormat* formats[] = {&rasterFormatBGRX, &rasterFormatXRGB, &rasterFormatCMYK,
                                      &rasterFormatKCMY};
    return *formats[index & 3u];
}

// The rows of a block, each of width pixels.
using TPixelRows = std::vector<std::vector<uint8_t>>;

template <class TCoder, class TSettings>
std::unique_ptr<TCoder> MakeCoder(bool enable, const TRasterFormat& format, uint32_t width,
                                  uint8_t whiteByte)
{
    std::unique_ptr<TCoder> coder(new TCoder);
    std::unique_ptr<TSettings> settings(new TSettings);
    settings->whiteByte = whiteByte;
    FUZZ_CHECK(coder->Initialize(enable, &format, width, settings.get()));
    return coder;
}

// Decodes encoded rows with a decoder of the coder's own buffers.
template <class TCoder, class TSettings>
TPixelRows DecodeAll(const TRasterFormat& format, uint32_t width, uint8_t whiteByte,
                     const std::vector<std::vector<uint8_t>>& encoded)
{
    std::unique_ptr<TCoder> decoder = MakeCoder<TCoder, TSettings>(false, format, width, whiteByte);
    TPixelRows rows;
    for (const std::vector<uint8_t>& row : encoded) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[row.size()]);
        std::copy(row.begin(), row.end(), exact.get());
        uint32_t ready = 0;
        uint32_t method = kMethodSentinel;
        FUZZ_CHECK(decoder->CompressRow(exact.get(), 0, static_cast<uint32_t>(row.size()), &ready,
                                        &method) == 0);
        uint32_t length = 0;
        const uint8_t* pixels = decoder->GetCompressedRow(&length);
        FUZZ_CHECK(pixels != nullptr && length == width * 4u);
        rows.emplace_back(pixels, pixels + length);
    }
    FUZZ_CHECK(decoder->Release());
    return rows;
}

template <class TCoder, class TSettings>
void FuzzSeedRowDecoder(const uint8_t* data, size_t size, bool lossless)
{
    if (size < 4) {
        return;
    }
    const unsigned options = data[0];
    const TRasterFormat& format = WorkingFormat(options);
    const bool callerSeed = (options & 4u) != 0;
    const bool keepSeed = (options & 8u) != 0;
    // A caller's seed row that the coder does not keep needs the caller's output
    // buffer too: without one the decoder has nowhere to hand the row out.
    const bool callerOutput = (options & 16u) != 0 || (callerSeed && !keepSeed);
    const uint32_t width = (uint32_t(data[1]) | uint32_t(data[2]) << 8) % kMaxWidth + 1;
    const uint8_t whiteByte = data[3];
    const uint32_t rowBytes = width * 4u;

    // Buffers of exactly the sizes the coder is told about.
    std::unique_ptr<uint32_t[]> seed(callerSeed ? new uint32_t[width] : nullptr);
    std::unique_ptr<uint8_t[]> output(callerOutput ? new uint8_t[rowBytes] : nullptr);
    if (seed) {
        // Start from a seed row that differs from the white row.
        for (uint32_t i = 0; i < width; ++i) {
            seed[i] = 0x01020304u * (i + 1);
        }
    }

    TCoder decoder;
    {
        std::unique_ptr<TSettings> settings(new TSettings);
        settings->whiteByte = whiteByte;
        settings->seedRow = seed.get();
        settings->keepSeed = keepSeed;
        settings->outputBuffer = output.get();
        FUZZ_CHECK(decoder.Initialize(false, &format, width, settings.get()));
    }
    FUZZ_CHECK(decoder.GetPendingRowCount() == 0);

    std::vector<std::vector<uint8_t>> encoded;
    TPixelRows decoded;
    size_t at = 4;
    while (at < size) {
        size_t length = data[at];
        if (at + 1 < size) {
            length |= size_t(data[at + 1]) << 8;
        }
        at += 2;
        length = at < size ? std::min(length, size - at) : 0;
        encoded.emplace_back(data + std::min(at, size), data + std::min(at, size) + length);
        at += length;

        const std::vector<uint8_t>& row = encoded.back();
        std::unique_ptr<uint8_t[]> exact(new uint8_t[row.size()]);
        std::copy(row.begin(), row.end(), exact.get());
        uint32_t ready = 0;
        uint32_t method = kMethodSentinel;
        FUZZ_CHECK(decoder.CompressRow(exact.get(), 0, static_cast<uint32_t>(row.size()), &ready,
                                       &method) == 0);
        FUZZ_CHECK(ready == 1 && method == kMethodSentinel);
        FUZZ_CHECK(decoder.GetPendingRowCount() == 1);
        uint32_t rowLength = 0;
        const uint8_t* pixels = decoder.GetCompressedRow(&rowLength);
        FUZZ_CHECK(pixels != nullptr && rowLength == rowBytes);
        decoded.emplace_back(pixels, pixels + rowLength);
        FUZZ_CHECK(decoder.GetPendingRowCount() == 0);
    }
    FUZZ_CHECK(decoder.Release());

    // The decoded rows through a fresh encoder and decoder. A caller's seed row
    // starts elsewhere than the white row, so only the coder's own seed row gives
    // rows that a fresh encoder can reproduce.
    if (callerSeed || decoded.empty()) {
        return;
    }
    std::unique_ptr<TCoder> encoder = MakeCoder<TCoder, TSettings>(true, format, width, whiteByte);
    const uint32_t bound = encoder->GetMaxCompressedSize(rowBytes);
    std::vector<std::vector<uint8_t>> reencoded;
    for (const std::vector<uint8_t>& row : decoded) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[row.size()]);
        std::copy(row.begin(), row.end(), exact.get());
        uint32_t ready = 0;
        uint32_t method = 0;
        FUZZ_CHECK(encoder->CompressRow(exact.get(), 0, rowBytes, &ready, &method) == 0);
        FUZZ_CHECK(ready == 1);
        uint32_t length = 0;
        const uint8_t* bytes = encoder->GetCompressedRow(&length);
        FUZZ_CHECK(length <= bound && (length == 0 || bytes != nullptr));
        reencoded.emplace_back(bytes, bytes + length);
    }
    FUZZ_CHECK(encoder->Release());
    const TPixelRows again = DecodeAll<TCoder, TSettings>(format, width, whiteByte, reencoded);
    if (lossless) {
        FUZZ_CHECK(again == decoded);
    }
}

} // namespace fuzzsupport
