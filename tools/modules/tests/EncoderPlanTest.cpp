#include "EncoderPlan.h"
#include "FrameRate.h"
#include "GifTiming.h"
#include "OutputFiles.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Windows paths of drive C become /c/...; a path on drive X has no Unix form.
bool FakeUnixPath(const CString& path, std::string& unixPath)
{
    if (path.GetLength() < 3 || path[1] != L':' || path[0] == L'X')
        return false;
    CString rest = path.Mid(2);
    rest.Replace(L'\\', L'/');
    unixPath = "/" + CString(path.Left(1)).MakeLower().ToUtf8() + rest.ToUtf8();
    return true;
}

std::string NoPreset(const CString&)
{
    return std::string();
}

// Inputs named *.gif are GIFs of four frames of 0.1, 0.5, 1.0 and 0.3 s, or of the delays given.
GifTimingReader FakeGifs(std::vector<int> delays = {10, 50, 100, 30})
{
    return [delays](const CString& path, CGifTiming& timing) {
        if (path.Right(4) != L".gif")
            return false;
        timing = CGifTiming();
        timing.m_width = 65;
        timing.m_height = 49;
        timing.m_delays = delays;
        return true;
    };
}

std::vector<CString> Split(const wchar_t* line)
{
    std::vector<CString> args;
    CString text(line);
    int start = 0;
    for (CString token = text.Tokenize(L" ", start); start >= 0; token = text.Tokenize(L" ", start))
        args.push_back(token);
    return args;
}

// The arguments joined, the even-size filters shown as "EVEN".
std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args)
        text += (text.empty() ? "" : " ") + a;
    const std::string even = EvenSizeFilter().ToUtf8();
    for (size_t at; (at = text.find(even)) != std::string::npos;)
        text.replace(at, even.size(), "EVEN");
    return text;
}

// The ffmpeg arguments the plan makes of a command line (paths without blanks in these cases).
std::string Planned(const wchar_t* line, const PresetFileFinder& presets = NoPreset,
                    const GifTimingReader& gifs = FakeGifs())
{
    CEncoderPlan plan;
    if (PlanEncoderRun(Split(line), FakeUnixPath, presets, gifs, plan) != 0)
        return "error: " + plan.m_error.ToUtf8();
    return Joined(plan.m_arguments);
}

struct PlanCase {
    const wchar_t* line;
    const char* planned;
};

void ExpectPlans(const std::vector<PlanCase>& cases, const GifTimingReader& gifs = FakeGifs())
{
    for (const PlanCase& c : cases)
        EXPECT_EQ(Planned(c.line, NoPreset, gifs), c.planned) << CString(c.line).ToUtf8();
}

// What ffmpeg's GIF reader is told, so that its delays are the ones web browsers play.
#define GIF_IN "-min_delay 2 -default_delay 10 -i "
// One video frame per GIF frame, for the delays 10, 50, 100 and 30: times in tenths of a second,
// the last frame 0.3 s long.
#define FRAME_TIMES "-fps_mode vfr -enc_time_base 1/10 -r 10/3 "

