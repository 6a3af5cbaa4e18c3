// The encoder's plans run through the system's ffmpeg as the stand-in runs them, on GIFs made
// here, and the real outputs read back with ffprobe and ffmpeg: frame times and counts in every
// container family of the catalogue for delays from 0 to 50 hundredths, every preset's output
// decoded frame by frame against the GIF's schedule and its picture's shape as shown at every
// turn, pixels kept when sizes are made even, the index in front of MP4-like files. Native: the
// plan is portable, and these are the same ffmpeg and ffprobe that unixrun starts under Wine.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AppFormatCatalog.h"
#include "ArgvSplit.h"
#include "EncoderCommandLine.h"
#include "EncoderPlan.h"
#include "FrameRate.h"
#include "GifTiming.h"
#include "MediaFormatting.h"
#include "OggVideoEnd.h"
#include "ProbeTranslation.h"
#include "ScratchFolder.h"
#include "TestGif.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a command prints (with its errors when asked), and whether it succeeded.
bool RunCommand(const std::string& command, std::string* output = nullptr, bool withErrors = false)
{
    FILE* pipe = popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!pipe)
        return false;
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        text.append(buffer, got);
    if (output)
        *output = text;
    return pclose(pipe) == 0;
}

std::string ReadFile(const CString& path)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ReadFileTiming(const CString& path, CGifTiming& timing)
{
    FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
    if (!file)
        return false;
    const bool read = ReadGifTimingFile(file, timing);
    std::fclose(file);
    return read;
}

// A file as the probe describes it: ffprobe's XML of it (`described`) and the media information
// made of that (`info`), measured from the packets' times where the container only estimates its length.
bool ProbeFile(const std::string& path, std::string& described, std::string& info)
{
    std::string packets;
    return RunCommand("ffprobe -v error -print_format xml -show_format -show_streams -count_packets " + Quoted(path),
                      &described) &&
           (!NeedsPacketTimes(described) ||
            RunCommand("ffprobe -v error -print_format xml -show_entries "
                       "packet=stream_index,pts_time,dts_time,duration_time,size " + Quoted(path),
                       &packets)) &&
           TranslateProbeXml(described, info, packets);
}

bool SamePath(const CString& path, std::string& unixPath)
{
    unixPath = path.ToUtf8();
    return true;
}

// What ffprobe reads of a video's picture: the start of each frame from the first one, the
// stream's rate and the container's length.
std::string FfmpegCommand(const CEncoderPlan& plan)
{
    std::string command = "ffmpeg -nostdin -hide_banner -loglevel error";
    for (const std::string& arg : plan.m_arguments)
        command += " " + Quoted(arg);
    return command;
}

// What the stand-in does after ffmpeg: the end of an Ogg video mended.
void MendAsTheStandIn(const CEncoderPlan& plan)
{
    if (plan.m_oggVideoFrames <= 0)
        return;
    if (FILE* file = std::fopen(plan.m_unixOutputs.front().c_str(), "r+b")) {
        EndOggVideoAfter(file, plan.m_oggVideoFrames);
        std::fclose(file);
    }
}

bool HasArgument(const CEncoderPlan& plan, const char* part)
{
    return std::any_of(plan.m_arguments.begin(), plan.m_arguments.end(),
                       [part](const std::string& a) { return a.find(part) != std::string::npos; });
}

// The options of a preset as the conversion job resolves them for a GIF of the size given: video
// only, as the converter's presets all are; false when the format refuses them.
bool PresetOptions(const CMediaFormatInfo& format, const CMediaPreset& preset, const CString& gif, int width,
                   int height, const CString& output, CEncodeOptions& o)
{
    CMediaStreamInfo source;
    source.m_type = MEDIA_STREAM_VIDEO;
    source.m_format = L"gif";
    source.m_width = width;
    source.m_height = height;
    o.m_input = gif;
    o.m_output = output;
    if (format.ApplyToOptions(o, preset, &source, nullptr) != 1)
        return false;
    o.m_audioFlags |= ENCODE_NO_STREAM;
    return true;
}

// The arguments the job's encoder task gives the stand-in for the options.
std::vector<CString> JobArguments(CEncodeOptions& o)
{
    o.MakeEvenSize();
    std::vector<CString> args = SplitCommandLine(BuildEncoderCommandLine(L"Tollwick.exe", o));
    args.erase(args.begin());
    return args;
}

struct CReadBack {
    std::vector<double> times;
    long long rateNum = 0;
    long long rateDen = 1;
    double duration = -1;

    // The shortest step between two frames: one frame at a constant rate.
    double Period() const
    {
        double period = 0;
        for (size_t i = 1; i < times.size(); ++i)
            if (times[i] - times[i - 1] > 1e-6 && (period == 0 || times[i] - times[i - 1] < period))
                period = times[i] - times[i - 1];
        return period;
    }

    // MPEG program streams keep a time only now and then: their frames follow one another at
    // the stream's rate.
    CReadBack AtStreamRate() const
    {
        CReadBack read = *this;
        for (size_t i = 0; i < read.times.size() && rateNum > 0; ++i)
            read.times[i] = double(i) * double(rateDen) / double(rateNum);
        return read;
    }

    std::string Text() const
    {
        std::string text;
        for (double t : times)
            text += " " + std::to_string(t);
        return "frames at" + text + ", length " + std::to_string(duration);
    }
};

class EncoderOutputTest : public ScratchFolderTest {
protected:
    CString WriteGif(const char* name, int width, int height, const std::vector<int>& delays)
    {
        const CString path = Path(name);
        std::ofstream(path.ToUtf8(), std::ios::binary) << MakeTestGif(width, height, delays);
        return path;
    }

    // Runs ffmpeg with the plan of the converter's options between input and output.
    bool Encode(const CString& input, const std::vector<CString>& options, const CString& output,
                CEncoderPlan& plan)
    {
        std::vector<CString> args = {L"-i", input};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(L"-y");
        args.push_back(output);
        std::string command;
        return RunPlan(args, plan, command);
    }

    bool Encode(const CString& input, const std::vector<CString>& options, const CString& output)
    {
        CEncoderPlan plan;
        return Encode(input, options, output, plan);
    }

    // Plans the encoder's arguments as the stand-in does and runs them through ffmpeg.
    static bool RunPlan(const std::vector<CString>& args, CEncoderPlan& plan, std::string& command)
    {
        EXPECT_EQ(PlanEncoderRun(args, SamePath, nullptr, ReadFileTiming, plan), 0) << plan.m_error.ToUtf8();
        command = FfmpegCommand(plan);
        if (!RunCommand(command))
            return false;
        MendAsTheStandIn(plan);
        return true;
    }

    // The options of a preset as the conversion job resolves them for a GIF of the size given:
    // video only, as the converter's presets all are.
    CEncodeOptions JobOptions(const CMediaFormatInfo& format, const CMediaPreset& preset, const CString& gif,
                              int width, int height)
    {
        CEncodeOptions o;
        const CString output = Path("out" + std::to_string(m_outputs++) + format.m_extension.ToUtf8());
        EXPECT_TRUE(PresetOptions(format, preset, gif, width, height, output, o)) << format.m_id.ToUtf8();
        return o;
    }

    // The command line the job's encoder task builds from the options, run as the stand-in runs it.
    static bool EncodeAsTheJob(CEncodeOptions& o, CEncoderPlan& plan, std::string& command)
    {
        return RunPlan(JobArguments(o), plan, command);
    }

    int m_outputs = 0;

