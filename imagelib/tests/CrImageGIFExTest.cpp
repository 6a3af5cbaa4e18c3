// Frame-by-frame loading with a callback.
#include "CrImageGIFEx.h"
#include "CrMemFile.h"
#include "GifTestStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

using namespace giftest;

namespace {

// Holds one callback as it was seen: F for frames found, D for a frame decoded, L for load
// finished, with a copy of the info block at that moment.
struct Call {
    char kind; // F found, D decoded, L finished
    GifLoadInfo info;
    // Set only for D: whether the frame at the reported index was already stored when the callback
    // ran.
    bool frameStored;
};

// Records every callback and answers each one from its settings. A caller can thus stop the load
// at a chosen point and check the order of the calls.
class Recorder : public ILoadCallback {
public:
    std::vector<Call> calls;
    // Returned from the frames-found callback; any non-zero value ends the load before a frame is
    // decoded.
    int stopFound = 0;
    int stopAtDecoded = -1; // the call (0-based) to answer stopValue
    int stopValue = 0;
    bool escapeAtDecoded = false;
    // Sets escape from a second thread and joins it before the callback returns, so the flag is
    // set before the decoder looks at it again.
    bool escapeFromThread = false;

    int OnFramesFound(CrImageGIF* gif, GifLoadInfo* info) override
    {
        calls.push_back({'F', *info, false});
        return stopFound;
    }
    int OnFrameDecoded(CrImageGIF* gif, GifLoadInfo* info) override
    {
        calls.push_back({'D', *info, gif->GetFrame(info->frameIndex) != nullptr});
        if (escapeAtDecoded)
            gif->SetEscape(1);
        if (escapeFromThread)
            std::thread([gif] { gif->SetEscape(1); }).join();
        // Counts the D calls including this one, so the first decoded frame is number 0. With
        // stopAtDecoded set to 1, the second frame answers stopValue.
        int n = 0;
        for (const Call& c : calls)
            n += c.kind == 'D';
        return n - 1 == stopAtDecoded ? stopValue : 0;
    }
    int OnLoadFinished(CrImageGIF* gif, GifLoadInfo* info) override
    {
        calls.push_back({'L', *info, false});
        return 0;
    }
    std::string Kinds() const
    {
        std::string s;
        for (const Call& c : calls)
            s += c.kind;
        return s;
    }
};

// Builds three 1 × 1 frames on a 3 × 1 screen. Frame i sits at x = i with index i + 1, each after
// a graphic control with disposal 1 and delay 10.
std::vector<uint8_t> ThreeFrames()
{
    GifBytes g;
    g.Header(3, 1, Colors(4));
    for (int i = 0; i < 3; ++i) {
        ImageSpec s;
        s.left = i;
        s.width = 1;
        s.height = 1;
        s.pixels = {uint8_t(i + 1)};
        g.Control(1, 10).Image(s);
    }
    g.Trailer();
    return g.b;
}

// Loads the bytes from memory with all frames retrieved and returns what DecodeFrames gives. That
// is 0 for a load that ran to its end, a callback's non-zero answer when one stopped it, and -1
// when nothing could be read.
int Load(CrImageGIFEx& gif, std::vector<uint8_t>& bytes, Recorder& rec)
{
    gif.SetRetrieveAllFrames(true);
    CrMemFile file(bytes.data(), uint32_t(bytes.size()));
    return gif.DecodeFrames(&file, &rec);
}

} // namespace

TEST(GifLoadFrames, ReportsTheCountEveryFrameAndTheEnd)
{
    std::vector<uint8_t> bytes = ThreeFrames();
    CrImageGIFEx gif;
    Recorder rec;
    EXPECT_EQ(Load(gif, bytes, rec), 0);
    ASSERT_EQ(rec.Kinds(), "FDDDL");
    // The frames-found call comes before any decoding and already carries started 1, frameIndex 0
    // and the count of 3.
    EXPECT_EQ(rec.calls[0].info.reserved, 0);
    EXPECT_EQ(rec.calls[0].info.started, 1);
    EXPECT_EQ(rec.calls[0].info.frameCount, 3);
    EXPECT_EQ(rec.calls[0].info.frameIndex, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rec.calls[size_t(1 + i)].info.frameIndex, i);
        EXPECT_TRUE(rec.calls[size_t(1 + i)].frameStored);
    }
    // The finished call's frameIndex is the number of frames decoded, here 3.
    EXPECT_EQ(rec.calls[4].info.frameIndex, 3);
    EXPECT_EQ(gif.GetNumFrames(), 3);
}

TEST(GifLoadFrames, StopFromAFrameKeepsTheFramesSoFar)
{
    std::vector<uint8_t> bytes = ThreeFrames();
    CrImageGIFEx gif;
    Recorder rec;
    rec.stopAtDecoded = 1;
    rec.stopValue = 7;
    // The second D call returned 7, and the load returns it. The finished report still comes, with
    // frameIndex 2, and frame 2 is never stored.
    EXPECT_EQ(Load(gif, bytes, rec), 7);
    EXPECT_EQ(rec.Kinds(), "FDDL");
    EXPECT_EQ(rec.calls.back().info.frameIndex, 2);
    EXPECT_NE(gif.GetFrame(0), nullptr);
    EXPECT_NE(gif.GetFrame(1), nullptr);
    EXPECT_EQ(gif.GetFrame(2), nullptr);
}

