#include "EncoderPlan.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

#include "FrameRate.h"

namespace {

// ffmpeg options that take no value; every other option takes the next argument.
const wchar_t* const kFlagOptions[] = {
    L"-y", L"-n", L"-an", L"-vn", L"-sn", L"-dn", L"-shortest", L"-re", L"-nostdin", L"-hide_banner", L"-stats",
    L"-nostats", L"-copyts", L"-start_at_zero", L"-xerror", L"-benchmark", L"-benchmark_all", L"-accurate_seek",
    L"-noaccurate_seek", L"-ignore_unknown", L"-dump", L"-hex",
};

// Codecs and containers that keep the picture format they choose themselves (palette, RGB,
// lossless or fixed by their standard).
const wchar_t* const kOwnPictureFormat[] = {
    L"gif", L"apng", L"png", L"bmp", L"tiff", L"rawvideo", L"huffyuv", L"ffvhuff", L"dvvideo", L"dv",
    L"mjpeg", L"ljpeg", L"jpegls", L"image2", L"image2pipe", L"copy", L"utvideo", L"ffv1", L"qtrle",
};

// Codecs whose quality is a quantiser scale: 2 is close to the source.
const wchar_t* const kScaleQualityCodecs[] = {
    L"mpeg4", L"libxvid", L"msmpeg4", L"msmpeg4v2", L"msmpeg4v1", L"wmv1", L"wmv2", L"h263", L"h263p",
    L"flv", L"mpeg1video", L"mpeg2video", L"mjpeg",
};

// Codecs of this system's catalogue that Debian's ffmpeg has under another name.
struct Rename {
    const wchar_t* from;
    const wchar_t* to;
} const kCodecRenames[] = {{L"libfdk_aac", L"aac"}};

// The video codec ffmpeg picks for a container when the command line names none.
struct DefaultCodec {
    const wchar_t* format;
    const wchar_t* codec;
} const kDefaultVideoCodecs[] = {
    {L"mp4", L"libx264"},  {L"mov", L"libx264"},       {L"3gp", L"h263"},      {L"3g2", L"h263"},
    {L"ipod", L"libx264"}, {L"matroska", L"libx264"},  {L"webm", L"libvpx-vp9"}, {L"avi", L"mpeg4"},
    {L"flv", L"flv"},      {L"asf", L"msmpeg4v3"},     {L"ogg", L"libtheora"}, {L"mpeg", L"mpeg1video"},
    {L"vob", L"mpeg2video"}, {L"dvd", L"mpeg2video"},  {L"mpegts", L"mpeg2video"}, {L"gif", L"gif"},
    {L"svcd", L"mpeg2video"}, {L"vcd", L"mpeg1video"}, {L"dv", L"dvvideo"},    {L"swf", L"flv"},
};

// Muxers that can keep their index in front of the data, so that a player starts before the
// whole file is there, and the extensions ffmpeg gives them when the line names no format.
const wchar_t* const kFastStartMuxers[] = {L"mp4", L"mov", L"3gp", L"3g2", L"ipod", L"psp", L"f4v"};
struct MuxerOfExtension {
    const wchar_t* extension;
    const wchar_t* muxer;
} const kMuxersOfExtensions[] = {
    {L".mp4", L"mp4"}, {L".mov", L"mov"}, {L".m4v", L"ipod"}, {L".3gp", L"3gp"}, {L".3g2", L"3g2"}, {L".flv", L"flv"},
};

// Muxers that keep one time per frame, so a frame shown before it is decoded has a wrong one.
const wchar_t* const kNoReorderMuxers[] = {L"flv", L"avi"};

// Codecs that send frames out of order (B-frames) unless told not to.
const wchar_t* const kReorderingCodecs[] = {L"libx264", L"libx265"};

// Muxers that keep a time for each frame and the length of the last one: a GIF's frames go in
// one for one, each at its own time. AVI fills the time between frames, and the last one's
// length, with empty chunks on the delays' common step.
const wchar_t* const kFrameTimeMuxers[] = {
    L"mp4", L"mov", L"ipod", L"3gp", L"3g2", L"psp", L"f4v", L"ismv", L"matroska", L"webm",
    L"flv", L"asf", L"asf_stream", L"nut", L"gif", L"avi",
};

// Muxers that keep each frame's time (a transport stream on its 90 kHz clock) but no length for
// the last one: a copy of the last frame one step before the end keeps it.
const wchar_t* const kEndFrameMuxers[] = {L"mpegts"};

// Ogg keeps Theora's repeated frames as empty packets, but ffmpeg loses those after the last page
// with data: the end is mended after the run.
const wchar_t* const kOggMuxers[] = {L"ogg", L"ogv"};

// Muxers that write single pictures, whose timing is not the animation's.
const wchar_t* const kPictureMuxers[] = {L"image2", L"image2pipe"};

// Even sizes without touching a pixel: the last column and then the last row are repeated once
// when the count is odd. The picture first gets a format without subsampled planes, so that a
// crop of one column is exact.
const wchar_t kEvenSizeFilter[] =
    L"format=pix_fmts=rgb24|bgr24|rgba|bgra|argb|abgr|gbrp|gbrap|yuv444p|yuvj444p|gray,"
    L"split[even_a][even_b];[even_b]crop=1:ih:iw-1:0[even_c];[even_a][even_c]hstack,crop=trunc(iw/2)*2:ih:0:0,"
    L"split[even_d][even_e];[even_e]crop=iw:1:0:ih-1[even_f];[even_d][even_f]vstack,crop=iw:trunc(ih/2)*2:0:0";

template <size_t N>
bool IsOneOf(const CString& text, const wchar_t* const (&set)[N])
{
    return std::any_of(set, set + N, [&](const wchar_t* item) { return text == item; });
}

bool IsOption(const CString& arg)
{
    return arg.GetLength() > 1 && arg[0] == L'-';
}

bool IsVideoCodecOption(const CString& name)
{
    return name == L"-vcodec" || name == L"-c:v" || name == L"-codec:v";
}

bool IsAudioCodecOption(const CString& name)
{
    return name == L"-acodec" || name == L"-c:a" || name == L"-codec:a";
}

// The command line read as option / value pairs and outputs, in order.
struct Item {
    CString name;   // empty for an output
    CString value;  // the output's path for an output
    bool hasValue = false;
};

int Split(const std::vector<CString>& args, std::vector<Item>& items, CString& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        Item item;
        if (!IsOption(args[i])) {
            item.value = args[i];
        } else {
            item.name = args[i];
            if (!IsOneOf(item.name, kFlagOptions)) {
                if (i + 1 >= args.size()) {
                    error = L"missing value after " + item.name;
                    return -1;
                }
                item.value = args[++i];
                item.hasValue = true;
            }
        }
        items.push_back(item);
    }
    return 0;
}

