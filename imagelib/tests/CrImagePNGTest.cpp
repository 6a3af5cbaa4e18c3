// The PNG codec: files of every colour type, depth and interlacing written by libpng itself,
// transparency and resolution chunks, round trips of every image kind, and an encoder that never
// touches the image it writes.
#include "CodecTestSupport.h"
#include "CrImagePNG.h"
#include "PngTestFile.h"

using namespace codectest;

namespace {

// A sample of the depth that differs from pixel to pixel and from channel to channel.
uint32_t Pattern(int x, int y, int c, int depth)
{
    // Samples mix x, y and channel so that neighbouring pixels and channels differ, and the
    // multiplier spreads them over the whole range before the mask keeps `depth` bits. For depth
    // 8, x=1, y=0, c=0 gives 5*17=85. For depth 16 the same pixel gives 5*4099=20495, whose high
    // byte is 80. Depths 1, 2 and 4 use the raw sum masked, so on a palette the result is always
    // an index below 1<<depth.
    const uint32_t most = (1u << depth) - 1;
    return (uint32_t(x * 5 + y * 3 + c * 7) * (depth == 16 ? 4099u : depth == 8 ? 17u : 1u)) & most;
}

// Turns a sample into the 8-bit value the decoder is expected to produce. 16-bit samples keep
// their high byte, and lower depths are scaled so that their maximum becomes 255: a 2-bit 2 gives
// 2*255/3 = 170 and a 4-bit 5 gives 85.
uint8_t ToByte(uint32_t v, int depth)
{
    if (depth == 16)
        return uint8_t(v >> 8);
    return uint8_t(v * 255 / ((1u << depth) - 1));
}

} // namespace

// Writes fifteen colour type and depth pairs, each plain and interlaced, through the PNG library.
// Each file is decoded and checked for the reported format, interlace bit, alpha, bit depth and
// every pixel.
TEST(PngCodec, EveryColourTypeDepthAndInterlacing)
{
    struct Case {
        int colorType;
        int depth;
    };
    const Case cases[] = {
        {PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2},      {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},       {PNG_COLOR_TYPE_GRAY, 16},     {PNG_COLOR_TYPE_RGB, 8},
        {PNG_COLOR_TYPE_RGB, 16},       {PNG_COLOR_TYPE_PALETTE, 1},   {PNG_COLOR_TYPE_PALETTE, 2},
        {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},   {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16},
    };
    for (const Case& c : cases)
        for (bool interlaced : {false, true}) {
            // Label attached to every failed expectation so that the failing case can be told
            // apart among the thirty files.
            const std::string what = "type " + std::to_string(c.colorType) + " depth " + std::to_string(c.depth) +
                                     (interlaced ? " interlaced" : "");
            PngLayout layout;
            layout.width = 13; // odd, and wider than a byte of packed pixels
            layout.height = 11;
            layout.colorType = c.colorType;
            layout.depth = c.depth;
            layout.interlaced = interlaced;
            const bool palette = c.colorType == PNG_COLOR_TYPE_PALETTE;
            // A palette gets exactly 1<<depth entries, so every index that Pattern yields exists.
            // The products wrap modulo 256 when converted to png_byte, as they do at depth 8.
            if (palette)
                for (int i = 0; i < (1 << c.depth); ++i)
                    layout.palette.push_back(png_color{png_byte(i * 40), png_byte(255 - i * 20), png_byte(i * 7 + 3)});
            const int channels = PngChannels(c.colorType);
            // The callback gives the sample for each pixel and channel; on palette files channel 0
            // is the index looked up below.
            Bytes bytes = WritePng(layout, [&](int x, int y, int ch) { return Pattern(x, y, ch, c.depth); });

            CrImage image;
            ASSERT_TRUE(DecodeBytes(image, bytes, CRIMAGE_FORMAT_PNG)) << what << ": " << image.GetLastError();
            EXPECT_EQ(image.GetType(), uint32_t(CRIMAGE_FORMAT_PNG));
            EXPECT_EQ(image.GetCodecOption(CRIMAGE_FORMAT_PNG) & CRIMAGE_PNG_INTERLACED, interlaced ? 1u : 0u) << what;
            EXPECT_EQ(image.AlphaIsValid(), channels == 2 || channels == 4) << what;
            // Expected decoded depth: RGB and RGBA become 24 bits, 2-bit files are widened to 4
            // bits, and 16-bit samples and grey with alpha become 8 bits. Grey or palette files at
            // 1, 4 or 8 bits keep their depth; for example grey at 16 gives 8 and palette at 2
            // gives 4.
            EXPECT_EQ(image.GetBpp(), channels >= 3 ? 24u : c.depth == 2 ? 4u : c.depth > 8 || channels == 2 ? 8u : uint32_t(c.depth))
                << what;
            for (int y = 0; y < layout.height; ++y)
                for (int x = 0; x < layout.width; ++x) {
                    const int row = layout.height - 1 - y; // the file's rows run from the top
                    CrRgbQuad expected;
                    // Palette files are checked against the chosen palette entry; grey files
                    // repeat one scaled sample in all three channels.
                    if (palette) {
                        const png_color& e = layout.palette[Pattern(x, y, 0, c.depth)];
                        expected = Rgb(e.red, e.green, e.blue);
                    } else if (channels <= 2) {
                        const uint8_t g = ToByte(Pattern(x, y, 0, c.depth), c.depth);
                        expected = Rgb(g, g, g);
                    } else {
                        expected = Rgb(ToByte(Pattern(x, y, 0, c.depth), c.depth), ToByte(Pattern(x, y, 1, c.depth), c.depth),
                                       ToByte(Pattern(x, y, 2, c.depth), c.depth));
                    }
                    // The alpha sample is the last channel (channel 1 for grey with alpha, 3 for
                    // RGBA) and is expected in rgbReserved.
                    if (channels == 2 || channels == 4)
                        expected.rgbReserved = ToByte(Pattern(x, y, channels - 1, c.depth), c.depth);
                    ASSERT_EQ(image.GetPixelColor(x, row, true), expected) << what << " at " << x << "," << y;
                }
        }
}