    static CReadBack ReadBack(const CString& video)
    {
        std::string text;
        RunCommand("ffprobe -v error -select_streams v:0 -show_entries "
                   "frame=best_effort_timestamp_time:stream=r_frame_rate:format=duration -of default=nw=1 " +
                       Quoted(video.ToUtf8()),
                   &text);
        CReadBack read;
        std::vector<std::string> frames;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end;
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            const size_t equals = line.find('=');
            const std::string key = line.substr(0, equals), value = equals == std::string::npos ? "" : line.substr(equals + 1);
            if (key == "best_effort_timestamp_time")
                frames.push_back(value);
            else if (key == "r_frame_rate")
                std::sscanf(value.c_str(), "%lld/%lld", &read.rateNum, &read.rateDen);
            else if (key == "duration" && value != "N/A")
                read.duration = std::stod(value);
        }
        // A frame whose time the container does not keep follows the one before it, at the
        // stream's rate.
        const double period = read.rateNum > 0 ? double(read.rateDen) / double(read.rateNum) : 0;
        for (const std::string& frame : frames) {
            if (frame != "N/A")
                read.times.push_back(std::stod(frame));
            else if (!read.times.empty())
                read.times.push_back(read.times.back() + period);
        }
        const double first = read.times.empty() ? 0 : read.times.front();
        for (double& t : read.times)
            t -= first;
        return read;
    }
};

// The delays of a GIF as web browsers play them: 0 and 1 hundredth as 10, the others as written.
std::vector<int> PlayedDelays(const std::vector<int>& delays)
{
    std::vector<int> played;
    for (int d : delays)
        played.push_back(d <= 1 ? 10 : d);
    return played;
}

// The most a transport stream goes without a frame, and with it without its clock.
constexpr double kMostTransportGap = 0.1;

// Every frame time of a transport stream whose long frames are repeated: each GIF frame's own
// among them, no gap longer than its clock allows, and the last frame's copy in its last 0.1 s.
void ExpectRepeatedFrames(const std::vector<double>& times, const std::vector<double>& starts, double end,
                          const std::string& what)
{
    const double tolerance = 0.001;
    ASSERT_GT(times.size(), starts.size()) << what;
    for (double start : starts) {
        const bool found =
            std::any_of(times.begin(), times.end(), [&](double t) { return std::fabs(t - start) <= tolerance; });
        EXPECT_TRUE(found) << what << ": no frame at " << start;
    }
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_LE(times[i] - times[i - 1], kMostTransportGap + tolerance) << what << ": frame " << i;
    EXPECT_GE(times.back(), end - kMostTransportGap - tolerance) << what << ": the last frame's copy";
    EXPECT_LT(times.back(), end) << what << ": the last frame's copy";
}

// The video keeps the GIF's timing: one frame per GIF frame at its own time (and a copy of the
// last one a step before the end, where asked; and repeats of long ones, where asked), or on a
// constant rate a frame for each GIF frame within `near` of its start; and the whole length,
// where the container keeps one, else to the end of the last frame.
void ExpectGifTiming(const CReadBack& read, const std::vector<int>& delays, bool oneForOne, bool endCopy,
                     bool repeats, double near, bool storesLength, const std::string& what)
{
    const double tolerance = 0.001;
    std::vector<double> starts;
    long long total = 0, step = 0;
    for (int d : PlayedDelays(delays)) {
        starts.push_back(total / 100.0);
        total += d;
        step = GreatestCommonDivisor(step, d);
    }
    const std::string context = what + ": " + read.Text();
    ASSERT_FALSE(read.times.empty()) << context;
    if (oneForOne && repeats) {
        ExpectRepeatedFrames(read.times, starts, total / 100.0, context);
        EXPECT_NEAR(read.duration, total / 100.0, tolerance) << context;
        return;
    }
    if (oneForOne) {
        if (endCopy)
            starts.push_back((total - step) / 100.0);
        ASSERT_EQ(read.times.size(), starts.size()) << context;
        for (size_t i = 0; i < starts.size(); ++i)
            EXPECT_NEAR(read.times[i], starts[i], tolerance) << context << ": frame " << i;
        if (storesLength) {
            EXPECT_NEAR(read.duration, total / 100.0, tolerance) << context;
        }
        return;
    }
    // Theora writes a frame that repeats the one before as nothing: it is not read back.
    const double period = read.Period();
    ASSERT_GT(period, 0) << context;
    EXPECT_GE(read.times.size(), starts.size()) << context;
    EXPECT_LE(read.times.size(), size_t(std::llround(total / 100.0 / period + 0.5))) << context;
    for (double start : starts) {
        const bool found = std::any_of(read.times.begin(), read.times.end(),
                                       [&](double t) { return std::fabs(t - start) <= near + tolerance; });
        EXPECT_TRUE(found) << context << ": no frame near " << start;
    }
    if (storesLength) {
        EXPECT_NEAR(read.duration, total / 100.0, near + tolerance) << context;
    } else {
        EXPECT_NEAR(read.times.back() + period, total / 100.0, near + tolerance) << context;
    }
}

// The delay patterns: each of the usual delays for a run of frames, 6 and 7 alternating, and
// delays of every kind with a short last one.
struct DelayPattern {
    const char* name;
    std::vector<int> delays;
};

std::vector<int> Repeated(std::vector<int> delays, size_t count)
{
    std::vector<int> all;
    while (all.size() < count)
        all.insert(all.end(), delays.begin(), delays.end());
    all.resize(count);
    return all;
}

const DelayPattern kDelayPatterns[] = {
    {"d0", Repeated({0}, 6)},  {"d1", Repeated({1}, 6)},   {"d2", Repeated({2}, 6)},
    {"d3", Repeated({3}, 6)},  {"d4", Repeated({4}, 6)},   {"d5", Repeated({5}, 6)},
    {"d6_7", Repeated({6, 7}, 28)}, {"d10", Repeated({10}, 6)}, {"d50", Repeated({50}, 4)},
    {"mixed", {10, 50, 100, 30, 4}},
};

void PrintTo(const DelayPattern& pattern, std::ostream* out)
{
    *out << pattern.name;
}

class EncoderTimingTest : public EncoderOutputTest, public ::testing::WithParamInterface<DelayPattern> {
};

