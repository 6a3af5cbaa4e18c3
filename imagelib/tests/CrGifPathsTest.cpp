// The colours the composed frames keep on every decoding path: what a transparent pixel stands for,
// which pixels are transparent once a picture is raised to 24 bits, indices past a colour table, full
// tables, and every GIF of the test data read alike by the true-colour path, the indexed path and the
// first frame alone.
#include "CrImageGIF.h"
#include "CrMemFile.h"
#include "GifColourFixtures.h"
#include "GifPaths.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <memory>

using namespace giftest;

namespace {

// The frame raised to 24 bits, as a caller keeping frames indexed shows it with its transparency.
CrImage Raised(const CrImage& frame)
{
    CrImage raised(frame);
    raised.IncreaseBpp(24);
    return raised;
}

std::string Colour(const CrRgbQuad& q) { return Text(CrRgbColor{q.rgbRed, q.rgbGreen, q.rgbBlue}); }

// Every .gif of a folder (none when it is missing), by name.
std::vector<ColourFixture> GifsIn(const std::string& dir)
{
    std::vector<ColourFixture> gifs;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return gifs;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".gif")
            gifs.push_back(ColourFixture{dir + "/" + name, FileBytes(dir + "/" + name)});
    }
    closedir(d);
    std::sort(gifs.begin(), gifs.end(), [](const ColourFixture& a, const ColourFixture& b) { return a.name < b.name; });
    return gifs;
}

} // namespace

TEST(GifPaths, EveryTestGifLooksTheSameOnEveryPath)
{
    const std::string root = SUITE_SOURCE_DIR;
    std::vector<ColourFixture> gifs = ColourFixtures();
    for (const char* dir : {"/imagelib/tests/fuzz/seeds/gif", "/viewer/tests/data", "/converter/app/tests/data",
                            "/tools/modules/tests/data", "/tools/modules/tests/data/fuzz/gif", "/../shared/bench-data"}) {
        for (ColourFixture& f : GifsIn(root + dir))
            gifs.push_back(f);
    }
    ASSERT_GE(gifs.size(), ColourFixtures().size() + 10);
    for (const ColourFixture& f : gifs)
        EXPECT_EQ(gifpaths::Compare(f.bytes), "") << f.name;
}

TEST(GifColours, ATransparentPixelStandsForTheTransparentEntrysColour)
{
    const std::string white = "(255,255,255)", red = "(200,0,0)";
    for (bool trueColor : {false, true}) {
        SCOPED_TRACE(trueColor ? "true colour" : "indexed");
        auto gif = DecodeAll(WhiteTwinGif(), trueColor);
        ASSERT_TRUE(gif);
        EXPECT_EQ(Colour(gif->GetTransparentEntryColor()), white);
        const CrImage raised = Raised(*gif->GetFrame(0));
        EXPECT_EQ(Seen(raised), (std::vector<std::string>{white + "-" + white + red}));
        if (!trueColor) {
            EXPECT_EQ(Picture(gifpaths::Flattened(*gif->GetFrame(0))),
                      (std::vector<std::string>{white + white + white + red}));
        }
    }

    // 256 greys leave no spare index: the key moves to another colour, and still stands for its grey.
    for (uint8_t key : {200, 7}) {
        const std::string grey = Text(CrRgbColor{key, key, key});
        for (bool trueColor : {false, true}) {
            SCOPED_TRACE(std::to_string(key) + (trueColor ? ", true colour" : ", indexed"));
            auto gif = DecodeAll(GreyKeyDrawnGif(key), trueColor);
            ASSERT_TRUE(gif);
            ASSERT_EQ(gif->GetNumFrames(), 3);
            EXPECT_EQ(Colour(gif->GetTransparentEntryColor()), grey);
            const CrImage& last = *gif->GetFrame(2);
            EXPECT_EQ(Seen(last), (std::vector<std::string>{grey + grey + grey + "(60,60,60)",
                                                            "--(70,70,70)(80,80,80)"}));
            const CrRgbQuad keyColour = last.GetTransColor();
            EXPECT_NE(Colour(keyColour), grey) << "an opaque pixel has the transparent grey";
        }
    }
}

TEST(GifColours, RaisedToTrueColourOnlyUncoveredPixelsAreTransparent)
{
    const std::string red = "(255,0,0)";
    auto gif = DecodeAll(RedTwinGif(), false);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->GetNumFrames(), 3);
    const std::vector<std::vector<std::string>> expected = {
        {"--" + red + red, "--" + red + red},
        {red + "-" + red + red, "--" + red + red},
        {red + "-" + red + red, "-" + red + red + red},
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Seen(Raised(*gif->GetFrame(i))), expected[size_t(i)]) << "frame " << i;

    // Indexed, each frame marks by its key index; raised, by colour: the same pixels.
    auto turning = DecodeAll(TurningKeyGif(), false);
    ASSERT_TRUE(turning);
    ASSERT_EQ(turning->GetNumFrames(), 12);
    for (int i = 0; i < 12; ++i) {
        const CrImage& frame = *turning->GetFrame(i);
        const CrImage raised = Raised(frame);
        for (int y = 0; y < frame.GetHeight(); ++y)
            for (int x = 0; x < frame.GetWidth(); ++x)
                EXPECT_EQ(Transparent(raised, x, y), Transparent(frame, x, y)) << i << ": " << x << "," << y;
    }
}

