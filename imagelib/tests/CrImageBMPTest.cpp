// The BMP codec: bitmaps of every header kind, depth and compression built byte by byte, the
// header fields a file may lie about, and round trips of what the encoder writes.
#include "CodecTestSupport.h"
#include "CrImageBMP.h"

using namespace codectest;

namespace {

// Packs each colour as a 4-byte palette entry: blue, green, red, then a zero byte, as info-header
// palettes store them. The OS/2 case below writes its 3-byte entries by hand instead.
Bytes Quads(std::initializer_list<CrRgbQuad> colors)
{
    Bytes b;
    for (const CrRgbQuad& c : colors)
        b.insert(b.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, 0});
    return b;
}

// Decodes as BMP and reports a failure with the codec's last error. It still returns the image, so
// the caller goes on to report its own pixel checks.
CrImage Decoded(const Bytes& bytes)
{
    CrImage image;
    EXPECT_TRUE(DecodeBytes(image, bytes, CRIMAGE_FORMAT_BMP)) << image.GetLastError();
    return image;
}

const CrRgbQuad kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255), kWhite = Rgb(255, 255, 255);

} // namespace

TEST(BmpCodec, RoundTripsOfEveryDepth)
{
    // Widths 1, 7 and 33 give rows that need padding to 4 bytes at every depth. For example, 33
    // pixels at 24 bits take 99 bytes, stored as 100.
    for (uint32_t bpp : {1u, 4u, 8u, 24u})
        for (int32_t width : {1, 7, 33}) {
            CrImage image = bpp == 24 ? Rgb24(width, 5) : Indexed(width, 5, bpp);
            image.SetXDPI(300);
            CrImage back = Decoded(EncodeBytes(image, CRIMAGE_FORMAT_BMP));
            EXPECT_EQ(back.GetBpp(), bpp);
            // The resolution set before encoding must come back from the file's header.
            EXPECT_EQ(back.GetXDPI(), 300);
            EXPECT_FALSE(back.AlphaIsValid());
            ExpectSamePicture(image, back, false, std::to_string(bpp) + " bits, width " + std::to_string(width));
        }
    // True colour with alpha goes out as 32 bits and comes back with its alpha.
    CrImage image = Rgb24(9, 4);
    AddAlphaPattern(image);
    // Pixel (0, 0) gets alpha 0, so the decoder must keep a fully transparent pixel rather than
    // drop the alpha channel.
    image.AlphaSet(0, 0, 0);
    Bytes bytes = EncodeBytes(image, CRIMAGE_FORMAT_BMP);
    // Offset 28 is the bits-per-pixel field of the info header, which starts after the 14-byte
    // file header.
    EXPECT_EQ(bytes[28], 32);
    CrImage back = Decoded(bytes);
    ASSERT_TRUE(back.AlphaIsValid());
    ExpectSamePicture(image, back, true, "32 bits");
}

TEST(BmpCodec, HeaderKinds)
{
    // 2 × 2 pixels at 8 bits: rows bottom-up, padded to 4 bytes.
    const Bytes pixels = {0, 1, 0, 0, 2, 3, 0, 0};
    const Bytes palette = Quads({kRed, kGreen, kBlue, kWhite});
    // The first stored row is the bottom one, so indices 0 and 1 land at y = 0, and 2 and 3 at y =
    // 1.
    auto check = [](const CrImage& image, const char* what) {
        EXPECT_EQ(image.GetPixelColor(0, 0, false), kRed) << what;
        EXPECT_EQ(image.GetPixelColor(1, 0, false), kGreen) << what;
        EXPECT_EQ(image.GetPixelColor(0, 1, false), kBlue) << what;
        EXPECT_EQ(image.GetPixelColor(1, 1, false), kWhite) << what;
    };
    BmpSpec s;
    s.width = 2;
    s.bits = 8;
    s.colorsUsed = 4;
    s.palette = palette;
    s.pixels = pixels;
    check(Decoded(BuildBmp(s)), "info header");
    // Headers of 52 to 124 bytes carry fields past the first 40. The decoder must step over them
    // and still find the palette and pixels.
    for (uint32_t size : {52u, 56u, 64u, 108u, 124u}) {
        s.headerSize = size;
        check(Decoded(BuildBmp(s)), "larger header");
    }
    s.headerSize = 40;
    // Without the file header there is no pixel offset, so the pixels must be found right after
    // the palette.
    s.fileHeader = false;
    check(Decoded(BuildBmp(s)), "bare bitmap");

    // OS/2 1.x: 3-byte palette entries, all 2^bits of them.
    BmpSpec core;
    core.headerSize = 12;
    core.width = 2;
    core.bits = 1;
    core.palette = {0, 0, 255, 255, 0, 0}; // red, blue
    // Each row's first byte holds the two 1-bit pixels, high bit first. 0x40 gives 0, 1 (red,
    // blue) on the bottom row and 0x80 gives 1, 0 on the row above.
    core.pixels = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
    CrImage os2 = Decoded(BuildBmp(core));
    EXPECT_EQ(os2.GetPixelColor(0, 0, false), kRed);
    EXPECT_EQ(os2.GetPixelColor(1, 0, false), kBlue);
    EXPECT_EQ(os2.GetPixelColor(0, 1, false), kBlue);
    EXPECT_EQ(os2.GetPixelColor(1, 1, false), kRed);
}

