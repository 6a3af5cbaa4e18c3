/*
 * Turns ffprobe's XML into the "MediaInfo" document with pugixml, times in microseconds.
 * TranslateProbeXml reads the format element, and ReadPacketSpans optionally turns a second
 * packets document into per-stream spans keyed by stream index. Where streams were measured, their
 * combined span replaces the container's start, length and bit rate, and each stream's own span
 * replaces what ffprobe states of it. WriteStream adds one Stream element per stream and gathers
 * the file flags, then WriteMetaData reads the format's tags. DescribeGif writes an ffprobe-shaped
 * document from a GIF's own timing and sends it through the same translation.
 */
#include "ProbeTranslation.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include <pugixml.hpp>

#include "FrameRate.h"

namespace {

// Bits that WriteStream ORs into the file's flags; TranslateProbeXml derives the file Type from
// them, and video wins over audio.
enum { kFileVideo = 1, kFileAudio = 2 };

// The list position plus one gives the type: "video" 1 up to "attachment" 5, and any other or
// empty codec_type 0. WriteStream relies on 1 and 2.
int StreamType(const std::string& codecType)
{
    static const char* const types[] = {"video", "audio", "subtitle", "data", "attachment"};
    for (int i = 0; i < 5; ++i)
        if (codecType == types[i])
            return i + 1;
    return 0;
}

// ffprobe's "num:den" or "num/den"; empty for the unknown ratios it writes as 0.
std::string Ratio(const char* text)
{
    int num = 0, den = 0;
    char separator = 0;
    std::istringstream in(text ? text : "");
    // The separator may be any single character, so "16:9" becomes "16/9". "0/0", "0:1" or text
    // that is no number gives an empty string, so callers leave the attribute out.
    if (!(in >> num >> separator >> den) || num <= 0 || den <= 0)
        return std::string();
    return std::to_string(num) + "/" + std::to_string(den);
}

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // Both strings end together only when their lengths match, so "date" does not match "dates".
    return *a == *b;
}

// Tags keep their case as the file has it ("TITLE" in Matroska, "title" in MP4).
std::string Tag(const pugi::xml_node& owner, const char* key)
{
    // The first matching tag wins. A missing value attribute reads as an empty string, so empty
    // means absent or empty alike.
    for (const pugi::xml_node& tag : owner.children("tag"))
        if (EqualNoCase(tag.attribute("key").value(), key))
            return tag.attribute("value").value();
    return std::string();
}

long long LeadingNumber(const std::string& text)
{
    // strtoll stops at the first non-digit: "2019-05-01" gives 2019, "3/12" gives 3, and text
    // without a number gives 0.
    return std::strtoll(text.c_str(), nullptr, 10);
}

void SetIfPositive(pugi::xml_node node, const char* name, long long value)
{
    // A value of 0 or less is left out entirely rather than written.
    if (value > 0)
        node.append_attribute(name) = value;
}

long long SaturatingAdd(long long a, long long b)
{
    // Clamps at the ends of the range instead of overflowing, e.g. (LLONG_MAX - 5) + 10 gives
    // LLONG_MAX.
    if (b > 0 && a > LLONG_MAX - b)
        return LLONG_MAX;
    if (b < 0 && a < LLONG_MIN - b)
        return LLONG_MIN;
    return a + b;
}

// Bytes over a time as bits a second, within the 32 bits the description has for a rate.
long long BitsPerSecond(long long bytes, long long durationUs)
{
    if (bytes <= 0 || durationUs <= 0)
        return 0;
    // Computed in double so that bytes times 8e6 cannot overflow: 1,000,000 bytes over 2,000,000
    // us gives 4,000,000 bits a second.
    const double rate = static_cast<double>(bytes) * 8e6 / static_cast<double>(durationUs);
    return rate < static_cast<double>(INT_MAX) ? static_cast<long long>(rate) : INT_MAX;
}

// What one stream's packets hold: how many, from when to when (microseconds), how many bytes.
struct PacketSpan {
    long long count = 0;
    // Sentinels: first stays above end until a packet with a time is seen, which makes HasTimes
    // false.
    long long first = LLONG_MAX;
    long long end = LLONG_MIN;    // the latest packet's time plus its duration
    long long durations = 0;      // the packets' own durations together
    long long bytes = 0;

    bool HasTimes() const { return first <= end; }
    // The span of the times, or the packets' durations together where that is longer: a muxer
    // that leaves out some presentation times would otherwise lose frames at the end.
    long long Duration() const { return std::max(HasTimes() ? SaturatingAdd(end, -first) : 0, durations); }
    long long BitRate() const { return BitsPerSecond(bytes, Duration()); }
};
using PacketSpans = std::map<int, PacketSpan>;

