// Decoded, written and decoded again, a GIF keeps every frame: their count, delays and pixels.
#include "CrImageGIF.h"
#include "CrMemFile.h"
#include "GifTestStream.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

// Written through the codec dispatch, as a program saves an image.
bool Encode(CrImage& image, std::vector<uint8_t>& out)
{
    // The file must open before the codec can write into it; on success its whole buffer is copied
    // out.
    CrMemFile file;
    if (!file.Open() || !image.Encode(&file, CRIMAGE_FORMAT_GIF))
        return false;
    out.assign(file.GetBuffer(false), file.GetBuffer(false) + file.Size());
    return true;
}

// Frames in colours of their own over a transparent screen, with every kind of disposal: composed,
// they are true-colour pictures with see-through pixels.
std::vector<uint8_t> OwnColoursOverTransparency()
{
    // Four frames, some with tables of their own, each with its own control block, composed over a
    // screen that starts transparent.
    GifBytes g;
    g.Header(6, 4, Colors(4))
        .Loop(0)
        .Control(1, 7, 0)
        .Image(Spec(0, 0, 6, 4, {0, 1, 1, 2, 2, 0, 1, 0, 3, 3, 0, 1, 2, 2, 0, 0, 1, 1, 3, 0, 1, 2, 3, 0}))
        .Control(2, 12, 3)
        .Image(Spec(1, 1, 3, 2, {0, 1, 3, 2, 3, 1}, Colors(4, 77)))
        .Control(3, 0, 2)
        .Image(Spec(2, 0, 4, 2, {1, 2, 0, 3, 3, 2, 1, 0}, Colors(4, 150)))
        .Control(1, 30, 1)
        .Image(Spec(0, 2, 3, 2, {0, 1, 0, 2, 0, 3}))
        .Trailer();
    return g.b;
}

// What was composed, as a list of frames each with its delay and what it shows.
std::vector<std::pair<uint32_t, std::vector<std::string>>> Shown(const CrImageGIF& gif)
{
    // A picture with at most one frame, or no first frame, is listed as the image itself with its
    // own delay.
    std::vector<std::pair<uint32_t, std::vector<std::string>>> out;
    if (gif.GetNumFrames() <= 1 || !gif.GetFrame(0)) {
        out.emplace_back(gif.GetFrameDelay(), Seen(gif));
        return out;
    }
    for (int i = 0; i < gif.GetNumFrames(); ++i) {
        const CrImage* frame = gif.GetFrame(i);
        // A missing frame is listed as delay 0 with nothing shown, so a frame lost on the second
        // decode still makes the lists differ.
        out.emplace_back(frame ? frame->GetFrameDelay() : 0u, frame ? Seen(*frame) : std::vector<std::string>{});
    }
    return out;
}

} // namespace

TEST(GifRoundTrip, EveryFrameComesBackWithItsDelayAndPixels)
{
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (const char* file :
         {"imagelib/tests/fuzz/seeds/gif/animation.gif", "imagelib/tests/fuzz/seeds/gif/code-size-11.gif",
          "imagelib/tests/fuzz/seeds/gif/full-table-clear.gif", "imagelib/tests/fuzz/seeds/gif/full-table.gif",
          "imagelib/tests/fuzz/seeds/gif/interlaced.gif", "imagelib/tests/fuzz/seeds/gif/still.gif",
          "imagelib/tests/fuzz/seeds/gif/tiles.gif", "imagelib/tests/fuzz/seeds/gif/zero-screen.gif",
          "viewer/tests/data/sample.gif", "converter/app/tests/data/one-frame.gif", "tools/modules/tests/data/long.gif",
          "tools/modules/tests/data/short.gif"}) {
        cases.push_back({file, FileBytes(SourcePath(file))});
        ASSERT_FALSE(cases.back().bytes.empty()) << file;
    }
    cases.push_back({"frames in colours of their own over transparency", OwnColoursOverTransparency()});
    // Two of the code-size animations join the cases; they are labelled alike and told apart only
    // by their place in the list.
    for (const CodeSizeFixture& f : {CodeSizeAnimation(1), CodeSizeAnimation(5)})
        cases.push_back({"code size fixture", f.bytes});

    for (const Case& c : cases) {
        // Each case is decoded indexed and composed in true colour, written, and decoded the same
        // way again, so both paths must keep frame count, delays and pixels.
        for (bool trueColor : {false, true}) {
            SCOPED_TRACE(c.name + (trueColor ? ", composed in true colour" : ""));
            auto decoded = DecodeAll(c.bytes, trueColor);
            ASSERT_TRUE(decoded);
            std::vector<uint8_t> written;
            ASSERT_TRUE(Encode(*decoded, written)) << decoded->GetLastError();
            auto again = DecodeAll(written, trueColor);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->GetNumFrames(), decoded->GetNumFrames());
            EXPECT_EQ(Shown(*again), Shown(*decoded));
        }
    }
}

TEST(GifRoundTrip, AFrameOfMoreColoursThanATableHoldsIsRefusedByItsNumber)
{
    // Both halves of the screen show all 256 colours; frame 1 covers the left one with 256 others.
    std::vector<uint8_t> screen(32 * 16), left(16 * 16);
    // Row r of the screen holds 16 r plus the column modulo 16: at i 33, row 1, column 1, the
    // index is 17. Each 16-column half thus uses all 256 indices once.
    for (size_t i = 0; i < screen.size(); ++i)
        screen[i] = uint8_t((i / 32) * 16 + i % 16);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = uint8_t(i);
    GifBytes g;
    g.Header(32, 16, Colors(256))
        .Image(Spec(0, 0, 32, 16, screen))
        .Image(Spec(0, 0, 16, 16, left, Colors(256, 101)))
        .Trailer();
    // Decoded indexed, frame 1 shows the 256 screen colours on its right and 256 others on its
    // left, so it is held at 24 bits.
    auto decoded = DecodeAll(g.b, false);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->GetNumFrames(), 2);
    ASSERT_EQ(decoded->GetFrame(1)->GetBpp(), 24u);
    std::vector<uint8_t> written;
    // Encoding is refused, and because Encode copies out only on success, the output stays empty.
    EXPECT_FALSE(Encode(*decoded, written));
    EXPECT_STREQ(decoded->GetLastError(), "CrImageGIF::Encode : frame 1 has more than the 256 colours a GIF frame can hold");
    EXPECT_TRUE(written.empty());
}