TEST_P(EncoderTimingTest, EveryContainerFamilyKeepsTheGifsTiming)
{
    enum Kept { FRAME_TIMES, CONSTANT_RATE, FRAME_COUNT };
    struct Case {
        const wchar_t* format;
        const wchar_t* codec;
        const wchar_t* size;   // empty: the source's
        const char* extension;
        Kept kept;             // a time for each frame, a constant rate, or that and only now and then a time
        bool storesLength;     // MPEG program streams and SWF have none
    } const cases[] = {
        {L"mp4", L"libx264", L"", ".mp4", FRAME_TIMES, true},        {L"mp4", L"mpeg4", L"", ".mp4", FRAME_TIMES, true},
        {L"mp4", L"libx264", L"", ".m4v", FRAME_TIMES, true},        {L"mov", L"libx264", L"", ".mov", FRAME_TIMES, true},
        {L"3gp", L"h263", L"176x144", ".3gp", FRAME_TIMES, true},    {L"3g2", L"mpeg4", L"", ".3g2", FRAME_TIMES, true},
        {L"asf", L"wmv2", L"", ".wmv", FRAME_TIMES, true},           {L"asf", L"msmpeg4", L"", ".asf", FRAME_TIMES, true},
        {L"flv", L"flv", L"", ".flv", FRAME_TIMES, true},            {L"flv", L"libx264", L"", ".flv", FRAME_TIMES, true},
        {L"matroska", L"libx264", L"", ".mkv", FRAME_TIMES, true},   {L"webm", L"libvpx", L"", ".webm", FRAME_TIMES, true},
        {L"webm", L"libvpx-vp9", L"", ".webm", FRAME_TIMES, true},   {L"mpegts", L"libx264", L"", ".ts", FRAME_TIMES, true},
        {L"gif", L"gif", L"", ".gif", FRAME_TIMES, true},
        {L"avi", L"mpeg4", L"", ".avi", FRAME_TIMES, true},          {L"avi", L"libx264", L"", ".avi", FRAME_TIMES, true},
        {L"avi", L"huffyuv", L"", ".avi", FRAME_TIMES, true},        {L"avi", L"mjpeg", L"", ".avi", FRAME_TIMES, true},
        {L"avi", L"rawvideo", L"", ".avi", FRAME_TIMES, true},
        {L"ogg", L"libtheora", L"", ".ogv", CONSTANT_RATE, true},    {L"swf", L"flv", L"", ".swf", CONSTANT_RATE, false},
        {L"mpegts", L"mpeg2video", L"", ".ts", CONSTANT_RATE, true}, {L"mpeg", L"mpeg1video", L"", ".mpg", FRAME_COUNT, false},
        {L"mpeg", L"mpeg2video", L"", ".mpg", FRAME_COUNT, false},   {L"vob", L"mpeg2video", L"", ".vob", FRAME_COUNT, false},
    };
    const DelayPattern& pattern = GetParam();
    const CString gif = WriteGif((std::string(pattern.name) + ".gif").c_str(), 33, 25, pattern.delays);
    int n = 0;
    for (const Case& c : cases) {
        std::vector<CString> options = {L"-f", c.format, L"-vcodec", c.codec};
        if (*c.size)
            options.insert(options.end(), {L"-s", c.size});
        options.push_back(L"-an");
        const CString output = Path("out" + std::to_string(n++) + c.extension);
        const std::string what = std::string(pattern.name) + " " + CString(c.format).ToUtf8() + "/" +
                                 CString(c.codec).ToUtf8() + c.extension;
        CEncoderPlan plan;
        if (!Encode(gif, options, output, plan)) {
            ADD_FAILURE() << what << ": ffmpeg failed";
            continue;
        }
        const CReadBack read = c.kept == FRAME_COUNT ? ReadBack(output).AtStreamRate() : ReadBack(output);
        // Within 10 ms of its time where the rate is the encoder's own, else on the nearest frame.
        const double near = HasStandardRates(c.codec) ? read.Period() / 2 : 0.010;
        ExpectGifTiming(read, pattern.delays, c.kept == FRAME_TIMES, HasArgument(plan, "tpad="),
                        HasArgument(plan, "interleave"), near, c.storesLength, what);
        // The constant rate is the one chosen for the delays.
        if (c.kept != FRAME_TIMES) {
            const CFrameRate rate = ChooseFrameRate(c.codec, PlayedDelays(pattern.delays));
            EXPECT_NEAR(read.Period(), double(rate.den) / rate.num, 0.0001) << what << ": " << read.Text();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DelayPatterns, EncoderTimingTest, ::testing::ValuesIn(kDelayPatterns),
                         [](const ::testing::TestParamInfo<DelayPattern>& info) { return std::string(info.param.name); });

TEST_F(EncoderOutputTest, OddSizesKeepEverySourcePixel)
{
    const int width = 65, height = 49;
    const CString gif = WriteGif("odd.gif", width, height, {10, 10});
    // The chain as the plan builds it, written without loss as true colour.
    const CString padded = Path("padded.avi");
    ASSERT_TRUE(Encode(gif, {L"-f", L"avi", L"-vcodec", L"libx264", L"-an", L"-vf", L"null"}, padded));
    std::string info;
    ASSERT_TRUE(RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " +
                        Quoted(padded.ToUtf8()),
                    &info));
    EXPECT_EQ(info, "66,50\n");

    // The same filters, then straight to true colour, compared with the palette's colours.
    CEncoderPlan plan;
    ASSERT_EQ(PlanEncoderRun({L"-i", gif, L"-f", L"mp4", L"-an", L"-y", Path("x.mp4")}, SamePath, nullptr,
                             ReadFileTiming, plan),
              0);
    const auto vf = std::find(plan.m_arguments.begin(), plan.m_arguments.end(), "-vf");
    ASSERT_NE(vf, plan.m_arguments.end());
    const std::string filters = *(vf + 1);
    EXPECT_EQ(filters.find("scale"), std::string::npos);
    std::string raw;
    ASSERT_TRUE(RunCommand("ffmpeg -nostdin -v error -i " + Quoted(gif.ToUtf8()) + " -vf " + Quoted(filters) +
                        " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -",
                    &raw));
    ASSERT_EQ(raw.size() % (66 * 50 * 3), 0u);
    const int frames = int(raw.size() / (66 * 50 * 3));
    ASSERT_GE(frames, 2);
    int wrong = 0;
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 66; ++x) {
                uint8_t rgb[3];
                TestGifColour(TestGifIndex(std::min(x, width - 1), std::min(y, height - 1), f), rgb);
                const char* got = raw.data() + ((size_t(f) * 50 + y) * 66 + x) * 3;
                wrong += std::memcmp(got, rgb, 3) != 0;
            }
    EXPECT_EQ(wrong, 0);

    // Sizes that are even already stay as they are.
    const CString even = WriteGif("even.gif", 64, 48, {10});
    ASSERT_TRUE(RunCommand("ffmpeg -nostdin -v error -i " + Quoted(even.ToUtf8()) + " -vf " + Quoted(filters) +
                        " -f rawvideo -pix_fmt rgb24 -",
                    &raw));
    EXPECT_EQ(raw.size(), size_t(64 * 48 * 3));
}

// The encoder's plan of a run with the options, as the conversion job builds its command line.
bool PlanJobRun(CEncodeOptions& o, CEncoderPlan& plan)
{
    return PlanEncoderRun(JobArguments(o), SamePath, nullptr, ReadFileTiming, plan) == 0;
}

// The source of the pictures read back: flat frames, each of its own grey, with a red block in
// the top-left corner. Which GIF frame a video frame shows is read from its middle; how the
// picture is turned and fitted, from the block and the black bars around it.
constexpr uint8_t kBlockIndex = 0;
const int kFrameGreys[] = {100, 130, 160, 190, 220};

void GreysAndRed(uint8_t index, uint8_t rgb[3])
{
    const uint8_t red[3] = {254, 35, 72};
    for (int c = 0; c < 3; ++c)
        rgb[c] = index == kBlockIndex ? red[c] : index;
}

struct CShapeSource {
    int width, height;
    int blockWidth, blockHeight;
};

std::string MakeGreyGif(const CShapeSource& s, const std::vector<int>& delays)
{
    return MakeTestGif(
        s.width, s.height, delays,
        [s](int x, int y, int frame) {
            return x < s.blockWidth && y < s.blockHeight ? kBlockIndex
                                                           : uint8_t(kFrameGreys[size_t(frame) % std::size(kFrameGreys)]);
        },
        GreysAndRed);
}

CShapeSource ShapeOfSize(int width, int height)
{
    return {width, height, width / 4, height / 4};
}

// The GIF frame a picture's middle shows by its luma (a video's 16 to 235); -1 for none.
int GifFrameOfLuma(int luma, size_t frames)
{
    for (size_t i = 0; i < frames && i < std::size(kFrameGreys); ++i)
        if (std::abs(luma - (16 + kFrameGreys[i] * 219 / 255)) <= 8)
            return int(i);
    return -1;
}

bool IsLit(const uint8_t* rgb)
{
    return std::max({rgb[0], rgb[1], rgb[2]}) > 64;
}

bool IsRed(const uint8_t* rgb)
{
    return rgb[0] > 150 && rgb[1] < 120 && rgb[0] > rgb[2] + 80;
}

// Inclusive pixel bounds.
struct CBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    std::string Text() const
    {
        return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(Width()) + "x" +
               std::to_string(Height());
    }
};

// The first and last place whose count is at least half the largest, so that a codec's stray
// pixels along an edge do not move it.
void Extent(const std::vector<int>& counts, int& first, int& last)
{
    const int most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    first = 0;
    last = -1;
    for (int i = 0; most > 0 && i < int(counts.size()); ++i)
        if (counts[i] * 2 >= most) {
            if (last < 0)
                first = i;
            last = i;
        }
}