TEST(PngCodec, Expand2To4Bits)
{
    uint8_t row[4] = {0x1B, 0xE4, 0, 0}; // 0 1 2 3 3 2 1 0
    // The two packed bytes hold eight 2-bit samples. Expanding them to one nibble each needs four
    // bytes, hence the buffer of 4. Values are copied into their own nibble without rescaling, so
    // 0x1B becomes 0x01 0x23.
    CrImagePNG::Expand2To4Bits(row, 8);
    EXPECT_EQ(row[0], 0x01);
    EXPECT_EQ(row[1], 0x23);
    EXPECT_EQ(row[2], 0x32);
    EXPECT_EQ(row[3], 0x10);
}

TEST(PngCodec, Transparency)
{
    // Four entries with distinct colours (i, 2i, 3i), so that each index is recognisable after
    // decoding.
    auto palette = [](int n) {
        std::vector<png_color> p;
        for (int i = 0; i < n; ++i)
            p.push_back(png_color{png_byte(i), png_byte(2 * i), png_byte(3 * i)});
        return p;
    };
    // Pixels cycle through indices 0 to 3 along each row, so every palette entry is used.
    auto index = [](int x, int, int) { return uint32_t(x % 4); };
    {
        // One fully transparent entry: the transparent index.
        PngLayout layout;
        layout.colorType = PNG_COLOR_TYPE_PALETTE;
        layout.palette = palette(4);
        layout.alphas = {0};
        CrImage image;
        ASSERT_TRUE(DecodeBytes(image, WritePng(layout, index), CRIMAGE_FORMAT_PNG));
        EXPECT_EQ(image.GetTransIndex(), 0);
        EXPECT_FALSE(image.AlphaPaletteIsValid());
    }
    {
        // One half-transparent entry keeps its own alpha; the others are opaque.
        PngLayout layout;
        layout.colorType = PNG_COLOR_TYPE_PALETTE;
        layout.palette = palette(4);
        layout.alphas = {100};
        CrImage image;
        ASSERT_TRUE(DecodeBytes(image, WritePng(layout, index), CRIMAGE_FORMAT_PNG));
        EXPECT_EQ(image.GetTransIndex(), -1);
        EXPECT_EQ(image.GetPaletteColor(0).rgbReserved, 100);
        EXPECT_EQ(image.GetPaletteColor(1).rgbReserved, 255);
    }
    {
        // A tRNS list shorter than the palette gives an alpha palette; entries past the list, here
        // entry 3, read as opaque.
        PngLayout layout;
        layout.colorType = PNG_COLOR_TYPE_PALETTE;
        layout.palette = palette(4);
        layout.alphas = {10, 20, 30};
        CrImage image;
        ASSERT_TRUE(DecodeBytes(image, WritePng(layout, index), CRIMAGE_FORMAT_PNG));
        EXPECT_TRUE(image.AlphaPaletteIsValid());
        EXPECT_EQ(image.GetPaletteColor(2).rgbReserved, 30);
        EXPECT_EQ(image.GetPaletteColor(3).rgbReserved, 255);
    }
    // Grey transparency: the 16-bit value 0x2A00 is reduced to its high byte, so both depths
    // report the same transparent index, which is the grey level itself.
    for (int depth : {8, 16}) {
        PngLayout layout;
        layout.colorType = PNG_COLOR_TYPE_GRAY;
        layout.depth = depth;
        layout.transColor = true;
        layout.trans.gray = png_uint_16(depth == 16 ? 0x2A00 : 0x2A);
        CrImage image;
        ASSERT_TRUE(DecodeBytes(image, WritePng(layout, index), CRIMAGE_FORMAT_PNG));
        EXPECT_EQ(image.GetTransIndex(), 0x2A) << depth;
    }
    {
        // A tRNS colour given by red, green and blue is reported as transparent index 0 plus that
        // colour.
        PngLayout layout;
        layout.transColor = true;
        layout.trans.red = 10;
        layout.trans.green = 20;
        layout.trans.blue = 30;
        CrImage image;
        ASSERT_TRUE(DecodeBytes(image, WritePng(layout, index), CRIMAGE_FORMAT_PNG));
        EXPECT_EQ(image.GetTransIndex(), 0);
        EXPECT_EQ(image.GetTransColor(), Rgb(10, 20, 30));
    }
}

