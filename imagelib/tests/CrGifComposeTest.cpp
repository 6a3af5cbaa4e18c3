// How frames are composed: the transparency the composed pictures carry, whose colour table a frame
// is drawn with, true-colour composition, and frames and streams that other decoders read alike.
#include "CrImageGIF.h"
#include "CrMemFile.h"
#include "GifTestStream.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

// One row of a picture: the colour of every opaque pixel, "-" for a transparent one.
std::vector<std::string> Row(const CrImage& image)
{
    std::vector<std::string> out;
    for (int x = 0; x < image.GetWidth(); ++x)
        out.push_back(Transparent(image, x, 0) ? "-" : Text(At(image, x, 0)));
    return out;
}

} // namespace

TEST(GifCompose, TilesOnlyWhenTheFirstFrameIsNarrowerAndLowerThanTheScreen)
{
    // No global table, three frames with tables of their own on a 4 x 4 screen.
    struct Case {
        const char* shape;
        int width, height;  // of the first frame
        int frames;         // that the file decodes into
    };
    const Case cases[] = {
        {"full width, shorter", 4, 2, 3},
        {"full height, narrower", 2, 4, 3},
        {"narrower and shorter", 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        GifBytes g;
        g.Header(4, 4);
        for (int i = 0; i < 3; ++i) {
            const int w = i == 0 ? c.width : 2, h = i == 0 ? c.height : 2;
            g.Control(1, uint16_t(10 * (i + 1)))
                .Image(Spec(i == 2 ? 2 : 0, i == 2 ? 2 : 0, w, h, std::vector<uint8_t>(size_t(w * h), 1),
                            Colors(2, uint8_t(40 * i))));
        }
        auto gif = DecodeAll(g.Trailer().b);
        ASSERT_TRUE(gif);
        ASSERT_EQ(gif->GetNumFrames(), c.frames);
        if (c.frames == 1) {
            EXPECT_EQ(gif->GetBpp(), 24u);
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(gif->GetFrame(i), nullptr);
            EXPECT_EQ(gif->GetFrame(i)->GetFrameDelay(), uint32_t(10 * (i + 1)));
        }
        EXPECT_TRUE(At(*gif->GetFrame(2), 3, 3) == Colors(2, 80)[1]);
        EXPECT_TRUE(At(*gif->GetFrame(2), 0, 0) == Colors(2, 40)[1]);
    }
}

TEST(GifCompose, OnlyPixelsNoFrameCoveredAreTransparent)
{
    // Frame 0 leaves x = 1 and x = 3 uncovered (its index 0 is transparent); later frames are
    // transparent in another index and draw index 0 (or a colour equal to it) opaque.
    auto four = Colors(4);
    auto twin = four;
    twin[2] = twin[0];  // another entry of the key's colour
    const std::string k = Text(four[0]);
    struct Case {
        const char* name;
        std::vector<CrRgbColor> global;
        std::vector<uint8_t> second;  // frame 1's indices; its transparent index is 3
        std::vector<std::string> row;
    };
    const Case cases[] = {
        {"index 0 drawn opaque", four, {0, 3, 3, 3}, {k, "-", Text(four[2]), "-"}},
        {"the key's colour drawn through another index", twin, {2, 3, 3, 3}, {k, "-", k, "-"}},
        {"no spare index in the palette", Colors(256), {0, 3, 3, 3},
         {Text(Colors(256)[0]), "-", Text(Colors(256)[2]), "-"}},
    };
    for (const Case& c : cases) {
        for (bool trueColor : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (trueColor ? ", true colour" : ", indexed"));
            GifBytes g;
            g.Header(4, 1, c.global)
                .Control(1, 5, 0)
                .Image(Spec(0, 0, 4, 1, {1, 0, 2, 0}))
                .Control(1, 5, 3)
                .Image(Spec(0, 0, 4, 1, c.second))
                .Control(1, 5, 3)
                .Image(Spec(0, 0, 4, 1, {3, 3, 3, 3}))
                .Trailer();
            auto gif = DecodeAll(g.b, trueColor);
            ASSERT_TRUE(gif);
            ASSERT_EQ(gif->GetNumFrames(), 3);
            const std::string one = Text(c.global[1]);
            EXPECT_EQ(Row(*gif->GetFrame(0)), (std::vector<std::string>{one, "-", Text(c.global[2]), "-"}));
            for (int i = 1; i < 3; ++i)
                EXPECT_EQ(Row(*gif->GetFrame(i)), c.row) << "frame " << i;
        }
    }
}

