/*
 * Exercises the CrImage core through TestImage, which exposes its info block and headers. It
 * covers construction defaults, how Create normalises depth and lays out one block of header,
 * palette and padded rows, and how it refuses bad sizes. Copy, CopyInfo and Transfer are checked
 * for which buffers they duplicate, move or leave alone, including frame arrays whose count comes
 * from the info block. Ghost images share an owner's pixels, alpha and frames, and are refused
 * every call that would free or replace them. The rest covers small accessors: type and codec
 * option slots, transparency, resolution, byte order and the Windows clipboard handle.
 */
#include "TestImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Frames are later told apart only by their delay, so each test gives each frame its own delay.
TestImage* MakeFrame(int32_t width, uint32_t delay)
{
    auto* frame = new TestImage(width, 2, 8, CRIMAGE_FORMAT_GIF);
    frame->SetFrameDelay(delay);
    return frame;
}

} // namespace

// A new image holds no pixels and no frames. Its 96 dpi is stored as 3780 pixels per metre, since
// 96/0.0254 = 3779.5 is rounded up.
TEST(CrImageLifeCycle, DefaultsAtConstruction)
{
    TestImage image(CRIMAGE_FORMAT_PNG);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(CRIMAGE_FORMAT_PNG, image.GetType());
    EXPECT_EQ(90, image.GetJpegQuality());
    EXPECT_EQ(1, image.GetJpegScale());
    EXPECT_EQ(-1, image.GetTransIndex());
    EXPECT_EQ(255, image.GetAlphaMax());
    EXPECT_TRUE(image.Info().enabled);
    EXPECT_TRUE(image.Info().littleEndianHost);
    EXPECT_EQ(96, image.GetXDPI());
    EXPECT_EQ(96, image.GetYDPI());
    EXPECT_EQ(3780, image.Head().biXPelsPerMeter);
    EXPECT_EQ(3780, image.Head().biYPelsPerMeter);
    EXPECT_EQ(nullptr, image.GetBits());
    EXPECT_EQ(0u, image.GetSize());
    EXPECT_EQ(nullptr, image.GetFrame(0));
}