// pHYs values in pixels per metre are converted to dots per inch with rounding: 3780*0.0254 =
// 96.01 gives 96 and 11811*0.0254 = 299.999 gives 300. With the unknown unit the two numbers come
// through unchanged, and the case with unit -1 expects the 96 dpi default.
TEST(PngCodec, Resolution)
{
    struct Case {
        int unit;
        png_uint_32 x, y;
        int32_t xDpi, yDpi;
    };
    for (Case c : {Case{PNG_RESOLUTION_METER, 3780, 11811, 96, 300}, Case{PNG_RESOLUTION_UNKNOWN, 2, 3, 2, 3},
                   Case{-1, 0, 0, 96, 96}}) {
        PngLayout layout;
        layout.physUnit = c.unit;
        layout.physX = c.x;
        layout.physY = c.y;
        CrImage image;
        ASSERT_TRUE(DecodeBytes(image, WritePng(layout, [](int, int, int) { return 5u; }), CRIMAGE_FORMAT_PNG));
        EXPECT_EQ(image.GetXDPI(), c.xDpi) << c.unit;
        EXPECT_EQ(image.GetYDPI(), c.yDpi) << c.unit;
    }
    // The encoder writes the image's resolution out, so a 300 by 72 dpi image decodes with the
    // same values.
    CrImage image = Rgb24(3, 3);
    image.SetXDPI(300);
    image.SetYDPI(72);
    CrImage back;
    ASSERT_TRUE(DecodeBytes(back, EncodeBytes(image, CRIMAGE_FORMAT_PNG), CRIMAGE_FORMAT_PNG));
    EXPECT_EQ(back.GetXDPI(), 300);
    EXPECT_EQ(back.GetYDPI(), 72);
}

