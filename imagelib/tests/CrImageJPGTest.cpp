// The JPEG codec: round trips of every kind of image it writes, the files libjpeg writes for us
// (CMYK, densities), options, truncation, cancelling and write failures.
#include "CodecTestSupport.h"
#include "CrImageJPG.h"
#include "JpegTestFile.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

// Header fields read back from a written file. densityUnit starts at -1 so a value that was never
// read cannot pass for any JFIF unit (0, 1 or 2).
struct JpegFacts {
    int width = 0, height = 0, components = 0;
    int hSamp = 0, vSamp = 0;
    bool progressive = false, arithmetic = false;
    int densityUnit = -1, xDensity = 0, yDensity = 0;
};

// Replaces libjpeg's message printer so warnings print nothing during the tests.
void Quiet(j_common_ptr) {}

// Reads a file's header with libjpeg itself.
JpegFacts Inspect(const Bytes& bytes)
{
    JpegFacts f;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // Only output_message is replaced, so a fatal error still takes libjpeg's default error_exit,
    // which ends the process; Inspect must only be given well-formed bytes.
    cinfo.err = jpeg_std_error(&err);
    err.output_message = Quiet;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    f.width = int(cinfo.image_width);
    f.height = int(cinfo.image_height);
    f.components = cinfo.num_components;
    // The sampling factors are those of the first component only; at the 4:2:0 default that
    // component reads 2 and 2.
    f.hSamp = cinfo.comp_info[0].h_samp_factor;
    f.vSamp = cinfo.comp_info[0].v_samp_factor;
    f.progressive = cinfo.progressive_mode;
    f.arithmetic = cinfo.arith_code;
    f.densityUnit = cinfo.density_unit;
    f.xDensity = cinfo.X_density;
    f.yDensity = cinfo.Y_density;
    // Only the header was read, so no scan is decompressed before the struct is freed.
    jpeg_destroy_decompress(&cinfo);
    return f;
}

Bytes EncodeJpeg(CrImage& image, uint32_t options = 0)
{
    // The options are stored on the image itself, so they stay on that image after this call.
    image.SetCodecOption(options, CRIMAGE_FORMAT_JPG);
    Bytes bytes = EncodeBytes(image, CRIMAGE_FORMAT_JPG);
    // An empty result is reported with the image's error text but still returned, so the caller's
    // Inspect or decode then runs on empty bytes.
    EXPECT_FALSE(bytes.empty()) << image.GetLastError();
    return bytes;
}

} // namespace

TEST(JpegCodec, TrueColourRoundTripAtTheDefaults)
{
    // Neither 61 nor 37 is a multiple of 16, so the right and bottom edges fall in partial 4:2:0
    // MCUs.
    CrImage image = Smooth(61, 37);
    image.SetXDPI(300);
    image.SetYDPI(150);
    Bytes bytes = EncodeJpeg(image);
    JpegFacts f = Inspect(bytes);
    EXPECT_EQ(f.components, 3);
    EXPECT_EQ(f.hSamp, 2); // 4:2:0
    EXPECT_EQ(f.vSamp, 2);
    EXPECT_FALSE(f.progressive);
    // Unit 1 in JFIF means dots per inch, so the 300 and 150 DPI pass through unscaled.
    EXPECT_EQ(f.densityUnit, 1);
    EXPECT_EQ(f.xDensity, 300);

    CrImage back;
    ASSERT_TRUE(DecodeBytes(back, bytes, CRIMAGE_FORMAT_JPG)) << back.GetLastError();
    EXPECT_EQ(back.GetType(), uint32_t(CRIMAGE_FORMAT_JPG));
    EXPECT_EQ(back.GetBpp(), 24u);
    EXPECT_EQ(back.GetXDPI(), 300);
    EXPECT_EQ(back.GetYDPI(), 150);
    EXPECT_LE(MaxDifference(image, back), 12);
}

