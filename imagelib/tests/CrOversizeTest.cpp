// Files that ask for more memory than a picture or an animation may take, sizes past a library's
// own limits, and resolutions larger than the bitmap header holds: each is decoded the ways the
// programs decode files (its own codec, the detecting chain, every frame kept, frame by frame), and
// must end with a true message and no frames half kept, or decode whole with a resolution held
// within range, without the process growing.
#include "CodecTestSupport.h"
#include "CrImageGIFEx.h"
#include "JpegTestFile.h"
#include "PngTestFile.h"
#include "SparseGif.h"

#include <fstream>
#include <functional>
#include <string>

using namespace codectest;

namespace {

Bytes RgbPng(int width, int height, int physUnit = -1, png_uint_32 phys = 0)
{
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.physUnit = physUnit;
    layout.physX = layout.physY = phys;
    return WritePng(layout);
}

// An icon file whose one image is that PNG.
Bytes IconOf(const Bytes& png)
{
    LE ico;
    ico.U16(0).U16(1).U16(1); // directory: an icon of one image
    ico.U8(0).U8(0).U8(0).U8(0).U16(1).U16(32).U32(uint32_t(png.size())).U32(6 + 16);
    return ico.Raw(png).b;
}

Bytes Bmp(int32_t width, int32_t height, int32_t ppm, size_t pixelBytes)
{
    BmpSpec s;
    s.width = width;
    s.height = height;
    s.ppm = ppm;
    s.pixels = Bytes(pixelBytes, 9);
    return BuildBmp(s);
}

// Resident memory the process gained while `run` ran, at its peak, in MB; -1 where the system
// cannot tell (it must let a process reset its own high-water mark).
long PeakRiseMb(const std::function<void()>& run)
{
#if defined(__linux__)
    auto statusKb = [](const std::string& key) {
        std::ifstream status("/proc/self/status");
        std::string word;
        long kb = -1;
        while (status >> word)
            if (word == key + ":" && status >> kb)
                break;
        return kb;
    };
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5" << std::flush;
    const long before = statusKb("VmRSS");
    if (!reset || before < 0) {
        run();
        return -1;
    }
    run();
    return (statusKb("VmHWM") - before) / 1024;
#else
    run();
    return -1;
#endif
}

// Reports of the frame-by-frame loader, counted.
struct Reports : ILoadCallback {
    int calls = 0;
    int OnFramesFound(CrImageGIF*, GifLoadInfo*) override { return Count(); }
    int OnFrameDecoded(CrImageGIF*, GifLoadInfo*) override { return Count(); }
    int OnLoadFinished(CrImageGIF*, GifLoadInfo*) override { return Count(); }
    int Count()
    {
        ++calls;
        return 0;
    }
};

// An animation refused as a whole: its first frame still reads (as the programs describe a file),
// the frame-by-frame loader refuses it before any report, and nothing is left for the encoder.
void ExpectAnimationRefusedWhole(const Bytes& bytes, int frames, const char* error)
{
    CrImage first;
    ASSERT_TRUE(DecodeBytes(first, bytes, CRIMAGE_FORMAT_GIF));
    EXPECT_EQ(first.GetNumFrames(), frames);

    Bytes copy = bytes;
    CrMemFile file(copy.data(), uint32_t(copy.size()));
    CrImageGIFEx loader;
    loader.SetRetrieveAllFrames(true);
    Reports reports;
    EXPECT_EQ(loader.DecodeFrames(&file, &reports), -1);
    EXPECT_EQ(reports.calls, 0);
    EXPECT_TRUE(loader.IsTooLarge());
    EXPECT_STREQ(loader.GetLastError(), error);
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(loader.GetFrame(i), nullptr) << i;

    CrMemFile out;
    ASSERT_TRUE(out.Open());
    EXPECT_FALSE(loader.Encode(&out));
    EXPECT_STREQ(loader.GetLastError(), "null image!!!");
}

} // namespace