TEST(GifCompose, RestoredToBackgroundIsTransparentAgain)
{
    auto table = Colors(4);
    GifBytes g;
    g.Header(3, 1, table)
        .Control(1, 5, 0)
        .Image(Spec(0, 0, 3, 1, {0, 1, 0}))
        .Control(2, 5, 3)
        .Image(Spec(0, 0, 3, 1, {0, 0, 3}))
        .Control(1, 5, 3)
        .Image(Spec(1, 0, 1, 1, {2}))
        .Trailer();
    for (bool trueColor : {false, true}) {
        auto gif = DecodeAll(g.b, trueColor);
        ASSERT_TRUE(gif);
        const std::string zero = Text(table[0]);
        EXPECT_EQ(Row(*gif->GetFrame(1)), (std::vector<std::string>{zero, zero, "-"})) << trueColor;
        EXPECT_EQ(Row(*gif->GetFrame(2)), (std::vector<std::string>{"-", Text(table[2]), "-"})) << trueColor;
    }
}

TEST(GifCompose, TheBackgroundShowsWhereTheFirstFrameLeavesIt)
{
    // A first frame the size of the screen, with no transparency, that still leaves the background
    // to be seen: restored after it, or cut short.
    auto table = Colors(8);
    const std::string bg = Text(table[4]), one = Text(table[1]), two = Text(table[2]);
    struct Case {
        const char* name;
        uint8_t disposal;              // of the first frame
        std::vector<uint8_t> first;    // its indices, fewer than the screen's four when cut short
        std::vector<std::string> row;  // the last composed picture
    };
    const Case cases[] = {
        {"restored to what lay under it", 3, {1, 1, 1, 1}, {two, bg, bg, bg}},
        {"cut short", 1, {1, 1}, {two, one, bg, bg}},
    };
    for (const Case& c : cases) {
        for (bool trueColor : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (trueColor ? ", true colour" : ", indexed"));
            GifBytes g;
            g.Header(4, 1, table, 4)
                .Control(c.disposal, 5)
                .Image(Spec(0, 0, 4, 1, c.first))
                .Control(1, 5)
                .Image(Spec(0, 0, 1, 1, {2}))
                .Trailer();
            auto gif = DecodeAll(g.b, trueColor);
            ASSERT_TRUE(gif);
            ASSERT_EQ(gif->GetNumFrames(), 2);
            EXPECT_EQ(Row(*gif->GetFrame(1)), c.row);
        }
    }
}

TEST(GifCompose, ALocalTableBelongsToItsFrameOnly)
{
    // No global table: frame 0 brings a table, frame 1 none, so its pixels are black.
    const CrRgbColor black{0, 0, 0};
    auto local = Colors(4, 30);
    for (int trans : {-1, 3}) {
        for (bool trueColor : {false, true}) {
            SCOPED_TRACE(std::to_string(trans) + (trueColor ? ", true colour" : ", indexed"));
            GifBytes g;
            g.Header(3, 1)
                .Control(1, 5)
                .Image(Spec(0, 0, 3, 1, {1, 2, 3}, local))
                .Control(1, 5, trans)
                .Image(Spec(1, 0, 2, 1, {1, 2}))
                .Trailer();
            auto gif = DecodeAll(g.b, trueColor);
            ASSERT_TRUE(gif);
            ASSERT_EQ(gif->GetNumFrames(), 2);
            EXPECT_EQ(Picture(*gif->GetFrame(0)), (std::vector<std::string>{Text(local[1]) + Text(local[2]) + Text(local[3])}));
            EXPECT_EQ(Picture(*gif->GetFrame(1)), (std::vector<std::string>{Text(local[1]) + Text(black) + Text(black)}));
        }
    }
}