TEST(EncoderPlan, GifSourcesGetWhatTheirCodecNeeds)
{
    ExpectPlans({
        // 4:2:0 picture, even sizes, every frame at its own time.
        {L"-i C:\\in\\a.gif -f mp4 -vcodec libx264 -an -y C:\\out\\a.mp4",
         GIF_IN "/c/in/a.gif -f mp4 -vcodec libx264 -an -y " FRAME_TIMES "-pix_fmt yuv420p -bf 0 -movflags +faststart "
                "-vf EVEN,setsar=1 /c/out/a.mp4"},
        // A size on the command line is even already; the filter chain gets the additions at its end.
        {L"-i C:\\a.gif -f webm -vcodec libvpx -s 320x240 -an -y C:\\a.webm",
         GIF_IN "/c/a.gif -f webm -vcodec libvpx -s 320x240 -an -y " FRAME_TIMES "-pix_fmt yuv420p /c/a.webm"},
        {L"-i C:\\a.gif -f mp4 -vcodec libx264 -vf transpose=1,hflip -an -y C:\\a.mp4",
         GIF_IN "/c/a.gif -f mp4 -vcodec libx264 -vf transpose=1,hflip,EVEN,setsar=1 -an -y " FRAME_TIMES "-pix_fmt yuv420p "
                "-bf 0 -movflags +faststart /c/a.mp4"},
        // The container's own codec, when none is named; AVI fills the time between frames.
        {L"-i C:\\a.gif -f avi -an -y C:\\a.avi",
         GIF_IN "/c/a.gif -f avi -an -y " FRAME_TIMES "-pix_fmt yuv420p -vf EVEN,setsar=1 /c/a.avi"},
        // Formats and codecs that choose their own picture, and lines that fix it, keep it; a GIF
        // written by ffmpeg has an option of its own for the last delay. A GIF's pixels are
        // square, as browsers show them, whatever its pixel aspect byte says.
        {L"-i C:\\a.gif -f gif -an -y C:\\b.gif", GIF_IN "/c/a.gif -f gif -an -y " FRAME_TIMES "-final_delay 30 -vf setsar=1 /c/b.gif"},
        {L"-i C:\\a.gif -f gif -final_delay 0 -an -y C:\\b.gif",
         GIF_IN "/c/a.gif -f gif -final_delay 0 -an -y " FRAME_TIMES "-vf setsar=1 /c/b.gif"},
        {L"-i C:\\a.gif -ss 0:00:00.100 -f image2 -vframes 1 -y C:\\t.jpg",
         GIF_IN "/c/a.gif -ss 0:00:00.100 -f image2 -vframes 1 -y -vf setsar=1 /c/t.jpg"},
        {L"-i C:\\a.gif -f dv -vcodec dvvideo -s 720x480 -r 30000/1001 -an -pix_fmt yuv411p -y C:\\a.dv",
         GIF_IN "/c/a.gif -f dv -vcodec dvvideo -s 720x480 -r 30000/1001 -an -pix_fmt yuv411p -y -vf fps=30000/1001 "
                "/c/a.dv"},
        {L"-i C:\\a.gif -f mp4 -vcodec libx264 -pix_fmt yuv444p -y C:\\a.mp4",
         GIF_IN "/c/a.gif -f mp4 -vcodec libx264 -pix_fmt yuv444p -y " FRAME_TIMES "-bf 0 -movflags +faststart "
                "-vf setsar=1 /c/a.mp4"},
        {L"-i C:\\a.gif -target ntsc-dvd -y C:\\a.vob", GIF_IN "/c/a.gif -target ntsc-dvd -y /c/a.vob"},
        {L"-i C:\\a.gif -f mp4 -vn -acodec copy -y C:\\a.m4a",
         GIF_IN "/c/a.gif -f mp4 -vn -acodec copy -y -movflags +faststart /c/a.m4a"},
        // Other sources keep their own timing.
        {L"-i C:\\v.avi -f mp4 -vcodec libx264 -y C:\\v.mp4",
         "-i /c/v.avi -f mp4 -vcodec libx264 -y -pix_fmt yuv420p -movflags +faststart -vf EVEN /c/v.mp4"},
        {L"-i C:\\v.mp4 -ss 0:00:00.100 -f image2 -vframes 1 -y C:\\t.jpg",
         "-i /c/v.mp4 -ss 0:00:00.100 -f image2 -vframes 1 -y /c/t.jpg"},
    });
}

