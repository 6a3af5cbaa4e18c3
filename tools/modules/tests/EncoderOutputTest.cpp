// The encoder's plans run through the system's ffmpeg as the stand-in runs them, on GIFs made
// here, and the real outputs read back with ffprobe and ffmpeg: frame times and counts in every
// container family of the catalogue for delays from 0 to 50 hundredths, pixels kept when sizes
// are made even, pictures turned a quarter keeping their proportions, the index in front of
// MP4-like files. Native: the plan is portable, and these are the same ffmpeg and ffprobe that
// unixrun starts under Wine.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "AppFormatCatalog.h"
#include "ArgvSplit.h"
#include "EncoderCommandLine.h"
#include "EncoderPlan.h"
#include "FrameRate.h"
#include "GifTiming.h"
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

// What a command prints, and whether it succeeded.
bool RunCommand(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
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
    bool Encode(const CString& input, const std::vector<CString>& options, const CString& output)
    {
        std::vector<CString> args = {L"-i", input};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(L"-y");
        args.push_back(output);
        CEncoderPlan plan;
        std::string command;
        return RunPlan(args, plan, command);
    }

    // Plans the encoder's arguments as the stand-in does and runs them through ffmpeg.
    static bool RunPlan(const std::vector<CString>& args, CEncoderPlan& plan, std::string& command)
    {
        EXPECT_EQ(PlanEncoderRun(args, SamePath, nullptr, ReadFileTiming, plan), 0) << plan.m_error.ToUtf8();
        command = FfmpegCommand(plan);
        return RunCommand(command);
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

    static std::string RawFrames(const CString& video, const char* pixelFormat)
    {
        std::string bytes;
        RunCommand("ffmpeg -nostdin -v error -i " + Quoted(video.ToUtf8()) + " -f rawvideo -pix_fmt " + pixelFormat + " -",
            &bytes);
        return bytes;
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

// The video keeps the GIF's timing: one frame per GIF frame at its own time, or on a constant
// rate a frame for each GIF frame within half a frame of its start; and the whole length.
void ExpectGifTiming(const CReadBack& read, const std::vector<int>& delays, bool oneForOne,
                     bool storesLength, const std::string& what)
{
    const double tolerance = 0.001;
    std::vector<double> starts;
    long long total = 0;
    for (int d : PlayedDelays(delays)) {
        starts.push_back(total / 100.0);
        total += d;
    }
    const std::string context = what + ": " + read.Text();
    ASSERT_FALSE(read.times.empty()) << context;
    if (oneForOne) {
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
                                       [&](double t) { return std::fabs(t - start) <= period / 2 + tolerance; });
        EXPECT_TRUE(found) << context << ": no frame near " << start;
    }
    EXPECT_NEAR(read.times.back() + period, total / 100.0, period / 2 + tolerance) << context;
    if (storesLength) {
        EXPECT_NEAR(read.duration, total / 100.0, period / 2 + tolerance) << context;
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
        {L"webm", L"libvpx-vp9", L"", ".webm", FRAME_TIMES, true},   {L"mpegts", L"libx264", L"", ".ts", CONSTANT_RATE, true},
        {L"gif", L"gif", L"", ".gif", FRAME_TIMES, true},
        {L"avi", L"mpeg4", L"", ".avi", CONSTANT_RATE, true},        {L"avi", L"libx264", L"", ".avi", CONSTANT_RATE, true},
        {L"avi", L"huffyuv", L"", ".avi", CONSTANT_RATE, true},      {L"avi", L"mjpeg", L"", ".avi", CONSTANT_RATE, true},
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
        if (!Encode(gif, options, output)) {
            ADD_FAILURE() << what << ": ffmpeg failed";
            continue;
        }
        const CReadBack read = c.kept == FRAME_COUNT ? ReadBack(output).AtStreamRate() : ReadBack(output);
        ExpectGifTiming(read, pattern.delays, c.kept == FRAME_TIMES, c.storesLength, what);
        // The constant rate is the lowest that keeps every frame.
        if (c.kept != FRAME_TIMES) {
            long long num = 0, den = 1;
            std::sscanf(ChooseFrameRate(c.codec, PlayedDelays(pattern.delays)).ToUtf8().c_str(), "%lld/%lld", &num,
                        &den);
            EXPECT_NEAR(read.Period(), double(den) / num, 0.0001) << what << ": " << read.Text();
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

// The encoder's plan of a run with the preset, as the conversion job fills its options from a GIF
// source described by the probe; false when the plan cannot be made.
bool PlanPresetRun(const CMediaPreset& preset, const CString& gif, const CString& output, CEncoderPlan& plan)
{
    CGifTiming timing;
    CEncodeOptions o;
    return ReadFileTiming(gif, timing) &&
           PresetOptions(*preset.m_format, preset, gif, timing.m_width, timing.m_height, output, o) &&
           PlanEncoderRun(JobArguments(o), SamePath, nullptr, ReadFileTiming, plan) == 0;
}

// Every format of the catalogue with its first preset, as the conversion job runs it on a GIF.
TEST_F(EncoderOutputTest, FirstPresetOfEveryFormat)
{
    CAppFormatCatalog catalog;
    catalog.Load(CString());
    const std::vector<int> delays = {10, 50, 100, 30, 4};
    const CString gif = WriteGif("clip.gif", 65, 49, delays);
    for (const auto& group : catalog.m_groups)
        for (const auto& format : group->m_formats) {
            ASSERT_FALSE(format->m_presets.empty());
            const CMediaPreset& preset = *format->m_presets.front();
            const std::string what = format->m_id.ToUtf8() + " " + CString(preset.m_settings.name).ToUtf8();
            CEncodeOptions o = JobOptions(*format, preset, gif, 65, 49);
            CEncoderPlan plan;
            std::string command;
            if (!EncodeAsTheJob(o, plan, command)) {
                ADD_FAILURE() << what << ": " << command;
                continue;
            }
            // A rate the preset names puts each frame within half a frame of its time.
            const bool oneForOne = std::find(plan.m_arguments.begin(), plan.m_arguments.end(), "-fps_mode") !=
                                   plan.m_arguments.end();
            ExpectGifTiming(ReadBack(o.m_output), delays, oneForOne, false, what);
        }
}

// The source of the turned pictures: a red block in the top-left corner of a light ground.
constexpr int kTurnSourceWidth = 160, kTurnSourceHeight = 120, kBlockWidth = 40, kBlockHeight = 30;
constexpr uint8_t kGroundIndex = 27, kRedIndex = 226;  // (181, 218, 255) and (254, 35, 72) in the test palette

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

// A video's first frame as the converter's media information describes it and as it decodes.
struct CFirstFrame {
    int width = 0, height = 0;
    double sampleAspect = 1;  // the width of a pixel as shown, for its height
    std::string rgb;
    CBox picture, block;
};

bool ReadFirstFrame(const CString& video, CFirstFrame& frame)
{
    std::string ffprobe, translated;
    if (!ProbeFile(video.ToUtf8(), ffprobe, translated))
        return false;
    pugi::xml_document info;
    if (!info.load_string(translated.c_str()))
        return false;
    // The first video stream, as the converter takes it: a DVD's first one is its navigation.
    const pugi::xml_node stream = info.child("MediaInfo").child("File").child("Streams").find_child(
        [](const pugi::xml_node& node) { return node.attribute("Type").as_int() == MEDIA_STREAM_VIDEO; });
    if (std::sscanf(stream.attribute("Resolution").value(), "%dx%d", &frame.width, &frame.height) != 2 ||
        frame.width <= 0 || frame.height <= 0)
        return false;
    int aspectNum = 0, aspectDen = 0;
    if (std::sscanf(stream.attribute("Aspect").value(), "%d/%d", &aspectNum, &aspectDen) == 2 && aspectNum > 0 &&
        aspectDen > 0)
        frame.sampleAspect = double(aspectNum) * frame.height / (double(aspectDen) * frame.width);
    if (!RunCommand("ffmpeg -nostdin -v error -i " + Quoted(video.ToUtf8()) +
                        " -frames:v 1 -f rawvideo -pix_fmt rgb24 -",
                    &frame.rgb) ||
        frame.rgb.size() != size_t(frame.width) * frame.height * 3)
        return false;
    frame.picture = FindBox(frame.rgb, frame.width, frame.height, IsLit);
    frame.block = FindBox(frame.rgb, frame.width, frame.height, IsRed);
    return true;
}

// The turned picture keeps its proportions as shown, sits in the middle of the frame and fills it
// one way, with black bars the other; the block is in the corner the turn takes it to.
void ExpectTurnedPicture(const CFirstFrame& f, int rotation, const std::string& what)
{
    const CBox& p = f.picture;
    const CBox& b = f.block;
    const std::string context = what + ": picture " + std::to_string(p.left) + "," + std::to_string(p.top) + " " +
                                std::to_string(p.Width()) + "x" + std::to_string(p.Height()) + ", block " +
                                std::to_string(b.left) + "," + std::to_string(b.top) + " " +
                                std::to_string(b.Width()) + "x" + std::to_string(b.Height());
    ASSERT_GT(p.Width(), 0) << context;
    ASSERT_GT(b.Width(), 0) << context;
    // Two pixels of a codec's blur, and a little more on larger pictures.
    auto tolerance = [](int size) { return 2 + 0.03 * size; };
    const double turnedAspect = double(kTurnSourceHeight) / kTurnSourceWidth;
    EXPECT_NEAR(p.Width() * f.sampleAspect, p.Height() * turnedAspect, tolerance(p.Height()) * f.sampleAspect)
        << context;
    const bool fillsHeight = p.top <= 2 && p.bottom >= f.height - 3;
    const bool fillsWidth = p.left <= 2 && p.right >= f.width - 3;
    EXPECT_TRUE(fillsHeight || fillsWidth) << context;
    EXPECT_NEAR(p.left, f.width - 1 - p.right, 2) << context;
    EXPECT_NEAR(p.top, f.height - 1 - p.bottom, 2) << context;

    EXPECT_NEAR(b.Width(), double(p.Width()) * kBlockHeight / kTurnSourceHeight, tolerance(p.Width())) << context;
    EXPECT_NEAR(b.Height(), double(p.Height()) * kBlockWidth / kTurnSourceWidth, tolerance(p.Height())) << context;
    if (rotation == 90) {  // clockwise: the top-left corner goes to the top right
        EXPECT_NEAR(b.right, p.right, tolerance(p.Width())) << context;
        EXPECT_NEAR(b.top, p.top, tolerance(p.Height())) << context;
    } else {  // counter-clockwise: to the bottom left
        EXPECT_NEAR(b.left, p.left, tolerance(p.Width())) << context;
        EXPECT_NEAR(b.bottom, p.bottom, tolerance(p.Height())) << context;
    }
}

struct TurnCase {
    const char* name;
    int rotation;
    bool fixedSize;  // the format's first preset with a size of its own, else its first automatic one
};

const TurnCase kTurnCases[] = {
    {"Fixed90", 90, true}, {"Fixed270", 270, true}, {"Auto90", 90, false}, {"Auto270", 270, false}};

void PrintTo(const TurnCase& c, std::ostream* out)
{
    *out << c.name;
}

class TurnedPictureTest : public EncoderOutputTest {
protected:
    CString WriteBlockGif()
    {
        const CString path = Path("block.gif");
        std::ofstream(path.ToUtf8(), std::ios::binary) << MakeTestGif(
            kTurnSourceWidth, kTurnSourceHeight, {20, 20},
            [](int x, int y, int) { return x < kBlockWidth && y < kBlockHeight ? kRedIndex : kGroundIndex; });
        return path;
    }

    // Runs the options turned and checks the picture, in a frame of the size the options give, or
    // of the turned source's own size when they give none.
    void ExpectTurned(CEncodeOptions o, int rotation, const std::string& what)
    {
        o.m_rotation = rotation;
        CEncoderPlan plan;
        std::string command;
        if (!EncodeAsTheJob(o, plan, command)) {
            ADD_FAILURE() << what << ": " << command;
            return;
        }
        CFirstFrame frame;
        if (!ReadFirstFrame(o.m_output, frame)) {
            ADD_FAILURE() << what << ": no frame read back from " << command;
            return;
        }
        const bool fixed = o.m_width > 0 && o.m_height > 0;
        EXPECT_EQ(frame.width, fixed ? o.m_width : kTurnSourceHeight) << what;
        EXPECT_EQ(frame.height, fixed ? o.m_height : kTurnSourceWidth) << what;
        ExpectTurnedPicture(frame, o.m_rotation, what + " " + command);
    }
};

class QuarterTurnTest : public TurnedPictureTest, public ::testing::WithParamInterface<TurnCase> {
};

// Every format of the catalogue, as the conversion job runs it with the picture turned a quarter:
// the media information gives the frame's true size, and the picture is not stretched.
TEST_P(QuarterTurnTest, EveryFormatKeepsThePicturesProportions)
{
    CAppFormatCatalog catalog;
    catalog.Load(CString());
    const CString gif = WriteBlockGif();
    int formats = 0;
    for (const auto& group : catalog.m_groups)
        for (const auto& format : group->m_formats) {
            const auto preset = std::find_if(format->m_presets.begin(), format->m_presets.end(), [](const auto& p) {
                const bool sized = p->m_settings.width > 0 && p->m_settings.height > 0;
                return sized == GetParam().fixedSize;
            });
            if (preset == format->m_presets.end())
                continue;
            const std::string what = format->m_id.ToUtf8() + " " + CString((*preset)->m_settings.name).ToUtf8();
            ExpectTurned(JobOptions(*format, **preset, gif, kTurnSourceWidth, kTurnSourceHeight), GetParam().rotation,
                         what);
            ++formats;
        }
    EXPECT_GE(formats, 15) << "fewer formats than the catalogue has with such a preset";
}

INSTANTIATE_TEST_SUITE_P(Turns, QuarterTurnTest, ::testing::ValuesIn(kTurnCases),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

// A frame shown wider than it is stored, as a preset of the user's may ask: the picture is fitted
// to the frame as it is shown.
TEST_F(TurnedPictureTest, AFrameShownAtAnotherAspect)
{
    CAppFormatCatalog catalog;
    catalog.Load(CString());
    const CMediaPreset* preset = catalog.FindPreset(L"MC_wmv", L"240p");
    ASSERT_NE(preset, nullptr);
    const CString gif = WriteBlockGif();
    for (int rotation : {90, 270}) {
        CEncodeOptions o = JobOptions(*preset->m_format, *preset, gif, kTurnSourceWidth, kTurnSourceHeight);
        ASSERT_EQ(o.m_width, 320);
        o.m_aspectNum = 16;
        o.m_aspectDen = 9;
        ExpectTurned(o, rotation, "WMV2 320x240 shown at 16:9, turned " + std::to_string(rotation));
    }
}

// What ffprobe says of an output's video, read as the probe describes it: its codec, frames and
// length (the stream's and the file's, measured from the packets where the container only
// estimates them), and the codec's tag.
struct CVideoFacts {
    bool read = false;
    std::string codec;
    std::string tag;
    long long frames = 0;
    double streamSeconds = 0;
    double fileSeconds = 0;
    double rate = 0;  // frames a second, as the stream states it
};

CVideoFacts DescribeVideo(const std::string& path)
{
    CVideoFacts facts;
    std::string described, info;
    pugi::xml_document raw, media;
    if (!ProbeFile(path, described, info) || !media.load_string(info.c_str()) || !raw.load_string(described.c_str()))
        return facts;
    const pugi::xml_node file = media.child("MediaInfo").child("File");
    const pugi::xml_node stream = file.child("Streams").find_child_by_attribute("Stream", "Type", "1");
    const pugi::xml_node rawStream =
        raw.child("ffprobe").child("streams").find_child_by_attribute("stream", "codec_type", "video");
    facts.read = stream && rawStream;
    facts.codec = stream.attribute("Format").value();
    facts.tag = rawStream.attribute("codec_tag_string").value();
    facts.frames = stream.attribute("Frames").as_llong();
    facts.streamSeconds = stream.attribute("Duration").as_llong() / 1e6;
    facts.fileSeconds = file.attribute("Duration").as_llong() / 1e6;
    int num = 0, den = 0;
    if (std::sscanf(rawStream.attribute("r_frame_rate").value(), "%d/%d", &num, &den) == 2 && den > 0)
        facts.rate = double(num) / den;
    return facts;
}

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

// Runs the commands side by side, each with its own process, and gives back which succeeded.
std::vector<bool> RunSideBySide(const std::vector<std::string>& commands, unsigned workers)
{
    // A byte each: the bits of a vector<bool> share words, and two workers writing theirs at once
    // can lose one.
    std::vector<char> done(commands.size(), 0);
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (size_t i; (i = next++) < commands.size();)
                done[i] = RunCommand(commands[i]);
        });
    for (std::thread& thread : threads)
        thread.join();
    return std::vector<bool>(done.begin(), done.end());
}

// Every preset of the catalogue, the hidden formats' too, with the encoder's real arguments on
// GIFs of the hard timing patterns: each output lasts as long as the GIF plays in a browser, in
// the stream and in the file, with a frame for each GIF frame where the container keeps a time
// for each, and otherwise within half a frame of its constant rate; in the codec the preset
// names. Presets whose runs are the same run once; the runs go side by side.
TEST_F(EncoderOutputTest, EveryPresetKeepsTheGifsTimingInItsOwnCodec)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the work is ffmpeg's, which the sanitizers do not look into: the plain build runs it";
#endif
    const DelayPattern patterns[] = {
        {"pause", {10, 10, 300, 10, 10}}, {"long_last", {10, 10, 10, 10, 500}},
        {"d2_7_250", {2, 7, 250, 2, 7}}, {"one", {50}}, {"d0_1", {0, 1, 0, 1}},
    };
    CAppFormatCatalog catalog;
    catalog.Load(CString());
    struct Run {
        std::string what;
        const DelayPattern* pattern;
        const CMediaPreset* preset;
        bool oneForOne;
        size_t command;  // index of the command that makes its output
    };
    std::vector<Run> runs;
    std::vector<std::string> commands, outputs;
    std::map<std::string, size_t> commandOf;  // the same arguments but for the output make one run
    for (const DelayPattern& pattern : patterns) {
        const CString gif = WriteGif((std::string(pattern.name) + ".gif").c_str(), 33, 25, pattern.delays);
        for (const auto& group : catalog.m_groups)
            for (const auto& format : group->m_formats)
                for (const auto& preset : format->m_presets) {
                    Run run{pattern.name + std::string(" ") + format->m_id.ToUtf8() + " " +
                                CString(preset->m_settings.name).ToUtf8(),
                            &pattern, preset.get(), false, 0};
                    const CString output = Path("run" + std::to_string(commands.size()) + format->m_extension.ToUtf8());
                    CEncoderPlan plan;
                    ASSERT_TRUE(PlanPresetRun(*preset, gif, output, plan)) << run.what;
                    std::string key;
                    for (const std::string& arg : plan.m_arguments)
                        key += (arg == plan.m_unixOutputs.front() ? std::string("OUTPUT") : arg) + "\n";
                    if (!commandOf.count(key)) {
                        commandOf[key] = commands.size();
                        commands.push_back(FfmpegCommand(plan));
                        outputs.push_back(plan.m_unixOutputs.front());
                    }
                    run.command = commandOf[key];
                    run.oneForOne = std::find(plan.m_arguments.begin(), plan.m_arguments.end(), "-fps_mode") !=
                                    plan.m_arguments.end();
                    runs.push_back(run);
                }
    }
    const std::vector<bool> done = RunSideBySide(commands, 4);

    std::map<std::string, CVideoFacts> described;
    for (const Run& run : runs) {
        if (!done[run.command]) {
            ADD_FAILURE() << run.what << ": " << commands[run.command];
            continue;
        }
        const std::string& output = outputs[run.command];
        if (!described.count(output))
            described[output] = DescribeVideo(output);
        const CVideoFacts& facts = described[output];
        const std::string context = run.what + ": " + std::to_string(facts.frames) + " frames, stream " +
                                    std::to_string(facts.streamSeconds) + " s, file " +
                                    std::to_string(facts.fileSeconds) + " s, " + std::to_string(facts.rate) + " fps";
        ASSERT_TRUE(facts.read) << context;
        const CVideoCodecInfo* entry = run.preset->m_videoCodec;
        ASSERT_TRUE(entry) << context;
        EXPECT_EQ(facts.codec, ProbedCodec(entry->m_codecName)) << context;
        if (entry->m_id == L"VC_mpeg4.divx" && run.preset->m_format->m_muxer == L"avi") {
            EXPECT_EQ(facts.tag, "DX50") << context;
        }
        const std::vector<int> played = PlayedDelays(run.pattern->delays);
        double length = 0;
        for (int d : played)
            length += d / 100.0;
        // A frame for each GIF frame at its own time, or whole frames of a constant rate.
        const double slack = run.oneForOne ? 0.002 : 0.5 / facts.rate + 0.002;
        if (run.oneForOne) {
            EXPECT_EQ(facts.frames, static_cast<long long>(played.size())) << context;
        } else if (facts.codec == "theora") {
            // Theora leaves out frames that repeat the one before when its bits run short.
            EXPECT_LE(double(facts.frames), length * facts.rate + 0.5 + 0.01) << context;
        } else {
            ASSERT_GT(facts.rate, 0) << context;
            EXPECT_NEAR(double(facts.frames), length * facts.rate, 0.5 + 0.01) << context;
        }
        EXPECT_NEAR(facts.streamSeconds, length, slack) << context;
        EXPECT_NEAR(facts.fileSeconds, length, slack) << context;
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