const Item* FindLast(const std::vector<Item>& items, const std::function<bool(const CString&)>& match)
{
    const Item* found = nullptr;
    for (const Item& item : items)
        if (!item.name.IsEmpty() && match(item.name))
            found = &item;
    return found;
}

const Item* FindLast(const std::vector<Item>& items, const wchar_t* name)
{
    return FindLast(items, [name](const CString& n) { return n == name; });
}

// What the run will encode the picture with.
CString VideoCodec(const std::vector<Item>& items)
{
    if (const Item* codec = FindLast(items, IsVideoCodecOption))
        return codec->value;
    if (const Item* format = FindLast(items, L"-f")) {
        for (const DefaultCodec& d : kDefaultVideoCodecs)
            if (format->value == d.format)
                return d.codec;
        return format->value;
    }
    return CString();
}

// "Same quality as the source" in the terms of the codec; empty drops the option. A VP8 preset
// file sets quantisers of its own, whose floor may lie above the level used here (libvpx then
// refuses the pair, and a later option does not move the file's floor): the file decides.
std::vector<CString> SameQuality(const CString& codec, bool bitRateGiven, bool presetFile)
{
    if (IsOneOf(codec, kScaleQualityCodecs))
        return {L"-q:v", L"2"};
    if (codec == L"libx264" || codec == L"libx265")
        return {L"-crf", L"18"};
    if (codec == L"libvpx-vp9")
        return bitRateGiven ? std::vector<CString>{L"-crf", L"24"} : std::vector<CString>{L"-crf", L"24", L"-b:v", L"0"};
    if (codec == L"libvpx" && presetFile)
        return {};
    if (codec == L"libvpx")
        return bitRateGiven ? std::vector<CString>{L"-crf", L"8"} : std::vector<CString>{L"-crf", L"8", L"-b:v", L"4M"};
    return {};
}

