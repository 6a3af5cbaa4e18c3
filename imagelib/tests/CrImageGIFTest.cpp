// Decoding GIF streams into composed pictures.
#include "CrImageGIF.h"
#include "CrMemFile.h"
#include "GifTestStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace giftest;

namespace {

// A decoder asked for one frame, as the dispatch asks through the info block.
struct PickGif : CrImageGIF {
    // Takes effect on the next Decode. A number past the last frame makes Decode fail, while the
    // frames are still counted.
    void Request(int32_t n) { m_info.requestedFrame = n; }
};

// Decodes from a memory file over the vector's bytes and returns Decode's result.
bool DecodeInto(CrImageGIF& gif, std::vector<uint8_t>& bytes)
{
    CrMemFile file(bytes.data(), uint32_t(bytes.size()));
    return gif.Decode(&file);
}

// Gives w × h copies of v, the index list of a flat image in row order.
std::vector<uint8_t> Fill(int w, int h, uint8_t v) { return std::vector<uint8_t>(size_t(w * h), v); }

// Repeats indices 0 to mod - 1 over n pixels, so every colour of a small table gets used.
std::vector<uint8_t> Ramp(int n, int mod)
{
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = uint8_t(i % mod);
    return v;
}

} // namespace

TEST(GifDecode, StillImageKeepsIndicesPaletteAndFacts)
{
    auto table = Colors(256);
    auto pixels = Ramp(7 * 5, 256);
    GifBytes g;
    g.Header(7, 5, table).Control(0, 12).Image(Spec(0, 0, 7, 5, pixels)).Trailer();
    CrImageGIF gif;
    ASSERT_TRUE(DecodeInto(gif, g.b));
    EXPECT_EQ(gif.GetWidth(), 7);
    EXPECT_EQ(gif.GetHeight(), 5);
    EXPECT_EQ(gif.GetBpp(), 8u);
    EXPECT_EQ(gif.GetType(), uint32_t(CRIMAGE_FORMAT_GIF));
    EXPECT_EQ(gif.GetNumFrames(), 1);
    EXPECT_EQ(gif.GetFrameDelay(), 12u);
    // The result is -1 because the graphic control gives a delay but no transparent index.
    EXPECT_EQ(gif.GetTransIndex(), -1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // GetPixelIndex counts rows from the bottom, so stream row y is row 4 - y there; At
            // counts from the top.
            EXPECT_EQ(gif.GetPixelIndex(x, 4 - y), pixels[size_t(y * 7 + x)]);
            EXPECT_TRUE(At(gif, x, y) == table[pixels[size_t(y * 7 + x)]]);
        }
}

TEST(GifDecode, DepthFollowsTheColourTable)
{
    struct Case {
        uint32_t colors;
        uint32_t bpp;
    };
    // The depth rises to the next of 1, 4 and 8 bits: 2 colours need 1 bit, 4 and 16 colours need
    // 4, and 32 and 256 need 8.
    for (Case c : {Case{2, 1}, Case{4, 4}, Case{16, 4}, Case{32, 8}, Case{256, 8}}) {
        auto table = Colors(c.colors);
        auto pixels = Ramp(9 * 3, int(c.colors));
        ImageSpec s = Spec(0, 0, 9, 3, pixels);
        // The code size is the depth, but never less than 2. For 32 colours that makes 8, more
        // than the 5 bits the indices need.
        s.minCodeSize = std::max<uint32_t>(2, c.bpp);
        GifBytes g;
        g.Header(9, 3, table).Image(s).Trailer();
        CrImageGIF gif;
        ASSERT_TRUE(DecodeInto(gif, g.b)) << c.colors;
        EXPECT_EQ(gif.GetBpp(), c.bpp) << c.colors;
        for (int i = 0; i < 27; ++i)
            EXPECT_TRUE(At(gif, i % 9, i / 9) == table[pixels[size_t(i)]]) << c.colors << " pixel " << i;
    }
}

TEST(GifDecode, RefusesWhatIsNotAGifAndLeavesTheErrorText)
{
    // The signature gives version 79a, which the decoder does not take.
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '7', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
    CrImageGIF gif;
    EXPECT_FALSE(DecodeInto(gif, bytes));
    // The refusal leaves no error text.
    EXPECT_STREQ(gif.GetLastError(), "");
    EXPECT_FALSE(gif.Decode(nullptr));
}

TEST(GifDecode, SizeOnlyRequestReadsTheScreen)
{
    GifBytes g;
    g.Header(300, 200, Colors(2)).Image(Spec(0, 0, 1, 1, {1})).Trailer();
    CrImageGIF gif;
    // Escape -1 asks for the size only. The screen is 300 × 200 though the only image is 1 × 1,
    // and no pixels are made, so the image is not valid.
    gif.SetEscape(-1);
    ASSERT_TRUE(DecodeInto(gif, g.b));
    EXPECT_EQ(gif.GetWidth(), 300);
    EXPECT_EQ(gif.GetHeight(), 200);
    EXPECT_FALSE(gif.IsValid());
}

