// The probe's and the encoder's reading of a GIF and the image library's decode find the same
// frames: on whole, joined, cut and damaged files of a table, and on thousands of random damages
// of a few small GIFs.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "CrGifStream.h"
#include "CrImage.h"
#include "CrMemFile.h"
#include "GifTiming.h"
#include "TestGif.h"

#include <gtest/gtest.h>

namespace {

// What a decode of the first frame finds, as the converter's list reads a source.
struct CLibraryReading {
    bool shown = false;
    int frames = 0;
};

CLibraryReading ReadWithLibrary(std::string bytes)
{
    CrImage image;
    CrMemFile file(reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(bytes.size()));
    CLibraryReading reading;
    reading.shown = image.Decode(&file, CRIMAGE_FORMAT_GIF);
    reading.frames = image.GetNumFrames();
    return reading;
}

CGifTiming ReadWithProbe(const std::string& bytes, bool& shown)
{
    CGifTiming timing;
    shown = ReadGifTiming(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), timing);
    return timing;
}

// Where the blocks of a MakeTestGif file begin: after the header and its 256 colours.
constexpr size_t kFirstBlock = 13 + 768;

// Offsets of the control blocks that begin each frame of a MakeTestGif file.
std::vector<size_t> FrameStarts(const std::string& gif)
{
    std::vector<size_t> starts;
    for (size_t at = gif.find("\x21\xF9\x04", kFirstBlock); at != std::string::npos; at = gif.find("\x21\xF9\x04", at + 1))
        starts.push_back(at);
    return starts;
}

std::string WithScreen(std::string gif, int width, int height)
{
    gif[6] = char(width & 0xFF);
    gif[7] = char(width >> 8);
    gif[8] = char(height & 0xFF);
    gif[9] = char(height >> 8);
    return gif;
}

// Frames smaller than the screen in both directions and no global table: tiles of one still.
std::string Tiles()
{
    std::string gif = WithScreen(MakeTestGif(8, 6, {10, 20}), 16, 12);
    gif[10] = char(gif[10] & 0x7F);
    return gif.erase(13, 768);
}

std::string WithCodeSize(std::string gif, int codeSize)
{
    for (size_t start : FrameStarts(gif))
        gif[start + 8 + 10 - 1 + 1] = char(codeSize);
    return gif;
}

std::string Joined(std::string first, const std::string& second)
{
    return first + second;
}