// Where the matching pixels of a frame of packed RGB lie.
CBox FindBox(const std::string& rgb, int width, int height, bool (*match)(const uint8_t*))
{
    std::vector<int> columns(size_t(width), 0), rows(size_t(height), 0);
    const auto* pixels = reinterpret_cast<const uint8_t*>(rgb.data());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (match(pixels + (size_t(y) * width + x) * 3)) {
                ++columns[size_t(x)];
                ++rows[size_t(y)];
            }
    CBox box;
    Extent(columns, box.left, box.right);
    Extent(rows, box.top, box.bottom);
    return box;
}

// What ffprobe says of an output's video, read as the probe describes it: its codec, frames and
// length (the stream's and the file's, measured from the packets where the container only
// estimates them), its frame as stored and the width of its pixels as shown, and the codec's tag.
struct CVideoFacts {
    bool read = false;
    std::string codec;
    std::string tag;
    long long frames = 0;
    double streamSeconds = 0;
    double fileSeconds = 0;
    long long rateNum = 0, rateDen = 1;  // frames a second, as the stream states it
    int width = 0, height = 0;
    double sampleAspect = 1;  // the width of a pixel as shown, for its height

    double Rate() const { return rateNum > 0 && rateDen > 0 ? double(rateNum) / double(rateDen) : 0; }
    std::string Text() const
    {
        return codec + " " + std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(frames) +
               " frames, stream " + std::to_string(streamSeconds) + " s, file " + std::to_string(fileSeconds) +
               " s, " + std::to_string(Rate()) + " fps";
    }
};

CVideoFacts DescribeVideo(const std::string& path)
{
    CVideoFacts facts;
    std::string described, info;
    pugi::xml_document raw, media;
    if (!ProbeFile(path, described, info) || !media.load_string(info.c_str()) || !raw.load_string(described.c_str()))
        return facts;
    const pugi::xml_node file = media.child("MediaInfo").child("File");
    // The first video stream, as the converter takes it: a DVD's first stream is its navigation.
    const pugi::xml_node stream = file.child("Streams").find_child_by_attribute("Stream", "Type", "1");
    const pugi::xml_node rawStream =
        raw.child("ffprobe").child("streams").find_child_by_attribute("stream", "codec_type", "video");
    facts.read = stream && rawStream &&
                 std::sscanf(stream.attribute("Resolution").value(), "%dx%d", &facts.width, &facts.height) == 2 &&
                 facts.width > 0 && facts.height > 0;
    facts.codec = stream.attribute("Format").value();
    facts.tag = rawStream.attribute("codec_tag_string").value();
    facts.frames = stream.attribute("Frames").as_llong();
    facts.streamSeconds = stream.attribute("Duration").as_llong() / 1e6;
    facts.fileSeconds = file.attribute("Duration").as_llong() / 1e6;
    std::sscanf(rawStream.attribute("r_frame_rate").value(), "%lld/%lld", &facts.rateNum, &facts.rateDen);
    int aspectNum = 0, aspectDen = 0;
    if (facts.read && std::sscanf(stream.attribute("Aspect").value(), "%d/%d", &aspectNum, &aspectDen) == 2 &&
        aspectNum > 0 && aspectDen > 0)
        facts.sampleAspect = double(aspectNum) * facts.height / (double(aspectDen) * facts.width);
    return facts;
}

// One decoded frame: its time from the video's first frame and the GIF frame its middle shows.
struct CShownFrame {
    double time;
    int luma;
};

// What one run of ffmpeg decodes of a video: every frame's time and the luma of its middle (an
// eighth of the frame each way, off the bars a fitted picture may have), and the first frame whole.
struct CDecodedVideo {
    bool read = false;
    std::vector<CShownFrame> frames;
    std::string firstFrame;  // packed RGB

    // MPEG program streams keep a time only now and then, and a reader guesses the others: their
    // frames follow one another at the stream's rate, as a player shows them.
    CDecodedVideo AtStreamRate(long long rateNum, long long rateDen) const
    {
        CDecodedVideo video = *this;
        for (size_t k = 0; k < video.frames.size() && rateNum > 0; ++k)
            video.frames[k].time = double(k) * double(rateDen) / double(rateNum);
        return video;
    }

    std::string Text(size_t gifFrames) const
    {
        std::string text;
        for (const CShownFrame& f : frames)
            text += " " + std::to_string(f.time) + ":" + std::to_string(GifFrameOfLuma(f.luma, gifFrames));
        return "frames at time:GIF frame" + text;
    }
};

// A number after `key` in the line; false when it is not there.
bool NumberAfter(const std::string& line, const char* key, double& value)
{
    const size_t at = line.find(key);
    return at != std::string::npos && std::sscanf(line.c_str() + at + std::strlen(key), "%lf", &value) == 1;
}

CDecodedVideo DecodeVideo(const std::string& video, const std::string& firstFramePath)
{
    CDecodedVideo decoded;
    std::string log;
    if (!RunCommand("ffmpeg -nostdin -hide_banner -i " + Quoted(video) +
                        " -map 0:v:0 -vf 'crop=trunc(iw/8):trunc(ih/8),format=yuv420p,showinfo' -fps_mode passthrough"
                        " -f null - -map 0:v:0 -frames:v 1 -f rawvideo -pix_fmt rgb24 -y " + Quoted(firstFramePath),
                    &log, true))
        return decoded;
    decoded.read = true;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end;
        const std::string line = log.substr(at, end - at);
        at = end + 1;
        double time = 0, luma = 0;
        if (line.find("Parsed_showinfo") == std::string::npos || line.find(" n:") == std::string::npos)
            continue;
        if (!NumberAfter(line, "pts_time:", time) || !NumberAfter(line, "mean:[", luma)) {
            decoded.read = false;  // a frame without a time
            continue;
        }
        decoded.frames.push_back({time, int(std::lround(luma))});
    }
    const double first = decoded.frames.empty() ? 0 : decoded.frames.front().time;
    for (CShownFrame& f : decoded.frames)
        f.time -= first;
    decoded.firstFrame = ReadFile(CString::FromUtf8(firstFramePath.c_str()));
    return decoded;
}

// The picture keeps its proportions as shown, sits in the middle of the frame and fills it one
// way, with black bars the other, and shows the block in the corner the turn takes it to.
void ExpectPictureShape(const CVideoFacts& f, const std::string& rgb, const CShapeSource& source, int rotation,
                        const std::string& what)
{
    ASSERT_EQ(rgb.size(), size_t(f.width) * f.height * 3) << what << ": the first frame";
    const CBox p = FindBox(rgb, f.width, f.height, IsLit);
    const CBox b = FindBox(rgb, f.width, f.height, IsRed);
    const std::string context = what + ": picture " + p.Text() + ", block " + b.Text();
    ASSERT_GT(p.Width(), 0) << context;
    ASSERT_GT(b.Width(), 0) << context;
    const bool sideways = rotation == 90 || rotation == 270;
    const double width = sideways ? source.height : source.width, height = sideways ? source.width : source.height;
    const double blockWidth = sideways ? source.blockHeight : source.blockWidth;
    const double blockHeight = sideways ? source.blockWidth : source.blockHeight;
    // Two pixels of a codec's blur and of a size made even, and a little more on larger pictures,
    // each way.
    auto tolerance = [](int size) { return 2 + 0.03 * size; };
    EXPECT_NEAR(p.Width() * f.sampleAspect, p.Height() * width / height,
                tolerance(p.Width()) * f.sampleAspect + tolerance(p.Height()) * width / height)
        << context << ": the proportions as shown";
    const bool fillsHeight = p.top <= 2 && p.bottom >= f.height - 3;
    const bool fillsWidth = p.left <= 2 && p.right >= f.width - 3;
    EXPECT_TRUE(fillsHeight || fillsWidth) << context;
    EXPECT_NEAR(p.left, f.width - 1 - p.right, 2) << context;
    EXPECT_NEAR(p.top, f.height - 1 - p.bottom, 2) << context;

    EXPECT_NEAR(b.Width(), p.Width() * blockWidth / width, tolerance(p.Width())) << context;
    EXPECT_NEAR(b.Height(), p.Height() * blockHeight / height, tolerance(p.Height())) << context;
    // Clockwise: the top-left corner goes to the top right, then to the bottom right.
    const bool right = rotation == 90 || rotation == 180, bottom = rotation == 180 || rotation == 270;
    EXPECT_NEAR(right ? b.right : b.left, right ? p.right : p.left, tolerance(p.Width())) << context << ": the block";
    EXPECT_NEAR(bottom ? b.bottom : b.top, bottom ? p.bottom : p.top, tolerance(p.Height())) << context << ": the block";
}