TEST(CrImageLifeCycle, CreateNormalisesDepthAndLaysOutTheBlock)
{
    // For a 5 by 3 image, depths 0 and 1 become 1 bit, 2 to 4 become 4, 5 to 8 become 8, and 16,
    // 24 and 32 become 24. Rows are padded to 4 bytes, so the 1, 3, 5 or 15 bytes that 5 pixels
    // need take 4, 4, 8 or 16.
    struct Case { uint32_t bpp, depth, colors, rowBytes; };
    const Case cases[] = {
        {0, 1, 2, 4}, {1, 1, 2, 4}, {2, 4, 16, 4}, {3, 4, 16, 4}, {4, 4, 16, 4}, {5, 8, 256, 8},
        {8, 8, 256, 8}, {16, 24, 0, 16}, {24, 24, 0, 16}, {32, 24, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        TestImage image;
        ASSERT_NE(nullptr, image.Create(5, 3, c.bpp, CRIMAGE_FORMAT_BMP));
        EXPECT_EQ(c.depth, image.GetBpp());
        EXPECT_EQ(c.colors, image.GetNumColors());
        EXPECT_EQ(c.rowBytes, image.GetRowBytes());
        EXPECT_EQ(c.rowBytes * 3, image.Head().biSizeImage);
        // The block is a 40-byte header, then 4 bytes per palette colour, then the rows: at 8 bits
        // that is 40 + 1024 + 24 = 1088.
        EXPECT_EQ(40u + c.colors * 4 + c.rowBytes * 3, image.GetSize());
        EXPECT_EQ(CRIMAGE_FORMAT_BMP, image.GetType());
        // Head() mirrors the header at the start of the block, and the rows begin right after the
        // palette. A row past the height gives null.
        EXPECT_EQ(0, memcmp(&image.Head(), image.GetDIB(), 40));
        EXPECT_EQ(image.GetDIB() + 40 + c.colors * 4, image.GetBits(0));
        EXPECT_EQ(image.GetBits(0) + 2 * c.rowBytes, image.GetBits(2));
        EXPECT_EQ(nullptr, image.GetBits(3));
    }
}

TEST(CrImageLifeCycle, CreateRefusesBadSizes)
{
    struct Case { int32_t width, height; uint32_t bpp; const char* error; };
    const Case cases[] = {
        {0, 10, 24, "CrImage::Create : width and height must be greater than zero"},
        {10, 0, 24, "CrImage::Create : width and height must be greater than zero"},
        {-5, 10, 8, "CrImage::Create : width and height must be greater than zero"},
        {10, -1, 1, "CrImage::Create : width and height must be greater than zero"},
        {20000, 20000, 24, "CRIMAGE_MAX_MEMORY exceeded"},
        // Fits by bits, but the 4-byte row padding makes the block far too big.
        {1, 0x7FFFFFFF, 1, "CRIMAGE_MAX_MEMORY exceeded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Starting from a valid 10 by 10 image shows that a refused Create leaves the image empty
        // rather than holding its old pixels.
        TestImage image(10, 10, 8);
        EXPECT_EQ(nullptr, image.Create(c.width, c.height, c.bpp));
        EXPECT_STREQ(c.error, image.GetLastError());
        EXPECT_FALSE(image.IsValid());
    }
}

TEST(CrImageLifeCycle, CreateLeavesPixelsAndPaletteZeroed)
{
    TestImage image(31, 17, 8);
    image.Clear(0xAB);
    image.SetPaletteColor(3, 1, 2, 3);
    // Re-creating at the same size must still zero the pixels, and the palette that Clear and
    // SetPaletteColor had filled.
    ASSERT_NE(nullptr, image.Create(31, 17, 8));
    EXPECT_TRUE(AllBytesAre(image.GetDIB() + 40, image.GetSize() - 40, 0));
    ASSERT_NE(nullptr, image.Create(300, 200, 24));
    EXPECT_TRUE(AllBytesAre(image.GetBits(), image.GetRowBytes() * 200, 0));
}

TEST(CrImageLifeCycle, CreateKeepsResolutionAndImportantColours)
{
    TestImage image(4, 4, 8);
    image.SetXDPI(300);
    image.SetClrImportant(20);
    // The 300 dpi survives Create as 11811 pixels per metre in both header copies, and the
    // important colour count survives too.
    ASSERT_NE(nullptr, image.Create(8, 8, 8));
    EXPECT_EQ(11811, image.Head().biXPelsPerMeter);
    EXPECT_EQ(11811, image.DibHeader().biXPelsPerMeter);
    EXPECT_EQ(20u, image.GetClrImportant());
}

TEST(CrImageLifeCycle, ResolutionRule)
{
    TestImage image(2, 2, 24);
    struct Case { int32_t dpi, stored, ppm; };
    // The largest resolutions: their pixels per metre still fit the header's 32 bits.
    const Case cases[] = {{0, 96, 3780},
                          {-4, 96, 3780},
                          {72, 72, 2835},
                          {183, 183, 7205},
                          {CRIMAGE_MAX_DPI, CRIMAGE_MAX_DPI, 2147483622},
                          {INT32_MAX, CRIMAGE_MAX_DPI, 2147483622}};
    // Zero and negative values fall back to 96. Pixels per metre are rounded: 72 dpi gives 2834.6
    // and so 2835, and 183 gives 7204.7 and so 7205. Anything above CRIMAGE_MAX_DPI is cut down to
    // it, and each call updates both the Head() and DibHeader() copies.
    for (const Case& c : cases) {
        image.SetXDPI(c.dpi);
        image.SetYDPI(c.dpi);
        EXPECT_EQ(c.stored, image.GetXDPI());
        EXPECT_EQ(c.stored, image.GetYDPI());
        EXPECT_EQ(c.ppm, image.Head().biXPelsPerMeter);
        EXPECT_EQ(c.ppm, image.DibHeader().biYPelsPerMeter);
    }
}

TEST(CrImageLifeCycle, ClearFillsByDepth)
{
    struct Case { uint32_t bpp; uint8_t value, expected; };
    const Case cases[] = {{1, 1, 0xFF}, {1, 0, 0x00}, {4, 3, 0x33}, {4, 0x5A, 0xAA}, {8, 7, 7}, {24, 0x80, 0x80}};
    // At 1 bit, a value of 1 sets every bit. At 4 bits the low nibble is repeated in both halves
    // of each byte, so 0x5A gives 0xAA. At 8 and 24 bits the value goes into every byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        TestImage image(9, 3, c.bpp);
        image.Clear(c.value);
        EXPECT_TRUE(AllBytesAre(image.GetBits(), image.GetRowBytes() * 3, c.expected));
    }
    TestImage empty;
    empty.Clear(1); // nothing to fill
}

TEST(CrImageLifeCycle, CopyIsDeepAndTakesTheInfoBlock)
{
    TestImage src(6, 4, 8, CRIMAGE_FORMAT_GIF);
    src.SetGrayPalette();
    FillPattern(src);
    src.SetTransIndex(5);
    src.SetFrameDelay(7);
    ASSERT_TRUE(src.AlphaCreate());
    src.AlphaSet(2, 1, 9);
    ASSERT_TRUE(src.SelectionCreate());
    src.SelectionSet(1, 1, 1);

    // The copy owns new pixel and alpha buffers with the same contents. It also takes the info
    // block: transparent index, delay and type, plus the selection.
    TestImage copy(src);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_NE(src.GetDIB(), copy.GetDIB());
    EXPECT_EQ(src.GetSize(), copy.GetSize());
    EXPECT_EQ(0, memcmp(src.GetDIB(), copy.GetDIB(), src.GetSize()));
    EXPECT_EQ(5, copy.GetTransIndex());
    EXPECT_EQ(7u, copy.GetFrameDelay());
    EXPECT_EQ(CRIMAGE_FORMAT_GIF, copy.GetType());
    EXPECT_EQ(9, copy.AlphaGet(2, 1));
    EXPECT_NE(src.AlphaGetPointer(), copy.AlphaGetPointer());
    EXPECT_TRUE(copy.SelectionIsInside(1, 1));
    EXPECT_FALSE(copy.SelectionIsInside(0, 0));

    TestImage bare;
    // With the three flags false only the header and palette arrive; the pixels are zero and there
    // is no alpha or selection.
    ASSERT_TRUE(bare.Copy(src, false, false, false));
    EXPECT_EQ(src.GetPaletteColor(200), bare.GetPaletteColor(200));
    EXPECT_TRUE(AllBytesAre(bare.GetBits(), bare.GetRowBytes() * 4, 0));
    EXPECT_FALSE(bare.AlphaIsValid());
    EXPECT_FALSE(bare.SelectionIsValid());

    TestImage assigned(3, 3, 24);
    assigned = src;
    EXPECT_EQ(0, memcmp(src.GetDIB(), assigned.GetDIB(), src.GetSize()));
}

TEST(CrImageLifeCycle, CopyOfAnEmptyImageFailsWithoutPixels)
{
    TestImage empty(CRIMAGE_FORMAT_JPG);
    TestImage target(4, 4, 24);
    // Copying an empty image fails, but it still leaves the target empty and carrying the source's
    // type.
    EXPECT_FALSE(target.Copy(empty));
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(CRIMAGE_FORMAT_JPG, target.GetType());
}

TEST(CrImageLifeCycle, CopyInfoOnlyIntoAnEmptyImageAndNeverItsBuffers)
{
    TestImage src(5, 5, 24);
    src.SetFrameDelay(33);
    TestImage empty;
    // CopyInfo applies only to an image without pixels, and even then it never takes the source's
    // row pointer. An image that has pixels keeps its own info, here a delay of 0.
    empty.CopyInfo(src);
    EXPECT_EQ(33u, empty.GetFrameDelay());
    EXPECT_EQ(nullptr, empty.Info().pFirstRow);
    EXPECT_EQ(nullptr, empty.GetBits());

    TestImage full(2, 2, 24);
    full.CopyInfo(src);
    EXPECT_EQ(0u, full.GetFrameDelay());
}

TEST(CrImageLifeCycle, TransferMovesEverythingAndEmptiesTheSource)
{
    TestImage src(7, 3, 4, CRIMAGE_FORMAT_BMP);
    src.SetFrameDelay(12);
    ASSERT_TRUE(src.AlphaCreate());
    ASSERT_TRUE(src.AllocFrames(2));
    src.PutFrame(1, MakeFrame(3, 40));
    uint8_t* dib = src.GetDIB();

    TestImage target(2, 2, 24);
    ASSERT_TRUE(target.AllocFrames(1));
    target.PutFrame(0, MakeFrame(1, 1));
    // The pixel block moves without copying and stays at the same address. With frames, the
    // target's own array is replaced by the source's; slot 0 was never filled there, so it is now
    // null.
    ASSERT_TRUE(target.Transfer(src, true));
    EXPECT_EQ(dib, target.GetDIB());
    EXPECT_EQ(7, target.GetWidth());
    EXPECT_EQ(12u, target.GetFrameDelay());
    EXPECT_TRUE(target.AlphaIsValid());
    EXPECT_EQ(2, target.GetNumFrames());
    ASSERT_NE(nullptr, target.GetFrame(1));
    EXPECT_EQ(40u, target.GetFrame(1)->GetFrameDelay());
    EXPECT_EQ(nullptr, target.GetFrame(0));

    // The source ends empty, with no alpha and no frames, and an image cannot transfer into
    // itself.
    EXPECT_FALSE(src.IsValid());
    EXPECT_FALSE(src.AlphaIsValid());
    EXPECT_EQ(0, src.GetWidth());
    EXPECT_EQ(nullptr, src.GetFrame(-1));
    EXPECT_FALSE(target.Transfer(target));
}

TEST(CrImageLifeCycle, TransferWithoutFramesKeepsTheTargetsFrames)
{
    TestImage target(2, 2, 24);
    ASSERT_TRUE(target.AllocFrames(3));
    target.PutFrame(2, MakeFrame(4, 5));
    TestImage src(9, 9, 8);
    ASSERT_TRUE(target.Transfer(src, false));
    EXPECT_EQ(9, target.GetWidth());
    // The frame count now comes from the source, the array is still the target's own.
    EXPECT_EQ(0, target.GetNumFrames());
    // Forcing the count back to 3 makes the kept array reachable again: its last frame is the one
    // with delay 5.
    target.Info().frameCount = 3;
    ASSERT_NE(nullptr, target.GetFrame(-1));
    EXPECT_EQ(5u, target.GetFrame(-1)->GetFrameDelay());
}

TEST(CrImageLifeCycle, FrameCountFromTheInfoBlockNeverOverrunsTheArray)
{
    TestImage image(2, 2, 8);
    ASSERT_TRUE(image.AllocFrames(2));
    image.PutFrame(0, MakeFrame(1, 10));
    image.PutFrame(1, MakeFrame(1, 20));
    TestImage other(3, 3, 8);
    other.Info().frameCount = 9;
    // Copy takes a frame count of 9 from the info block while only 2 frames are allocated.
    // GetFrame(-1) still returns the last allocated frame (delay 20), index 5 gives null, and
    // PutFrame beyond the array fails.
    ASSERT_TRUE(image.Copy(other));
    EXPECT_EQ(9, image.GetNumFrames());
    ASSERT_NE(nullptr, image.GetFrame(-1));
    EXPECT_EQ(20u, image.GetFrame(-1)->GetFrameDelay());
    EXPECT_EQ(nullptr, image.GetFrame(5));
    EXPECT_FALSE(image.PutFrame(2, nullptr));
}

TEST(CrImageLifeCycle, GetFrameByIndex)
{
    TestImage image(2, 2, 8);
    EXPECT_EQ(nullptr, image.GetFrame(0));
    ASSERT_TRUE(image.AllocFrames(3));
    for (int32_t i = 0; i < 3; i++)
        image.PutFrame(i, MakeFrame(1, 10u * static_cast<uint32_t>(i + 1)));
    struct Case { int32_t n; uint32_t delay; };
    // Any negative index gives the last frame, so -1 and -7 both return delay 30; index 3 equals
    // the count and gives null.
    const Case cases[] = {{0, 10}, {2, 30}, {-1, 30}, {-7, 30}};
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, image.GetFrame(c.n));
        EXPECT_EQ(c.delay, image.GetFrame(c.n)->GetFrameDelay());
    }
    EXPECT_EQ(nullptr, image.GetFrame(3));
    // With a count of 0 there is no last frame. DestroyFrames succeeds again once nothing is left.
    image.Info().frameCount = 0;
    EXPECT_EQ(nullptr, image.GetFrame(-1));
    EXPECT_TRUE(image.DestroyFrames());
    EXPECT_TRUE(image.DestroyFrames());
}

