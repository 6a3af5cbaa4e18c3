/*
 * Tests the translation of ffprobe's XML into a MediaInfo/File document. Fixture texts from the
 * source tree's data folder go through TranslateProbeXml, and pugixml reads back the attributes of
 * the file, its streams and its metadata. In one path, NeedsPacketTimes first decides that a
 * description's lengths must be measured, and a packet list passed as a third argument then sets
 * durations, start times and bit rates. Other tests cover refused documents and the parsing of
 * seconds into microseconds.
 */
#include "ProbeTranslation.h"
#include "TestPaths.h"

#include <climits>
#include <fstream>
#include <iterator>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// Reads the whole fixture as bytes; a file that cannot be opened gives an empty string, which
// TranslateProbeXml refuses, so a missing fixture shows up as a failed expectation.
std::string Fixture(const char* name)
{
    std::ifstream in(SourcePath(std::string("tools/modules/tests/data/") + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The returned node points into the caller's document, so that document must outlive it. Failures
// are only expected, not asserted, so a bad fixture leaves an empty node whose attributes read as
// 0 or "".
pugi::xml_node Translated(const char* name, pugi::xml_document& document)
{
    std::string xml;
    EXPECT_TRUE(TranslateProbeXml(Fixture(name), xml)) << name;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    return document.child("MediaInfo").child("File");
}

TEST(ProbeTranslation, AnimatedGif)
{
    pugi::xml_document document;
    const pugi::xml_node file = Translated("gif.ffprobe.xml", document);
    EXPECT_EQ(file.attribute("Type").as_int(), 1);
    EXPECT_EQ(file.attribute("Flags").as_int(), 1);
    EXPECT_STREQ(file.attribute("Format").value(), "gif");
    EXPECT_EQ(file.attribute("Size").as_llong(), 7814);
    EXPECT_EQ(file.attribute("Duration").as_llong(), 2000000);
    // 7814 bytes over 2 s: 7814 × 8 / 2 = 31256 bits a second.
    EXPECT_EQ(file.attribute("BitRate").as_int(), 31256);
    EXPECT_EQ(file.attribute("Streams").as_int(), 1);
    const pugi::xml_node stream = file.child("Streams").child("Stream");
    EXPECT_EQ(stream.attribute("Type").as_int(), 1);
    EXPECT_STREQ(stream.attribute("Format").value(), "gif");
    EXPECT_EQ(stream.attribute("Frames").as_int(), 20);
    EXPECT_STREQ(stream.attribute("Resolution").value(), "65x49");
    EXPECT_STREQ(stream.attribute("Aspect").value(), "65/49");
    // 20 frames over the 2000000 µs duration give 10 frames a second.
    EXPECT_STREQ(stream.attribute("FrameRate").value(), "10/1");
    EXPECT_EQ(stream.attribute("Duration").as_llong(), 2000000);
    EXPECT_FALSE(file.child("MetaData"));
}

TEST(ProbeTranslation, WebmStreamsWithoutOwnDurationOrFrameCount)
{
    pugi::xml_document document;
    const pugi::xml_node file = Translated("webm.ffprobe.xml", document);
    EXPECT_STREQ(file.attribute("Format").value(), "matroska,webm");
    const pugi::xml_node stream = file.child("Streams").child("Stream");
    EXPECT_STREQ(stream.attribute("Format").value(), "vp8");
    // The file's duration and the counted packets stand in.
    EXPECT_EQ(stream.attribute("Duration").as_llong(), 2000000);
    EXPECT_EQ(stream.attribute("Frames").as_int(), 20);
    EXPECT_STREQ(file.child("MetaData").child_value("Title"), "clip");
}

TEST(ProbeTranslation, SoundStreamAndTags)
{
    pugi::xml_document document;
    const pugi::xml_node file = Translated("mp4-with-sound.ffprobe.xml", document);
    EXPECT_EQ(file.attribute("Type").as_int(), 1);
    EXPECT_EQ(file.attribute("Flags").as_int(), 3);
    const pugi::xml_node audio = file.child("Streams").child("Stream").next_sibling("Stream");
    EXPECT_EQ(audio.attribute("Type").as_int(), 2);
    EXPECT_STREQ(audio.attribute("Format").value(), "aac");
    EXPECT_EQ(audio.attribute("Channels").as_int(), 1);
    EXPECT_EQ(audio.attribute("SampleRate").as_int(), 44100);
    EXPECT_TRUE(audio.attribute("Resolution").empty());
    // The default streams are marked.
    EXPECT_EQ(audio.attribute("Flags").as_int() & 1, 1);
    const pugi::xml_node meta = file.child("MetaData");
    EXPECT_EQ(meta.attribute("Year").as_int(), 2013);
    EXPECT_EQ(meta.attribute("Track").as_int(), 4);
    EXPECT_STREQ(meta.child_value("Title"), "\xC3\x9Cnterwegs");
    EXPECT_STREQ(meta.child_value("Author"), "Brenmoor");
    EXPECT_STREQ(meta.child_value("Genre"), "Test");
    EXPECT_FALSE(meta.child("Album"));
}

TEST(ProbeTranslation, MpegProgramStreamIsMeasuredByItsPackets)
{
    // A second of NTSC VCD: 30 frames of 1001/30000 s, whose container ffprobe puts a frame short
    // and whose stream states the MPEG-1 "variable" bit rate.
    const std::string described = Fixture("vcd-ntsc.ffprobe.xml");
    // The described lengths count as estimates here, so the packet list is read; without it the
    // container's frame-short length would stand.
    ASSERT_TRUE(NeedsPacketTimes(described));
    std::string xml;
    ASSERT_TRUE(TranslateProbeXml(described, xml, Fixture("vcd-ntsc.packets.xml")));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str()));
    const pugi::xml_node file = document.child("MediaInfo").child("File");
    EXPECT_EQ(file.attribute("Duration").as_llong(), 1001010);
    EXPECT_EQ(file.attribute("StartTime").as_llong(), 533367);
    // Over 1.00101 s, 769271 b/s comes to about 96256 bytes, the whole file with its container
    // overhead; the stream's lower rate below counts only its packets.
    EXPECT_EQ(file.attribute("BitRate").as_int(), 769271) << "the file's bytes over its length";
    const pugi::xml_node stream = file.child("Streams").child("Stream");
    EXPECT_EQ(stream.attribute("Frames").as_int(), 30);
    EXPECT_EQ(stream.attribute("Duration").as_llong(), 1001010);
    EXPECT_EQ(stream.attribute("StartTime").as_llong(), 533367);
    EXPECT_EQ(stream.attribute("BitRate").as_int(), 744767) << "the packets' bytes over their length";
    EXPECT_STREQ(stream.attribute("FrameRate").value(), "30000/1001");
}

TEST(ProbeTranslation, OnlyEstimatedLengthsAreMeasured)
{
    // Fixtures whose container and streams state their lengths need no packet list.
    for (const char* name : {"gif.ffprobe.xml", "webm.ffprobe.xml", "mp4-with-sound.ffprobe.xml"})
        EXPECT_FALSE(NeedsPacketTimes(Fixture(name))) << name;
    // A container that states no length at all is measured too.
    EXPECT_TRUE(NeedsPacketTimes("<ffprobe><format format_name=\"swf\" size=\"9\"/></ffprobe>"));
    // A document with no format element has nothing to measure.
    EXPECT_FALSE(NeedsPacketTimes("<ffprobe/>"));
    // Packets of streams the document does not have, or without times, change nothing.
    const char* packets[] = {
        "<ffprobe><packets><packet stream_index=\"7\" pts_time=\"1.0\" duration_time=\"9.0\" size=\"9\"/></packets></ffprobe>",
        "<ffprobe><packets/></ffprobe>",
        "no xml",
    };
    // Each list must leave the output byte for byte as it is without one, so an unusable packet
    // list, even text that is not XML, is ignored rather than failing the translation.
    for (const char* list : packets) {
        std::string plain, measured;
        ASSERT_TRUE(TranslateProbeXml(Fixture("gif.ffprobe.xml"), plain));
        ASSERT_TRUE(TranslateProbeXml(Fixture("gif.ffprobe.xml"), measured, list));
        EXPECT_EQ(plain, measured) << list;
    }
}

TEST(ProbeTranslation, RefusesOtherDocuments)
{
    std::string xml;
    // Refused are empty input, a document without a format element, and XML cut off mid-tag.
    EXPECT_FALSE(TranslateProbeXml("", xml));
    EXPECT_FALSE(TranslateProbeXml("<ffprobe><streams/></ffprobe>", xml));
    EXPECT_FALSE(TranslateProbeXml("<ffprobe><format", xml));
}

TEST(ProbeTranslation, SecondsAsMicroseconds)
{
    struct Case {
        const char* text;
        long long us;
    } const cases[] = {{"2.000000", 2000000}, {"0.023220", 23220}, {"-0.023220", -23220}, {"7260.5", 7260500000LL},
                       {"12", 12000000},       {"N/A", 0},         {"", 0},              {"1.1234567", 1123456},
                       // Past the range of microseconds: saturated, never wrapped.
                       {"9223372036854.775807", LLONG_MAX}, {"9223372036854.775808", LLONG_MAX},
                       {"10000000000000", LLONG_MAX},       {"99999999999999999999", LLONG_MAX},
                       {"-99999999999999999999", -LLONG_MAX}, {"9223372036853.999999", 9223372036853999999LL}};
    // "N/A" and "" give 0, digits past the sixth decimal are dropped rather than rounded
    // (1.1234567 → 1123456), and 9223372036854.775807 s is exactly LLONG_MAX µs, so anything
    // larger saturates there; negatives stop at -LLONG_MAX, not LLONG_MIN.
    for (const Case& c : cases)
        EXPECT_EQ(SecondsToMicroseconds(c.text), c.us) << c.text;
}

} // namespace