// The frame a run's options give: their fixed size, or the turned source's own size, made even
// where the codec needs it.
void ExpectFrameSize(const CVideoFacts& f, const CEncodeOptions& o, const CShapeSource& source, const std::string& what)
{
    const std::string context = what + ": a frame of " + std::to_string(f.width) + "x" + std::to_string(f.height);
    if (o.m_width > 0 && o.m_height > 0) {
        EXPECT_EQ(f.width, o.m_width) << context;
        EXPECT_EQ(f.height, o.m_height) << context;
        return;
    }
    const bool sideways = o.m_rotation == 90 || o.m_rotation == 270;
    const int width = sideways ? source.height : source.width, height = sideways ? source.width : source.height;
    EXPECT_TRUE(f.width == width || (width % 2 == 1 && f.width == width + 1)) << context;
    EXPECT_TRUE(f.height == height || (height % 2 == 1 && f.height == height + 1)) << context;
}

// A GIF as web browsers play it: when each frame starts, in seconds, and when the whole ends.
struct CSchedule {
    std::vector<long long> starts;  // hundredths
    long long end = 0;
    size_t first = 0;  // the GIF frame shown first

    explicit CSchedule(const std::vector<int>& delays)
    {
        for (int d : PlayedDelays(delays)) {
            starts.push_back(end);
            end += d;
        }
    }
    // A run from `start` on for `length` (0: to the GIF's end), in hundredths: the frames it
    // shows, from its start.
    CSchedule(const std::vector<int>& delays, long long start, long long length) : CSchedule(delays)
    {
        const long long runEnd = length > 0 ? std::min(end, start + length) : end;
        std::vector<long long> cut;
        for (size_t i = 0; i < starts.size(); ++i) {
            const long long frameEnd = i + 1 < starts.size() ? starts[i + 1] : end;
            if (frameEnd <= start)
                ++first;
            else if (starts[i] < runEnd)
                cut.push_back(std::max(starts[i], start) - start);
        }
        starts = cut;
        end = runEnd - start;
    }
    double Start(size_t i) const { return starts[i] / 100.0; }
    double End(size_t i) const { return (i + 1 < starts.size() ? starts[i + 1] : end) / 100.0; }
};

// Every decoded frame shows the GIF frame of its time, within `near` seconds; every GIF frame is
// shown from within `near` of its start, but where a fixed rate (num/den) gives it no frame of
// its own.
void ExpectShownOnSchedule(const CDecodedVideo& v, const CSchedule& s, double near, long long rateNum,
                           long long rateDen, const std::string& what)
{
    const std::string context = what + ": " + v.Text(s.first + s.starts.size());
    ASSERT_TRUE(v.read) << context;
    ASSERT_FALSE(v.frames.empty()) << context;
    int last = 0;
    std::vector<double> firstShown(s.starts.size(), -1);
    for (size_t k = 0; k < v.frames.size(); ++k) {
        const CShownFrame& f = v.frames[k];
        const int shown = GifFrameOfLuma(f.luma, s.first + s.starts.size());
        const int gif = shown < 0 ? -1 : shown - int(s.first);
        if (gif < 0) {
            ADD_FAILURE() << context << ": frame " << k << " shows no GIF frame (luma " << f.luma << ")";
            continue;
        }
        EXPECT_GE(gif, last) << context << ": frame " << k << " goes back";
        last = std::max(last, gif);
        EXPECT_GE(f.time, s.Start(size_t(gif)) - near) << context << ": frame " << k << " early";
        EXPECT_LT(f.time, s.End(size_t(gif)) + near) << context << ": frame " << k << " late";
        if (firstShown[size_t(gif)] < 0)
            firstShown[size_t(gif)] = f.time;
    }
    for (size_t i = 0; i < s.starts.size(); ++i) {
        const long long end = i + 1 < s.starts.size() ? s.starts[i + 1] : s.end;
        const bool mayBeLost =
            rateNum > 0 && FrameAtRate(end, rateNum, rateDen) == FrameAtRate(s.starts[i], rateNum, rateDen);
        if (firstShown[i] < 0) {
            EXPECT_TRUE(mayBeLost) << context << ": GIF frame " << i << " never shown";
            continue;
        }
        EXPECT_NEAR(firstShown[i], s.Start(i), near) << context << ": GIF frame " << i;
    }
}

// How far from its time a change may show where the rate is the encoder's own: 10 ms, and what
// the containers' and ffprobe's printed times may round away.
constexpr double kNearOwnRate = 0.010 + 0.001;

// The codec ffprobe names for what the encoder was asked for; the container's own when none.
std::string ProbedCodec(const CString& encoderCodec)
{
    const std::map<std::string, std::string> names = {
        {"libx264", "h264"},       {"libx265", "hevc"},          {"libxvid", "mpeg4"},     {"msmpeg4", "msmpeg4v3"},
        {"flv", "flv1"},           {"libtheora", "theora"},      {"libvpx", "vp8"},        {"libvpx-vp9", "vp9"},
        {"", "gif"},
    };
    const auto found = names.find(encoderCodec.ToUtf8());
    return found != names.end() ? found->second : encoderCodec.ToUtf8();
}

// Disc players show a DVD's, a super video CD's and a video CD's frame at 4:3 unless the stream
// says 16:9, whatever it says of its pixels; so do they MPEG-1 and MPEG-2 at those discs' frames.
CVideoFacts AsShownByPlayers(CVideoFacts f, const CVideoCodecInfo& entry)
{
    const bool discEntry = entry.m_id == L"VC_mpeg2video.DVD" || entry.m_id == L"VC_mpeg2video.SVCD" ||
                           entry.m_id == L"VC_mpeg1video.VCD";
    const std::pair<int, int> frame{f.width, f.height};
    const std::pair<int, int> discFrames[] = {{352, 240}, {352, 288}, {480, 480}, {480, 576}};
    const bool discFrame = (entry.m_codecName == L"mpeg1video" || entry.m_codecName == L"mpeg2video") &&
                           std::find(std::begin(discFrames), std::end(discFrames), frame) != std::end(discFrames);
    const bool wide = std::fabs(f.sampleAspect * f.width / f.height - 16.0 / 9) < 0.01;
    if ((discEntry || discFrame) && !wide)
        f.sampleAspect = (4.0 / 3) * f.height / f.width;
    return f;
}

bool IsProgramStream(const CString& muxer)
{
    return muxer == L"mpeg" || muxer == L"vcd" || muxer == L"svcd" || muxer == L"dvd" || muxer == L"vob";
}

// Runs the work for each of `count` items side by side, on `workers` threads.
void SideBySide(size_t count, unsigned workers, const std::function<void(size_t)>& work)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (size_t i; (i = next++) < count;)
                work(i);
        });
    for (std::thread& thread : threads)
        thread.join();
}

// The GIFs every preset runs on: hard timing patterns, each on a picture of its own shape turned
// its own way, so that every preset meets every turn; odd sizes, so that the automatic size is
// made even.
struct CPresetPattern {
    const char* name;
    std::vector<int> delays;
    int width, height;
    int rotation;
};

const CPresetPattern kPresetPatterns[] = {
    {"pause", {10, 10, 300, 10, 10}, 63, 21, 0},     {"long_last", {10, 10, 10, 10, 500}, 63, 21, 90},
    {"d2_7_250", {2, 7, 250, 2, 7}, 21, 63, 180},   {"d0_1", {0, 1, 0, 1}, 25, 33, 270},
    {"one", {50}, 65, 49, 0},
};