TEST(CrImageGhost, SharesBuffersAndNeverFreesThem)
{
    TestImage owner(4, 4, 24);
    ASSERT_TRUE(owner.AlphaCreate());
    ASSERT_TRUE(owner.AllocFrames(1));
    owner.PutFrame(0, MakeFrame(2, 3));
    {
        TestImage ghost(8, 8, 8); // its own buffers go first
        ghost.Ghost(owner);
        EXPECT_TRUE(ghost.IsGhost());
        EXPECT_EQ(owner.GetDIB(), ghost.GetDIB());
        EXPECT_EQ(owner.AlphaGetPointer(), ghost.AlphaGetPointer());
        EXPECT_EQ(owner.GetFrame(0), ghost.GetFrame(0));
        // Writes through a ghost land in the owner's pixels. Every call that would free or replace
        // the shared buffers is refused, and the ghost keeps the owner's width.
        ghost.SetPixelColor(1, 1, Rgb(9, 8, 7));
        EXPECT_FALSE(ghost.Destroy());
        EXPECT_FALSE(ghost.DestroyFrames());
        EXPECT_EQ(nullptr, ghost.Create(2, 2, 24));
        EXPECT_FALSE(ghost.SelectionCreate());
        TestImage other(3, 3, 24);
        EXPECT_FALSE(ghost.Copy(other));
        EXPECT_FALSE(ghost.Transfer(other));
        EXPECT_EQ(4, ghost.GetWidth());
        // Dropping alpha on a ghost only detaches its view; the owner keeps its channel, whose
        // untouched values still read 255.
        ghost.AlphaDelete();
        EXPECT_FALSE(ghost.AlphaIsValid());
    }
    EXPECT_EQ(Rgb(9, 8, 7), owner.GetPixelColor(1, 1, false));
    EXPECT_TRUE(owner.AlphaIsValid());
    EXPECT_EQ(255, owner.AlphaGet(3, 3));
    EXPECT_NE(nullptr, owner.GetFrame(0));
}