CString RenamedCodec(const CString& codec)
{
    for (const Rename& r : kCodecRenames)
        if (codec == r.from)
            return r.to;
    return codec;
}

bool NeedsFourTwoZero(const std::vector<Item>& items, const CString& codec)
{
    if (FindLast(items, L"-vn") || FindLast(items, L"-pix_fmt") || FindLast(items, L"-target"))
        return false;
    if (codec.IsEmpty())
        return false;
    if (const Item* format = FindLast(items, L"-f"))
        if (IsOneOf(format->value, kOwnPictureFormat))
            return false;
    return !IsOneOf(codec, kOwnPictureFormat);
}

CString Number(int value)
{
    return CString::FromUtf8(std::to_string(value).c_str());
}

CString Extension(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return dot > slash ? CString(path.Mid(dot)).MakeLower() : CString();
}

// The muxer ffmpeg will write the output with: the line's "-f", else the one of the extension.
CString OutputMuxer(const std::vector<Item>& items, const CString& output)
{
    if (const Item* format = FindLast(items, L"-f"))
        return format->value;
    for (const MuxerOfExtension& m : kMuxersOfExtensions)
        if (Extension(output) == m.extension)
            return m.muxer;
    return CString();
}

// The options of the command line that come before its first input, and after it.
struct Sides {
    const Item* firstInput = nullptr;
    bool inputRate = false;   // "-r" given for the input
    const Item* outputRate = nullptr;
};

Sides SplitSides(const std::vector<Item>& items)
{
    Sides sides;
    for (const Item& item : items) {
        if (item.name == L"-i" && !sides.firstInput)
            sides.firstInput = &item;
        else if (item.name == L"-r" && !sides.firstInput)
            sides.inputRate = true;
        else if (item.name == L"-r")
            sides.outputRate = &item;
    }
    return sides;
}

struct COutputAdditions {
    std::vector<CString> m_inputOptions;   // in front of the first input
    std::vector<CString> m_outputOptions;  // in front of the first output
    CString m_filters;                     // at the end of the first output's filter chain
    bool m_fastStart = false;              // the index goes in front of the data
    int64_t m_oggVideoFrames = 0;          // the frames an Ogg video is to end after
};

// The delays' common step, in hundredths.
long long CommonStep(const std::vector<int>& delays)
{
    long long step = 0;
    for (int d : delays)
        step = GreatestCommonDivisor(step, d);
    return step > 0 ? step : kGifDefaultDelay;
}

int LastDelay(const std::vector<int>& delays)
{
    return delays.empty() ? kGifDefaultDelay : delays.back();
}

// Seconds of a count of hundredths, as a filter's expression takes them.
CString HundredthsText(long long hundredths)
{
    CString text;
    text.Format(L"%I64d.%02d", hundredths / 100, static_cast<int>(hundredths % 100));
    return text;
}

// The most a transport stream may go without a clock reference, in hundredths; the references
// come with its frames.
constexpr long long kMostTransportGap = 10;

// The parts a transport stream's time step (the delays' common step) is split into, so that a step
// is no longer than the gap its clock allows.
long long TransportParts(const std::vector<int>& delays)
{
    return (CommonStep(delays) + kMostTransportGap - 1) / kMostTransportGap;
}