// One preset's run on one pattern, and the command of ffmpeg that makes its output (runs that
// are the same but for the output make one).
struct CPresetRun {
    std::string what;
    const CPresetPattern* pattern;
    const CMediaPreset* preset;
    CEncodeOptions options;
    bool oneForOne;  // a video frame per GIF frame
    bool endCopy;    // and a copy of the last one at the end
    bool repeats;    // and repeats of the long ones
    size_t command;
};

// Every preset of the catalogue, the hidden formats' too, with the encoder's real arguments on the
// GIFs above, each output decoded frame by frame: every frame shows the GIF frame of its time,
// and every GIF frame is shown from its start, within 10 ms where the preset leaves the rate to
// the encoder (one video frame each where the container keeps a time for each) and within half a
// frame where it names one; the output lasts as long as the GIF plays in a browser, in the stream
// and in the file; it is in the codec the preset names; its picture keeps its proportions as shown
// at every turn, fitted with bars into a fixed size. Runs go four at a time.
TEST_F(EncoderOutputTest, EveryPresetKeepsTheGifsTimingInItsOwnCodec)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the work is ffmpeg's, which the sanitizers do not look into: the plain build runs it";
#endif
    CAppFormatCatalog catalog;
    catalog.Load(CString());
    std::vector<CPresetRun> runs;
    std::vector<std::string> commands, outputs;
    std::vector<CEncoderPlan> plans;
    std::map<std::string, size_t> commandOf;
    for (const CPresetPattern& pattern : kPresetPatterns) {
        const CString gif = Path(std::string(pattern.name) + ".gif");
        std::ofstream(gif.ToUtf8(), std::ios::binary) << MakeGreyGif(ShapeOfSize(pattern.width, pattern.height),
                                                                     pattern.delays);
        for (const auto& group : catalog.m_groups)
            for (const auto& format : group->m_formats)
                for (const auto& preset : format->m_presets) {
                    CPresetRun run{pattern.name + std::string(" ") + format->m_id.ToUtf8() + " " +
                                       CString(preset->m_settings.name).ToUtf8() + " turned " +
                                       std::to_string(pattern.rotation),
                                   &pattern, preset.get(), CEncodeOptions(), false, false, false, 0};
                    const CString output = Path("run" + std::to_string(runs.size()) + format->m_extension.ToUtf8());
                    ASSERT_TRUE(PresetOptions(*format, *preset, gif, pattern.width, pattern.height, output, run.options))
                        << run.what;
                    run.options.m_rotation = pattern.rotation;
                    CEncoderPlan plan;
                    ASSERT_TRUE(PlanJobRun(run.options, plan)) << run.what << ": " << plan.m_error.ToUtf8();
                    std::string key;
                    for (const std::string& arg : plan.m_arguments)
                        key += (arg == plan.m_unixOutputs.front() ? std::string("OUTPUT") : arg) + "\n";
                    if (!commandOf.count(key)) {
                        commandOf[key] = commands.size();
                        commands.push_back(FfmpegCommand(plan));
                        outputs.push_back(plan.m_unixOutputs.front());
                        plans.push_back(plan);
                    }
                    run.command = commandOf[key];
                    run.oneForOne = HasArgument(plan, "-fps_mode");
                    run.endCopy = HasArgument(plan, "tpad=");
                    run.repeats = HasArgument(plan, "interleave");
                    runs.push_back(run);
                }
    }
    std::vector<char> done(commands.size(), 0);  // a byte each: two workers may write neighbours at once
    std::vector<CVideoFacts> facts(commands.size());
    std::vector<CDecodedVideo> decoded(commands.size());
    SideBySide(commands.size(), 4, [&](size_t i) {
        done[i] = RunCommand(commands[i]);
        if (!done[i])
            return;
        MendAsTheStandIn(plans[i]);
        facts[i] = DescribeVideo(outputs[i]);
        decoded[i] = DecodeVideo(outputs[i], outputs[i] + ".rgb");
    });

    for (const CPresetRun& run : runs) {
        const size_t i = run.command;
        if (!done[i]) {
            ADD_FAILURE() << run.what << ": " << commands[i];
            continue;
        }
        const CVideoFacts& f = facts[i];
        const std::string context = run.what + ": " + f.Text();
        if (!f.read) {
            ADD_FAILURE() << context << ": not described";
            continue;
        }
        const CVideoCodecInfo* entry = run.preset->m_videoCodec;
        ASSERT_TRUE(entry) << context;
        EXPECT_EQ(f.codec, ProbedCodec(entry->m_codecName)) << context;
        if (entry->m_id == L"VC_mpeg4.divx" && run.preset->m_format->m_muxer == L"avi") {
            EXPECT_EQ(f.tag, "DX50") << context;
        }

        // A rate the preset or the codec's standard names puts each change on its nearest frame.
        // Otherwise a container that keeps a time for each frame gets one frame per GIF frame;
        // only Theora in Ogg and SWF repeat frames.
        const CSchedule schedule(run.pattern->delays);
        const bool namedRate = run.options.m_rateNum > 0 && run.options.m_rateDen > 0;
        const bool fixedRate = namedRate || HasStandardRates(entry->m_codecName);
        const CString& muxer = run.preset->m_format->m_muxer;
        EXPECT_EQ(run.oneForOne, !fixedRate && muxer != L"ogg" && muxer != L"swf") << context;
        if (fixedRate) {
            ASSERT_GT(f.Rate(), 0) << context;
        }
        const double near = fixedRate ? 0.5 / f.Rate() + 0.002 : kNearOwnRate;
        ExpectShownOnSchedule(IsProgramStream(muxer) ? decoded[i].AtStreamRate(f.rateNum, f.rateDen) : decoded[i],
                              schedule, near, fixedRate ? f.rateNum : 0, f.rateDen, context);
        EXPECT_NEAR(f.streamSeconds, schedule.end / 100.0, near) << context << ": the stream's end";
        EXPECT_NEAR(f.fileSeconds, schedule.end / 100.0, near) << context << ": the file's end";
        const size_t gifFrames = schedule.starts.size();
        if (run.oneForOne && run.repeats) {
            std::vector<double> times, starts;
            for (const CShownFrame& shown : decoded[i].frames)
                times.push_back(shown.time);
            for (size_t k = 0; k < gifFrames; ++k)
                starts.push_back(schedule.Start(k));
            ExpectRepeatedFrames(times, starts, schedule.end / 100.0, context);
        } else if (run.oneForOne) {
            EXPECT_EQ(decoded[i].frames.size(), gifFrames + (run.endCopy ? 1 : 0)) << context;
        } else if (f.codec == "theora") {
            // Theora writes a frame that repeats the one before as nothing.
            EXPECT_LE(double(decoded[i].frames.size()), schedule.end / 100.0 * f.Rate() + 0.5) << context;
        } else {
            ASSERT_GT(f.Rate(), 0) << context;
            EXPECT_NEAR(double(f.frames), schedule.end / 100.0 * f.Rate(), 0.5 + 0.01) << context;
        }

        const CShapeSource source = ShapeOfSize(run.pattern->width, run.pattern->height);
        ExpectFrameSize(f, run.options, source, context);
        ExpectPictureShape(AsShownByPlayers(f, *entry), decoded[i].firstFrame, source, run.pattern->rotation, context);
    }
}