TEST(GifReadersAgree, OnWholeJoinedCutAndDamagedFiles)
{
    const std::string three = MakeTestGif(16, 12, {10, 20, 30});
    const std::vector<size_t> starts = FrameStarts(three);
    ASSERT_EQ(starts.size(), 3u);
    const std::string two = MakeTestGif(16, 12, {40, 50});
    std::string stray = three;
    stray.insert(starts[1], "\x55\x66\x77\x00", 4);
    struct Case {
        const char* what;
        std::string bytes;
        bool shown;
        int frames;       // as the list shows them
        size_t timed;     // frames the encoder times (those whose data is whole)
        bool endsEarly;
    } const cases[] = {
        {"three frames", three, true, 3, 3, false},
        {"two files joined", Joined(three, two), true, 3, 3, false},
        // The second file's header is passed over as stray bytes, then its frames are found.
        {"two files joined, the first without its end", Joined(three.substr(0, three.size() - 1), two), true, 5, 5,
         false},
        {"cut inside the last frame's picture", three.substr(0, three.size() - 30), true, 3, 2, true},
        {"cut after the last frame's picture", three.substr(0, three.size() - 2), true, 3, 3, true},
        {"cut inside a control block", three.substr(0, starts[2] + 4), true, 2, 2, true},
        {"cut inside an image descriptor", three.substr(0, starts[2] + 12), true, 2, 2, true},
        {"cut before the trailer", three.substr(0, three.size() - 1), true, 3, 3, false},
        {"stray bytes between frames", stray, true, 3, 3, false},
        {"a screen of no size", WithScreen(three, 0, 0), true, 3, 3, false},
        {"tiles of one still", Tiles(), true, 1, 2, false},
        {"no frame can be read", WithCodeSize(three, 15), false, 3, 3, false},
        {"a screen past the memory limit", WithScreen(three, 65535, 65535), false, 3, 3, false},
        {"the header alone", three.substr(0, kFirstBlock), false, 0, 0, false},
        {"no GIF", "\x89PNG\r\n\x1A\n and more", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        const CLibraryReading library = ReadWithLibrary(c.bytes);
        bool shown = false;
        const CGifTiming timing = ReadWithProbe(c.bytes, shown);
        EXPECT_EQ(library.shown, c.shown) << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        if (!c.shown)
            continue;
        EXPECT_EQ(library.frames, c.frames) << c.what;
        EXPECT_EQ(timing.m_frames, c.frames) << c.what;
        EXPECT_EQ(timing.m_delays.size(), c.timed) << c.what;
        EXPECT_EQ(timing.m_endsEarly, c.endsEarly) << c.what;
    }
}

// Every reader takes a file for a GIF by the same test, the library's: "GIF8" and any version
// letters after it.
TEST(GifReadersAgree, OnTheSignature)
{
    const std::string gif = MakeTestGif(16, 12, {10, 20});
    const struct {
        const char* signature;
        bool taken;
    } cases[] = {
        {"GIF87a", true}, {"GIF89a", true}, {"GIF88a", true}, {"GIF8zz", true},
        {"GIF90a", false}, {"gif89a", false}, {"GIF789", false},
    };
    for (const auto& c : cases) {
        std::string bytes = gif;
        bytes.replace(0, 6, c.signature, 6);
        EXPECT_EQ(c.taken, GifHasSignature(bytes.data(), bytes.size())) << c.signature;
        EXPECT_EQ(c.taken, ReadWithLibrary(bytes).shown) << c.signature;
        bool shown = false;
        ReadWithProbe(bytes, shown);
        EXPECT_EQ(c.taken, shown) << c.signature;
    }
    EXPECT_FALSE(GifHasSignature("GIF", 3));
    EXPECT_TRUE(GifHasSignature("GIF8", 4));
}

// Random damage of every kind a file meets: bytes changed, cut, doubled, left out or put in, and
// files joined. Pictures too large to decode quickly are passed over.
std::string Damaged(const std::vector<std::string>& seeds, std::mt19937& random)
{
    auto below = [&random](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    std::string bytes = seeds[below(seeds.size())];
    const int damages = 1 + int(below(4));
    for (int d = 0; d < damages && !bytes.empty(); ++d) {
        const size_t at = below(bytes.size());
        switch (below(6)) {
        case 0:
            bytes[at] = char(random());
            break;
        case 1:
            bytes.resize(at);
            break;
        case 2:
            bytes.insert(at, bytes.substr(at, 1 + below(40)));
            break;
        case 3:
            bytes.erase(at, 1 + below(40));
            break;
        case 4:
            bytes.insert(at, 1, char(random()));
            break;
        default:
            bytes += seeds[below(seeds.size())].substr(below(12));
            break;
        }
    }
    return bytes;
}

bool SmallScreen(const std::string& bytes)
{
    CrMemFile file(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), static_cast<uint32_t>(bytes.size()));
    CrGifStreamInfo info;
    return !GifReadStream(file, info) || double(info.screenWidth) * info.screenHeight <= 512.0 * 512.0;
}

TEST(GifReadersAgree, OnRandomDamages)
{
    std::string annotated = MakeTestGif(12, 10, {5, 0, 70});
    annotated.insert(kFirstBlock, std::string("\x21\xFE\x05hello\x00\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 28));
    const std::vector<std::string> seeds = {MakeTestGif(16, 12, {10, 20, 30}), annotated, Tiles(),
                                            MakeTestGif(9, 7, {-1, 3})};
    std::mt19937 random(20240611);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string bytes = Damaged(seeds, random);
        if (!SmallScreen(bytes))
            continue;
        ++compared;
        const CLibraryReading library = ReadWithLibrary(bytes);
        bool shown = false;
        const CGifTiming timing = ReadWithProbe(bytes, shown);
        ASSERT_EQ(shown, library.shown) << "damage " << i;
        if (shown) {
            ASSERT_EQ(timing.m_frames, library.frames) << "damage " << i;
        }
    }
    EXPECT_GT(compared, 15000);
}

} // namespace