TEST(GifDecode, ZeroScreenTakesTheFirstImageSize)
{
    GifBytes g;
    // A zero screen size falls back to the first image's 3 × 2.
    g.Header(0, 0, Colors(4)).Image(Spec(0, 0, 3, 2, Ramp(6, 4))).Trailer();
    CrImageGIF gif;
    ASSERT_TRUE(DecodeInto(gif, g.b));
    EXPECT_EQ(gif.GetWidth(), 3);
    EXPECT_EQ(gif.GetHeight(), 2);
}

TEST(GifDecode, FramesOutsideTheScreenAreClippedAndCounted)
{
    auto table = Colors(4);
    GifBytes g;
    g.Header(4, 4, table)
        .Image(Spec(0, 0, 4, 4, Fill(4, 4, 0)))
        .Image(Spec(2, 3, 5, 3, Fill(5, 3, 1)))       // sticks out right and below
        .Image(Spec(65535, 65534, 10, 10, Fill(10, 10, 2))) // beyond 16 bits
        .Image(Spec(0, 0, 1, 1, {3}))
        .Trailer();
    auto decoded = DecodeAll(g.b);
    ASSERT_TRUE(decoded);
    CrImageGIF& gif = *decoded;
    // All four images are counted, even the one that draws nothing on the screen.
    ASSERT_EQ(gif.GetNumFrames(), 4);
    const CrImage* f1 = gif.GetFrame(1);
    ASSERT_NE(f1, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(At(*f1, x, y) == table[(x >= 2 && y == 3) ? 1 : 0]) << x << "," << y;
    // The frame at 65535, 65534 lies wholly off the screen and leaves frame 1's picture unchanged.
    EXPECT_EQ(Picture(*gif.GetFrame(2)), Picture(*f1));
    EXPECT_TRUE(At(*gif.GetFrame(3), 0, 0) == table[3]);
}

TEST(GifDecode, InterlacedRowsLandInPlaceForEveryHeight)
{
    auto table = Colors(16);
    // Heights 1 to 17 include images in which one or more of the four interlace passes have no
    // rows. The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd
    // from 1.
    for (int h = 1; h <= 17; ++h) {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < h; ++y)
            pixels.insert(pixels.end(), {uint8_t(y % 16), uint8_t((y + 1) % 16)});
        ImageSpec s = Spec(0, 0, 2, h, pixels);
        s.interlaced = true;
        s.minCodeSize = 4;
        GifBytes g;
        g.Header(2, uint32_t(h), table).Image(s).Trailer();
        CrImageGIF gif;
        ASSERT_TRUE(DecodeInto(gif, g.b)) << h;
        for (int y = 0; y < h; ++y)
            EXPECT_TRUE(At(gif, 1, y) == table[(y + 1) % 16]) << "height " << h << " row " << y;
    }
}

TEST(GifDecode, EmptySubBlockEndsTheCodeStream)
{
    auto table = Colors(4);
    GifBytes g;
    // After a graphic control with transparent index 3, the raw bytes are an image descriptor:
    // position 0, 0, size 2 × 1, no local table, then minimum code size 2.
    g.Header(2, 1, table).Control(0, 0, 3).Raw({0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2});
    CodeBits c;
    // With code size 2, the clear code is 4 and codes start at 3 bits; index 1 then codes one
    // pixel. No end code follows.
    c.Put(4, 3);
    c.Put(1, 3);
    auto first = c.SubBlocks(); // one sub-block with one pixel, then the terminator
    g.Raw(first);
    // The next image still decodes, so the empty sub-block ended only the first image's code
    // stream.
    g.Image(Spec(1, 0, 1, 1, {2})).Trailer();
    auto decoded = DecodeAll(g.b);
    ASSERT_TRUE(decoded);
    CrImageGIF& gif = *decoded;
    ASSERT_EQ(gif.GetNumFrames(), 2);
    EXPECT_TRUE(At(*gif.GetFrame(0), 0, 0) == table[1]);
    EXPECT_TRUE(At(*gif.GetFrame(0), 1, 0) == table[3]); // undecoded: the screen shows through
    EXPECT_TRUE(At(*gif.GetFrame(1), 1, 0) == table[2]);
}