// A run that starts later, ends sooner or both: the frame in view at its start shows from the
// video's start, every later change within 10 ms of its time in the run (on the nearest frame of
// a standard's rate), and the video lasts as long as the run, in each kind of container.
TEST_F(EncoderOutputTest, CutRunsKeepTheGifsTimingFromTheCut)
{
    struct Cut {
        const char* name;
        std::vector<int> delays;
        long long start, length;  // hundredths; 0: none
    } const cuts[] = {
        {"start", {10, 10, 10, 10, 10}, 5, 0},   {"late_start", {20, 40, 30}, 50, 0},
        {"length", {10, 10, 30, 10}, 0, 35},     {"both", {10, 20, 300, 10}, 15, 200},
        {"long_last", {10, 10, 10, 10, 500}, 0, 300}, {"long_last_start", {10, 10, 10, 10, 500}, 20, 0},
    };
    struct Container {
        const wchar_t* format;
        const wchar_t* codec;
        const char* extension;
    } const containers[] = {
        {L"mp4", L"libx264", ".mp4"},   {L"webm", L"libvpx-vp9", ".webm"}, {L"avi", L"mpeg4", ".avi"},
        {L"mpegts", L"libx264", ".ts"}, {L"mpegts", L"mpeg2video", ".ts"}, {L"ogg", L"libtheora", ".ogv"},
    };
    int n = 0;
    for (const Cut& cut : cuts) {
        const CString gif = Path(std::string(cut.name) + ".gif");
        std::ofstream(gif.ToUtf8(), std::ios::binary) << MakeGreyGif(ShapeOfSize(32, 24), cut.delays);
        const CSchedule schedule(cut.delays, cut.start, cut.length);
        for (const Container& c : containers) {
            std::vector<CString> options;
            if (cut.start > 0)
                options.insert(options.end(), {L"-ss", FormatDuration(int(cut.start * 10), false, true, true)});
            if (cut.length > 0)
                options.insert(options.end(), {L"-t", FormatDuration(int(cut.length * 10), false, true, true)});
            options.insert(options.end(), {L"-f", c.format, L"-vcodec", c.codec, L"-an"});
            const std::string output = Path("cut" + std::to_string(n++) + c.extension).ToUtf8();
            const std::string what = std::string(cut.name) + " " + CString(c.format).ToUtf8() + "/" +
                                     CString(c.codec).ToUtf8();
            CEncoderPlan plan;
            if (!Encode(gif, options, CString::FromUtf8(output.c_str()), plan)) {
                ADD_FAILURE() << what << ": ffmpeg failed";
                continue;
            }
            const CVideoFacts f = DescribeVideo(output);
            if (!f.read) {
                ADD_FAILURE() << what << ": not described";
                continue;
            }
            const bool standard = HasStandardRates(c.codec);
            const double near = standard ? 0.5 / f.Rate() + 0.002 : kNearOwnRate;
            const std::string context = what + " " + FfmpegCommand(plan) + ": " + f.Text();
            ExpectShownOnSchedule(DecodeVideo(output, output + ".rgb"), schedule, near, standard ? f.rateNum : 0,
                                  f.rateDen, context);
            EXPECT_NEAR(f.streamSeconds, schedule.end / 100.0, near) << context << ": the stream's end";
            EXPECT_NEAR(f.fileSeconds, schedule.end / 100.0, near) << context << ": the file's end";
        }
    }
}

// The clock references (PCR) of a transport stream's packets, in seconds, in the file's order.
std::vector<double> ClockReferences(const std::string& ts)
{
    std::vector<double> times;
    for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
        const auto* p = reinterpret_cast<const uint8_t*>(ts.data() + at);
        const bool adaptation = p[0] == 0x47 && (p[3] & 0x20) != 0 && p[4] >= 7;
        if (!adaptation || (p[5] & 0x10) == 0)
            continue;
        const uint64_t base = uint64_t(p[6]) << 25 | uint64_t(p[7]) << 17 | uint64_t(p[8]) << 9 |
                              uint64_t(p[9]) << 1 | uint64_t(p[10]) >> 7;
        const uint64_t extension = uint64_t(p[10] & 1) << 8 | p[11];
        times.push_back(double(base * 300 + extension) / 27e6);
    }
    return times;
}

// A transport stream whose frames last long still gives its clock at least every 0.1 s, as the
// standard asks, up to its last frame's copy; every frame still starts on time and the stream
// lasts as long as the GIF.
TEST_F(EncoderOutputTest, TransportStreamsKeepTheirClockGoing)
{
    struct Case {
        const char* name;
        std::vector<int> delays;
    } const cases[] = {
        {"long_last", {10, 10, 10, 10, 500}}, {"long_step", {25, 250, 225, 500}}, {"one", {300}},
    };
    for (const Case& c : cases) {
        const CString gif = Path(std::string(c.name) + ".gif");
        std::ofstream(gif.ToUtf8(), std::ios::binary) << MakeGreyGif(ShapeOfSize(32, 24), c.delays);
        for (const wchar_t* codec : {L"libx264", L"mpeg4"}) {
            const std::string output = Path(std::string(c.name) + CString(codec).ToUtf8() + ".ts").ToUtf8();
            const std::string what = std::string(c.name) + " " + CString(codec).ToUtf8();
            CEncoderPlan plan;
            if (!Encode(gif, {L"-f", L"mpegts", L"-vcodec", codec, L"-an"}, CString::FromUtf8(output.c_str()), plan)) {
                ADD_FAILURE() << what << ": ffmpeg failed";
                continue;
            }
            const std::vector<double> clock = ClockReferences(ReadFile(CString::FromUtf8(output.c_str())));
            ASSERT_GE(clock.size(), 2u) << what;
            const CSchedule schedule(c.delays);
            // Up to the copy of the last frame, a tick of the step before the end.
            EXPECT_GE(clock.back() - clock.front(), schedule.end / 100.0 - 0.1 - 1e-6) << what;
            for (size_t i = 1; i < clock.size(); ++i)
                EXPECT_LE(clock[i] - clock[i - 1], 0.1 + 1e-6) << what << ": no clock from " << clock[i - 1] << " s";
            const CVideoFacts f = DescribeVideo(output);
            ExpectShownOnSchedule(DecodeVideo(output, output + ".rgb"), schedule, kNearOwnRate, 0, 1, what);
            EXPECT_NEAR(f.streamSeconds, schedule.end / 100.0, kNearOwnRate) << what << ": " << f.Text();
        }
    }
}

// A GIF whose pixel aspect byte says 2:1 is shown with square pixels, as browsers and the viewer
// show it, at the automatic size and at a fixed one alike.
TEST_F(EncoderOutputTest, PixelAspectByteIgnoredAsBrowsersDo)
{
    const CShapeSource source = ShapeOfSize(64, 48);
    std::string bytes = MakeGreyGif(source, {20, 20});
    bytes[12] = char(113);  // (113 + 15) / 64: pixels twice as wide as high
    const CString gif = Path("wide_pixels.gif");
    std::ofstream(gif.ToUtf8(), std::ios::binary) << bytes;
    CAppFormatCatalog catalog;
    catalog.Load(CString());
    for (const wchar_t* presetName : {L"H.264", L"H.264 - 240p"}) {
        const CMediaPreset* preset = catalog.FindPreset(L"MC_mp4", presetName);
        ASSERT_NE(preset, nullptr);
        const std::string what = CString(presetName).ToUtf8();
        CEncodeOptions o = JobOptions(*preset->m_format, *preset, gif, source.width, source.height);
        CEncoderPlan plan;
        std::string command;
        ASSERT_TRUE(EncodeAsTheJob(o, plan, command)) << what << ": " << command;
        const CVideoFacts f = DescribeVideo(plan.m_unixOutputs.front());
        ASSERT_TRUE(f.read) << what;
        EXPECT_NEAR(f.sampleAspect, 1.0, 0.01) << what << " " << command;
        ExpectFrameSize(f, o, source, what);
        const std::string firstFrame = plan.m_unixOutputs.front() + ".rgb";
        ExpectPictureShape(f, DecodeVideo(plan.m_unixOutputs.front(), firstFrame).firstFrame, source, 0,
                           what + " " + command);
    }
}