TEST(EncoderPlan, EveryFrameForItsOwnDelay)
{
    ExpectPlans({
        // Containers that keep a time for each frame get the GIF's frames one for one.
        {L"-i C:\\a.gif -f matroska -vcodec libx264 -s 64x48 -an -y C:\\a.mkv",
         GIF_IN "/c/a.gif -f matroska -vcodec libx264 -s 64x48 -an -y " FRAME_TIMES "-pix_fmt yuv420p -bf 0 /c/a.mkv"},
        {L"-i C:\\a.gif -f asf -vcodec wmv2 -s 64x48 -an -y C:\\a.wmv",
         GIF_IN "/c/a.gif -f asf -vcodec wmv2 -s 64x48 -an -y " FRAME_TIMES "-pix_fmt yuv420p /c/a.wmv"},
        // A rate the line names is the grid the frames are put on, the last one included.
        {L"-i C:\\a.gif -f mp4 -vcodec mpeg4 -s 320x240 -r 15/1 -an -y C:\\a.mp4",
         GIF_IN "/c/a.gif -f mp4 -vcodec mpeg4 -s 320x240 -r 15/1 -an -y -pix_fmt yuv420p -movflags +faststart "
                "-vf fps=15/1 /c/a.mp4"},
        // A cut shows the frame in view where it begins: on a constant rate chosen for what the cut
        // leaves (0.3 s of the second frame, the third, the last), laid from the cut on.
        {L"-i C:\\a.gif -ss 0:00:00.300 -f mp4 -vcodec mpeg4 -s 320x240 -an -y C:\\a.mp4",
         GIF_IN "/c/a.gif -ss 0:00:00.300 -f mp4 -vcodec mpeg4 -s 320x240 -an -y -pix_fmt yuv420p -movflags +faststart "
                "-vf settb=AVTB,setpts=PTS-0.300000/TB,fps=200/29:start_time=0,settb=AVTB,setpts=PTS+0.300000/TB "
                "/c/a.mp4"},
        // A length that ends inside the GIF ends after the frame its end falls on.
        {L"-i C:\\a.gif -t 0:00:01.000 -f webm -vcodec libvpx -s 64x48 -an -y C:\\a.webm",
         GIF_IN "/c/a.gif -t 0:00:01.000 -f webm -vcodec libvpx -s 64x48 -an -y -pix_fmt yuv420p "
                "-vf fps=10,trim=end_frame=10 /c/a.webm"},
        // A rate for the input is the line's own timing.
        {L"-r 5/1 -i C:\\a.gif -f mp4 -vcodec mpeg4 -s 320x240 -an -y C:\\a.mp4",
         "-r 5/1 " GIF_IN "/c/a.gif -f mp4 -vcodec mpeg4 -s 320x240 -an -y -pix_fmt yuv420p -movflags +faststart "
                          "/c/a.mp4"},
        // MPEG-1 and MPEG-2 get a rate of their standard, in any container.
        {L"-i C:\\a.gif -f mpeg -vcodec mpeg2video -s 320x240 -an -y C:\\a.mpg",
         GIF_IN "/c/a.gif -f mpeg -vcodec mpeg2video -s 320x240 -an -y -pix_fmt yuv420p -vf fps=24 /c/a.mpg"},
        {L"-i C:\\a.gif -f mpegts -vcodec mpeg2video -s 320x240 -an -y C:\\a.ts",
         GIF_IN "/c/a.gif -f mpegts -vcodec mpeg2video -s 320x240 -an -y -pix_fmt yuv420p -vf fps=24 /c/a.ts"},
        {L"-i C:\\a.gif -f vcd -s 352x240 -an -y C:\\a.mpg",
         GIF_IN "/c/a.gif -f vcd -s 352x240 -an -y -pix_fmt yuv420p -vf fps=24 /c/a.mpg"},
        // A transport stream keeps each frame's time but no length for the last one: a copy of the
        // last frame one step before the end (1.9 s) keeps it; frames longer than 0.1 s are
        // repeated every 0.1 s up to that copy, so that its clock is never left longer.
        {L"-i C:\\a.gif -f mpegts -vcodec libx264 -s 320x240 -an -y C:\\a.ts",
         GIF_IN "/c/a.gif -f mpegts -vcodec libx264 -s 320x240 -an -y " FRAME_TIMES "-pix_fmt yuv420p -bf 0 "
                "-vf tpad=stop=1:stop_mode=clone,setpts='min(PTS,floor(1.80/TB+0.5))',"
                "split[repeat_a][repeat_b];[repeat_b]fps=10:round=up,trim=end=1.800000[repeat_c];"
                "[repeat_a][repeat_c]interleave /c/a.ts"},
        // Frames one for one are never reordered: an MP4 stream's length follows their decode times.
        {L"-i C:\\a.gif -f mp4 -vcodec libx265 -s 320x240 -an -y C:\\a.mp4",
         GIF_IN "/c/a.gif -f mp4 -vcodec libx265 -s 320x240 -an -y " FRAME_TIMES "-pix_fmt yuv420p -bf 0 "
                "-movflags +faststart /c/a.mp4"},
        {L"-i C:\\a.gif -f mp4 -vcodec libx264 -s 320x240 -bf 2 -an -y C:\\a.mp4",
         GIF_IN "/c/a.gif -f mp4 -vcodec libx264 -s 320x240 -bf 2 -an -y " FRAME_TIMES "-pix_fmt yuv420p "
                "-movflags +faststart /c/a.mp4"},
        // Theora repeats frames at a constant rate (the end is mended after the run).
        {L"-i C:\\a.gif -f ogg -vcodec libtheora -s 64x48 -b:v 1000000 -an -y C:\\a.ogv",
         GIF_IN "/c/a.gif -f ogg -vcodec libtheora -s 64x48 -b:v 1000000 -an -y -pix_fmt yuv420p -vf fps=10 "
                "/c/a.ogv"},
        // A VP8 preset file's quantisers stand for the source's quality.
        {L"-i C:\\a.gif -f webm -vcodec libvpx -s 1280x720 -q:v 0 -vpre libvpx-720p -an -y C:\\a.webm",
         GIF_IN "/c/a.gif -f webm -vcodec libvpx -s 1280x720 -vpre libvpx-720p -an -y " FRAME_TIMES
                "-pix_fmt yuv420p /c/a.webm"},
        // FLV and AVI cannot shift the times of reordered frames: H.264 goes without them.
        {L"-i C:\\a.gif -f flv -vcodec libx264 -s 320x240 -an -y C:\\a.flv",
         GIF_IN "/c/a.gif -f flv -vcodec libx264 -s 320x240 -an -y " FRAME_TIMES "-pix_fmt yuv420p -bf 0 /c/a.flv"},
        {L"-i C:\\a.gif -f avi -vcodec libx264 -s 320x240 -an -y C:\\a.avi",
         GIF_IN "/c/a.gif -f avi -vcodec libx264 -s 320x240 -an -y " FRAME_TIMES "-pix_fmt yuv420p -bf 0 /c/a.avi"},
    });
    // Times in the delays' common step, the length of the last one.
    ExpectPlans({{L"-i C:\\a.gif -f webm -vcodec libvpx -s 64x48 -an -y C:\\a.webm",
                  GIF_IN "/c/a.gif -f webm -vcodec libvpx -s 64x48 -an -y -fps_mode vfr -enc_time_base 3/50 -r 50/9 "
                         "-pix_fmt yuv420p /c/a.webm"}},
                FakeGifs({6, 12, 30, 18}));
}