// Encodes eleven kinds of image with five option words each, decodes the result and checks depth,
// alpha, the interlace bit and the pixels against the source.
TEST(PngCodec, RoundTripsOfEveryImageKind)
{
    struct Case {
        const char* name;
        std::function<CrImage()> make;
        uint32_t bpp; // decoded depth
        bool alpha;
    };
    const Case cases[] = {
        {"1-bit palette", [] { return Indexed(19, 5, 1); }, 1, false},
        {"4-bit palette", [] { return Indexed(19, 5, 4); }, 4, false},
        {"8-bit palette", [] { return Indexed(19, 5, 8); }, 8, false},
        {"1-bit grey", [] { return GrayRamp(19, 5, 1); }, 1, false},
        {"4-bit grey", [] { return GrayRamp(19, 5, 4); }, 4, false},
        {"8-bit grey", [] { return GrayRamp(19, 5, 8); }, 8, false},
        {"24-bit", [] { return Rgb24(19, 5); }, 24, false},
        {"24-bit with alpha",
         [] {
             CrImage i = Rgb24(19, 5);
             AddAlphaPattern(i);
             return i;
         },
         24, true},
        {"8-bit grey with alpha",
         [] {
             CrImage i = GrayRamp(19, 5, 8);
             AddAlphaPattern(i);
             return i;
         },
         8, true},
        // A palette cannot carry an alpha channel in PNG: written as RGBA.
        {"8-bit palette with alpha",
         [] {
             CrImage i = Indexed(19, 5, 8);
             AddAlphaPattern(i);
             return i;
         },
         24, true},
        {"4-bit palette with alpha",
         [] {
             CrImage i = Indexed(19, 5, 4);
             AddAlphaPattern(i);
             return i;
         },
         24, true},
    };
    for (const Case& c : cases)
        for (uint32_t options : {0u, uint32_t(CRIMAGE_PNG_INTERLACED), 2u, 4u, 6u}) {
            CrImage image = c.make();
            image.SetCodecOption(options, CRIMAGE_FORMAT_PNG);
            Bytes bytes = EncodeBytes(image, CRIMAGE_FORMAT_PNG);
            // An empty buffer means the encoder failed; its last error is printed with the case
            // name.
            ASSERT_FALSE(bytes.empty()) << c.name << ": " << image.GetLastError();
            CrImage back;
            ASSERT_TRUE(DecodeBytes(back, bytes, CRIMAGE_FORMAT_PNG)) << c.name << ": " << back.GetLastError();
            EXPECT_EQ(back.GetBpp(), c.bpp) << c.name;
            EXPECT_EQ(back.AlphaIsValid(), c.alpha) << c.name;
            EXPECT_EQ(back.GetCodecOption(CRIMAGE_FORMAT_PNG) & 1u, options & 1u) << c.name;
            // Alpha is compared only for the kinds that carry it.
            ExpectSamePicture(image, back, c.alpha, std::string(c.name) + " options " + std::to_string(options));
        }
}

// An 8-bit image whose transparent index is 5 must come back with that colour in entry 0 and with
// index 0 as the transparent one. The source image must stay byte for byte as it was.
TEST(PngCodec, TransparentEntryGoesFirstWithoutTouchingTheImage)
{
    CrImage image = Indexed(10, 6, 8);
    image.SetTransIndex(5);
    // Snapshot of the source, so that any change made while encoding would show in the comparison
    // below.
    const ImageBytes before(image);
    Bytes bytes = EncodeBytes(image, CRIMAGE_FORMAT_PNG);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(ImageBytes(image) == before);

    CrImage back;
    ASSERT_TRUE(DecodeBytes(back, bytes, CRIMAGE_FORMAT_PNG));
    EXPECT_EQ(back.GetTransIndex(), 0);
    EXPECT_EQ(back.GetPaletteColor(0), image.GetPaletteColor(5));
    ExpectSamePicture(image, back, false, "swapped palette");
    // Pixels that used index 5 now use index 0 and no other pixel does, so the entries were
    // exchanged in the pixel data as well.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(back.GetPixelIndex(x, y) == 0, image.GetPixelIndex(x, y) == 5);

    // The same on 1- and 4-bit pictures, and on a failed write.
    for (uint32_t bpp : {1u, 4u}) {
        // Packed depths: index 1 must land in entry 0 inside 1-bit and 4-bit rows too.
        CrImage small = Indexed(11, 3, bpp);
        small.SetTransIndex(1);
        const ImageBytes kept(small);
        CrImage decoded;
        ASSERT_TRUE(DecodeBytes(decoded, EncodeBytes(small, CRIMAGE_FORMAT_PNG), CRIMAGE_FORMAT_PNG));
        ExpectSamePicture(small, decoded, false, "packed swap");
        EXPECT_EQ(decoded.GetTransIndex(), 0);
        EXPECT_TRUE(ImageBytes(small) == kept);
    }
    // A write that fails must leave the image as untouched as a write that succeeds.
    ShortFile file(60);
    EXPECT_FALSE(image.Encode(&file, CRIMAGE_FORMAT_PNG));
    EXPECT_STREQ(image.GetLastError(), "Error saving PNG file");
    EXPECT_TRUE(ImageBytes(image) == before);
}