// A frame shown wider than it is stored, as a preset of the user's may ask: the picture, turned
// every way, is fitted to the frame as it is shown.
TEST_F(EncoderOutputTest, AFrameShownAtAnotherAspect)
{
    CAppFormatCatalog catalog;
    catalog.Load(CString());
    const CMediaPreset* preset = catalog.FindPreset(L"MC_wmv", L"240p");
    ASSERT_NE(preset, nullptr);
    const CShapeSource source = ShapeOfSize(160, 120);
    const CString gif = Path("block.gif");
    std::ofstream(gif.ToUtf8(), std::ios::binary) << MakeGreyGif(source, {20, 20});
    for (int rotation : {0, 90, 180, 270}) {
        const std::string what = "WMV2 320x240 shown at 16:9, turned " + std::to_string(rotation);
        CEncodeOptions o = JobOptions(*preset->m_format, *preset, gif, source.width, source.height);
        ASSERT_EQ(o.m_width, 320);
        o.m_aspectNum = 16;
        o.m_aspectDen = 9;
        o.m_rotation = rotation;
        CEncoderPlan plan;
        std::string command;
        ASSERT_TRUE(EncodeAsTheJob(o, plan, command)) << what << ": " << command;
        const CVideoFacts f = DescribeVideo(plan.m_unixOutputs.front());
        ASSERT_TRUE(f.read) << what;
        EXPECT_NEAR(f.sampleAspect, (16.0 / 9) / (320.0 / 240), 0.01) << what;
        ExpectFrameSize(f, o, source, what);
        const std::string firstFrame = plan.m_unixOutputs.front() + ".rgb";
        ExpectPictureShape(f, DecodeVideo(plan.m_unixOutputs.front(), firstFrame).firstFrame, source, rotation,
                           what + " " + command);
    }
}

// The probe describes a GIF from its own blocks as ffprobe reads it: every fact the same, and for
// even delays the frame rate within the 1 % by which ffprobe rounds it to a common one (for
// uneven ones ffprobe guesses from a part of the file; the probe's is the mean).
TEST_F(EncoderOutputTest, GifsDescribedAsFfprobeReadsThem)
{
    struct Case {
        std::vector<int> delays;
        uint8_t aspect;  // the screen's pixel aspect byte
        bool evenDelays;
    } const cases[] = {
        {{10, 10, 10, 10}, 0, true},      {{4, 4, 4, 4, 4, 4}, 49, true}, {{0, 1, 0}, 0, true},
        {{25}, 0, true},                  {{7, 7, 7}, 33, true},          {{10, 50, 100, 30, 4}, 0, false},
        {{6, 7, 6, 7, 6, 7, 6, 7}, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string bytes = MakeTestGif(33, 25, c.delays);
        bytes[12] = char(c.aspect);
        const CString gif = Path("described" + std::to_string(n++) + ".gif");
        std::ofstream(gif.ToUtf8(), std::ios::binary) << bytes;
        CGifTiming timing;
        ASSERT_TRUE(ReadFileTiming(gif, timing));
        pugi::xml_document ours, theirs;
        ASSERT_TRUE(ours.load_string(DescribeGif(timing, static_cast<long long>(bytes.size())).c_str()));
        std::string ffprobe, translated;
        ASSERT_TRUE(ProbeFile(gif.ToUtf8(), ffprobe, translated));
        ASSERT_TRUE(theirs.load_string(translated.c_str()));
        const pugi::xml_node file = ours.child("MediaInfo").child("File"), other = theirs.child("MediaInfo").child("File");
        for (const char* name : {"Type", "Flags", "Format", "Size", "StartTime", "Duration", "BitRate", "Streams"})
            EXPECT_STREQ(file.attribute(name).value(), other.attribute(name).value()) << gif.ToUtf8() << " " << name;
        const pugi::xml_node stream = file.child("Streams").child("Stream");
        const pugi::xml_node otherStream = other.child("Streams").child("Stream");
        for (const char* name : {"Type", "Flags", "Format", "StartTime", "Duration", "Frames", "Resolution", "Aspect"})
            EXPECT_STREQ(stream.attribute(name).value(), otherStream.attribute(name).value()) << gif.ToUtf8() << " " << name;
        double ourRate = 0, theirRate = 0;
        int num = 0, den = 1;
        if (std::sscanf(stream.attribute("FrameRate").value(), "%d/%d", &num, &den) == 2)
            ourRate = double(num) / den;
        if (std::sscanf(otherStream.attribute("FrameRate").value(), "%d/%d", &num, &den) == 2)
            theirRate = double(num) / den;
        if (c.evenDelays) {
            EXPECT_NEAR(ourRate, theirRate, theirRate / 100) << gif.ToUtf8();
        }
        EXPECT_GT(ourRate, 0) << gif.ToUtf8();
    }
}

// A GIF cut short: the frames the encoder times are those ffmpeg reads, wherever the cut falls.
TEST_F(EncoderOutputTest, CutGifsTimedAsFfmpegReadsThem)
{
    const std::string whole = MakeTestGif(16, 12, {10, 20, 30, 40});
    const size_t lastFrame = whole.rfind("\x21\xF9\x04");
    const size_t cuts[] = {lastFrame + 4,  lastFrame + 12, lastFrame + 18, lastFrame + 19,
                           lastFrame + 60, whole.size() - 2, whole.size() - 1};
    int n = 0;
    for (size_t cut : cuts) {
        const CString gif = Path("cut" + std::to_string(n++) + ".gif");
        std::ofstream(gif.ToUtf8(), std::ios::binary) << whole.substr(0, cut);
        CGifTiming timing;
        ASSERT_TRUE(ReadFileTiming(gif, timing)) << cut;
        std::string packets;
        ASSERT_TRUE(RunCommand("ffprobe -v error -count_packets -select_streams v:0 -show_entries "
                               "stream=nb_read_packets -of csv=p=0 " + Quoted(gif.ToUtf8()),
                               &packets))
            << cut;
        EXPECT_EQ(std::to_string(timing.m_delays.size()) + "\n", packets) << "cut at " << cut;
    }
}

// The top-level atoms of an MP4-like file, in order.
std::vector<std::string> Atoms(const std::string& file)
{
    std::vector<std::string> atoms;
    for (size_t at = 0; at + 8 <= file.size();) {
        uint64_t size = (uint64_t(uint8_t(file[at])) << 24) | (uint64_t(uint8_t(file[at + 1])) << 16) |
                        (uint64_t(uint8_t(file[at + 2])) << 8) | uint64_t(uint8_t(file[at + 3]));
        atoms.push_back(file.substr(at + 4, 4));
        if (size == 1 && at + 16 <= file.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i)
                size = (size << 8) | uint8_t(file[at + 8 + i]);
        }
        if (size < 8)
            break;
        at += size_t(size);
    }
    return atoms;
}

TEST_F(EncoderOutputTest, IndexInFrontOfTheData)
{
    struct Case {
        const wchar_t* format;
        const wchar_t* codec;
        const wchar_t* size;
        const char* name;
    } const cases[] = {
        {L"mp4", L"libx264", L"64x48", "a.mp4"}, {L"mov", L"mpeg4", L"64x48", "a.mov"},
        {L"mp4", L"libx264", L"64x48", "a.m4v"}, {L"3gp", L"h263", L"176x144", "a.3gp"},
        {L"3g2", L"mpeg4", L"64x48", "a.3g2"},
    };
    const CString gif = WriteGif("clip.gif", 64, 48, {10, 20, 30});
    for (const Case& c : cases) {
        const CString output = Path(c.name);
        ASSERT_TRUE(Encode(gif, {L"-f", c.format, L"-vcodec", c.codec, L"-s", c.size, L"-an"}, output)) << c.name;
        const std::vector<std::string> atoms = Atoms(ReadFile(output));
        const auto moov = std::find(atoms.begin(), atoms.end(), "moov");
        const auto mdat = std::find(atoms.begin(), atoms.end(), "mdat");
        ASSERT_NE(moov, atoms.end()) << c.name;
        ASSERT_NE(mdat, atoms.end()) << c.name;
        EXPECT_LT(moov, mdat) << c.name;
    }
}

} // namespace