TEST(GifLoadFrames, LoadStoppedEarlyIsNotWrittenAsAnAnimation)
{
    // Frames a stopped load never stored leave their entries empty; the encoder names how many
    // are missing and writes nothing.
    struct Case {
        const char* name;
        int stopAtDecoded;
        bool escape;
        const char* error;
    };
    // A stop at the first report leaves 2 of 3 frames unloaded, and a stop at the second leaves 1.
    // An escape at the first report also leaves 2.
    const Case cases[] = {
        {"stopped by the first report", 0, false, "CrImageGIF::Encode : 2 of the animation's 3 frames were not loaded"},
        {"stopped by the second report", 1, false, "CrImageGIF::Encode : 1 of the animation's 3 frames were not loaded"},
        {"escape at the first report", -1, true, "CrImageGIF::Encode : 2 of the animation's 3 frames were not loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = ThreeFrames();
        CrImageGIFEx gif;
        Recorder rec;
        rec.stopAtDecoded = c.stopAtDecoded;
        rec.stopValue = 1;
        rec.escapeAtDecoded = c.escape;
        Load(gif, bytes, rec);
        ASSERT_TRUE(gif.IsValid());
        // The frame count is the stream's 3 even though not every frame was stored.
        ASSERT_EQ(gif.GetNumFrames(), 3);
        // Clears the escape that the third case leaves set, so the encode below meets the missing
        // frames.
        gif.SetEscape(0);

        CrMemFile out;
        ASSERT_TRUE(out.Open());
        EXPECT_FALSE(gif.Encode(&out));
        EXPECT_STREQ(gif.GetLastError(), c.error);
        // Neither the file form nor the buffer form writes anything, and both report the same
        // text.
        EXPECT_EQ(out.Size(), 0);
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        // Going through the base-class reference reaches the buffer Encode with an explicit
        // format, which must refuse in the same way.
        CrImage& image = gif;
        EXPECT_FALSE(image.Encode(&buffer, &size, CRIMAGE_FORMAT_GIF));
        EXPECT_STREQ(image.GetLastError(), c.error);
        EXPECT_EQ(buffer, nullptr);
    }
}

TEST(GifLoadFrames, StopWhenFramesAreFoundDecodesNothing)
{
    std::vector<uint8_t> bytes = ThreeFrames();
    CrImageGIFEx gif;
    Recorder rec;
    // Any non-zero answer here ends the load with that value, and no frame is decoded.
    rec.stopFound = 5;
    EXPECT_EQ(Load(gif, bytes, rec), 5);
    EXPECT_EQ(rec.Kinds(), "F");
    EXPECT_EQ(gif.GetFrame(0), nullptr);
}

TEST(GifLoadFrames, EscapeEndsTheLoadWithoutTheLastReport)
{
    // Set on the loading thread, and from another thread as the viewer does.
    for (bool fromThread : {false, true}) {
        std::vector<uint8_t> bytes = ThreeFrames();
        CrImageGIFEx gif;
        Recorder rec;
        (fromThread ? rec.escapeFromThread : rec.escapeAtDecoded) = true;
        EXPECT_EQ(Load(gif, bytes, rec), 0);
        EXPECT_EQ(rec.Kinds(), "FD");
    }
}

TEST(GifLoadFrames, StreamsWithoutFramesOrNotGifFailWithoutACall)
{
    // No frame can be read from a stream without images: a failure, not a load that ran to its end.
    GifBytes empty;
    // The header and comment parse, but the stream holds no image.
    empty.Header(4, 4, Colors(2)).Comment("nothing").Trailer();
    std::vector<uint8_t> notGif = {'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    CrImageGIFEx gif;
    Recorder rec;
    // One recorder serves all four loads, so the empty call list at the end shows that none of
    // them made a callback.
    EXPECT_EQ(Load(gif, empty.b, rec), -1);
    EXPECT_EQ(gif.GetNumFrames(), 0);
    EXPECT_EQ(Load(gif, notGif, rec), -1);
    // A null file and a path that does not exist fail in the same way.
    EXPECT_EQ(gif.DecodeFrames(nullptr, &rec), -1);
    EXPECT_EQ(gif.LoadFrames(L"no such file.gif", &rec), -1);
    EXPECT_TRUE(rec.calls.empty());
}

TEST(GifLoadFrames, TrueColourStillIsOneFrame)
{
    // Four 1 x 1 tiles of a 2 x 2 screen, each in colours of its own.
    GifBytes g;
    g.Header(2, 2);
    for (int i = 0; i < 4; ++i) {
        ImageSpec s;
        s.left = i % 2;
        s.top = i / 2;
        s.width = s.height = 1;
        s.pixels = {1};
        s.local = Colors(2, uint8_t(i * 70));
        s.minCodeSize = 2;
        g.Image(s);
    }
    g.Trailer();
    CrImageGIFEx gif;
    Recorder rec;
    EXPECT_EQ(Load(gif, g.b, rec), 0);
    EXPECT_EQ(rec.Kinds(), "FDL");
    // The four tiles, with no graphic controls, are reported as a single frame, composed in 24
    // bits.
    EXPECT_EQ(rec.calls[0].info.frameCount, 1);
    ASSERT_NE(gif.GetFrame(0), nullptr);
    EXPECT_EQ(gif.GetFrame(0)->GetBpp(), 24u);
}

TEST(GifLoadFrames, EveryMinimumCodeSizeFromOneToElevenLoads)
{
    // Sizes 1 to 11 are every minimum code size the decoder accepts, and each fixture yields two
    // frames.
    for (uint32_t size = 1; size <= 11; ++size) {
        CodeSizeFixture f = CodeSizeAnimation(size);
        CrImageGIFEx gif;
        Recorder rec;
        EXPECT_EQ(Load(gif, f.bytes, rec), 0) << size;
        EXPECT_EQ(rec.Kinds(), "FDDL") << size;
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(gif.GetFrame(i), nullptr) << size;
            EXPECT_EQ(WrongPixels(*gif.GetFrame(i), f.frames[size_t(i)], f.table), 0u) << size << " frame " << i;
        }
    }
}

TEST(GifLoadFrames, RefusedCodeSizeDrawsNothingAndTheLoadGoesOn)
{
    auto table = Colors(4);
    ImageSpec good;
    good.width = good.height = 4;
    good.pixels = std::vector<uint8_t>(16, 3);
    GifBytes later;
    later.Header(4, 4, table).Image(good);
    // The middle image has minimum code size 12, which is refused. It draws nothing, yet it is
    // reported and stored, and the load still returns 0.
    ImageWithCodeSize(later, 12).Image(good).Trailer();
    CrImageGIFEx gif;
    Recorder rec;
    EXPECT_EQ(Load(gif, later.b, rec), 0);
    EXPECT_EQ(rec.Kinds(), "FDDDL");
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(gif.GetFrame(i), nullptr) << i;
        // All three frames match the good pixels. The refused frame leaves the screen as the first
        // frame drew it, and the third draws the same again.
        EXPECT_EQ(WrongPixels(*gif.GetFrame(i), good.pixels, table), 0u) << i;
    }
    // The refusal leaves its reason as the last error even though the load succeeded.
    EXPECT_STREQ(gif.GetLastError(), "GIF: minimum code size 12 is not valid (1 to 11 are)");

    GifBytes alone;
    ImageWithCodeSize(alone.Header(4, 4, table), 0).Trailer();
    CrImageGIFEx single;
    Recorder none;
    // With no readable frame the load returns -1. F and L are still reported, with no D between
    // them.
    EXPECT_EQ(Load(single, alone.b, none), -1);
    EXPECT_EQ(none.Kinds(), "FL");
    EXPECT_EQ(single.GetFrame(0), nullptr);
    EXPECT_STREQ(single.GetLastError(), "GIF: minimum code size 0 is not valid (1 to 11 are)");
}