TEST(BmpCodec, ColoursUsedIsClampedToTheBitCount)
{
    // A bare bitmap: the pixels follow the palette, so reading 1000 entries would misplace them.
    BmpSpec s;
    s.fileHeader = false;
    s.width = 2;
    s.bits = 1;
    // 1000 is far above the 2 entries a 1-bit bitmap can index, so only 2 may be read before the
    // pixels.
    s.colorsUsed = 1000;
    s.palette = Quads({kRed, kBlue});
    s.pixels = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
    CrImage image = Decoded(BuildBmp(s));
    EXPECT_EQ(image.GetPixelColor(1, 0, false), kBlue);
    EXPECT_EQ(image.GetPixelColor(0, 1, false), kBlue);
    EXPECT_EQ(image.GetPixelColor(0, 0, false), kRed);
}

TEST(BmpCodec, PixelDataIsReadToTheBitmapsOwnSize)
{
    // One claim is far below and one far above the 24 bytes that two padded rows need; both must
    // be ignored.
    for (uint32_t claimed : {1u, 0xFFFFFFF0u}) {
        BmpSpec s;
        s.width = 3;
        s.height = 2;
        s.imageSize = claimed;
        // Each row is 9 bytes of blue, green, red plus 3 padding bytes, and the four 99s past the
        // second row must not be read. Pixel (2, 0) takes bytes 6 to 8, that is 7, 8, 9, read as
        // blue 7, green 8, red 9.
        s.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 99, 99, 99, 99};
        CrImage image = Decoded(BuildBmp(s));
        EXPECT_EQ(image.GetPixelColor(2, 0, false), Rgb(9, 8, 7)) << claimed;
        EXPECT_EQ(image.GetPixelColor(2, 1, false), Rgb(19, 18, 17)) << claimed;
    }
}

TEST(BmpCodec, RefusedHeaders)
{
    struct Case {
        const char* what;
        int32_t width, height;
        uint16_t bits;
        uint32_t compression;
        uint32_t headerSize;
        const char* text;
    };
    // The texts are compared whole, and the sizes round up. 100000 × 100000 × 3 bytes is 28610.2
    // MB, shown as 28611; at 8 bits it is 9536.7 MB, shown as 9537. INT32_MIN is refused because
    // its magnitude does not fit in 32 bits.
    const Case cases[] = {
        {"negative width", -4, 2, 24, 0, 40, "Error reading BMP info"},
        {"zero width", 0, 2, 24, 0, 40, "Error reading BMP info"},
        {"most negative height", 4, INT32_MIN, 24, 0, 40, "Error reading BMP info"},
        {"huge picture", 100000, 100000, 24, 0, 40,
         "Image too large: 100000 x 100000 pixels at 24 bits need 28611 MB, more than the 256 MB allowed"},
        {"huge top-down picture", 100000, -100000, 8, 0, 40,
         "Image too large: 100000 x 100000 pixels at 8 bits need 9537 MB, more than the 256 MB allowed"},
        {"2 bits", 4, 2, 2, 0, 40, "Error reading BMP info"},
        {"small header", 4, 2, 24, 0, 20, "Error reading BMP info"},
        {"compressed 24 bits", 4, 2, 24, 1, 40, "unknown compression"},
        {"RLE4 on 8 bits", 4, 2, 8, 2, 40, "compression type not supported"},
        {"bit fields on 8 bits", 4, 2, 8, 3, 40, "compression type not supported"},
        {"JPEG inside", 4, 2, 32, 4, 40, "unknown compression"},
        {"OS/2 Huffman", 4, 2, 1, 3, 64, "compression type not supported"},
    };
    for (const Case& c : cases) {
        BmpSpec s;
        s.width = c.width;
        s.height = c.height;
        s.bits = c.bits;
        s.compression = c.compression;
        s.headerSize = c.headerSize;
        // 64 bytes of pixel data give every case enough bytes, so each refusal comes from the
        // header and not from a short file.
        s.pixels = Bytes(64, 1);
        CrImage image;
        EXPECT_FALSE(DecodeBytes(image, BuildBmp(s), CRIMAGE_FORMAT_BMP)) << c.what;
        EXPECT_STREQ(image.GetLastError(), c.text) << c.what;
    }
    // A bits offset past any file leaves the pixels as they were made.
    BmpSpec far;
    far.pixels = Bytes(24, 7);
    Bytes bytes = BuildBmp(far);
    // Bytes 10 to 13 are the file header's offset to the pixel data; here they are set to
    // 0xFFFFFFFF.
    bytes[10] = bytes[11] = bytes[12] = 0xFF;
    bytes[13] = 0xFF;
    CrImage beyond;
    ASSERT_TRUE(DecodeBytes(beyond, bytes, CRIMAGE_FORMAT_BMP));
    EXPECT_EQ(beyond.GetPixelColor(0, 0, false), Rgb(0, 0, 0));

    CrImage tiny;
    // Three bytes are too few for a file header, even though the signature is right.
    EXPECT_FALSE(DecodeBytes(tiny, Bytes{'B', 'M', 0}, CRIMAGE_FORMAT_BMP));
    EXPECT_STREQ(tiny.GetLastError(), "Not a BMP");
}