// One video frame per GIF frame, each at the time ffmpeg reads for it. The time base is the
// delays' common step (split into `parts`), so that codecs which budget their bits per tick of it
// get them per frame for even delays; ffmpeg gives every frame the length of one frame at the
// stream's rate, and only the last one keeps it, so the rate is that of the last delay.
std::vector<CString> FrameTimeOptions(const std::vector<Item>& items, const CString& muxer, const std::vector<int>& delays,
                                      long long parts)
{
    const int last = LastDelay(delays);
    std::vector<CString> options = {L"-fps_mode", L"vfr", L"-enc_time_base", RateText(CommonStep(delays), 100 * parts),
                                    L"-r", RateText(100, last)};
    // A GIF written by ffmpeg takes the last delay from an option of its own.
    if (muxer == L"gif" && !FindLast(items, L"-final_delay"))
        options.insert(options.end(), {L"-final_delay", Number(last)});
    return options;
}

long long TotalDelay(const std::vector<int>& delays)
{
    long long end = 0;
    for (int d : delays)
        end += d;
    return end;
}

// Where a transport stream's copy of its last frame goes: one tick (the common step split into
// `parts`) before the GIF's end, in hundredths as num/den; den 0 when the last delay is one tick.
CFrameRate EndFrameTime(const std::vector<int>& delays, long long parts)
{
    const long long step = CommonStep(delays);
    if (LastDelay(delays) * parts <= step)
        return {0, 0};
    return {TotalDelay(delays) * parts - step, parts};
}

// A copy of the last frame one tick before the GIF's end, for a container that keeps no length
// for its last frame: the copy comes at the end of the stream and is moved back to that time
// (rounded to a tick, since the expression's seconds need not fall on one). Empty when the last
// delay is one tick.
CString EndFrameFilter(const std::vector<int>& delays, long long parts)
{
    const CFrameRate at = EndFrameTime(delays, parts);
    if (at.den == 0)
        return CString();
    const CString seconds =
        parts == 1 ? HundredthsText(at.num) : L"(" + RateText(at.num, 100 * parts) + L")";
    return L"tpad=stop=1:stop_mode=clone,setpts='min(PTS,floor(" + seconds + L"/TB+0.5))'";
}

// Seconds of a count of microseconds, as a filter's expression takes them.
CString MicrosecondsText(int64_t us)
{
    CString text;
    text.Format(L"%I64d.%06d", static_cast<long long>(us / 1000000), static_cast<int>(us % 1000000));
    return text;
}

// Repeats of each frame that lasts longer than the gap a transport stream's clock allows, on a
// grid of whole ticks no longer than that gap, up to the copy of the last frame: each repeat
// shows the frame in view at its time (the grid rounds up), and one that falls on a frame's own
// time is dropped by the frames' times (vfr). Empty when no frame lasts that long.
CString TransportRepeatFilter(const std::vector<int>& delays, long long parts)
{
    if (std::none_of(delays.begin(), delays.end(), [](int d) { return d > kMostTransportGap; }))
        return CString();
    const long long step = CommonStep(delays);
    const long long ticks = std::max<long long>(1, kMostTransportGap * parts / step);  // per repeat
    const CFrameRate endCopy = EndFrameTime(delays, parts);
    const int64_t endUs = endCopy.den == 0 ? TotalDelay(delays) * 10000 : endCopy.num * 10000 / endCopy.den;
    return L"split[repeat_a][repeat_b];[repeat_b]fps=" + RateText(100 * parts, step * ticks) + L":round=up,trim=end=" +
           MicrosecondsText(endUs) + L"[repeat_c];[repeat_a][repeat_c]interleave";
}

// The option's time in microseconds; 0 when the line has none or it is not a time.
int64_t TimeOption(const std::vector<Item>& items, const wchar_t* name)
{
    const Item* item = FindLast(items, name);
    return item ? std::max<int64_t>(ParseEncoderTime(item->value), 0) : 0;
}