PacketSpans ReadPacketSpans(const std::string& packetsXml)
{
    PacketSpans spans;
    pugi::xml_document document;
    // Empty or unreadable packet text gives no spans, so every stream falls back to the
    // container's own figures.
    if (packetsXml.empty() || !document.load_buffer(packetsXml.data(), packetsXml.size()))
        return spans;
    for (const pugi::xml_node& packet : document.child("ffprobe").child("packets").children("packet")) {
        // The map creates a stream's span at its first packet, so every stored span has a count of
        // at least 1.
        PacketSpan& span = spans[packet.attribute("stream_index").as_int(-1)];
        ++span.count;
        // Negative or missing sizes and durations count as 0.
        span.bytes = SaturatingAdd(span.bytes, std::max(0LL, packet.attribute("size").as_llong()));
        const long long duration = std::max(0LL, SecondsToMicroseconds(packet.attribute("duration_time").value()));
        span.durations = SaturatingAdd(span.durations, duration);
        // A packet without a presentation time is placed by its decoding time.
        pugi::xml_attribute time = packet.attribute("pts_time");
        if (!time)
            time = packet.attribute("dts_time");
        if (!time)
            continue;
        const long long at = SecondsToMicroseconds(time.value());
        span.first = std::min(span.first, at);
        // The end is the time at which the latest-ending packet stops showing, not the latest
        // packet's start.
        span.end = std::max(span.end, SaturatingAdd(at, duration));
    }
    return spans;
}

const PacketSpan* MeasuredSpan(const PacketSpans& spans, const pugi::xml_node& stream)
{
    const auto found = spans.find(stream.attribute("index").as_int(-1));
    // Null where no packet of this stream was read; WriteStream then uses ffprobe's stated values.
    return found != spans.end() && found->second.count > 0 ? &found->second : nullptr;
}

void WriteStream(const pugi::xml_node& in, long long fileDuration, const PacketSpan* measured, pugi::xml_node streams,
                 unsigned& fileFlags)
{
    const int type = StreamType(in.attribute("codec_type").value());
    pugi::xml_node out = streams.append_child("Stream");
    out.append_attribute("Type") = type;
    const pugi::xml_node disposition = in.child("disposition");
    const unsigned flags = (disposition.attribute("default").as_int() ? 1u : 0u) |
                           (disposition.attribute("attached_pic").as_int() ? 2u : 0u);
    out.append_attribute("Flags") = flags;
    out.append_attribute("Format") = in.attribute("codec_name").value();
    if (measured) {
        // StartTime is 0 where the stream's packets carried no times at all.
        out.append_attribute("StartTime") = measured->HasTimes() ? measured->first : 0LL;
        out.append_attribute("Duration") = measured->Duration();
        out.append_attribute("Frames") = measured->count;
        SetIfPositive(out, "BitRate", measured->BitRate());
    } else {
        out.append_attribute("StartTime") = SecondsToMicroseconds(in.attribute("start_time").value());
        const long long duration = SecondsToMicroseconds(in.attribute("duration").value());
        // A stream with no positive length of its own takes the file's, whether measured or
        // stated.
        out.append_attribute("Duration") = duration > 0 ? duration : fileDuration;
        const long long frames = in.attribute("nb_frames").as_llong();
        // nb_frames where the container gives it, else the count from ffprobe's -count_packets.
        out.append_attribute("Frames") = frames > 0 ? frames : in.attribute("nb_read_packets").as_llong();
        SetIfPositive(out, "BitRate", in.attribute("bit_rate").as_llong());
    }
    if (type == 1) {
        fileFlags |= kFileVideo;
        const std::string size = std::to_string(in.attribute("width").as_int()) + "x" +
                                 std::to_string(in.attribute("height").as_int());
        out.append_attribute("Resolution") = size.c_str();
        const std::string aspect = Ratio(in.attribute("display_aspect_ratio").value());
        if (!aspect.empty())
            out.append_attribute("Aspect") = aspect.c_str();
        // avg_frame_rate is preferred; r_frame_rate is used only when the average is unknown
        // (0/0).
        std::string rate = Ratio(in.attribute("avg_frame_rate").value());
        if (rate.empty())
            rate = Ratio(in.attribute("r_frame_rate").value());
        if (!rate.empty())
            out.append_attribute("FrameRate") = rate.c_str();
    } else if (type == 2) {
        fileFlags |= kFileAudio;
        out.append_attribute("Channels") = in.attribute("channels").as_int();
        out.append_attribute("SampleRate") = in.attribute("sample_rate").as_int();
    }
}