TEST(GifDecode, RequestedFrameStopsThereWithoutRetrieveAll)
{
    auto table = Colors(8);
    GifBytes g;
    g.Header(5, 1, table);
    // Frame i has delay 10 + i and draws index i + 1 at x = i.
    for (int i = 0; i < 5; ++i)
        g.Control(1, uint16_t(10 + i)).Image(Spec(i, 0, 1, 1, {uint8_t(i + 1)}));
    g.Trailer();
    PickGif picker;
    picker.Request(2);
    ASSERT_TRUE(DecodeInto(picker, g.b));
    // Decoding stops at frame 2, so the delay is 12 and x = 3 and 4 still hold index 0.
    EXPECT_EQ(picker.GetFrameDelay(), 12u);
    for (int x = 0; x < 5; ++x)
        EXPECT_TRUE(At(picker, x, 0) == table[x <= 2 ? x + 1 : 0]) << x;
    // Frames run 0 to 4, so frame 5 does not exist. Decoding fails, yet all 5 frames were counted.
    picker.Request(5);
    EXPECT_FALSE(DecodeInto(picker, g.b));
    EXPECT_EQ(picker.GetNumFrames(), 5);
}

TEST(GifDecode, RetrieveAllStoresEveryComposedFrame)
{
    auto table = Colors(8);
    GifBytes g;
    g.Header(3, 1, table).Loop(0);
    for (int i = 0; i < 3; ++i)
        g.Control(1, uint16_t(5 * (i + 1))).Image(Spec(i, 0, 1, 1, {uint8_t(i + 1)}));
    g.Trailer();
    auto decoded = DecodeAll(g.b);
    ASSERT_TRUE(decoded);
    CrImageGIF& gif = *decoded;
    ASSERT_EQ(gif.GetNumFrames(), 3);
    for (int i = 0; i < 3; ++i) {
        const CrImage* f = gif.GetFrame(i);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetWidth(), 3);
        EXPECT_EQ(f->GetFrameDelay(), uint32_t(5 * (i + 1)));
        EXPECT_EQ(f->GetDisposalMethod(), 1);
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(At(*f, x, 0) == table[x <= i ? x + 1 : 0]) << i << "," << x;
    }
    // The decoded picture itself is the last composed frame.
    EXPECT_EQ(Picture(gif), Picture(*gif.GetFrame(2)));
    EXPECT_EQ(gif.GetLoops(), 0);
}

TEST(GifDecode, RestoreToBackgroundClearsOnlyThePreviousRectangle)
{
    auto table = Colors(4);
    // Frame 1, with disposal 2, covers only x = 1. Before frame 2 is drawn, only that pixel goes
    // back to the background, while x = 0 and 2 keep frame 0's index 1.
    GifBytes g;
    g.Header(4, 1, table)
        .Control(1)
        .Image(Spec(0, 0, 4, 1, {1, 1, 1, 1}))
        .Control(2)
        .Image(Spec(1, 0, 1, 1, {2}))
        .Control(1)
        .Image(Spec(3, 0, 1, 1, {3}))
        .Trailer();
    auto decoded = DecodeAll(g.b);
    ASSERT_TRUE(decoded);
    CrImageGIF& gif = *decoded;
    const CrImage* f = gif.GetFrame(2);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(At(*f, 0, 0) == table[1]);
    EXPECT_TRUE(At(*f, 1, 0) == table[0]); // background (no graphic control index: 0)
    EXPECT_TRUE(At(*f, 2, 0) == table[1]);
    EXPECT_TRUE(At(*f, 3, 0) == table[3]);
}

TEST(GifDecode, RestoreToPreviousBringsBackThePictureBeforeThatFrame)
{
    auto table = Colors(4);
    // Frame 2, with disposal 3, paints x = 0 and 1 with index 3. Before frame 3, the screen
    // returns to what frame 1 left (2, 1, 1), and frame 3 then paints x = 2 with 0.
    GifBytes g;
    g.Header(3, 1, table)
        .Control(0)
        .Image(Spec(0, 0, 3, 1, {1, 1, 1}))
        .Control(1)
        .Image(Spec(0, 0, 1, 1, {2}))
        .Control(3)
        .Image(Spec(0, 0, 2, 1, {3, 3}))
        .Image(Spec(2, 0, 1, 1, {0}))
        .Trailer();
    auto decoded = DecodeAll(g.b);
    ASSERT_TRUE(decoded);
    CrImageGIF& gif = *decoded;
    const CrImage* f2 = gif.GetFrame(2);
    const CrImage* f3 = gif.GetFrame(3);
    ASSERT_TRUE(f2 && f3);
    EXPECT_TRUE(At(*f2, 0, 0) == table[3]);
    EXPECT_TRUE(At(*f2, 1, 0) == table[3]);
    EXPECT_TRUE(At(*f3, 0, 0) == table[2]);
    EXPECT_TRUE(At(*f3, 1, 0) == table[1]);
    EXPECT_TRUE(At(*f3, 2, 0) == table[0]);
}