TEST(BmpCodec, TopDownRowsAreFlipped)
{
    BmpSpec s;
    s.width = 1;
    // A negative height means the rows are stored top first. The decoder turns them over so that y
    // = 0 is still the bottom row.
    s.height = -3;
    s.pixels = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0}; // blue, green, red from the top
    CrImage image = Decoded(BuildBmp(s));
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(image.GetPixelColor(0, 2, false), kBlue);
    EXPECT_EQ(image.GetPixelColor(0, 1, false), kGreen);
    EXPECT_EQ(image.GetPixelColor(0, 0, false), kRed);

    s.bits = 32;
    // The fourth byte of each 32-bit pixel is its alpha: 10 for the top row and 30 for the bottom.
    s.pixels = {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30};
    CrImage alpha = Decoded(BuildBmp(s));
    EXPECT_EQ(alpha.GetPixelColor(0, 2, true), Rgb(0, 0, 255, 10));
    EXPECT_EQ(alpha.GetPixelColor(0, 0, true), Rgb(255, 0, 0, 30));
}

TEST(BmpCodec, BitFields)
{
    // One 5-6-5 pixel of each primary and white.
    const Bytes rgb565 = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
    auto check565 = [](const CrImage& image, const char* what) {
        EXPECT_EQ(image.GetBpp(), 24u) << what;
        EXPECT_EQ(image.GetPixelColor(0, 0, false), Rgb(255, 0, 0)) << what;
        EXPECT_EQ(image.GetPixelColor(1, 0, false), Rgb(0, 255, 0)) << what;
        EXPECT_EQ(image.GetPixelColor(2, 0, false), Rgb(0, 0, 255)) << what;
        EXPECT_EQ(image.GetPixelColor(3, 0, false), Rgb(255, 255, 255)) << what;
    };
    BmpSpec s;
    s.width = 4;
    s.height = 1;
    s.bits = 16;
    // Compression 3 is bit fields, so the masks, not a fixed layout, say where each colour lies.
    s.compression = 3;
    s.masks = {0xF800, 0x07E0, 0x001F};
    s.pixels = rgb565;
    check565(Decoded(BuildBmp(s)), "masks after the header");
    // Version 4 and 5 headers carry their masks inside.
    for (uint32_t size : {108u, 124u}) {
        s.headerSize = size;
        check565(Decoded(BuildBmp(s)), "masks in the header");
    }

    BmpSpec plain;
    plain.width = 2;
    plain.height = 1;
    plain.bits = 16;
    // Without bit fields, 16 bits are read as 5-5-5. The bytes give 0x7C00, full red, and 0x001F,
    // full blue.
    plain.pixels = {0x00, 0x7C, 0x1F, 0x00}; // 5-5-5 red, blue
    CrImage image = Decoded(BuildBmp(plain));
    EXPECT_EQ(image.GetPixelColor(0, 0, false), Rgb(255, 0, 0));
    EXPECT_EQ(image.GetPixelColor(1, 0, false), Rgb(0, 0, 255));

    BmpSpec wide;
    wide.width = 2;
    wide.height = 1;
    wide.bits = 32;
    wide.compression = 3;
    wide.headerSize = 124;
    wide.masks = {0xFF, 0xFF00, 0xFF0000}; // red in the lowest byte
    // With red in the low byte, the bytes 10, 20, 30 read as red 10, green 20, blue 30, which is
    // the reverse of the plain 32-bit order.
    wide.pixels = {10, 20, 30, 0, 40, 50, 60, 0};
    CrImage swapped = Decoded(BuildBmp(wide));
    EXPECT_EQ(swapped.GetPixelColor(0, 0, false), Rgb(10, 20, 30));
    // Only three masks are given, so no channel is taken as alpha.
    EXPECT_FALSE(swapped.AlphaIsValid());
}