TEST(GifCompose, MinimumCodeSizeOneDecodes)
{
    // A 1 x 1 picture as two-colour writers store it: 2-bit codes clear (2), the pixel, end (3).
    auto table = Colors(2);
    for (uint8_t pixel : {0, 1}) {
        CodeBits codes;
        codes.Put(2, 2);
        codes.Put(pixel, 2);
        codes.Put(3, 2);
        GifBytes g;
        g.Header(1, 1, table).Descriptor(Spec(0, 0, 1, 1, {})).Raw({1}).Raw(codes.SubBlocks()).Trailer();
        std::vector<uint8_t> bytes = g.b;
        CrImageGIF gif;
        CrMemFile file(bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(gif.Decode(&file)) << gif.GetLastError();
        EXPECT_TRUE(At(gif, 0, 0) == table[pixel]) << int(pixel);
    }
}

TEST(GifCompose, AFrameOfNoWidthOrHeightDrawsNothingAndTheFramesAfterItFollow)
{
    auto table = Colors(4);
    const std::vector<uint8_t> ones(16, 1);
    for (bool firstEmpty : {false, true}) {
        SCOPED_TRACE(firstEmpty ? "first frame empty" : "later frames empty");
        GifBytes g;
        g.Header(4, 4, table, 2);
        if (!firstEmpty)
            g.Control(1, 10).Image(Spec(0, 0, 4, 4, ones));
        g.Control(1, 20).Image(Spec(1, 1, 0, 2, {})).Control(1, 30).Image(Spec(0, 0, 3, 0, {}));
        g.Control(1, 40).Image(Spec(0, 0, 2, 1, {3, 3})).Trailer();
        auto gif = DecodeAll(g.b);
        ASSERT_TRUE(gif);
        const int frames = firstEmpty ? 3 : 4;
        ASSERT_EQ(gif->GetNumFrames(), frames);
        std::vector<uint8_t> before = firstEmpty ? std::vector<uint8_t>(16, 2) : ones;
        std::vector<uint8_t> last = before;
        last[0] = last[1] = 3;
        for (int i = 0; i < frames; ++i) {
            ASSERT_NE(gif->GetFrame(i), nullptr) << i;
            EXPECT_EQ(WrongPixels(*gif->GetFrame(i), i + 1 < frames ? before : last, table), 0u) << i;
            EXPECT_EQ(gif->GetFrame(i)->GetFrameDelay(), uint32_t(10 * (i + 1 + (firstEmpty ? 1 : 0)))) << i;
        }
    }

    // A screen of no size takes the size of the first frame that has one.
    GifBytes g;
    g.Header(0, 0, table, 2).Image(Spec(0, 0, 0, 3, {})).Image(Spec(0, 0, 4, 4, ones)).Image(Spec(0, 0, 2, 1, {3, 3}));
    auto gif = DecodeAll(g.Trailer().b);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->GetWidth(), 4);
    EXPECT_EQ(gif->GetHeight(), 4);
    ASSERT_EQ(gif->GetNumFrames(), 3);
    std::vector<uint8_t> last = ones;
    last[0] = last[1] = 3;
    EXPECT_EQ(WrongPixels(*gif->GetFrame(0), std::vector<uint8_t>(16, 2), table), 0u);
    EXPECT_EQ(WrongPixels(*gif->GetFrame(1), ones, table), 0u);
    EXPECT_EQ(WrongPixels(*gif->GetFrame(2), last, table), 0u);
}

TEST(GifCompose, TrueColourFramesShowWhatIndexedFramesShow)
{
    // Disposals, transparency, a frame in colours of its own, an interlaced one.
    auto table = Colors(16);
    ImageSpec own = Spec(2, 1, 3, 2, {1, 2, 3, 3, 2, 1}, Colors(4, 60));
    ImageSpec laced = Spec(0, 0, 6, 5, std::vector<uint8_t>(30, 7));
    laced.interlaced = true;
    for (size_t i = 0; i < laced.pixels.size(); i += 4)
        laced.pixels[i] = 9;
    GifBytes g;
    g.Header(6, 5, table, 4)
        .Control(1, 5, 9)
        .Image(Spec(0, 0, 6, 4, std::vector<uint8_t>(24, 5)))
        .Control(3, 5, 0)
        .Image(Spec(1, 1, 2, 2, {0, 11, 12, 0}))
        .Control(2, 5)
        .Image(own)
        .Control(1, 5, 9)
        .Image(laced)
        .Trailer();
    auto indexed = DecodeAll(g.b, false);
    auto colour = DecodeAll(g.b, true);
    ASSERT_TRUE(indexed && colour);
    ASSERT_EQ(colour->GetNumFrames(), 4);
    for (int i = 0; i < 4; ++i) {
        const CrImage& a = *indexed->GetFrame(i);
        const CrImage& b = *colour->GetFrame(i);
        EXPECT_EQ(b.GetBpp(), 24u) << i;
        EXPECT_EQ(Picture(a), Picture(b)) << i;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Transparent(a, x, y), Transparent(b, x, y)) << i << " " << x << "," << y;
        EXPECT_EQ(a.GetFrameDelay(), b.GetFrameDelay());
    }

    // A grey ramp keeps its pictures indexed: they show the same in a third of the memory.
    std::vector<CrRgbColor> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[size_t(i)] = CrRgbColor{uint8_t(i), uint8_t(i), uint8_t(i)};
    GifBytes grey;
    grey.Header(2, 1, ramp).Image(Spec(0, 0, 2, 1, {10, 200})).Image(Spec(0, 0, 1, 1, {30})).Trailer();
    auto greys = DecodeAll(grey.b, true);
    ASSERT_TRUE(greys);
    EXPECT_EQ(greys->GetFrame(1)->GetBpp(), 8u);
    EXPECT_EQ(Picture(*greys->GetFrame(1)), (std::vector<std::string>{"(30,30,30)(200,200,200)"}));
}