TEST(GifDecode, GraphicControlBelongsToTheNextImageOnly)
{
    auto table = Colors(4);
    // The control (disposal 2, delay 40, transparent index 1) applies to frame 0 only.
    GifBytes g;
    g.Header(2, 1, table)
        .Control(2, 40, 1)
        .Image(Spec(0, 0, 2, 1, {2, 2}))
        .Image(Spec(0, 0, 2, 1, {1, 3})) // no control: opaque, no delay, no disposal
        .Trailer();
    auto decoded = DecodeAll(g.b);
    ASSERT_TRUE(decoded);
    CrImageGIF& gif = *decoded;
    const CrImage* f1 = gif.GetFrame(1);
    ASSERT_NE(f1, nullptr);
    // Frame 1 has no control, so its delay and its disposal are both 0.
    EXPECT_EQ(f1->GetFrameDelay(), 0u);
    EXPECT_EQ(f1->GetDisposalMethod(), 0);
    EXPECT_EQ(gif.GetFrame(0)->GetFrameDelay(), 40u);
    EXPECT_TRUE(At(*f1, 0, 0) == table[1]); // index 1 is drawn: the transparency was the first frame's
    EXPECT_TRUE(At(*f1, 1, 0) == table[3]);
}

TEST(GifDecode, TransparentPixelsLeaveTheScreen)
{
    auto table = Colors(4);
    GifBytes g;
    // The second image's control makes index 2 transparent. Its pixels at x = 0 and 2 therefore
    // show frame 0's index 1.
    g.Header(3, 1, table)
        .Image(Spec(0, 0, 3, 1, {1, 1, 1}))
        .Control(0, 0, 2)
        .Image(Spec(0, 0, 3, 1, {2, 3, 2}))
        .Trailer();
    PickGif picker;
    picker.Request(1);
    ASSERT_TRUE(DecodeInto(picker, g.b));
    EXPECT_TRUE(At(picker, 0, 0) == table[1]);
    EXPECT_TRUE(At(picker, 1, 0) == table[3]);
    EXPECT_TRUE(At(picker, 2, 0) == table[1]);
}

TEST(GifDecode, ATransparentIndexPastTheTableLeavesTheScreenAsItWas)
{
    auto table = Colors(4);
    const CrRgbColor black{0, 0, 0};
    // The second frame marks index 6 transparent, which its four colours do not have; index 5, just as
    // far past them, is opaque black.
    for (const std::vector<CrRgbColor>& local : {std::vector<CrRgbColor>{}, Colors(4, 9)}) {
        SCOPED_TRACE(local.empty() ? "global table" : "local table");
        ImageSpec second = Spec(0, 0, 3, 1, {6, 3, 5});
        second.local = local;
        GifBytes g;
        g.Header(3, 1, table).Image(Spec(0, 0, 3, 1, {1, 1, 1})).Control(0, 0, 6).Image(second).Trailer();
        auto decoded = DecodeAll(g.b);
        ASSERT_TRUE(decoded);
        const CrImage* f = decoded->GetFrame(1);
        ASSERT_NE(f, nullptr);
        const auto& colors = local.empty() ? table : local;
        // x = 0 keeps frame 0's colour, x = 1 is colour 3 of the table in use, and x = 2 is black.
        EXPECT_EQ(Picture(*f), (std::vector<std::string>{Text(table[1]) + Text(colors[3]) + Text(black)}));
    }

    // A still whose transparent index is past its table: transparent there and wherever it draws
    // nothing, standing for black, the colour past the table.
    GifBytes still;
    // Index 200 is marked transparent and drawn at x = 1, and the second row has no image over it.
    still.Header(2, 2, table, 2).Control(0, 0, 200).Image(Spec(0, 0, 2, 1, {1, 200})).Trailer();
    CrImageGIF gif;
    ASSERT_TRUE(DecodeInto(gif, still.b));
    EXPECT_EQ(gif.GetTransIndex(), 200);
    // The expected text shows x = 1 and the whole undrawn second row as transparent.
    EXPECT_EQ(Seen(gif), (std::vector<std::string>{Text(table[1]) + "-", "--"}));
    const CrRgbQuad standsFor = gif.GetTransparentEntryColor();
    EXPECT_EQ(Text(CrRgbColor{standsFor.rgbRed, standsFor.rgbGreen, standsFor.rgbBlue}), Text(black));
}

TEST(GifDecode, SmallLocalTablesAreNeverReadPastTheirEnd)
{
    auto global = Colors(256);
    for (uint32_t n : {2u, 16u}) {
        // The indices run from 0 to n - 1, so they fit the small table.
        ImageSpec s = Spec(0, 0, 4, 1, Ramp(4, int(n)));
        s.local = Colors(n, 99);
        // 1 bit would do for 2 colours, but the code size is never below 2; 16 colours take 4.
        s.minCodeSize = std::max<uint32_t>(2, n == 2 ? 1 : 4);
        GifBytes g;
        // The first image fills both rows from the 256-colour global table, and the second covers
        // only the top row with its local table.
        g.Header(4, 2, global).Image(Spec(0, 0, 4, 2, Ramp(8, 256))).Image(s).Trailer();
        CrImageGIF gif;
        gif.SetRetrieveAllFrames(true);
        ASSERT_TRUE(DecodeInto(gif, g.b));
        const CrImage* f1 = gif.GetFrame(1);
        ASSERT_NE(f1, nullptr);
        for (int x = 0; x < 4; ++x) {
            EXPECT_TRUE(At(*f1, x, 0) == s.local[size_t(x) % n]) << n << " " << x;
            // The bottom row keeps the first image's indices 4 to 7 from the global table.
            EXPECT_TRUE(At(*f1, x, 1) == global[size_t(4 + x)]) << n << " " << x;
        }
    }
}