TEST(GifColours, AnIndexPastTheTableIsOpaqueBlackUnlessItIsTheTransparentOne)
{
    const std::string black = "(0,0,0)", green = "(0,255,0)";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> last;  // the last frame as it is seen
    };
    const Case cases[] = {
        {"2-colour table", PastShortTableGif(-1), {green + black + black + green}},
        {"2-colour table, index 0 transparent", PastShortTableGif(0), {green + black + black + green}},
        {"2-colour table, index 2 transparent", PastShortTableGif(2), {green + "-" + black + green}},
        {"past the table in a transparent frame", PastTableInTransparentFrameGif(),
         {black + Text(Colors(128)[2]) + black + Text(Colors(128)[7])}},
        {"transparent index past the table", KeyPastTableGif(), {black + black + "-" + Text(Colors(4)[2])}},
    };
    for (const Case& c : cases) {
        for (bool trueColor : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (trueColor ? ", true colour" : ", indexed"));
            auto gif = DecodeAll(c.bytes, trueColor);
            ASSERT_TRUE(gif);
            EXPECT_EQ(Seen(Raised(*gif->GetFrame(-1))), c.last);
        }
    }
    // What the table lacks stands for black.
    auto gif = DecodeAll(KeyPastTableGif(), true);
    ASSERT_TRUE(gif);
    EXPECT_EQ(Colour(gif->GetTransparentEntryColor()), black);
}

TEST(GifColours, AFullTableKeepsTheFirstFramesTransparency)
{
    // Every frame keeps the pixels no frame covered transparent, although 256 entries leave the key no
    // spare index and no free blue beside its colour: it takes a free colour next to it instead.
    const std::string key = "(10,20,128)";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::vector<std::string>> frames;  // as they are seen
    };
    const Case cases[] = {
        {"blue line full", FullBlueLineGif(),
         {{"--(10,20,50)(10,20,60)", "--(10,20,70)(10,20,80)"},
          {key + key + key + "(10,20,3)", "--(10,20,70)(10,20,80)"}}},
        {"twin of the transparent entry", FullTableTwinGif(),
         {{"-" + key + "(10,20,50)(10,20,60)", "--(10,20,70)(10,20,80)"},
          {"(10,20,5)" + key + "(10,20,9)(10,20,5)", "--(10,20,70)(10,20,80)"}}},
    };
    for (const Case& c : cases) {
        for (bool trueColor : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (trueColor ? ", true colour" : ", indexed"));
            auto gif = DecodeAll(c.bytes, trueColor);
            ASSERT_TRUE(gif);
            ASSERT_EQ(gif->GetNumFrames(), int32_t(c.frames.size()));
            EXPECT_EQ(Colour(gif->GetTransparentEntryColor()), key);
            for (size_t i = 0; i < c.frames.size(); ++i) {
                const CrImage raised = Raised(*gif->GetFrame(int32_t(i)));
                EXPECT_EQ(Seen(raised), c.frames[i]) << "frame " << i;
                // The key stays next to the colour it stands for.
                const CrRgbQuad k = raised.GetTransColor();
                const int dr = k.rgbRed - 10, dg = k.rgbGreen - 20, db = k.rgbBlue - 128;
                EXPECT_LE(dr * dr + dg * dg + db * db, 1) << "frame " << i << ": key " << Colour(k);
            }
        }
    }
}

TEST(GifColours, PicturesShownWithoutTransparencyMarkNothing)
{
    // 256 greys stay 8 bits; the transparent grey shows as itself, even where a frame draws it opaque.
    auto gif = std::make_unique<CrImageGIF>();
    gif->SetRetrieveAllFrames(true);
    gif->SetTrueColorFrames(true);
    gif->SetOpaqueFrames(true);
    std::vector<uint8_t> bytes = EveryGreyUsedGif();
    CrMemFile file(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(gif->Decode(&file));
    ASSERT_EQ(gif->GetNumFrames(), 2);
    for (int i = 0; i < 2; ++i) {
        const CrImage& frame = *gif->GetFrame(i);
        EXPECT_EQ(frame.GetBpp(), 8u) << i;
        EXPECT_FALSE(frame.IsTransparent()) << i;
        for (int p = 0; p < 256; ++p) {
            const uint8_t grey = uint8_t(i == 1 && p == 0 ? 128 : p);
            ASSERT_TRUE(At(frame, p % 16, p / 16) == (CrRgbColor{grey, grey, grey})) << i << ": " << p;
        }
    }
}

TEST(GifColours, AStillTooLargeForTrueColourStaysIndexed)
{
    // 10000 x 10000 at 24 bits is past the picture limit; at 8 bits it is held, as it always was.
    GifBytes g;
    g.Header(10000, 10000, Colors(256)).Image(Spec(20, 30, 10, 10, std::vector<uint8_t>(100, 9))).Trailer();
    auto gif = DecodeAll(g.b, true);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->GetNumFrames(), 1);
    const CrImage& frame = *gif->GetFrame(0);
    EXPECT_EQ(frame.GetBpp(), 8u);
    EXPECT_EQ(frame.GetWidth(), 10000);
    EXPECT_TRUE(At(frame, 25, 35) == Colors(256)[9]);
    EXPECT_TRUE(At(frame, 5000, 5000) == Colors(256)[0]);
}