TEST(Oversize, RefusedWithTheLimitOrHeldWithinRange)
{
    struct Case {
        const char* name;
        std::function<Bytes()> make;
        uint32_t format;   // the codec that knows the file
        int frames;        // an animation decoded with every frame kept; 0 for a picture
        const char* error; // null: the file decodes
        int32_t dpi;       // then its resolution, both ways
    };
    const Case cases[] = {
        {"420 frames on a 2000 x 2000 screen", [] { return SparseGif(2000, 2000, 420); }, CRIMAGE_FORMAT_GIF, 420,
         "Animation too large: 420 frames of 2000 x 2000 pixels need 1603 MB, more than the 1536 MB allowed", 0},
        {"500 frames on a 4000 x 4000 screen", [] { return SparseGif(4000, 4000, 500); }, CRIMAGE_FORMAT_GIF, 500,
         "Animation too large: 500 frames of 4000 x 4000 pixels need 7630 MB, more than the 1536 MB allowed", 0},
        {"12000 x 12000 JPEG", [] { return WriteWithLibjpeg(12000, 12000, 3, JCS_RGB, {128, 128, 128}); },
         CRIMAGE_FORMAT_JPG, 0,
         "Image too large: 12000 x 12000 pixels at 24 bits need 412 MB, more than the 256 MB allowed", 0},
        {"10000 x 10000 PNG", [] { return RgbPng(10000, 10000); }, CRIMAGE_FORMAT_PNG, 0,
         "Image too large: 10000 x 10000 pixels at 24 bits need 287 MB, more than the 256 MB allowed", 0},
        {"2000000 x 50 PNG, wider than libpng's own limit", [] { return RgbPng(2000000, 50); }, CRIMAGE_FORMAT_PNG,
         0, "Image too large: 2000000 x 50 pixels at 24 bits need 287 MB, more than the 256 MB allowed", 0},
        {"2000000 x 1 PNG, wider than libpng's own limit but small", [] { return RgbPng(2000000, 1); },
         CRIMAGE_FORMAT_PNG, 0, nullptr, 96},
        {"icon holding a 10000 x 10000 PNG", [] { return IconOf(RgbPng(10000, 10000)); }, CRIMAGE_FORMAT_ICO, 0,
         "Image too large: 10000 x 10000 pixels at 24 bits need 287 MB, more than the 256 MB allowed", 0},
        {"GIF of a 65535 x 65535 screen", [] { return SparseGif(65535, 65535, 1); }, CRIMAGE_FORMAT_GIF, 0,
         "Image too large: 65535 x 65535 pixels at 8 bits need 4096 MB, more than the 256 MB allowed", 0},
        {"BMP of 65536 x 65536 (2^32 pixels)", [] { return Bmp(65536, 65536, 3780, 64); }, CRIMAGE_FORMAT_BMP, 0,
         "Image too large: 65536 x 65536 pixels at 24 bits need 12288 MB, more than the 256 MB allowed", 0},
        {"BMP of 0x7fffffff pixels per metre", [] { return Bmp(2, 2, 0x7FFFFFFF, 16); }, CRIMAGE_FORMAT_BMP, 0,
         nullptr, CRIMAGE_MAX_DPI},
        {"PNG of 0x7fffffff pixels per metre", [] { return RgbPng(2, 2, PNG_RESOLUTION_METER, 0x7FFFFFFF); },
         CRIMAGE_FORMAT_PNG, 0, nullptr, CRIMAGE_MAX_DPI},
        {"PNG of 0x7fffffff pixels per unknown unit", [] { return RgbPng(2, 2, PNG_RESOLUTION_UNKNOWN, 0x7FFFFFFF); },
         CRIMAGE_FORMAT_PNG, 0, nullptr, CRIMAGE_MAX_DPI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.make();
        for (uint32_t id : {c.format, uint32_t(CRIMAGE_FORMAT_UNKNOWN)}) {
            SCOPED_TRACE(id == c.format ? "its own codec" : "every codec in turn");
            CrImage image;
            image.SetRetrieveAllFrames(c.frames > 0);
            bool decoded = false;
            const long rise = PeakRiseMb([&] { decoded = DecodeBytes(image, bytes, id); });
            if (rise >= 0) {
                EXPECT_LT(rise, 32) << "resident memory grew by " << rise << " MB";
            }
            if (!c.error) {
                ASSERT_TRUE(decoded);
                EXPECT_EQ(image.GetXDPI(), c.dpi);
                EXPECT_EQ(image.GetYDPI(), c.dpi);
                // Written again in its own format, the clamped value reads back as it is.
                CrImage again;
                ASSERT_TRUE(DecodeBytes(again, EncodeBytes(image, c.format), c.format));
                EXPECT_EQ(again.GetXDPI(), c.dpi);
                EXPECT_EQ(again.GetWidth(), image.GetWidth());
                EXPECT_EQ(again.GetHeight(), image.GetHeight());
                continue;
            }
            EXPECT_FALSE(decoded);
            EXPECT_TRUE(image.IsTooLarge());
            EXPECT_STREQ(image.GetLastError(), c.error);
            EXPECT_FALSE(image.IsValid());
            EXPECT_EQ(image.GetFrame(0), nullptr);
        }
        if (c.frames > 0)
            ExpectAnimationRefusedWhole(bytes, c.frames, c.error);
    }
}