// A transport stream gets a copy of its last frame only where that frame lasts longer than a step;
// an Ogg Theora run notes the frames its video is to end after, those of its cut where it cuts.
TEST(EncoderPlan, EndsOfContainersWithoutALastLength)
{
    ExpectPlans({{L"-i C:\\a.gif -f mpegts -vcodec libx264 -s 64x48 -an -y C:\\a.ts",
                  GIF_IN "/c/a.gif -f mpegts -vcodec libx264 -s 64x48 -an -y -fps_mode vfr -enc_time_base 1/10 -r 10 "
                         "-pix_fmt yuv420p -bf 0 /c/a.ts"}},
                FakeGifs({10, 10, 10}));
    // Frames longer than 0.1 s are repeated on a grid of 0.1 s, up to the copy of the last frame or
    // the end; a step longer than that is split (0.25 s into 3 ticks of 1/12 s).
    ExpectPlans({{L"-i C:\\a.gif -f mpegts -vcodec libx264 -s 64x48 -an -y C:\\a.ts",
                  GIF_IN "/c/a.gif -f mpegts -vcodec libx264 -s 64x48 -an -y -fps_mode vfr -enc_time_base 1/10 -r 10 "
                         "-pix_fmt yuv420p -bf 0 -vf split[repeat_a][repeat_b];[repeat_b]fps=10:round=up,"
                         "trim=end=0.500000[repeat_c];[repeat_a][repeat_c]interleave /c/a.ts"}},
                FakeGifs({10, 30, 10}));
    ExpectPlans({{L"-i C:\\a.gif -f mpegts -vcodec libx264 -s 64x48 -an -y C:\\a.ts",
                  GIF_IN "/c/a.gif -f mpegts -vcodec libx264 -s 64x48 -an -y -fps_mode vfr -enc_time_base 1/50 -r 50/7 "
                         "-pix_fmt yuv420p -bf 0 -vf tpad=stop=1:stop_mode=clone,setpts='min(PTS,floor(123.58/TB+0.5))',"
                         "split[repeat_a][repeat_b];[repeat_b]fps=10:round=up,trim=end=123.580000[repeat_c];"
                         "[repeat_a][repeat_c]interleave /c/a.ts"}},
                FakeGifs({4, 12342, 14}));
    ExpectPlans({{L"-i C:\\a.gif -f mpegts -vcodec libx264 -s 64x48 -an -y C:\\a.ts",
                  GIF_IN "/c/a.gif -f mpegts -vcodec libx264 -s 64x48 -an -y -fps_mode vfr -enc_time_base 1/12 -r 1/5 "
                         "-pix_fmt yuv420p -bf 0 -vf tpad=stop=1:stop_mode=clone,setpts='min(PTS,floor((119/12)/TB+0.5))',"
                         "split[repeat_a][repeat_b];[repeat_b]fps=12:round=up,trim=end=9.916666[repeat_c];"
                         "[repeat_a][repeat_c]interleave /c/a.ts"}},
                FakeGifs({25, 250, 225, 500}));
    struct Case {
        const wchar_t* line;
        int64_t frames;
    } const cases[] = {
        {L"-i C:\\a.gif -f ogg -vcodec libtheora -s 64x48 -an -y C:\\a.ogv", 19},   // 1.9 s at 10 a second
        {L"-i C:\\a.gif -f ogg -vcodec libtheora -s 64x48 -r 4/1 -an -y C:\\a.ogv", 8},  // 7.6 frames at 4
        {L"-i C:\\a.gif -f ogg -vcodec libtheora -s 64x48 -r 29.97 -an -y C:\\a.ogv", 57},  // 56.9 at 29.97
        // A cut ends after the frames of what it leaves: 1.4 s on frames of 0.1 s, 1 s on frames of 0.11 s.
        {L"-i C:\\a.gif -ss 0:00:00.500 -f ogg -vcodec libtheora -s 64x48 -an -y C:\\a.ogv", 14},
        {L"-i C:\\a.gif -ss 0:00:00.500 -t 0:00:01.000 -f ogg -vcodec libtheora -s 64x48 -an -y C:\\a.ogv", 9},
        // An end time counts from the same start; a frame count ends it sooner; a size limit
        // may end it anywhere.
        {L"-i C:\\a.gif -ss 0:00:00.500 -to 0:00:01.500 -f ogg -vcodec libtheora -s 64x48 -an -y C:\\a.ogv", 9},
        {L"-i C:\\a.gif -f ogg -vcodec libtheora -s 64x48 -vframes 5 -an -y C:\\a.ogv", 5},
        {L"-i C:\\a.gif -f ogg -vcodec libtheora -s 64x48 -frames:v 50 -an -y C:\\a.ogv", 19},
        {L"-i C:\\a.gif -f ogg -vcodec libtheora -s 64x48 -fs 100000 -an -y C:\\a.ogv", 0},
        {L"-i C:\\a.gif -f webm -vcodec libvpx -s 64x48 -an -y C:\\a.webm", 0},
        {L"-i C:\\a.avi -f ogg -vcodec libtheora -s 64x48 -an -y C:\\a.ogv", 0},
    };
    for (const Case& c : cases) {
        CEncoderPlan plan;
        ASSERT_EQ(PlanEncoderRun(Split(c.line), FakeUnixPath, NoPreset, FakeGifs(), plan), 0);
        EXPECT_EQ(plan.m_oggVideoFrames, c.frames) << CString(c.line).ToUtf8();
    }
}

