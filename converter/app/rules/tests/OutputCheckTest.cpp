// When an encoder's output counts as the whole video: frames in a video stream, and a length
// close to the source's part that was asked for.
#include <gtest/gtest.h>

#include <memory>

#include "MediaInfo.h"
#include "OutputCheck.h"

namespace {

TEST(OutputCheck, ExpectedLengthIsTheSourcePartAskedFor)
{
    // The source length is in microseconds, the start and duration in milliseconds. Example:
    // 2000000 from 500 ms gives 1500000, and with a duration of 1000 ms only 1000000.
    struct Case {
        int64_t sourceUs;
        int32_t startMs, durationMs;
        int64_t expectedUs;
    } const cases[] = {
        {2000000, 0, 0, 2000000},   {2000000, 500, 0, 1500000},  {2000000, 500, 1000, 1000000},
        {2000000, 0, 5000, 2000000}, {2000000, 3000, 0, 0},       {0, 0, 0, 0},
        {-1, 0, 1000, 0},            {2000000, -20, 0, 2000000},
    };
    // A start past the end, or an empty or negative source, gives 0. A negative start counts as 0,
    // and a duration longer than what remains changes nothing.
    for (const Case& c : cases)
        EXPECT_EQ(c.expectedUs, ExpectedOutputLength(c.sourceUs, c.startMs, c.durationMs))
            << c.sourceUs << " from " << c.startMs << " for " << c.durationMs;
}

TEST(OutputCheck, AWholeVideoHasFramesAndItsLength)
{
    struct Case {
        const char* name;
        int streamType;       // 0: no stream at all
        int64_t frames;
        int64_t streamUs, fileUs;
        int64_t expectedUs;
        bool whole;
    } const cases[] = {
        {"as long as the source", 1, 20, 2000000, 2000000, 2000000, true},
        {"longer, short delays shown longer", 1, 20, 3000000, 3000000, 2000000, true},
        {"a frame short", 1, 29, 966667, 966667, 1000000, true},
        {"the last frame of a GIF cut short", 1, 6, 600000, 600000, 700000, true},
        {"half of it", 1, 300, 30000000, 30000000, 60000000, false},
        {"no frame", 1, 0, 0, 0, 1000000, false},
        {"no video stream", 2, 40, 1000000, 1000000, 1000000, false},
        {"nothing readable in it", 0, 0, 0, 0, 1000000, false},
        {"length unknown: frames are enough", 1, 1, 0, 0, 0, true},
        {"the stream's length missing: the file's", 1, 20, 0, 2000000, 2000000, true},
    };
    // A longer output passes, as does a shortfall of about a frame (966667 for 1000000, 600000 for
    // 700000). Any frames pass when no length is known. Half the length fails, and so do no frames
    // or only a non-video stream.
    for (const Case& c : cases) {
        CMediaInfo info;
        info.m_duration = c.fileUs;
        if (c.streamType) {
            auto stream = std::make_unique<CMediaStreamInfo>();
            stream->m_type = c.streamType;
            stream->m_frames = c.frames;
            stream->m_duration = c.streamUs;
            info.m_streams.push_back(std::move(stream));
        }
        // The streams are split after the stream is pushed, so the check sees the stream just
        // added.
        info.SplitStreams();
        EXPECT_EQ(c.whole, HoldsWholeVideo(info, c.expectedUs)) << c.name;
    }
}

} // namespace