TEST(BmpCodec, ThirtyTwoBitsWithoutAlphaAreOpaque)
{
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.bits = 32;
    // Every alpha byte is zero. The decoder then takes the picture as opaque (alpha 255) rather
    // than fully transparent.
    s.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    CrImage image = Decoded(BuildBmp(s));
    ASSERT_TRUE(image.AlphaIsValid());
    EXPECT_EQ(image.GetPixelColor(0, 0, true), Rgb(3, 2, 1, 255));
    EXPECT_EQ(image.GetPixelColor(1, 0, true), Rgb(6, 5, 4, 255));
}

TEST(BmpCodec, RunLengthEncoding)
{
    // RLE8 on 6 × 3: a run, a literal, end of line, a move over skipped pixels, end of bitmap.
    BmpSpec s;
    s.width = 6;
    s.height = 3;
    s.bits = 8;
    s.compression = 1;
    s.colorsUsed = 4;
    s.palette = Quads({kWhite, kRed, kGreen, kBlue});
    // Traced: 3, 1 gives three pixels of index 1. 0, 3 starts a literal of 2, 3, 2, padded with
    // one zero to an even count. 0, 0 ends the line. 0, 2 moves right 2 and up 1, to x = 2 of the
    // third row. 2, 3 paints two pixels of index 3. 0, 1 ends the bitmap, leaving the second row
    // at index 0.
    s.pixels = {3, 1, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 2, 1, 2, 3, 0, 1};
    CrImage image = Decoded(BuildBmp(s));
    const uint8_t expected[3][6] = {{1, 1, 1, 2, 3, 2}, {0, 0, 0, 0, 0, 0}, {0, 0, 3, 3, 0, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, y), expected[y][x]) << x << "," << y;

    // RLE4: a run of alternating nibbles, a literal of 3 nibbles (padded), runs past the row end.
    BmpSpec f = s;
    f.bits = 4;
    f.compression = 2;
    // Traced: 4, 0x12 gives 1, 2, 1, 2. The literal 3, 1, 2 loses its last nibble at the row end.
    // 20, 0x33 fills the second row with 3 and drops the rest. 9, 0x21 fills the third row with 2
    // and 1 in turn.
    f.pixels = {4, 0x12, 0, 3, 0x31, 0x20, 0, 0, 20, 0x33, 0, 0, 9, 0x21, 0, 1};
    CrImage four = Decoded(BuildBmp(f));
    const uint8_t expected4[3][6] = {{1, 2, 1, 2, 3, 1}, {3, 3, 3, 3, 3, 3}, {2, 1, 2, 1, 2, 1}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(four.GetPixelIndex(x, y), expected4[y][x]) << x << "," << y;

    // Moves and runs that leave the bitmap write nothing outside it.
    f.pixels = {0, 2, 200, 0, 255, 3, 0, 0, 0, 2, 5, 1, 200, 0x11, 0, 1};
    CrImage outside = Decoded(BuildBmp(f));
    EXPECT_EQ(outside.GetPixelIndex(5, 2), 1);
}

TEST(BmpCodec, Resolution)
{
    BmpSpec s;
    // 11811 pixels per metre times 0.0254 metres per inch is 299.99, which is read as 300 dpi.
    s.ppm = 11811;
    s.pixels = Bytes(24, 0);
    CrImage image = Decoded(BuildBmp(s));
    EXPECT_EQ(image.GetXDPI(), 300);
    s.ppm = 0;
    // A zero resolution field falls back to 96 dpi.
    EXPECT_EQ(Decoded(BuildBmp(s)).GetXDPI(), 96);
}

TEST(BmpCodec, SizeOnlyCancelAndWriteFailures)
{
    CrImage image = Indexed(12, 7, 8);
    Bytes bytes = EncodeBytes(image, CRIMAGE_FORMAT_BMP);
    ExpectSizeOnly(bytes, CRIMAGE_FORMAT_BMP, 12, 7);

    CrImage cancelled;
    // A non-zero escape set before decoding makes the decode stop with "Cancelled".
    cancelled.SetEscape(1);
    EXPECT_FALSE(DecodeBytes(cancelled, bytes, CRIMAGE_FORMAT_BMP));
    EXPECT_STREQ(cancelled.GetLastError(), "Cancelled");

    // Each limit stops the writes before the whole 12 × 7 file is out, from the very first byte
    // upward. Every cut must fail with the same text.
    for (uint32_t limit : {0u, 20u, 100u, 1000u}) {
        ShortFile file(limit);
        EXPECT_FALSE(image.Encode(&file, CRIMAGE_FORMAT_BMP)) << limit;
        EXPECT_STREQ(image.GetLastError(), "Write Error in BMP file");
    }
}