void WriteMetaData(const pugi::xml_node& format, pugi::xml_node file)
{
    // Each element's keys are tried in order and the first non-empty value wins, so Author takes
    // "artist" before "author".
    struct Text {
        const char* element;
        const char* keys[2];
    } const texts[] = {
        {"Title", {"title", nullptr}},         {"Author", {"artist", "author"}}, {"Copyright", {"copyright", nullptr}},
        {"Comment", {"comment", nullptr}},     {"Album", {"album", nullptr}},    {"Genre", {"genre", nullptr}},
    };
    // "date" is preferred; "year" is read only when there is no date.
    const std::string year = Tag(format, "date").empty() ? Tag(format, "year") : Tag(format, "date");
    const std::string track = Tag(format, "track");
    pugi::xml_node meta;
    // Creates MetaData on first use only, so a file without usable tags gets no MetaData element.
    auto node = [&]() {
        if (!meta)
            meta = file.append_child("MetaData");
        return meta;
    };
    if (LeadingNumber(year) > 0)
        node().append_attribute("Year") = LeadingNumber(year);
    if (LeadingNumber(track) > 0)
        node().append_attribute("Track") = LeadingNumber(track);
    for (const Text& t : texts) {
        for (const char* key : t.keys) {
            if (!key)
                continue;
            const std::string value = Tag(format, key);
            if (!value.empty()) {
                node().append_child(t.element).text() = value.c_str();
                break;
            }
        }
    }
}

// Hundredths of a second as ffprobe writes seconds.
std::string Seconds(long long hundredths)
{
    char text[32];
    // "%02lld" pads the hundredths and the four zeros make six decimals: 1234 gives "12.340000".
    std::snprintf(text, sizeof(text), "%lld.%02lld0000", hundredths / 100, hundredths % 100);
    return text;
}

// "num:den" reduced.
std::string RatioText(long long num, long long den)
{
    // Reduced by the greatest common divisor: 640 and 480 give "4:3". Callers here pass positive
    // values.
    const long long common = GreatestCommonDivisor(num, den);
    return std::to_string(num / common) + ":" + std::to_string(den / common);
}

} // namespace

long long SecondsToMicroseconds(const char* text)
{
    if (!text)
        return 0;
    const bool negative = *text == '-';
    if (negative)
        ++text;
    // Anything not starting with a digit after an optional '-', such as "N/A", "" or "-.5", gives
    // 0.
    if (*text < '0' || *text > '9')
        return 0;
    // Lengths past the 64-bit range stay at its end rather than wrap.
    constexpr long long kMaxWhole = LLONG_MAX / 1000000;
    long long whole = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (whole <= kMaxWhole)
            whole = whole * 10 + (*text - '0');
    long long fraction = 0;
    int digits = 0;
    if (*text == '.')
        for (++text; *text >= '0' && *text <= '9'; ++text)
            if (digits < 6) {
                fraction = fraction * 10 + (*text - '0');
                ++digits;
            }
    // Pads or truncates the fraction to six digits: "1.5" gives 500000 and 1500000 in all. Digits
    // past the sixth are dropped, not rounded.
    for (; digits < 6; ++digits)
        fraction *= 10;
    const long long value =
        whole > kMaxWhole || fraction > LLONG_MAX - whole * 1000000 ? LLONG_MAX : whole * 1000000 + fraction;
    return negative ? -value : value;
}