// How long the run lasts in microseconds, 0 for to the end: "-t", else "-to" (an end time,
// which ffmpeg counts from the same start as "-ss").
int64_t RunLength(const std::vector<Item>& items, int64_t startUs)
{
    if (FindLast(items, L"-t"))
        return TimeOption(items, L"-t");
    const int64_t endUs = TimeOption(items, L"-to");
    return endUs > startUs ? endUs - startUs : 0;
}

// The frames an Ogg video is to end after: those of the schedule, or of a count the line gives
// ("-frames:v", "-vframes"); none where a size limit ("-fs") may end it anywhere.
int64_t OggFramesToEndAfter(const std::vector<Item>& items, int64_t frames)
{
    if (FindLast(items, L"-fs"))
        return 0;
    if (const Item* count = FindLast(items, [](const CString& n) { return n == L"-frames:v" || n == L"-vframes"; })) {
        const long long most = std::wcstoll(count->value, nullptr, 10);
        return most > 0 ? std::min<int64_t>(frames, most) : 0;
    }
    return frames;
}

// The GIF's frames on a constant rate from the run's start: ffmpeg's output start ("-ss") drops
// the frames of the rate's grid before it and moves the rest, so the grid is laid from the start
// itself (the time is moved back for the fps filter and forward again after it, on a fine time
// base). A length ("-t") ends after the frame the run's end falls on, as the whole GIF's end does.
CString ConstantRateFilter(const CString& rate, int64_t startUs, int64_t frames)
{
    CString filter = L"fps=" + rate;
    if (startUs > 0) {
        const CString start = MicrosecondsText(startUs);
        filter = L"settb=AVTB,setpts=PTS-" + start + L"/TB," + filter + L":start_time=0,settb=AVTB,setpts=PTS+" +
                 start + L"/TB";
    }
    if (frames > 0)
        filter += L",trim=end_frame=" + CString::FromUtf8(std::to_string(frames).c_str());
    return filter;
}