TEST(GifDecode, FramesWithTheirOwnColoursComposeInTrueColour)
{
    auto global = Colors(4);
    ImageSpec s = Spec(1, 0, 1, 1, {1});
    s.local = Colors(4, 50);
    GifBytes g;
    g.Header(3, 1, global)
        .Image(Spec(0, 0, 3, 1, {1, 2, 3}))
        .Image(s)
        .Image(Spec(2, 0, 1, 1, {0}))
        .Trailer();
    auto decoded = DecodeAll(g.b);
    ASSERT_TRUE(decoded);
    CrImageGIF& gif = *decoded;
    // Frame 0 uses only the 4-colour global table, so it keeps 4 bits.
    EXPECT_EQ(gif.GetFrame(0)->GetBpp(), 4u);
    const CrImage* f1 = gif.GetFrame(1);
    const CrImage* f2 = gif.GetFrame(2);
    // Frame 1 adds a colour from a local table, so the composed screen goes to 24 bits. Frame 2
    // stays at 24 bits because that colour is still on the screen at x = 1.
    EXPECT_EQ(f1->GetBpp(), 24u);
    EXPECT_TRUE(At(*f1, 0, 0) == global[1]);
    EXPECT_TRUE(At(*f1, 1, 0) == s.local[1]);
    EXPECT_TRUE(At(*f1, 2, 0) == global[3]);
    EXPECT_TRUE(At(*f2, 1, 0) == s.local[1]);
    EXPECT_TRUE(At(*f2, 2, 0) == global[0]);
}

TEST(GifDecode, OddExtensionsArePassedOver)
{
    auto table = Colors(4);
    GifBytes g;
    // Each odd block must be passed over whole. They are an empty comment, a graphic control of 3
    // bytes where 4 are usual, application blocks that are empty or the wrong size, and an unknown
    // label.
    g.Header(1, 1, table)
        .Raw({0x21, 0xFE, 0})                       // empty comment
        .Raw({0x21, 0xF9, 3, 0x09, 7, 0, 0})         // graphic control of 3 bytes
        .Raw({0x21, 0xFF, 0})                       // empty application block
        .Raw({0x21, 0xFF, 5, 'A', 'B', 'C', 'D', 'E', 0}) // application block of the wrong size
        .Raw({0x21, 0x01, 2, 9, 9, 0})              // unknown label
        .Comment("made here")
        .Image(Spec(0, 0, 1, 1, {2}))
        .Trailer();
    CrImageGIF gif;
    ASSERT_TRUE(DecodeInto(gif, g.b));
    EXPECT_EQ(gif.GetNumFrames(), 1);
    EXPECT_TRUE(At(gif, 0, 0) == table[2]);
    // The short graphic control is not used, so no delay is set.
    EXPECT_EQ(gif.GetFrameDelay(), 0u);
    char comment[256];
    // GetComment fills the caller's buffer; the text is that of the only comment block with
    // content.
    gif.GetComment(comment);
    EXPECT_STREQ(comment, "made here");
}

TEST(GifDecode, LoopCountComesOnlyFromLoopingBlocks)
{
    struct Case {
        const char* id;
        std::vector<uint8_t> data;
        int32_t loops;
    };
    // Traced: with no looping block the count is 1, and a count of 0 stays 0. A count of 4 (bytes
    // 4, 0, low byte first) gives 5, and the ANIMEXTS count of 256 (bytes 0, 1) gives 257, so a
    // non-zero count is stored plus one. Another id, a sub-block id of 2 or a block of only 2
    // bytes leaves the 1.
    const Case cases[] = {
        {nullptr, {}, 1},
        {"NETSCAPE2.0", {1, 0, 0}, 0},
        {"NETSCAPE2.0", {1, 4, 0}, 5},
        {"ANIMEXTS1.0", {1, 0, 1}, 257},
        {"XMP DataXMP", {1, 4, 0}, 1},
        {"NETSCAPE2.0", {2, 4, 0}, 1},
        {"NETSCAPE2.0", {1, 4}, 1},
    };
    for (const Case& c : cases) {
        GifBytes g;
        g.Header(1, 1, Colors(2));
        if (c.id)
            g.Application(c.id, c.data);
        g.Image(Spec(0, 0, 1, 1, {0})).Trailer();
        CrImageGIF gif;
        ASSERT_TRUE(DecodeInto(gif, g.b));
        EXPECT_EQ(gif.GetLoops(), c.loops) << (c.id ? c.id : "none");
    }
}