std::string DescribeGif(const CGifTiming& timing, long long size)
{
    // Sum of the delays in hundredths of a second.
    long long length = 0;
    for (int delay : timing.m_delays)
        length += delay;
    // The frames as the image library shows them; the rate and length those that are timed.
    const long long frames = timing.m_frames;
    const long long timed = static_cast<long long>(timing.m_delays.size());
    pugi::xml_document probe;
    pugi::xml_node root = probe.append_child("ffprobe");
    pugi::xml_node stream = root.append_child("streams").append_child("stream");
    stream.append_attribute("codec_name") = "gif";
    stream.append_attribute("codec_type") = "video";
    stream.append_attribute("width") = timing.m_width;
    stream.append_attribute("height") = timing.m_height;
    // The screen's aspect byte gives its pixels' shape; ffmpeg reads none from a 0.
    if (timing.m_aspect && timing.m_width > 0 && timing.m_height > 0)
        stream.append_attribute("display_aspect_ratio") =
            RatioText(static_cast<long long>(timing.m_width) * (timing.m_aspect + 15), timing.m_height * 64LL).c_str();
    if (length > 0)
        stream.append_attribute("avg_frame_rate") = RatioText(timed * 100, length).c_str();
    stream.append_attribute("start_time") = Seconds(0).c_str();
    stream.append_attribute("duration") = Seconds(length).c_str();
    stream.append_attribute("nb_read_packets") = frames;
    pugi::xml_node disposition = stream.append_child("disposition");
    disposition.append_attribute("default") = 0;
    disposition.append_attribute("attached_pic") = 0;
    pugi::xml_node format = root.append_child("format");
    format.append_attribute("format_name") = "gif";
    format.append_attribute("nb_streams") = 1;
    format.append_attribute("start_time") = Seconds(0).c_str();
    format.append_attribute("duration") = Seconds(length).c_str();
    format.append_attribute("size") = size;
    if (length > 0)
        format.append_attribute("bit_rate") = size * 8 * 100 / length;

    std::ostringstream text;
    probe.save(text);
    std::string xml;
    // Going through TranslateProbeXml gives GIFs the same mapping as real ffprobe output.
    TranslateProbeXml(text.str(), xml);
    return xml;
}

bool NeedsPacketTimes(const std::string& ffprobeXml)
{
    pugi::xml_document in;
    if (!in.load_buffer(ffprobeXml.data(), ffprobeXml.size()))
        return false;
    const pugi::xml_node format = in.child("ffprobe").child("format");
    if (!format)
        return false;
    // Some containers state no length at all (SWF).
    if (SecondsToMicroseconds(format.attribute("duration").value()) <= 0)
        return true;
    const std::string name = format.attribute("format_name").value();
    // The whole format_name must match exactly; a comma list such as ffprobe writes for MP4 never
    // matches.
    for (const char* estimated : {"mpeg", "mpegts", "mpegvideo"})
        if (name == estimated)
            return true;
    return false;
}

bool TranslateProbeXml(const std::string& ffprobeXml, std::string& mediaInfoXml, const std::string& packetsXml)
{
    pugi::xml_document in;
    if (!in.load_buffer(ffprobeXml.data(), ffprobeXml.size()))
        return false;
    const pugi::xml_node root = in.child("ffprobe");
    const pugi::xml_node format = root.child("format");
    if (!format)
        return false;
    const PacketSpans spans = ReadPacketSpans(packetsXml);
    // The file lasts as long as its longest measured stream, from the earliest of them.
    PacketSpan whole;
    for (const pugi::xml_node& stream : root.child("streams").children("stream"))
        if (const PacketSpan* measured = MeasuredSpan(spans, stream)) {
            whole.first = std::min(whole.first, measured->HasTimes() ? measured->first : 0LL);
            whole.durations = std::max(whole.durations, measured->Duration());
        }
    // Without any positive measured duration, every file-level figure comes from the format
    // element instead.
    const bool fileMeasured = whole.durations > 0;

    pugi::xml_document out;
    pugi::xml_node declaration = out.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node file = out.append_child("MediaInfo").append_child("File");
    // Type and Flags are added first to keep their place in the output; their values are set once
    // all streams have been written.
    pugi::xml_attribute type = file.append_attribute("Type");
    pugi::xml_attribute flags = file.append_attribute("Flags");
    file.append_attribute("Format") = format.attribute("format_name").value();
    const long long size = format.attribute("size").as_llong();
    file.append_attribute("Size") = size;
    file.append_attribute("StartTime") =
        fileMeasured ? whole.first : SecondsToMicroseconds(format.attribute("start_time").value());
    const long long duration = fileMeasured ? whole.durations : SecondsToMicroseconds(format.attribute("duration").value());
    file.append_attribute("Duration") = duration;
    // With measured times, the bit rate is the file's size over the measured length, not ffprobe's
    // figure.
    file.append_attribute("BitRate") = fileMeasured ? BitsPerSecond(size, duration) : format.attribute("bit_rate").as_llong();
    file.append_attribute("Streams") = format.attribute("nb_streams").as_int();

    unsigned fileFlags = 0;
    pugi::xml_node streams = file.append_child("Streams");
    for (const pugi::xml_node& stream : root.child("streams").children("stream"))
        WriteStream(stream, duration, MeasuredSpan(spans, stream), streams, fileFlags);
    flags = fileFlags;
    type = (fileFlags & kFileVideo) ? 1 : (fileFlags & kFileAudio) ? 2 : 0;
    WriteMetaData(format, file);

    std::ostringstream text;
    // Tab indentation and UTF-8, with the declaration node written first.
    out.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    mediaInfoXml = text.str();
    return true;
}