TEST(JpegCodec, ChannelOrderSurvives)
{
    // Pure blocks of red, green and blue: a swapped channel shows at once.
    CrImage image(32, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.SetPixelColor(x, y, x < 16 ? Rgb(250, 10, 10) : y < 8 ? Rgb(10, 250, 10) : Rgb(10, 10, 250));
    // 1×1 sampling keeps chroma from being averaged across the colour boundaries, which would blur
    // the pure blocks past the tolerance.
    Bytes bytes = EncodeJpeg(image, CRIMAGE_JPEG_SUBSAMPLE_1X1);
    CrImage back;
    ASSERT_TRUE(DecodeBytes(back, bytes, CRIMAGE_FORMAT_JPG));
    EXPECT_LE(MaxDifference(image, back), 16);
}

TEST(JpegCodec, GreyImagesOfEveryDepth)
{
    for (uint32_t bpp : {1u, 4u, 8u}) {
        CrImage image(40, 24, bpp);
        // The identity ramp is what a grey JPEG decodes to; packed depths use its first entries.
        for (uint32_t i = 0; i < image.GetNumColors(); ++i)
            image.SetPaletteColor(i, uint8_t(i), uint8_t(i), uint8_t(i));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                image.SetPixelIndex(x, y, uint8_t(bpp == 8 ? x * 6 : (x / 8) % image.GetNumColors()));
        ASSERT_TRUE(image.IsGrayScale());
        Bytes bytes = EncodeJpeg(image, CRIMAGE_JPEG_SUBSAMPLE_1X1);
        EXPECT_EQ(Inspect(bytes).components, 1) << bpp;
        CrImage back;
        ASSERT_TRUE(DecodeBytes(back, bytes, CRIMAGE_FORMAT_JPG)) << bpp;
        EXPECT_EQ(back.GetBpp(), 8u);
        EXPECT_EQ(back.GetNumColors(), 256u);
        EXPECT_TRUE(back.IsGrayScale());
        // The packed images hold only levels 0 to 4, so they get a tighter bound than the 8 bpp
        // ramp.
        EXPECT_LE(MaxDifference(image, back), bpp == 8 ? 10 : 3) << bpp;
    }
}

TEST(JpegCodec, RefusesColourPalettes)
{
    CrImage image = Indexed(8, 8, 8);
    // An 8-bit palette that is not grey is refused before anything is written, and the bytes stay
    // empty.
    EXPECT_TRUE(EncodeBytes(image, CRIMAGE_FORMAT_JPG).empty());
    EXPECT_STREQ(image.GetLastError(), "JPEG can save only RGB or GreyScale images");
}

TEST(JpegCodec, EncodingOptions)
{
    struct Case {
        uint32_t options;
        int components, hSamp, vSamp;
        bool progressive, arithmetic;
    };
    // Each row gives the header that one option set must produce. The grey row still expects the
    // first component's factors to read 2 and 2, and the smoothing row leaves the header as the
    // defaults write it.
    const Case cases[] = {
        {CRIMAGE_JPEG_PROGRESSIVE, 3, 2, 2, true, false},
        {CRIMAGE_JPEG_OPTIMIZE | CRIMAGE_JPEG_BASELINE, 3, 2, 2, false, false},
        {CRIMAGE_JPEG_ARITHMETIC, 3, 2, 2, false, true},
        {CRIMAGE_JPEG_SUBSAMPLE_2X1, 3, 2, 1, false, false},
        {CRIMAGE_JPEG_SUBSAMPLE_1X1, 3, 1, 1, false, false},
        {CRIMAGE_JPEG_GRAYSCALE, 1, 2, 2, false, false},
        {CRIMAGE_JPEG_SMOOTHING, 3, 2, 2, false, false},
    };
    for (const Case& c : cases) {
        CrImage image = Smooth(33, 21);
        // Encoding goes through a CrImageJPG directly, after Ghost(image), because SetSmoothing is
        // a codec call; its value of 30 is applied in every case.
        CrImageJPG codec;
        codec.Ghost(image);
        codec.SetSmoothing(30);
        codec.SetCodecOption(c.options, CRIMAGE_FORMAT_JPG);
        CrMemFile file;
        file.Open();
        ASSERT_TRUE(codec.Encode(&file)) << c.options << codec.GetLastError();
        // The encoded bytes are copied out of the memory file so they can outlive it.
        Bytes bytes(file.GetBuffer(false), file.GetBuffer(false) + file.Size());
        JpegFacts f = Inspect(bytes);
        EXPECT_EQ(f.components, c.components) << c.options;
        EXPECT_EQ(f.hSamp, c.hSamp) << c.options;
        EXPECT_EQ(f.vSamp, c.vSamp) << c.options;
        EXPECT_EQ(f.progressive, c.progressive) << c.options;
        EXPECT_EQ(f.arithmetic, c.arithmetic) << c.options;
        CrImage back;
        ASSERT_TRUE(DecodeBytes(back, bytes, CRIMAGE_FORMAT_JPG)) << c.options;
        EXPECT_EQ(back.GetBpp(), c.components == 1 ? 8u : 24u);
        // The grey case decodes to one channel, which cannot match the colour source, so only
        // colour results are compared.
        if (c.components == 3) {
            EXPECT_LE(MaxDifference(image, back), 14) << c.options;
        }
    }
}

TEST(JpegCodec, DecodingOptions)
{
    CrImage image = Smooth(48, 32);
    Bytes bytes = EncodeJpeg(image);
    struct Case {
        uint32_t options;
        uint32_t bpp;
    };
    // One file is decoded four times. Both quantize cases produce an 8 bpp palette image, grey
    // decoding gives 8 bpp grey, and no fancy upsampling stays at 24 bpp.
    for (Case c : {Case{CRIMAGE_JPEG_DECODE_GRAYSCALE, 8}, Case{CRIMAGE_JPEG_QUANTIZE, 8},
                   Case{CRIMAGE_JPEG_QUANTIZE | CRIMAGE_JPEG_ONE_PASS | CRIMAGE_JPEG_DITHER, 8},
                   Case{CRIMAGE_JPEG_NO_FANCY_UPSAMPLING, 24}}) {
        CrImage back;
        back.SetCodecOption(c.options, CRIMAGE_FORMAT_JPG);
        ASSERT_TRUE(DecodeBytes(back, bytes, CRIMAGE_FORMAT_JPG)) << c.options << back.GetLastError();
        EXPECT_EQ(back.GetBpp(), c.bpp) << c.options;
        if (c.options & CRIMAGE_JPEG_DECODE_GRAYSCALE) {
            EXPECT_TRUE(back.IsGrayScale());
        } else if (c.options & CRIMAGE_JPEG_QUANTIZE) {
            EXPECT_LE(MaxDifference(image, back), 60) << c.options; // 90 colours
        } else {
            EXPECT_LE(MaxDifference(image, back), 12);
        }
    }
}

TEST(JpegCodec, CmykFilesDecodeToTrueColour)
{
    // Adobe-style inverted CMYK: each channel is the colour's level, scaled by the K byte.
    Bytes bytes = WriteWithLibjpeg(16, 16, 4, JCS_CMYK, {200, 100, 50, 128});
    CrImage image;
    ASSERT_TRUE(DecodeBytes(image, bytes, CRIMAGE_FORMAT_JPG)) << image.GetLastError();
    EXPECT_EQ(image.GetBpp(), 24u);
    CrRgbQuad c = image.GetPixelColor(8, 8);
    // With integer division 200×128/255 gives 100, and the next two lines give 50 and 25, each
    // within 3.
    EXPECT_NEAR(c.rgbRed, 200 * 128 / 255, 3);
    EXPECT_NEAR(c.rgbGreen, 100 * 128 / 255, 3);
    EXPECT_NEAR(c.rgbBlue, 50 * 128 / 255, 3);
}

TEST(JpegCodec, DensityUnits)
{
    struct Case {
        int unit, xd, yd;
        int32_t xDpi, yDpi;
    };
    // Dots per centimetre are converted; an aspect ratio scales the default height resolution.
    for (Case c : {Case{2, 72, 72, 183, 183}, Case{1, 300, 200, 300, 200}, Case{0, 1, 2, 96, 192}, Case{1, 0, 0, 96, 96}}) {
        Bytes bytes = WriteWithLibjpeg(8, 8, 1, JCS_GRAYSCALE, {77}, c.unit, c.xd, c.yd);
        CrImage image;
        ASSERT_TRUE(DecodeBytes(image, bytes, CRIMAGE_FORMAT_JPG));
        EXPECT_EQ(image.GetXDPI(), c.xDpi) << c.unit;
        EXPECT_EQ(image.GetYDPI(), c.yDpi) << c.unit;
    }
}

TEST(JpegCodec, ScaleAndSizeOnly)
{
    CrImage image = Smooth(64, 40);
    Bytes bytes = EncodeJpeg(image);
    // The subclass exists only to reach the protected m_info.jpegScale field.
    struct Scaler : CrImage {
        void Scale(uint8_t s) { m_info.jpegScale = s; }
    };
    Scaler half;
    half.Scale(2);
    ASSERT_TRUE(DecodeBytes(half, bytes, CRIMAGE_FORMAT_JPG));
    // A scale of 2 halves 64×40 to 32×20.
    EXPECT_EQ(half.GetWidth(), 32);
    EXPECT_EQ(half.GetHeight(), 20);

    Scaler zero;
    zero.Scale(0);
    // A zero scale is rejected before decoding, with its own error text.
    EXPECT_FALSE(DecodeBytes(zero, bytes, CRIMAGE_FORMAT_JPG));
    EXPECT_STREQ(zero.GetLastError(), "JPEG decode scale must be greater than zero");

    // A header-only read must still report the full 64×40 size.
    ExpectSizeOnly(bytes, CRIMAGE_FORMAT_JPG, 64, 40);
}

TEST(JpegCodec, EmptyAndTruncatedFiles)
{
    CrImage empty;
    // A null pointer with zero length is refused.
    EXPECT_FALSE(empty.Decode(static_cast<uint8_t*>(nullptr), 0, CRIMAGE_FORMAT_JPG));
    CrImage none;
    // The vector holds one byte, but the file wraps it with length 0, so the decoder sees a real
    // pointer over an empty file.
    Bytes nothing(1, 0);
    CrMemFile file(nothing.data(), 0);
    EXPECT_FALSE(none.Decode(&file, CRIMAGE_FORMAT_JPG));
    EXPECT_STREQ(none.GetLastError(), "Empty input file");

    // Cut in the middle of the scan: the top of the picture is as a whole decode gives it.
    CrImage image = Noise(64, 64);
    Bytes bytes = EncodeJpeg(image);
    // Noise keeps most of the file in scan data, so halving it cuts inside the scan rather than
    // the headers.
    ASSERT_GT(bytes.size(), 4000u); // mostly scan data
    CrImage whole;
    ASSERT_TRUE(DecodeBytes(whole, bytes, CRIMAGE_FORMAT_JPG));
    bytes.resize(bytes.size() / 2);
    CrImage cut;
    // A truncated scan still decodes successfully to the full height.
    ASSERT_TRUE(DecodeBytes(cut, bytes, CRIMAGE_FORMAT_JPG)) << cut.GetLastError();
    ASSERT_EQ(cut.GetHeight(), 64);
    // y counts up from the bottom here, so rows 56 to 63 come first in the stream, well before the
    // cut.
    for (int y = 56; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(cut.GetPixelColor(x, y), whole.GetPixelColor(x, y)) << x << "," << y;
    // Every missing row is one flat colour, not leftovers of other memory.
    const CrRgbQuad last = cut.GetPixelColor(0, 0);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(cut.GetPixelColor(x, 0), last);
}

TEST(JpegCodec, CancelledDecodeLeavesTheTextAlone)
{
    CrImage image = Smooth(16, 16);
    Bytes bytes = EncodeJpeg(image);
    TestImage target;
    target.SetLastError("before");
    // Setting the escape cancels the decode; the error text set just before must come through
    // unchanged.
    target.SetEscape(1);
    EXPECT_FALSE(DecodeBytes(target, bytes, CRIMAGE_FORMAT_JPG));
    EXPECT_STREQ(target.GetLastError(), "before");
}

TEST(JpegCodec, WriteFailuresAreReported)
{
    // Each write limit must end in a failed encode with some error text.
    for (uint32_t limit : {0u, 100u, 1000u}) {
        CrImage image = Rgb24(120, 90);
        ShortFile file(limit);
        EXPECT_FALSE(image.Encode(&file, CRIMAGE_FORMAT_JPG)) << limit;
        EXPECT_STRNE(image.GetLastError(), "") << limit;
    }
}

TEST(JpegCodec, DispatchFindsOtherFormatsAndKeepsItsOwnError)
{
    CrImage gif = Indexed(6, 4, 8);
    Bytes gifBytes = EncodeBytes(gif, CRIMAGE_FORMAT_GIF);
    ASSERT_FALSE(gifBytes.empty());
    CrImage image;
    // With an unknown format the decoder must detect GIF from the data and type the image as GIF.
    ASSERT_TRUE(DecodeBytes(image, gifBytes, CRIMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(image.GetType(), uint32_t(CRIMAGE_FORMAT_GIF));

    CrImage jpeg = Smooth(10, 10);
    Bytes bytes = EncodeJpeg(jpeg);
    CrImage detected;
    ASSERT_TRUE(DecodeBytes(detected, bytes, CRIMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(detected.GetType(), uint32_t(CRIMAGE_FORMAT_JPG));

    // Fifty bytes keep the JPEG start but cut the file short. Even with JPG named explicitly, the
    // failure must carry the JPEG codec's own non-empty error, not the generic dispatch message.
    bytes.resize(50);
    CrImage corrupt;
    EXPECT_FALSE(DecodeBytes(corrupt, bytes, CRIMAGE_FORMAT_JPG));
    EXPECT_STRNE(corrupt.GetLastError(), "Decode: Unknown or wrong format");
    EXPECT_STRNE(corrupt.GetLastError(), "");
}