TEST(GifDecode, StrayBytesAreSkippedUpToTheNextZero)
{
    auto table = Colors(4);
    GifBytes g;
    g.Header(2, 1, table).Image(Spec(0, 0, 2, 1, {1, 1}));
    // The junk holds the values of an image separator, an extension introducer and a trailer. The
    // decoder must skip them up to the zero rather than act on them.
    g.Raw({0x55, 0x2C, 0x21, 0x3B, 0x00}); // junk up to and including a zero byte
    g.Image(Spec(1, 0, 1, 1, {3})).Trailer();
    auto decoded = DecodeAll(g.b);
    ASSERT_TRUE(decoded);
    CrImageGIF& gif = *decoded;
    ASSERT_EQ(gif.GetNumFrames(), 2);
    EXPECT_TRUE(At(gif, 1, 0) == table[3]);
}

TEST(GifDecode, TruncatedStreamKeepsTheFramesItHolds)
{
    auto table = Colors(4);
    GifBytes g;
    g.Header(2, 1, table).Image(Spec(0, 0, 2, 1, {1, 2})).Image(Spec(0, 0, 2, 1, {3, 3}));
    // Dropping the last 3 bytes leaves no trailer and cuts the second image's data.
    std::vector<uint8_t> cut(g.b.begin(), g.b.end() - 3);
    CrImageGIF gif;
    gif.SetRetrieveAllFrames(true);
    ASSERT_TRUE(DecodeInto(gif, cut));
    // Both frames are still counted, and the first one is whole.
    EXPECT_EQ(gif.GetNumFrames(), 2);
    EXPECT_TRUE(At(*gif.GetFrame(0), 1, 0) == table[2]);
}

TEST(GifDecode, TilesWithoutGlobalTableMakeOneTrueColourPicture)
{
    ImageSpec a = Spec(0, 0, 2, 1, {0, 1});
    a.local = Colors(2, 10);
    a.minCodeSize = 2;
    ImageSpec b = Spec(2, 0, 1, 2, {1, 0});
    b.local = Colors(2, 90);
    b.minCodeSize = 2;
    ImageSpec c = Spec(0, 1, 2, 1, {1, 1});
    c.local = Colors(2, 150);
    c.minCodeSize = 2;
    GifBytes g;
    // There is no global table and no graphic control: three tiles with 2-colour local tables make
    // one 24-bit picture.
    g.Header(3, 2).Image(a).Image(b).Image(c).Trailer();
    auto decoded = DecodeAll(g.b);
    ASSERT_TRUE(decoded);
    CrImageGIF& gif = *decoded;
    EXPECT_EQ(gif.GetBpp(), 24u);
    EXPECT_EQ(gif.GetNumFrames(), 1);
    ASSERT_NE(gif.GetFrame(0), nullptr);
    EXPECT_TRUE(At(gif, 0, 0) == a.local[0]);
    EXPECT_TRUE(At(gif, 1, 0) == a.local[1]);
    EXPECT_TRUE(At(gif, 2, 0) == b.local[1]);
    EXPECT_TRUE(At(gif, 2, 1) == b.local[0]);
    EXPECT_TRUE(At(gif, 0, 1) == c.local[1]);
    EXPECT_EQ(Picture(gif), Picture(*gif.GetFrame(0)));
}

TEST(GifDecode, EscapeStopsTheDecoder)
{
    GifBytes g;
    g.Header(1, 1, Colors(2)).Image(Spec(0, 0, 1, 1, {1})).Trailer();
    CrImageGIF gif;
    // A non-zero escape set before decoding makes Decode fail.
    gif.SetEscape(1);
    EXPECT_FALSE(DecodeInto(gif, g.b));
}