// What a GIF source needs that the command line leaves open: every frame for its own delay, the
// last one included (one for one where the container keeps a time per frame and the line neither
// cuts nor names a rate, else on a constant rate), a 4:2:0 picture with even sizes reached without
// scaling, the index of an MP4-like file in front, and no reordered frames where the container
// cannot shift their times.
COutputAdditions PlanOutputAdditions(const std::vector<Item>& items, const GifTimingReader& readTiming)
{
    COutputAdditions extra;
    const CString codec = VideoCodec(items);
    const Sides sides = SplitSides(items);
    const auto output = std::find_if(items.begin(), items.end(), [](const Item& item) { return item.name.IsEmpty(); });
    const CString muxer = output == items.end() ? CString() : OutputMuxer(items, output->value);
    const bool video = !FindLast(items, L"-vn") && !FindLast(items, L"-target");

    CGifTiming timing;
    const bool gif = sides.firstInput && readTiming && readTiming(sides.firstInput->value, timing);
    if (gif && !FindLast(items, L"-min_delay"))
        extra.m_inputOptions = {L"-min_delay", Number(kGifMinDelay), L"-default_delay", Number(kGifDefaultDelay)};

    std::vector<CString> filters;
    const bool timed = gif && video && !sides.inputRate && !IsOneOf(muxer, kPictureMuxers);
    // A cut ends frames in between: a constant rate shows the frame in view at the cut.
    const bool cut = FindLast(items, L"-ss") || FindLast(items, L"-t") || FindLast(items, L"-to");
    const bool endFrame = IsOneOf(muxer, kEndFrameMuxers);
    const bool oneForOne = timed && !sides.outputRate && !cut && (IsOneOf(muxer, kFrameTimeMuxers) || endFrame) &&
                           !HasStandardRates(codec);
    if (oneForOne) {
        const long long parts = endFrame ? TransportParts(timing.m_delays) : 1;
        extra.m_outputOptions = FrameTimeOptions(items, muxer, timing.m_delays, parts);
        for (const CString& filter : {endFrame ? EndFrameFilter(timing.m_delays, parts) : CString(),
                                      endFrame ? TransportRepeatFilter(timing.m_delays, parts) : CString()})
            if (!filter.IsEmpty())
                filters.push_back(filter);
    } else if (timed) {
        // The run's own schedule: what the cut leaves of each frame, from the cut on.
        const int64_t startUs = TimeOption(items, L"-ss"), lengthUs = RunLength(items, startUs);
        const std::vector<CShowSpan> schedule = RunSchedule(timing.m_delays, startUs, lengthUs);
        CFrameRate rate = ChooseFrameRate(codec, schedule);
        const bool rateKnown = !sides.outputRate || ParseFrameRate(sides.outputRate->value, rate);
        const int64_t frames = schedule.empty() ? 0 : FrameAtTime(schedule.back().end, rate);
        const bool endsInside = lengthUs > 0 && !schedule.empty() && schedule.back().end == lengthUs;
        if (rateKnown) {
            const CString text = sides.outputRate ? sides.outputRate->value : rate.Text();
            filters.push_back(ConstantRateFilter(text, startUs, endsInside ? frames : 0));
        } else {
            filters.push_back(L"fps=" + sides.outputRate->value);  // ffmpeg's own rate names
        }
        if (rateKnown && IsOneOf(muxer, kOggMuxers) && codec == L"libtheora")
            extra.m_oggVideoFrames = OggFramesToEndAfter(items, frames);
    }
    if (NeedsFourTwoZero(items, codec)) {
        extra.m_outputOptions.insert(extra.m_outputOptions.end(), {L"-pix_fmt", L"yuv420p"});
        if (!FindLast(items, L"-s"))
            filters.push_back(kEvenSizeFilter);
    }
    // Browsers and the viewer show a GIF's pixels square, whatever its pixel aspect byte says (and
    // a picture fitted into a fixed size is marked square already).
    if (gif && video && !FindLast(items, L"-s"))
        filters.push_back(L"setsar=1");
    for (const CString& filter : filters)
        extra.m_filters += (extra.m_filters.IsEmpty() ? L"" : L",") + filter;

    // Frames one for one keep no reordered ones either: their decode times are spaced evenly, so
    // an MP4's stream, whose length those times make, would lose every long delay.
    if (video && IsOneOf(codec, kReorderingCodecs) && (oneForOne || IsOneOf(muxer, kNoReorderMuxers)) &&
        !FindLast(items, L"-bf")) {
        extra.m_outputOptions.push_back(L"-bf");
        extra.m_outputOptions.push_back(L"0");
    }
    extra.m_fastStart = IsOneOf(muxer, kFastStartMuxers);
    if (extra.m_fastStart && !FindLast(items, L"-movflags")) {
        extra.m_outputOptions.push_back(L"-movflags");
        extra.m_outputOptions.push_back(L"+faststart");
    }
    return extra;
}

} // namespace

int64_t ParseEncoderTime(const CString& text)
{
    // At most hours, minutes and seconds, each below kMaxField: the total stays far inside the
    // 64-bit range of microseconds (under 3.7e18), so no step can overflow.
    constexpr int64_t kMaxField = 1000000000;
    int64_t total = 0;     // whole seconds of the fields before the current one
    int64_t field = 0;
    int fields = 1;
    bool fieldHasDigits = false;
    int64_t fractionUs = 0;
    int fraction = -1;  // digits after the point; -1 before it
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text[i];
        if (ch >= L'0' && ch <= L'9' && fraction < 0) {
            field = field * 10 + (ch - L'0');
            fieldHasDigits = true;
            if (field > kMaxField)
                return -1;
        } else if (ch >= L'0' && ch <= L'9') {
            if (fraction < 6) {
                fractionUs = fractionUs * 10 + (ch - L'0');
                ++fraction;
            }
        } else if (ch == L':' && fraction < 0 && fieldHasDigits && fields < 3) {
            total = (total + field) * 60;
            field = 0;
            fieldHasDigits = false;
            ++fields;
        } else if (ch == L'.' && fraction < 0 && fieldHasDigits) {
            fraction = 0;
        } else {
            return -1;
        }
    }
    if (!fieldHasDigits)
        return -1;
    for (int f = fraction < 0 ? 0 : fraction; f < 6; ++f)
        fractionUs *= 10;
    return (total + field) * 1000000 + fractionUs;
}