TEST(EncoderPlan, IndexInFrontOfMp4LikeFiles)
{
    ExpectPlans({
        {L"-i C:\\v.avi -f mov -vcodec mpeg4 -s 64x48 -y C:\\v.mov",
         "-i /c/v.avi -f mov -vcodec mpeg4 -s 64x48 -y -pix_fmt yuv420p -movflags +faststart /c/v.mov"},
        {L"-i C:\\v.avi -f 3gp -vcodec h263 -s 176x144 -y C:\\v.3gp",
         "-i /c/v.avi -f 3gp -vcodec h263 -s 176x144 -y -pix_fmt yuv420p -movflags +faststart /c/v.3gp"},
        // Without a format, the extension tells ffmpeg's choice.
        {L"-i C:\\v.avi -vcodec libx264 -s 64x48 -y C:\\v.m4v",
         "-i /c/v.avi -vcodec libx264 -s 64x48 -y -pix_fmt yuv420p -movflags +faststart /c/v.m4v"},
        // The line's own flags keep theirs and gain the fast start once.
        {L"-i C:\\v.avi -f mp4 -vcodec libx264 -s 64x48 -movflags +faststart -y C:\\v.mp4",
         "-i /c/v.avi -f mp4 -vcodec libx264 -s 64x48 -movflags +faststart -y -pix_fmt yuv420p /c/v.mp4"},
        {L"-i C:\\v.avi -f mp4 -vcodec libx264 -s 64x48 -movflags +use_metadata_tags -y C:\\v.mp4",
         "-i /c/v.avi -f mp4 -vcodec libx264 -s 64x48 -movflags +use_metadata_tags+faststart -y -pix_fmt yuv420p "
         "/c/v.mp4"},
        {L"-i C:\\v.avi -f matroska -vcodec libx264 -s 64x48 -y C:\\v.mkv",
         "-i /c/v.avi -f matroska -vcodec libx264 -s 64x48 -y -pix_fmt yuv420p /c/v.mkv"},
    });
}