TEST(GifDecode, FullCodeTableGoesOnWithoutAClearCode)
{
    struct Case {
        uint32_t minCodeSize;
        uint32_t colors;
        int width, height;
    };
    // At size 11 the table is full after 2046 entries, with 12-bit codes from the start.
    for (const Case& c : {Case{8, 256, 160, 120}, Case{2, 4, 200, 150}, Case{4, 16, 97, 301}, Case{11, 16, 100, 100}}) {
        auto table = Colors(c.colors);
        // Noise fills the table quickly; the flat band after it is coded from the full table.
        std::vector<uint8_t> pixels(size_t(c.width * c.height));
        uint32_t seed = 12345;
        for (size_t i = 0; i < pixels.size(); ++i) {
            seed = seed * 1103515245 + 12345;
            // The first three quarters are random indices. The rest cycle through 0, 1 and 2 in
            // runs of 7 pixels.
            pixels[i] = i < pixels.size() * 3 / 4 ? uint8_t((seed >> 16) % c.colors) : uint8_t(i / 7 % 3);
        }
        size_t fullCodes = 0;
        // Counts the codes written while the table is full and no clear code has been sent. Over
        // 1000 of them make the decoder work from a full table for a long stretch.
        DeferredClearCodes(pixels, c.minCodeSize, &fullCodes);
        ASSERT_GT(fullCodes, 1000u) << c.minCodeSize;

        ImageSpec s = Spec(0, 0, c.width, c.height, pixels);
        s.minCodeSize = c.minCodeSize;
        s.dictionary = true;
        GifBytes g;
        g.Header(uint32_t(c.width), uint32_t(c.height), table).Image(s).Trailer();
        CrImageGIF gif;
        ASSERT_TRUE(DecodeInto(gif, g.b)) << c.minCodeSize;
        // Every pixel must match, including the band coded after the table filled.
        EXPECT_EQ(WrongPixels(gif, pixels, table), 0u) << c.minCodeSize;
    }
}

TEST(GifDecode, EveryMinimumCodeSizeFromOneToElevenDecodesExactly)
{
    for (uint32_t size = 1; size <= 11; ++size) {
        CodeSizeFixture f = CodeSizeAnimation(size);
        auto decoded = DecodeAll(f.bytes);
        ASSERT_TRUE(decoded) << size;
        ASSERT_EQ(decoded->GetNumFrames(), 2) << size;
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(decoded->GetFrame(i), nullptr) << size;
            EXPECT_EQ(WrongPixels(*decoded->GetFrame(i), f.frames[size_t(i)], f.table), 0u) << size << " frame " << i;
        }
        CrImage first;
        // A plain CrImage decode of the same bytes gives the first frame.
        ASSERT_TRUE(first.Decode(f.bytes.data(), uint32_t(f.bytes.size()), CRIMAGE_FORMAT_GIF)) << size;
        EXPECT_EQ(WrongPixels(first, f.frames[0], f.table), 0u) << size;
    }
}

TEST(GifDecode, MinimumCodeSizesOutsideOneToElevenAreRefusedWithTheReason)
{
    auto table = Colors(4);
    // 0 and 12 lie just outside the range, and 13 and 255 further out.
    for (int size : {0, 12, 13, 255}) {
        const std::string reason = "GIF: minimum code size " + std::to_string(size) + " is not valid (1 to 11 are)";
        GifBytes alone;
        ImageWithCodeSize(alone.Header(4, 4, table), uint8_t(size)).Trailer();
        CrImageGIF gif;
        EXPECT_FALSE(DecodeInto(gif, alone.b)) << size;
        // The reason text is the same through the GIF decoder, through CrImage::Decode and with
        // all frames retrieved.
        EXPECT_EQ(gif.GetLastError(), reason);
        CrImage image;
        EXPECT_FALSE(image.Decode(alone.b.data(), uint32_t(alone.b.size()), CRIMAGE_FORMAT_GIF)) << size;
        EXPECT_EQ(image.GetLastError(), reason);
        auto all = std::make_unique<CrImageGIF>();
        all->SetRetrieveAllFrames(true);
        EXPECT_FALSE(DecodeInto(*all, alone.b)) << size;
        EXPECT_EQ(all->GetLastError(), reason);
        // With all frames kept, the refused image leaves no frame stored.
        EXPECT_EQ(all->GetFrame(0), nullptr);

        // Before a frame that can be read, the file is read: the first picture is the bare screen.
        GifBytes first;
        // The refused image comes first, and a readable 2 × 2 image of index 3 follows at (1, 1).
        ImageWithCodeSize(first.Header(4, 4, table, 2), uint8_t(size)).Image(Spec(1, 1, 2, 2, Fill(2, 2, 3))).Trailer();
        std::vector<uint8_t> bare = Fill(4, 4, 2), drawn = bare;
        // On a 4-wide screen counted top row first, indices 5, 6, 9 and 10 are x = 1 and 2 of rows
        // 1 and 2.
        for (size_t i : {5, 6, 9, 10})
            drawn[i] = 3;
        PickGif picker;
        picker.Request(0);
        // Asked for frame 0 alone, the decode succeeds and shows the screen with nothing drawn on
        // it.
        ASSERT_TRUE(DecodeInto(picker, first.b)) << size;
        EXPECT_EQ(WrongPixels(picker, bare, table), 0u) << size;
        auto decoded = DecodeAll(first.b);
        ASSERT_TRUE(decoded) << size;
        // The reason stays as the last error even though the decode succeeded with both frames.
        EXPECT_EQ(decoded->GetLastError(), reason);
        ASSERT_EQ(decoded->GetNumFrames(), 2);
        ASSERT_NE(decoded->GetFrame(0), nullptr);
        ASSERT_NE(decoded->GetFrame(1), nullptr);
        EXPECT_EQ(WrongPixels(*decoded->GetFrame(0), bare, table), 0u) << size;
        EXPECT_EQ(WrongPixels(*decoded->GetFrame(1), drawn, table), 0u) << size;
    }
}