CString EvenSizeFilter()
{
    return kEvenSizeFilter;
}

int PlanEncoderRun(const std::vector<CString>& args, const UnixPathMapper& mapPath, const PresetFileFinder& findPreset,
                   const GifTimingReader& readTiming, CEncoderPlan& plan)
{
    std::vector<Item> items;
    if (Split(args, items, plan.m_error) != 0)
        return -1;
    const COutputAdditions extra = PlanOutputAdditions(items, readTiming);
    plan.m_oggVideoFrames = extra.m_oggVideoFrames;

    const CString codec = VideoCodec(items);
    const bool bitRateGiven = FindLast(items, L"-b:v") != nullptr;
    bool inputPlaced = false;
    bool outputPlaced = false;
    std::vector<std::string>& out = plan.m_arguments;
    auto add = [&out](const CString& text) { out.push_back(text.ToUtf8()); };
    auto addAll = [&](const std::vector<CString>& texts) {
        for (const CString& text : texts)
            add(text);
    };
    auto addPath = [&](const CString& path, std::string& unixPath) {
        if (!mapPath(path, unixPath)) {
            plan.m_error = L"no Unix path for " + path;
            return false;
        }
        out.push_back(unixPath);
        return true;
    };

    for (const Item& item : items) {
        std::string unixPath;
        if (item.name.IsEmpty()) {
            // The additions go in front of the first output, after all of its options.
            if (!outputPlaced) {
                addAll(extra.m_outputOptions);
                if (!extra.m_filters.IsEmpty() && !FindLast(items, L"-vf")) {
                    add(L"-vf");
                    add(extra.m_filters);
                }
                outputPlaced = true;
            }
            if (!addPath(item.value, unixPath))
                return -1;
            plan.m_outputs.push_back(item.value);
            plan.m_unixOutputs.push_back(unixPath);
            continue;
        }
        if (item.name == L"-callbackwindow" || item.name == L"-context") {
            (item.name == L"-context" ? plan.m_context : plan.m_callbackWindow) = std::wcstoll(item.value, nullptr, 10);
            continue;
        }
        if (item.name == L"-ss" || item.name == L"-t") {
            const int64_t time = ParseEncoderTime(item.value);
            if (time < 0) {
                plan.m_error = L"not a time: " + item.value;
                return -1;
            }
            (item.name == L"-ss" ? plan.m_startUs : plan.m_limitUs) = time;
        }
        if (item.name == L"-i") {
            if (!inputPlaced)
                addAll(extra.m_inputOptions);
            inputPlaced = true;
            add(item.name);
            if (!addPath(item.value, unixPath))
                return -1;
            continue;
        }
        if ((item.name == L"-vpre" || item.name == L"-apre") && findPreset) {
            const std::string file = findPreset(item.value);
            if (!file.empty()) {
                add(L"-fpre");
                out.push_back(file);
                continue;
            }
        }
        if (item.name == L"-q:v" && item.value == L"0") {
            addAll(SameQuality(codec, bitRateGiven, FindLast(items, L"-vpre") != nullptr));
            continue;
        }
        if (item.name == L"-q:a" && item.value == L"0")
            continue;  // the encoder's own choice is the closest to the source
        if (item.name == L"-vf" && !extra.m_filters.IsEmpty()) {
            add(item.name);
            add(item.value + L"," + extra.m_filters);
            continue;
        }
        if (item.name == L"-movflags" && extra.m_fastStart && item.value.Find(L"faststart") < 0) {
            add(item.name);
            add(item.value + L"+faststart");
            continue;
        }
        add(item.name);
        if (item.hasValue)
            add(IsAudioCodecOption(item.name) || IsVideoCodecOption(item.name) ? RenamedCodec(item.value) : item.value);
    }
    if (plan.m_outputs.empty()) {
        plan.m_error = L"no output file";
        return -1;
    }
    return 0;
}