// The lowest constant rate at which every GIF frame keeps a frame of its own within 10 ms of its
// time, and the end too; exact where the fewest frames allow it.
TEST(EncoderPlan, ConstantRatesKeepEveryFrameNearItsTime)
{
    const std::vector<int> sixSeven = {6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7};
    struct Case {
        const wchar_t* codec;
        std::vector<int> delays;
        const wchar_t* rate;
        bool exact;  // every change and the end on a frame
    } const cases[] = {
        // Even delays: their own rate.
        {L"mpeg4", {4, 4, 4, 4, 4, 4, 4, 4}, L"25", true}, {L"gif", {25}, L"4", true},     {L"", {30, 30}, L"10/3", true},
        {L"libx264", {}, L"10", true},                      {L"mpeg4", {2, 2, 2}, L"50", true},
        // Uneven ones: the delays' common step, or a longer frame that still shows every change
        // within 10 ms (6 and 7 alternating on frames of 6.5 hundredths).
        {L"mpeg4", sixSeven, L"200/13", false},             {L"libx264", {10, 50, 100, 30}, L"10", true},
        {L"libx264", {6, 12, 30, 18}, L"50/3", true},       {L"mpeg4", {7, 13, 10, 20}, L"100/3", false},
        {L"mpeg4", {10, 10, 10, 15}, L"20", true},          {L"libvpx", {200, 400}, L"1/2", true},
        {L"libx264", {2, 7, 250, 2, 7}, L"100/3", false},   {L"mpeg4", {1, 1, 1}, L"10", true},
        {L"libx264", {0, 1, 20}, L"10", true},
        // The standards' rates, the lowest that keeps every frame.
        {L"mpeg2video", {10, 50}, L"24", false},            {L"mpeg1video", {4, 8}, L"24", false},
        {L"mpeg2video", sixSeven, L"24", false},            {L"mpeg1video", {100}, L"24", true},
        {L"mpeg2video", {2, 2, 2}, L"50", true},            {L"dvvideo", {10}, L"25", false},
    };
    for (const Case& c : cases) {
        const CString rate = ChooseFrameRate(c.codec, c.delays).Text();
        const std::string what = CString(c.codec).ToUtf8() + " " + rate.ToUtf8();
        EXPECT_EQ(rate, CString(c.rate)) << what;
        long long num = 0, den = 1;
        std::sscanf(rate.ToUtf8().c_str(), "%lld/%lld", &num, &den);
        // Where a change shows, in thousandths of a hundredth.
        auto shownAt = [&](long long at) { return FrameAtRate(at, num, den) * 100000 * den / num; };
        const bool standard = HasStandardRates(c.codec);
        long long at = 0;
        for (int written : c.delays) {
            const int d = written < kGifMinDelay ? kGifDefaultDelay : written;  // as browsers play it
            EXPECT_GT(FrameAtRate(at + d, num, den), FrameAtRate(at, num, den)) << what;
            if (!standard) {
                EXPECT_LE(std::llabs(shownAt(at) - at * 1000), 1000) << what << ": the change at " << at;
            }
            if (c.exact) {
                EXPECT_EQ(shownAt(at), at * 1000) << what << ": the change at " << at;
            }
            at += d;
        }
        if (!standard) {
            EXPECT_LE(std::llabs(shownAt(at) - at * 1000), 1000) << what << ": the end";
        }
        if (c.exact) {
            EXPECT_EQ(shownAt(at), at * 1000) << what << ": the end";
        }
    }
}