TEST(GifDecode, AFrameThatCannotBeReadWhollyIsComposedAndTheFramesAfterItFollow)
{
    // A 4 x 4 screen: frame 0 fills it with index 1, frame 1 is damaged, frame 2 paints the top
    // left 2 x 2 with index 3 over whatever frame 1 left.
    auto table = Colors(4);
    ImageSpec partial = Spec(0, 0, 4, 4, Fill(1, 6, 2)); // codes for six pixels, then the end code
    partial.minCodeSize = 2;
    const std::vector<uint8_t> untouched = Fill(4, 4, 1);
    std::vector<uint8_t> sixDrawn = untouched;
    // The first six pixels in row order, all of row 0 plus x = 0 and 1 of row 1, become 2.
    std::fill(sixDrawn.begin(), sixDrawn.begin() + 6, uint8_t(2));
    struct Case {
        const char* name;
        std::function<void(GifBytes&)> damaged;
        std::vector<uint8_t> frame1;  // indices of the composed frame 1, top row first
        const char* error;            // the last error afterwards; null: not looked at
    };
    // Each case is a refused code size or a stream that ends early. Frame 1 keeps the screen
    // untouched in every case but the six-pixel stream.
    const Case cases[] = {
        {"minimum code size 0", [](GifBytes& g) { ImageWithCodeSize(g, 0); }, untouched,
         "GIF: minimum code size 0 is not valid (1 to 11 are)"},
        {"minimum code size 12", [](GifBytes& g) { ImageWithCodeSize(g, 12); }, untouched,
         "GIF: minimum code size 12 is not valid (1 to 11 are)"},
        {"minimum code size 13", [](GifBytes& g) { ImageWithCodeSize(g, 13); }, untouched,
         "GIF: minimum code size 13 is not valid (1 to 11 are)"},
        {"minimum code size 255", [](GifBytes& g) { ImageWithCodeSize(g, 255); }, untouched,
         "GIF: minimum code size 255 is not valid (1 to 11 are)"},
        {"code stream that is only an empty sub-block",
         [](GifBytes& g) { g.Descriptor(Spec(0, 0, 4, 4, {})).Raw({2, 0}); }, untouched, nullptr},
        {"code stream of six pixels for sixteen", [=](GifBytes& g) { g.Image(partial); }, sixDrawn, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifBytes g;
        g.Header(4, 4, table).Image(Spec(0, 0, 4, 4, untouched));
        c.damaged(g);
        g.Image(Spec(0, 0, 2, 2, Fill(2, 2, 3))).Trailer();
        std::vector<uint8_t> frame2 = c.frame1;
        // Frame 2's 2 × 2 block at the top left is indices 0, 1, 4 and 5 in top-first order.
        for (size_t i : {0, 1, 4, 5})
            frame2[i] = 3;
        const std::vector<std::vector<uint8_t>> expected = {untouched, c.frame1, frame2};

        auto decoded = DecodeAll(g.b);
        ASSERT_TRUE(decoded);
        // Only the refused code sizes leave a known error text; the short streams are not checked
        // for one.
        if (c.error) {
            EXPECT_EQ(decoded->GetLastError(), std::string(c.error));
        }
        ASSERT_EQ(decoded->GetNumFrames(), 3);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(decoded->GetFrame(i), nullptr) << i;
            EXPECT_EQ(WrongPixels(*decoded->GetFrame(i), expected[size_t(i)], table), 0u) << i;
            // Asked for alone, each frame is the same picture.
            PickGif picker;
            picker.Request(i);
            // Each frame requested alone must match the same frame of the full decode, so
            // composing does not depend on how many frames were read.
            ASSERT_TRUE(DecodeInto(picker, g.b)) << i;
            EXPECT_EQ(WrongPixels(picker, expected[size_t(i)], table), 0u) << i;
        }

        // Written again, the animation holds the same three pictures.
        CrMemFile out;
        ASSERT_TRUE(out.Open());
        // The cast reaches CrImage's Encode, which takes an explicit format.
        ASSERT_TRUE(static_cast<CrImage&>(*decoded).Encode(&out, CRIMAGE_FORMAT_GIF)) << decoded->GetLastError();
        std::vector<uint8_t> again(out.GetBuffer(false), out.GetBuffer(false) + out.Size());
        // The written animation must decode to the same three pictures, so the damaged frame and
        // the ones after it were stored whole.
        auto back = DecodeAll(again);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->GetNumFrames(), 3);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(back->GetFrame(i), nullptr) << i;
            EXPECT_EQ(WrongPixels(*back->GetFrame(i), expected[size_t(i)], table), 0u) << i;
        }
    }
}