TEST(CrImageGhost, CopyOfAGhostIsAGhost)
{
    TestImage owner(4, 4, 24);
    TestImage ghost;
    ghost.Ghost(owner);
    // Copy-constructing from a ghost gives another ghost on the owner's block rather than a deep
    // copy.
    TestImage copy(ghost);
    EXPECT_TRUE(copy.IsGhost());
    EXPECT_EQ(owner.GetDIB(), copy.GetDIB());
}

TEST(CrImageAccess, TypeAndCodecOptionSlots)
{
    TestImage image(CRIMAGE_FORMAT_JPG);
    EXPECT_TRUE(image.SetType(CRIMAGE_FORMAT_ICO));
    EXPECT_EQ(CRIMAGE_FORMAT_ICO, image.GetType());
    // An unknown type is refused and leaves the type UNKNOWN rather than unchanged.
    EXPECT_FALSE(image.SetType(6));
    EXPECT_EQ(CRIMAGE_FORMAT_UNKNOWN, image.GetType());
    image.SetType(CRIMAGE_FORMAT_PNG);

    // Known formats use their own number as the slot; format 6 maps to slot 0.
    EXPECT_EQ(3u, CrImage::GetOptionSlot(3));
    EXPECT_EQ(0u, CrImage::GetOptionSlot(6));
    EXPECT_TRUE(image.SetCodecOption(0x10, CRIMAGE_FORMAT_JPG));
    EXPECT_TRUE(image.SetCodecOption(1)); // own format
    // With format 77 the option goes to the image's own PNG slot, replacing the 1, and slot 0
    // stays 0.
    EXPECT_TRUE(image.SetCodecOption(2, 77));
    EXPECT_EQ(0x10u, image.GetCodecOption(CRIMAGE_FORMAT_JPG));
    EXPECT_EQ(2u, image.GetCodecOption(CRIMAGE_FORMAT_PNG));
    EXPECT_EQ(2u, image.GetCodecOption());
    EXPECT_EQ(0u, image.Info().codecOptions[0]);
}