// A run's schedule: the frames its start and length leave, clipped and counted from its start.
TEST(EncoderPlan, RunSchedulesFromTheCut)
{
    struct Case {
        std::vector<int> delays;
        int64_t startUs, lengthUs;
        std::vector<std::pair<int64_t, int64_t>> spans;
    } const cases[] = {
        {{10, 20}, 0, 0, {{0, 100000}, {100000, 300000}}},
        {{0, 1, 20}, 0, 0, {{0, 100000}, {100000, 200000}, {200000, 400000}}},
        {{10, 10, 10}, 55000, 0, {{0, 45000}, {45000, 145000}, {145000, 245000}}},
        {{10, 10, 10}, 100000, 150000, {{0, 100000}, {100000, 150000}}},
        {{10, 10}, 0, 100000, {{0, 100000}}},
        {{10, 10}, 300000, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int64_t, int64_t>> spans;
        for (const CShowSpan& s : RunSchedule(c.delays, c.startUs, c.lengthUs))
            spans.push_back({s.start, s.end});
        EXPECT_EQ(spans, c.spans) << c.startUs << " for " << c.lengthUs;
    }
    // A frame cut to less than 10 ms shares its video frame, instead of asking for frames that
    // short (two frames of 102.5 ms show the changes at 5 and 105 ms and the end at 205 within
    // 10 ms); cut to 50 ms, it keeps one on frames of 50 ms.
    EXPECT_EQ(ChooseFrameRate(L"libx264", RunSchedule({10, 10, 10}, 95000, 0)).Text(), CString(L"400/41"));
    EXPECT_EQ(ChooseFrameRate(L"libx264", RunSchedule({10, 10, 10}, 50000, 0)).Text(), CString(L"20"));
}

// Rates as a command line gives them, read as numbers.
TEST(EncoderPlan, FrameRatesRead)
{
    struct Case {
        const wchar_t* text;
        bool read;
        long long num, den;
    } const cases[] = {
        {L"30000/1001", true, 30000, 1001}, {L"25", true, 25, 1},   {L"29.97", true, 2997, 100},
        {L"12.5", true, 125, 10},           {L"ntsc", false, 0, 0}, {L"0", false, 0, 0},
        {L"1/0", false, 0, 0},              {L".5", false, 0, 0},   {L"5.", false, 0, 0},
        {L"2.5.1", false, 0, 0},            {L"", false, 0, 0},
    };
    for (const Case& c : cases) {
        CFrameRate rate;
        EXPECT_EQ(ParseFrameRate(c.text, rate), c.read) << CString(c.text).ToUtf8();
        if (c.read) {
            EXPECT_EQ(rate.num, c.num) << CString(c.text).ToUtf8();
            EXPECT_EQ(rate.den, c.den) << CString(c.text).ToUtf8();
        }
    }
}

TEST(EncoderPlan, SameQualityInTheCodecsTerms)
{
    // Sources other than GIFs, to keep these lines short.
    ExpectPlans({
        {L"-i C:\\a.avi -f mp4 -vcodec libx264 -s 64x48 -q:v 0 -an -y C:\\a.mp4",
         "-i /c/a.avi -f mp4 -vcodec libx264 -s 64x48 -crf 18 -an -y -pix_fmt yuv420p -movflags +faststart /c/a.mp4"},
        {L"-i C:\\a.avi -f webm -vcodec libvpx -s 64x48 -q:v 0 -an -y C:\\a.webm",
         "-i /c/a.avi -f webm -vcodec libvpx -s 64x48 -crf 8 -b:v 4M -an -y -pix_fmt yuv420p /c/a.webm"},
        {L"-i C:\\a.avi -f webm -vcodec libvpx-vp9 -s 64x48 -b:v 500000 -q:v 0 -an -y C:\\a.webm",
         "-i /c/a.avi -f webm -vcodec libvpx-vp9 -s 64x48 -b:v 500000 -crf 24 -an -y -pix_fmt yuv420p /c/a.webm"},
        {L"-i C:\\a.avi -f avi -vcodec mpeg4 -s 64x48 -q:v 0 -an -y C:\\a.avi",
         "-i /c/a.avi -f avi -vcodec mpeg4 -s 64x48 -q:v 2 -an -y -pix_fmt yuv420p /c/a.avi"},
        {L"-i C:\\a.avi -f gif -q:v 0 -an -y C:\\b.gif", "-i /c/a.avi -f gif -an -y /c/b.gif"},
        // Other qualities pass as they are; "-q:a 0" and the catalogue's AAC encoder name are mended.
        {L"-i C:\\a.avi -f avi -vcodec mpeg4 -s 64x48 -q:v 5 -acodec libfdk_aac -q:a 0 -y C:\\a.avi",
         "-i /c/a.avi -f avi -vcodec mpeg4 -s 64x48 -q:v 5 -acodec aac -y -pix_fmt yuv420p /c/a.avi"},
    });
}

TEST(EncoderPlan, CallbackItemsAndTimesAreTakenOut)
{
    CEncoderPlan plan;
    ASSERT_EQ(PlanEncoderRun(Split(L"-i C:\\a.gif -ss 0:00:01.500 -t 0:01:00.000 -f gif -y C:\\b.gif -callbackwindow "
                                   L"131234 -context 4294967301"),
                             FakeUnixPath, NoPreset, FakeGifs(), plan),
              0);
    EXPECT_EQ(Joined(plan.m_arguments), GIF_IN "/c/a.gif -ss 0:00:01.500 -t 0:01:00.000 -f gif -y -vf "
                                        "settb=AVTB,setpts=PTS-1.500000/TB,fps=10:start_time=0,settb=AVTB,"
                                        "setpts=PTS+1.500000/TB,setsar=1 /c/b.gif");
    EXPECT_EQ(plan.m_callbackWindow, 131234);
    EXPECT_EQ(plan.m_context, 4294967301LL);
    EXPECT_EQ(plan.m_startUs, 1500000);
    EXPECT_EQ(plan.m_limitUs, 60000000);
    ASSERT_EQ(plan.m_outputs.size(), 1u);
    EXPECT_EQ(plan.m_outputs[0], L"C:\\b.gif");
    EXPECT_EQ(plan.m_unixOutputs[0], "/c/b.gif");
}

TEST(EncoderPlan, PresetsFromTheOwnFolderComeFirst)
{
    auto presets = [](const CString& name) {
        return name == L"libvpx-720p" ? std::string("/m/Presets/libvpx-720p.ffpreset") : std::string();
    };
    EXPECT_EQ(Planned(L"-i C:\\a.gif -f webm -vcodec libvpx -s 1280x720 -vpre libvpx-720p -an -y C:\\a.webm", presets),
              GIF_IN "/c/a.gif -f webm -vcodec libvpx -s 1280x720 -fpre /m/Presets/libvpx-720p.ffpreset -an -y "
                     FRAME_TIMES "-pix_fmt yuv420p /c/a.webm");
    EXPECT_EQ(Planned(L"-i C:\\a.gif -f webm -vcodec libvpx -s 1280x720 -vpre libvpx-360p -an -y C:\\a.webm", presets),
              GIF_IN "/c/a.gif -f webm -vcodec libvpx -s 1280x720 -vpre libvpx-360p -an -y " FRAME_TIMES
                     "-pix_fmt yuv420p /c/a.webm");
}

TEST(EncoderPlan, RefusedLines)
{
    struct Case {
        const wchar_t* line;
        const char* error;
    } const cases[] = {
        {L"-i C:\\a.gif -f mp4 -y", "error: no output file"},
        {L"-i C:\\a.gif -f", "error: missing value after -f"},
        {L"-i X:\\a.gif -y C:\\b.mp4", "error: no Unix path for X:\\a.gif"},
        {L"-i C:\\a.gif -ss soon -y C:\\b.mp4", "error: not a time: soon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Planned(c.line), c.error) << CString(c.line).ToUtf8();
}

TEST(EncoderTime, Texts)
{
    struct Case {
        const wchar_t* text;
        int64_t us;
    } const cases[] = {
        {L"0:00:05.500", 5500000}, {L"1:01:01.000", 3661000000LL}, {L"61", 61000000}, {L"2.5", 2500000},
        {L"01:30", 90000000},      {L"0.1234567", 123456},         {L"", -1},         {L"N/A", -1},
        {L"-1", -1},
        // Only hours, minutes and seconds, each with digits; the largest fields stay in range.
        {L"8:::::::::::", -1},     {L"2562048:0:0:0", -1},       {L"1:2:3:4", -1},   {L"1::30", -1},
        {L":30", -1},              {L"30:", -1},                 {L".5", -1},        {L"5.", 5000000},
        {L"2562048:0:0", 9223372800000000LL},                  {L"1000000000", 1000000000000000LL},
        {L"1000000001", -1},       {L"99999999999999999999", -1}, {L"1000000000:1000000000:1000000000.999999",
                                                                      3661000000000999999LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseEncoderTime(c.text), c.us) << CString(c.text).ToUtf8();
}

TEST(OutputFiles, SequencePatterns)
{
    struct Case {
        const wchar_t* pattern;
        int number;
        const wchar_t* file;
        bool isPattern;
    } const cases[] = {
        {L"C:\\f\\frame%03d.png", 7, L"C:\\f\\frame007.png", true},
        {L"C:\\f\\frame%d.png", 12, L"C:\\f\\frame12.png", true},
        {L"C:\\f\\f%4d.png", 3, L"C:\\f\\f   3.png", true},
        {L"C:\\f\\clip.mp4", 1, L"C:\\f\\clip.mp4", false},
        {L"C:\\f\\100%%.mp4", 1, L"C:\\f\\100%.mp4", false},
        {L"C:\\f\\50%s.mp4", 1, L"C:\\f\\50%s.mp4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberedOutputFile(c.pattern, c.number), CString(c.file)) << CString(c.pattern).ToUtf8();
        EXPECT_EQ(IsOutputPattern(c.pattern), c.isPattern) << CString(c.pattern).ToUtf8();
    }
}

} // namespace