// Checks that transparency set on RGB, grey and palette images is written into the file and read
// back.
TEST(PngCodec, TransparentColoursAndAlphaPalettesAreWritten)
{
    CrImage rgb = Rgb24(8, 8);
    // On a 24-bit image any non-negative index only switches transparency on; the colour itself
    // comes from SetTransColor.
    rgb.SetTransIndex(0);
    rgb.SetTransColor(rgb.GetPixelColor(2, 3, false));
    CrImage back;
    ASSERT_TRUE(DecodeBytes(back, EncodeBytes(rgb, CRIMAGE_FORMAT_PNG), CRIMAGE_FORMAT_PNG));
    EXPECT_EQ(back.GetTransIndex(), 0);
    EXPECT_EQ(back.GetTransColor(), rgb.GetPixelColor(2, 3, false));

    // With an alpha channel the transparent colour becomes alpha 0.
    rgb.AlphaCreate();
    CrImage withAlpha;
    ASSERT_TRUE(DecodeBytes(withAlpha, EncodeBytes(rgb, CRIMAGE_FORMAT_PNG), CRIMAGE_FORMAT_PNG));
    EXPECT_EQ(withAlpha.AlphaGet(2, 3), 0);
    EXPECT_EQ(withAlpha.AlphaGet(3, 3), 255);

    // With a grey palette the image decodes as grey scale, and index 7 survives as the transparent
    // value.
    TestImage gray;
    gray.Create(6, 6, 8);
    gray.SetGrayPalette();
    FillPattern(gray);
    gray.SetTransIndex(7);
    CrImage grayBack;
    ASSERT_TRUE(DecodeBytes(grayBack, EncodeBytes(gray, CRIMAGE_FORMAT_PNG), CRIMAGE_FORMAT_PNG));
    EXPECT_TRUE(grayBack.IsGrayScale());
    EXPECT_EQ(grayBack.GetTransIndex(), 7);

    TestImage palette;
    palette.Create(6, 6, 4);
    FillPalette(palette);
    FillPattern(palette);
    // Alphas 0, 16 up to 240 differ per entry. Setting the alphaPalette flag directly makes them
    // part of the written palette, so each decoded entry must match in both colour and alpha.
    for (uint32_t i = 0; i < 16; ++i) {
        CrRgbQuad c = palette.GetPaletteColor(i);
        c.rgbReserved = uint8_t(i * 16);
        palette.SetPaletteColor(i, c);
    }
    palette.Info().alphaPalette = true;
    CrImage paletteBack;
    ASSERT_TRUE(DecodeBytes(paletteBack, EncodeBytes(palette, CRIMAGE_FORMAT_PNG), CRIMAGE_FORMAT_PNG));
    EXPECT_TRUE(paletteBack.AlphaPaletteIsValid());
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(paletteBack.GetPaletteColor(i), palette.GetPaletteColor(i)) << i;
}

// Covers a size-only read, a cut file, bytes that are not PNG, a cancelled decode and writes that
// fail at several points.
TEST(PngCodec, FailuresAndSizeOnly)
{
    CrImage image = Rgb24(30, 20);
    Bytes bytes = EncodeBytes(image, CRIMAGE_FORMAT_PNG);
    ExpectSizeOnly(bytes, CRIMAGE_FORMAT_PNG, 30, 20);

    // Keeps only the first half of a valid file, so reading runs out of data.
    Bytes cut(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    CrImage truncated;
    EXPECT_FALSE(DecodeBytes(truncated, cut, CRIMAGE_FORMAT_PNG));
    EXPECT_STREQ(truncated.GetLastError(), "Read Error");

    Bytes notPng(40, 7);
    CrImage other;
    EXPECT_FALSE(DecodeBytes(other, notPng, CRIMAGE_FORMAT_PNG));
    EXPECT_STRNE(other.GetLastError(), "");

    // With the escape flag set the decode fails without replacing the earlier error text.
    TestImage cancelled;
    cancelled.SetLastError("before");
    cancelled.SetEscape(1);
    EXPECT_FALSE(DecodeBytes(cancelled, bytes, CRIMAGE_FORMAT_PNG));
    EXPECT_STREQ(cancelled.GetLastError(), "before");

    // Limits of 0, 8 and 50 bytes make the write fail at different points, and each one must
    // report the same message.
    for (uint32_t limit : {0u, 8u, 50u}) {
        ShortFile file(limit);
        EXPECT_FALSE(image.Encode(&file, CRIMAGE_FORMAT_PNG)) << limit;
        EXPECT_STREQ(image.GetLastError(), "Error saving PNG file") << limit;
    }
}