TEST(CrImageAccess, TransparentIndexIsKeptWithinTheColours)
{
    struct Case { uint32_t bpp; int32_t index, stored; };
    const Case cases[] = {{8, 300, 0}, {8, 255, 255}, {8, -1, -1}, {1, 1, 1}, {1, 2, 0},
                          {24, 5, 0}, {24, 0, 0}, {24, -1, -1}};
    // An index outside the palette is stored as 0, and at 24 bits any non-negative index becomes
    // 0, while -1 stays -1. The image counts as transparent whenever the stored index is
    // non-negative.
    for (const Case& c : cases) {
        TestImage image(2, 2, c.bpp);
        image.SetTransIndex(c.index);
        EXPECT_EQ(c.stored, image.GetTransIndex()) << c.bpp << " bpp, index " << c.index;
        EXPECT_EQ(c.stored >= 0, image.IsTransparent());
    }
}

TEST(CrImageAccess, TransparentColourByDepth)
{
    TestImage indexed(2, 2, 8);
    indexed.SetPaletteColor(4, 10, 20, 30);
    // The stored colour loses its alpha. On an indexed image it is returned until an index is set;
    // after that the palette entry is returned instead.
    indexed.SetTransColor(Rgb(1, 2, 3, 99));
    EXPECT_EQ(Rgb(1, 2, 3, 0), indexed.GetTransColor());
    indexed.SetTransIndex(4);
    EXPECT_EQ(Rgb(10, 20, 30), indexed.GetTransColor());

    TestImage rgb(2, 2, 24);
    rgb.SetTransColor(Rgb(5, 6, 7, 8));
    // At 24 bits the stored colour, without its alpha, is returned once an index is set.
    rgb.Info().transIndex = 0;
    EXPECT_EQ(Rgb(5, 6, 7, 0), rgb.GetTransColor());
}

