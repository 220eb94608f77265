// Codec of the encoded configuration file: layout, checksum, refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/ChecksumPosix.h"
#include "config/CompressorZLib.h"
#include "config/Crypto.h"

namespace {

// A context with compressor, checksum and the configuration tag, released at the
// end of the scope.
struct ConfigContext
{
    // The test owns this context by value, and the tests hand its address to the codec, so it must
    // outlive each CryptoEncode and CryptoDecode call made with it.
    TCryptoContext ctx;
    // Passing nullptr as the tag is a case of its own: CryptoInit then takes kDefaultVersionTag,
    // which the last test of this file needs for its writer.
    ConfigContext(bool compressor = true, bool checksum = true,
                  const TVersionTag* tag = &kConfigVersionTag)
    {
        CryptoInit(&ctx, compressor, checksum, tag);
    }
    ~ConfigContext() { CryptoRelease(&ctx); }
};

// Copies the characters without a terminating zero, so the vector's size is the exact payload
// length that the layout checks count with.
std::vector<unsigned char> Bytes(const std::string& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

// Builds 1165 bytes: 38 for the two opening lines, 1110 for the forty comment lines and 17 for the
// closing tag. The lines repeat, so the text packs well, and the length needs two bytes (0x048D),
// which lets the tests see the byte order of the stored length.
std::string SampleText()
{
    std::string text = "<?xml version=\"1.0\"?>\n<Configuration>\n";
    for (int i = 0; i < 40; ++i) {
        text += "\t<Comment>line " + std::to_string(i) + "</Comment>\n";
    }
    text += "</Configuration>\n";
    return text;
}

// Uses the codec's two-call protocol: a null output asks for an upper bound, then a second call
// with that much room writes the image and lowers len to the bytes used. The checks are EXPECT
// because the fatal ASSERT macros of GoogleTest cannot be used in a function that returns a value.
std::vector<unsigned char> Encode(TCryptoContext* ctx, const std::vector<unsigned char>& plain)
{
    unsigned len = 0;
    EXPECT_EQ(CryptoEncode(ctx, plain.data(), static_cast<unsigned>(plain.size()), nullptr, &len),
              CRYPTO_OK);
    std::vector<unsigned char> out(len);
    EXPECT_EQ(
        CryptoEncode(ctx, plain.data(), static_cast<unsigned>(plain.size()), out.data(), &len),
        CRYPTO_OK);
    // The bound is larger than a packed image, and the decoder takes the image's size as input, so
    // the unused tail has to go.
    out.resize(len);
    return out;
}

// Asks for the size first, then decodes into a buffer of that size. It hands the codec's code back
// instead of checking it, so that tests can expect refusals. If the size query is refused, plain
// is left as it was.
int Decode(TCryptoContext* ctx, const std::vector<unsigned char>& image,
           std::vector<unsigned char>* plain)
{
    unsigned len = 0;
    int rc = CryptoDecode(ctx, image.data(), static_cast<unsigned>(image.size()), nullptr, &len);
    if (rc != CRYPTO_OK) {
        return rc;
    }
    // A null output pointer means a size query, and data() of an empty vector may be null. One
    // byte at least keeps the second call a real decode.
    plain->assign(len ? len : 1, 0);
    len = static_cast<unsigned>(plain->size());
    rc = CryptoDecode(ctx, image.data(), static_cast<unsigned>(image.size()), plain->data(), &len);
    if (rc == CRYPTO_OK) {
        // The size query gives the room to provide; the decode call reports the true length, so
        // the vector is cut to it, and only when the call succeeded.
        plain->resize(len);
    }
    return rc;
}

} // namespace

// Each case starts from a fresh copy of a and changes one field, so a comparison that skipped that
// field would fail here.
TEST(VersionTag, EqualityComparesAllThreeFields)
{
    const TVersionTag a = {3, 13, 2};
    TVersionTag b = a;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b.build = 3;
    EXPECT_TRUE(a != b);
    b = a;
    b.minorVersion = 12;
    EXPECT_FALSE(a == b);
    b = a;
    b.majorVersion = 4;
    EXPECT_FALSE(a == b);
}

TEST(CryptoInit, CreatesWhatIsAskedAndDefaultsTheTag)
{
    TCryptoContext ctx;
    // With both parts switched off the pointers are null, and the codec has to work without them.
    // The return value is the address passed in.
    EXPECT_EQ(CryptoInit(&ctx, false, false, nullptr), &ctx);
    EXPECT_EQ(ctx.compressor, nullptr);
    EXPECT_EQ(ctx.checksum, nullptr);
    EXPECT_TRUE(ctx.tag == kDefaultVersionTag);
    CryptoRelease(&ctx);

    CryptoInit(&ctx, true, true, &kConfigVersionTag);
    // The context holds its parts through base pointers; the casts check which concrete class was
    // created.
    EXPECT_NE(dynamic_cast<CCompressorZLib*>(ctx.compressor), nullptr);
    EXPECT_NE(dynamic_cast<CChecksumPosix*>(ctx.checksum), nullptr);
    EXPECT_TRUE(ctx.tag == kConfigVersionTag);
    CryptoRelease(&ctx);
    // Release clears the pointers as well as giving up the objects, so the context can be examined
    // here after the call.
    EXPECT_EQ(ctx.compressor, nullptr);
    EXPECT_EQ(ctx.checksum, nullptr);
}

// Three texts with the same first byte and length share one value, a shorter length changes it,
// and length zero gives 0. The damage test further down is built on this: it changes byte 8, where
// the summed range starts, to get a checksum refusal, and later bytes to get past the checksum.
TEST(ChecksumPosix, DependsOnlyOnTheFirstByteAndTheLength)
{
    CChecksumPosix checksum;
    const unsigned char abc[] = {'a', 'b', 'c'};
    const unsigned char aaa[] = {'a', 'a', 'a'};
    const unsigned char axy[] = {'a', 'x', 'y'};
    EXPECT_EQ(checksum.Compute(abc, 3), 0x577E5D31u);
    EXPECT_EQ(checksum.Compute(aaa, 3), 0x577E5D31u);
    EXPECT_EQ(checksum.Compute(axy, 3), 0x577E5D31u);
    EXPECT_NE(checksum.Compute(abc, 2), 0x577E5D31u);
    EXPECT_EQ(checksum.Compute(abc, 0), 0u);
    // One byte: the table entry of that byte.
    const unsigned char one[] = {1};
    EXPECT_EQ(checksum.Compute(one, 1), 0x04C11DB7u);
}

TEST(CompressorZLib, SizeQueryAndRoundTrip)
{
    CCompressorZLib zlib;
    const std::vector<unsigned char> plain = Bytes(SampleText());
    const unsigned n = static_cast<unsigned>(plain.size());
    unsigned bound = 0;
    // A null output turns the call into a size query, which stores an upper bound and compresses
    // nothing into a buffer.
    ASSERT_TRUE(zlib.Compress(plain.data(), n, nullptr, &bound));
    // The input length, half of it rounded up, and four bytes for the stored length. For the 1165
    // bytes of the sample this is 1165 + 583 + 4 = 1752.
    EXPECT_EQ(bound, n + (n + 1) / 2 + 4);

    std::vector<unsigned char> packed(bound);
    // The length argument works both ways: it holds the room on entry and the bytes written on
    // return.
    unsigned packedLen = bound;
    ASSERT_TRUE(zlib.Compress(plain.data(), n, packed.data(), &packedLen));
    ASSERT_GT(packedLen, 4u);
    // The stored plain length is little-endian. For 1165, which is 0x048D, the first byte is 0x8D
    // and the second 0x04.
    EXPECT_EQ(packed[0], n & 0xFF);
    EXPECT_EQ(packed[1], (n >> 8) & 0xFF);

    unsigned plainLen = 0;
    // Here the size query answers with the stored length, so the exact plain size is known before
    // anything is unpacked.
    ASSERT_TRUE(zlib.Decompress(packed.data(), packedLen, nullptr, &plainLen));
    EXPECT_EQ(plainLen, n);
    std::vector<unsigned char> back(plainLen);
    ASSERT_TRUE(zlib.Decompress(packed.data(), packedLen, back.data(), &plainLen));
    EXPECT_EQ(back, plain);
}

TEST(CompressorZLib, Refusals)
{
    CCompressorZLib zlib;
    const unsigned char one[] = {'x'};
    unsigned len = 0;
    // Empty input is refused even when only the size is asked for.
    EXPECT_FALSE(zlib.Compress(one, 0, nullptr, &len));
    unsigned char room[16];
    // Four bytes hold the length field and leave nothing for the stream.
    len = 4;
    EXPECT_FALSE(zlib.Compress(one, 1, room, &len));
    len = sizeof(room);
    EXPECT_FALSE(zlib.Compress(nullptr, 1, room, &len));
    // The stream must fit into the room given.
    len = 6;
    // Six bytes less the four of the length leave two, while a zlib stream needs two for its
    // header and four for its Adler-32 trailer alone.
    EXPECT_FALSE(zlib.Compress(one, 1, room, &len));

    // A length field with no stream behind it is refused already by the size query.
    const unsigned char shortInput[] = {1, 0, 0, 0};
    EXPECT_FALSE(zlib.Decompress(shortInput, 4, nullptr, &len));
    EXPECT_FALSE(zlib.Decompress(nullptr, 10, nullptr, &len));
    // The stored length of 5 fits the sixteen bytes of room, so the refusal comes from the stream:
    // its first byte, 1, does not name the deflate method that zlib requires.
    const unsigned char garbage[] = {5, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    len = sizeof(room);
    EXPECT_FALSE(zlib.Decompress(garbage, sizeof(garbage), room, &len));
}

TEST(CompressorZLib, StoredLengthOnlySizesTheBuffer)
{
    CCompressorZLib zlib;
    const std::vector<unsigned char> plain = Bytes(SampleText());
    const unsigned n = static_cast<unsigned>(plain.size());
    std::vector<unsigned char> packed(n * 2 + 16);
    unsigned packedLen = static_cast<unsigned>(packed.size());
    ASSERT_TRUE(zlib.Compress(plain.data(), n, packed.data(), &packedLen));
    // A room larger than the stored length still yields the real plain length.
    std::vector<unsigned char> back(n + 100);
    unsigned backLen = static_cast<unsigned>(back.size());
    ASSERT_TRUE(zlib.Decompress(packed.data(), packedLen, back.data(), &backLen));
    EXPECT_EQ(backLen, n);
    // A room smaller than the stream's output fails.
    backLen = n - 1;
    // The packed bytes are the ones that were just unpacked; only the room differs, 1164 bytes for
    // a text of 1165.
    EXPECT_FALSE(zlib.Decompress(packed.data(), packedLen, back.data(), &backLen));
}

TEST(CryptoCodec, ConfigurationLayoutAndRoundTrip)
{
    ConfigContext c;
    const std::vector<unsigned char> plain = Bytes(SampleText());
    const unsigned n = static_cast<unsigned>(plain.size());
    unsigned bound = 0;
    ASSERT_EQ(CryptoEncode(&c.ctx, plain.data(), n, nullptr, &bound), CRYPTO_OK);
    // The twelve fixed bytes are four of tag, four of checksum and four of plain length, so the
    // sample's bound is 1165 + 583 + 12 = 1760.
    EXPECT_EQ(bound, n + (n + 1) / 2 + 12);

    const std::vector<unsigned char> image = Encode(&c.ctx, plain);
    ASSERT_GT(image.size(), 12u);
    EXPECT_EQ(image[0], 3);
    EXPECT_EQ(image[1], 13);
    // The build number 2 is stored high byte first, as 0 and then 2, unlike the checksum and the
    // length, which are little-endian. Other tests that write a tag by hand keep this order.
    EXPECT_EQ(image[2], 0);
    EXPECT_EQ(image[3], 2);
    // Plain length, little-endian, at offset 8.
    EXPECT_EQ(image[8] | (image[9] << 8) | (image[10] << 16) | (image[11] << 24),
              static_cast<int>(n));
    // The checksum covers bytes 8 to the end.
    CChecksumPosix checksum;
    const uint32_t sum =
        checksum.Compute(image.data() + 8, static_cast<unsigned>(image.size() - 8));
    // The top byte is cast to an unsigned type before the shift, so that a value of 0x80 or more
    // does not run into the sign bit of int.
    EXPECT_EQ(image[4] | (image[5] << 8) | (image[6] << 16) |
                  (static_cast<uint32_t>(image[7]) << 24),
              sum);
    // A zlib stream (RFC 1950 header) follows.
    EXPECT_EQ(image[12], 0x78);

    std::vector<unsigned char> back;
    ASSERT_EQ(Decode(&c.ctx, image, &back), CRYPTO_OK);
    EXPECT_EQ(back, plain);
}

TEST(CryptoCodec, LayoutsWithoutCompressorOrChecksum)
{
    const std::vector<unsigned char> plain = Bytes("plain payload");
    {
        // With neither part the image is the four tag bytes and the payload as it is: 13 bytes
        // become 17.
        ConfigContext c(false, false);
        const std::vector<unsigned char> image = Encode(&c.ctx, plain);
        // This must be fatal, because the comparison after it reads the whole payload from offset
        // 4.
        ASSERT_EQ(image.size(), plain.size() + 4);
        EXPECT_EQ(0, std::memcmp(image.data() + 4, plain.data(), plain.size()));
        std::vector<unsigned char> back;
        ASSERT_EQ(Decode(&c.ctx, image, &back), CRYPTO_OK);
        EXPECT_EQ(back, plain);
    }
    {
        // The checksum adds four bytes between tag and payload. There is no length field, since
        // only the compressor writes one.
        ConfigContext c(false, true);
        const std::vector<unsigned char> image = Encode(&c.ctx, plain);
        ASSERT_EQ(image.size(), plain.size() + 8);
        EXPECT_EQ(0, std::memcmp(image.data() + 8, plain.data(), plain.size()));
        std::vector<unsigned char> back;
        ASSERT_EQ(Decode(&c.ctx, image, &back), CRYPTO_OK);
        EXPECT_EQ(back, plain);
        // Room smaller than the payload.
        unsigned len = static_cast<unsigned>(plain.size() - 1);
        // An uncompressed payload has to fit whole: 12 bytes of room for 13 are refused, not
        // filled with a part of the text.
        EXPECT_EQ(CryptoDecode(&c.ctx, image.data(), static_cast<unsigned>(image.size()),
                               back.data(), &len),
                  CRYPTO_FAILED);
    }
    {
        // Uses the long sample, whose stream fits easily into the bound; a very short text may
        // not, as the next test shows for one byte.
        ConfigContext c(true, false);
        const std::vector<unsigned char> big = Bytes(SampleText());
        const std::vector<unsigned char> image = Encode(&c.ctx, big);
        std::vector<unsigned char> back;
        ASSERT_EQ(Decode(&c.ctx, image, &back), CRYPTO_OK);
        EXPECT_EQ(back, big);
    }
}

TEST(CryptoCodec, EncodeRefusals)
{
    ConfigContext c;
    const unsigned char one[] = {'x'};
    unsigned len = 0;
    EXPECT_EQ(CryptoEncode(&c.ctx, one, 0, nullptr, &len), CRYPTO_BAD_ARGUMENTS);
    unsigned char room[64];
    len = 0;
    // A real output buffer with no room is a wrong argument. It is not taken for a size query,
    // which needs a null output.
    EXPECT_EQ(CryptoEncode(&c.ctx, one, 1, room, &len), CRYPTO_BAD_ARGUMENTS);
    len = sizeof(room);
    EXPECT_EQ(CryptoEncode(&c.ctx, nullptr, 1, room, &len), CRYPTO_BAD_ARGUMENTS);
    len = 8;
    // Eight bytes of room pass the argument check but cannot hold the twelve fixed bytes, so the
    // code is CRYPTO_FAILED and not CRYPTO_BAD_ARGUMENTS.
    EXPECT_EQ(CryptoEncode(&c.ctx, one, 1, room, &len), CRYPTO_FAILED);
    // A one-byte text: its bound leaves two bytes for the zlib stream.
    ASSERT_EQ(CryptoEncode(&c.ctx, one, 1, nullptr, &len), CRYPTO_OK);
    // The formula gives 1 + 1 + 12 = 14.
    EXPECT_EQ(len, 14u);
    // Encoding fails although the room is what the query asked for: two bytes cannot hold a zlib
    // stream. Callers must therefore check the second call too, even after a good size query.
    EXPECT_EQ(CryptoEncode(&c.ctx, one, 1, room, &len), CRYPTO_FAILED);
}

TEST(CryptoCodec, DamageIsRefusedInTagChecksumStreamOrder)
{
    ConfigContext c;
    const std::vector<unsigned char> image = Encode(&c.ctx, Bytes(SampleText()));
    std::vector<unsigned char> back;

    // Bad tag, even with a broken checksum behind it.
    std::vector<unsigned char> bad = image;
    bad[1] = 12;
    // Changing the first byte under the checksum makes that check fail as well, so the returned
    // code tells which check runs first.
    bad[8] ^= 0xFF;
    // With 4096 bytes for a text of 1165, lack of room cannot be the cause of a refusal below.
    back.assign(4096, 0);
    unsigned len = static_cast<unsigned>(back.size());
    EXPECT_EQ(
        CryptoDecode(&c.ctx, bad.data(), static_cast<unsigned>(bad.size()), back.data(), &len),
        CRYPTO_TAG_MISMATCH);
    bad = image;
    // Byte 3 is the low byte of the build number, so a difference in the last tag field alone is
    // enough.
    bad[3] = 3;
    len = static_cast<unsigned>(back.size());
    EXPECT_EQ(
        CryptoDecode(&c.ctx, bad.data(), static_cast<unsigned>(bad.size()), back.data(), &len),
        CRYPTO_TAG_MISMATCH);

    // The first byte of the length field is what the checksum sees.
    bad = image;
    // This lowers the stored length from 1165 to 1164. Unpacking would not notice, because that
    // length only sizes buffers, so the refusal has to come from the checksum.
    bad[8] ^= 0x01;
    len = static_cast<unsigned>(back.size());
    EXPECT_EQ(
        CryptoDecode(&c.ctx, bad.data(), static_cast<unsigned>(bad.size()), back.data(), &len),
        CRYPTO_CHECKSUM_MISMATCH);
    // A changed stored checksum.
    bad = image;
    // Bytes 4 to 7 hold the checksum. Here the data is good and the stored value is wrong.
    bad[5] ^= 0x40;
    len = static_cast<unsigned>(back.size());
    EXPECT_EQ(
        CryptoDecode(&c.ctx, bad.data(), static_cast<unsigned>(bad.size()), back.data(), &len),
        CRYPTO_CHECKSUM_MISMATCH);

    // A damaged zlib stream passes the checksum and fails in zlib.
    bad = image;
    // Neither change touches byte 8 or the image length, so the checksum still matches. The second
    // one hits the last four bytes, the Adler-32 of the zlib stream, so zlib would object even if
    // the first change still unpacked.
    bad[bad.size() / 2] ^= 0x5A;
    bad[bad.size() - 2] ^= 0x33;
    len = static_cast<unsigned>(back.size());
    EXPECT_EQ(
        CryptoDecode(&c.ctx, bad.data(), static_cast<unsigned>(bad.size()), back.data(), &len),
        CRYPTO_FAILED);
    // A cut image passes the checksum only when its length still matches: it does not.
    bad.assign(image.begin(), image.end() - 1);
    len = static_cast<unsigned>(back.size());
    EXPECT_EQ(
        CryptoDecode(&c.ctx, bad.data(), static_cast<unsigned>(bad.size()), back.data(), &len),
        CRYPTO_CHECKSUM_MISMATCH);
}

TEST(CryptoCodec, DecodeArgumentAndLengthRules)
{
    ConfigContext c;
    unsigned char room[32];
    unsigned len = 0;
    const unsigned char tagOnly[] = {3, 13, 0, 2};
    EXPECT_EQ(CryptoDecode(&c.ctx, nullptr, 10, nullptr, &len), CRYPTO_BAD_ARGUMENTS);
    EXPECT_EQ(CryptoDecode(&c.ctx, tagOnly, 0, nullptr, &len), CRYPTO_BAD_ARGUMENTS);
    len = 0;
    EXPECT_EQ(CryptoDecode(&c.ctx, tagOnly, 4, room, &len), CRYPTO_BAD_ARGUMENTS);
    len = sizeof(room);
    // The tag is right but nothing follows it, so the code is CRYPTO_FAILED and not a tag
    // mismatch.
    EXPECT_EQ(CryptoDecode(&c.ctx, tagOnly, 4, room, &len), CRYPTO_FAILED);

    // Twelve bytes or fewer never decode; their size query fails and leaves the size.
    const unsigned char twelve[12] = {3, 13, 0, 2, 0, 0, 0, 0, 5, 0, 0, 0};
    len = 77;
    EXPECT_EQ(CryptoDecode(&c.ctx, twelve, 12, nullptr, &len), CRYPTO_FAILED);
    // The 77 is a marker: a refused query must not store a size that a caller could go on to
    // allocate.
    EXPECT_EQ(len, 77u);
    len = sizeof(room);
    // Only the refusal is fixed here; which of the codes is returned is left open.
    EXPECT_NE(CryptoDecode(&c.ctx, twelve, 12, room, &len), CRYPTO_OK);
    const unsigned char wrongTag[12] = {1, 2, 3, 4};
    len = sizeof(room);
    // With the same length of 12 as above, a foreign tag is still reported as such.
    EXPECT_EQ(CryptoDecode(&c.ctx, wrongTag, 12, room, &len), CRYPTO_TAG_MISMATCH);

    // Size query of a longer image reads the stored length.
    const unsigned char thirteen[13] = {3, 13, 0, 2, 0, 0, 0, 0, 0x10, 0x27, 0, 0, 0};
    EXPECT_EQ(CryptoDecode(&c.ctx, thirteen, 13, nullptr, &len), CRYPTO_OK);
    // 0x10 and 0x27 read little-endian are 0x2710, or 10000. The single byte behind the field is
    // no complete stream, so the query has not unpacked anything: its answer is what the image
    // states, and only a real decode tests it.
    EXPECT_EQ(len, 10000u);

    ConfigContext plain(false, true);
    // Without a compressor the fixed part is eight bytes, and an image that ends there has no
    // payload.
    EXPECT_EQ(CryptoDecode(&plain.ctx, twelve, 8, nullptr, &len), CRYPTO_FAILED);
    EXPECT_EQ(CryptoDecode(&plain.ctx, twelve, 12, nullptr, &len), CRYPTO_OK);
    // The size is now the image length less the eight fixed bytes, 12 - 8 = 4. The 5 at offset 8
    // belongs to the payload here and is not read as a length.
    EXPECT_EQ(len, 4u);
}

TEST(CryptoCodec, DefaultTagAcceptsAnyTag)
{
    ConfigContext writer(true, true, nullptr);
    const std::vector<unsigned char> plain = Bytes(SampleText());
    std::vector<unsigned char> image = Encode(&writer.ctx, plain);
    EXPECT_EQ(image[0], 0xFF);
    EXPECT_EQ(image[2], 0xFF);
    // The tag can be changed after encoding without spoiling the image, because the checksum
    // starts at byte 8. Acceptance thus depends on the tag of the decoding context.
    image[0] = 9;
    image[1] = 9;
    std::vector<unsigned char> back;
    EXPECT_EQ(Decode(&writer.ctx, image, &back), CRYPTO_OK);
    EXPECT_EQ(back, plain);

    // The configuration context refuses the same image.
    ConfigContext reader;
    EXPECT_EQ(Decode(&reader.ctx, image, &back), CRYPTO_TAG_MISMATCH);
}