TEST(GifLoadFrames, LoadsFromAPath)
{
    // A file that one read takes whole, and one of several reads with seeks back to each frame.
    std::vector<uint8_t> noise(200 * 200);
    uint32_t seed = 1;
    for (uint8_t& v : noise)
        v = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    GifBytes large;
    large.Header(200, 200, Colors(256))
        .Control(1, 10)
        .Image(Spec(0, 0, 200, 200, noise))
        .Control(1, 10)
        .Image(Spec(50, 50, 20, 20, std::vector<uint8_t>(400, 7)))
        .Trailer();
    // The large case is meant to need several reads, so its file must exceed 2 × 16384 bytes; this
    // assertion checks that.
    ASSERT_GT(large.b.size(), 2u * 16384);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* kinds;
    };
    const Case cases[] = {{"small", ThreeFrames(), "FDDDL"}, {"large", large.b, "FDDL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* name = "gif_load_frames_test.gif";
        // The file is written to the working directory and removed after loading.
        FILE* f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        CrImageGIFEx gif;
        gif.SetRetrieveAllFrames(true);
        Recorder rec;
        EXPECT_EQ(gif.LoadFrames(L"gif_load_frames_test.gif", &rec), 0);
        EXPECT_EQ(rec.Kinds(), c.kinds);
        std::remove(name);
        // The same frames as the bytes decoded from memory.
        CrImageGIFEx fromMemory;
        Recorder memoryRec;
        std::vector<uint8_t> bytes = c.bytes;
        ASSERT_EQ(Load(fromMemory, bytes, memoryRec), 0);
        // Loading from the path must give the same frame count and the same pictures as decoding
        // the bytes from memory.
        ASSERT_EQ(gif.GetNumFrames(), fromMemory.GetNumFrames());
        for (int i = 0; i < gif.GetNumFrames(); ++i)
            EXPECT_EQ(Picture(*gif.GetFrame(i)), Picture(*fromMemory.GetFrame(i))) << i;
    }
}
