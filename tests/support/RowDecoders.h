// Small decoders of the printer compression methods 0 (unencoded), 1 (RLE
// pairs), 2 (PackBits) and 3 (delta row), written the way a printer reads the
// streams, so that the coders can be checked by round trips. Each returns false
// on a malformed row or one that does not fit the plane's row length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testdecode {

// Method 1: pairs of count c and value v, c + 1 copies each; exactly rowLength bytes.
inline bool DecodeRLE(const uint8_t* data, uint32_t length, uint32_t rowLength,
                      std::vector<uint8_t>* row)
{
    row->clear();
    if (length % 2 != 0)
        return false;
    for (uint32_t i = 0; i < length; i += 2) {
        const uint32_t copies = uint32_t(data[i]) + 1;
        if (row->size() + copies > rowLength)
            return false;
        row->insert(row->end(), copies, data[i + 1]);
    }
    return row->size() == rowLength;
}

// Method 2: PackBits tokens; the row is padded with zeros to rowLength.
inline bool DecodePackBits(const uint8_t* data, uint32_t length, uint32_t rowLength,
                           std::vector<uint8_t>* row)
{
    row->clear();
    uint32_t i = 0;
    while (i < length) {
        const uint8_t h = data[i++];
        if (h == 128)
            return false;
        if (h < 128) {
            const uint32_t count = uint32_t(h) + 1;
            if (length - i < count || row->size() + count > rowLength)
                return false;
            row->insert(row->end(), data + i, data + i + count);
            i += count;
        } else {
            const uint32_t copies = 257 - uint32_t(h);
            if (i >= length || row->size() + copies > rowLength)
                return false;
            row->insert(row->end(), copies, data[i++]);
        }
    }
    row->resize(rowLength, 0);
    return true;
}

// Method 3: delta commands applied to a copy of the seed (rowLength bytes).
inline bool DecodeDelta(const uint8_t* data, uint32_t length, const std::vector<uint8_t>& seed,
                        std::vector<uint8_t>* row)
{
    *row = seed;
    size_t pos = 0;
    uint32_t i = 0;
    while (i < length) {
        const uint8_t command = data[i++];
        const uint32_t count = uint32_t(command >> 5) + 1;
        size_t offset = command & 31u;
        if (offset == 31) {
            uint8_t e;
            do {
                if (i >= length)
                    return false;
                e = data[i++];
                offset += e;
            } while (e == 255);
        }
        pos += offset;
        if (length - i < count || pos + count > row->size())
            return false;
        for (uint32_t k = 0; k < count; ++k)
            (*row)[pos++] = data[i++];
    }
    return true;
}

// The printer's side of a stream of rows of one plane: decodes each row by the
// method the coder reported (0, 1, 2 or 4 in TCompressionMethod numbers) and
// keeps the seed row, which starts white and becomes every decoded row.
class CPlaneDecoder
{
public:
    CPlaneDecoder(uint32_t rowLength, uint8_t whiteByte) : m_seed(rowLength, whiteByte) {}

    bool Decode(uint32_t method, const uint8_t* data, uint32_t length, std::vector<uint8_t>* row)
    {
        const uint32_t rowLength = uint32_t(m_seed.size());
        bool ok = false;
        switch (method) {
        case 0:
            ok = length == rowLength;
            if (ok)
                row->assign(data, data + length);
            break;
        case 1:
            ok = DecodeRLE(data, length, rowLength, row);
            break;
        case 2:
            ok = DecodePackBits(data, length, rowLength, row);
            break;
        case 4:
            ok = DecodeDelta(data, length, m_seed, row);
            break;
        default:
            break;
        }
        if (ok)
            m_seed = *row;
        return ok;
    }

    const std::vector<uint8_t>& Seed() const { return m_seed; }

private:
    std::vector<uint8_t> m_seed;
};

} // namespace testdecode