TEST(CrImageAccess, SmallFieldAccessors)
{
    TestImage image(3, 3, 24);
    // Quality is held as a float and rounded to the nearest integer: 89.5 gives 90 and 89.4 gives
    // 89.
    image.Info().jpegQuality = 89.5f;
    EXPECT_EQ(90, image.GetJpegQuality());
    image.Info().jpegQuality = 89.4f;
    EXPECT_EQ(89, image.GetJpegQuality());
    image.SetOffset(4, -2);
    int32_t x = 0, y = 0;
    image.GetOffset(&x, &y);
    EXPECT_EQ(4, x);
    EXPECT_EQ(-2, y);
    image.SetEscape(-1);
    EXPECT_EQ(-1, image.GetEscape());
    image.SetDisposalMethod(3);
    EXPECT_EQ(3, image.GetDisposalMethod());
    image.SetRetrieveAllFrames(true);
    EXPECT_TRUE(image.GetRetrieveAllFrames());
    // IsInside accepts 0 to width-1 and 0 to height-1.
    EXPECT_TRUE(image.IsInside(0, 0));
    EXPECT_TRUE(image.IsInside(2, 2));
    EXPECT_FALSE(image.IsInside(3, 0));
    EXPECT_FALSE(image.IsInside(0, -1));
    // An error text longer than the buffer is cut to 255 characters.
    image.SetLastError(std::string(400, 'x').c_str());
    EXPECT_EQ(255u, strlen(image.GetLastError()));
}

TEST(CrImageAccess, FileByteOrderFollowsTheHostFlag)
{
    TestImage image;
    // With the little-endian flag set, values pass through unchanged; clearing the flag swaps
    // their bytes.
    EXPECT_EQ(0x1234, image.FileToHost16(0x1234));
    image.Info().littleEndianHost = false;
    EXPECT_EQ(0x3412, image.FileToHost16(0x1234));
    EXPECT_EQ(0x78563412u, image.FileToHost32(0x12345678));
    CrBitmapInfoHeader header{};
    header.biSize = 40;
    header.biWidth = 1;
    header.biBitCount = 8;
    // The header is converted field by field, each at its own size: the 32-bit 40 becomes 40<<24
    // and the 16-bit 8 becomes 8<<8.
    image.FileToHost(&header);
    EXPECT_EQ(40u << 24, header.biSize);
    EXPECT_EQ(1 << 24, header.biWidth);
    EXPECT_EQ(8 << 8, header.biBitCount);
}

#ifdef _WIN32
TEST(CrImageAccess, CopyToHandleHoldsTheWholeBlock)
{
    TestImage empty;
    EXPECT_EQ(nullptr, empty.CopyToHandle());
    TestImage image(5, 3, 8);
    FillPattern(image);
    // The handle holds a copy of the whole block. The block may be larger than the image, so only
    // at least its size is required, and the caller frees it with GlobalFree.
    HGLOBAL block = static_cast<HGLOBAL>(image.CopyToHandle());
    ASSERT_NE(nullptr, block);
    ASSERT_GE(GlobalSize(block), image.GetSize());
    const void* data = GlobalLock(block);
    EXPECT_EQ(0, memcmp(data, image.GetDIB(), image.GetSize()));
    GlobalUnlock(block);
    GlobalFree(block);
}
#endif
