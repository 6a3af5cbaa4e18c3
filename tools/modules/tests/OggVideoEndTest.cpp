// The end of an Ogg Theora video mended after the run: the repeats ffmpeg loses after the last page
// with data come back as empty packets on a last page of their own, every page keeps a right
// checksum, and a file that is not such a video, or holds more, is left as it was.
#include "OggVideoEnd.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScratchFolder.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kSerial = 0x1234ABCD;
constexpr uint8_t kFirst = 0x02, kLast = 0x04;

// The checksum bit by bit, as Ogg defines it, to check the table-driven one against.
uint32_t PlainChecksum(const std::string& page)
{
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void PutLe(std::string& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

uint64_t GetLe(const std::string& in, size_t at, int bytes)
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | uint8_t(in[at + size_t(i)]);
    return value;
}

// One page of the packets (each below 255 bytes), with its checksum.
std::string Page(uint8_t type, int64_t granule, uint32_t number, const std::vector<std::string>& packets,
                 uint32_t serial = kSerial)
{
    std::string page = "OggS";
    page += '\0';
    page += char(type);
    PutLe(page, uint64_t(granule), 8);
    PutLe(page, serial, 4);
    PutLe(page, number, 4);
    PutLe(page, 0, 4);
    page += char(packets.size());
    for (const std::string& packet : packets)
        page += char(packet.size());
    for (const std::string& packet : packets)
        page += packet;
    const uint32_t crc = PlainChecksum(page);
    for (int i = 0; i < 4; ++i)
        page[22 + size_t(i)] = char((crc >> (8 * i)) & 0xFF);
    return page;
}

// Theora's identification header: revision and key frame shift as given.
std::string TheoraId(uint8_t revision, int shift)
{
    std::string id = "\x80theora";
    id += char(3);
    id += char(2);
    id += char(revision);
    id.resize(42, '\x01');
    id[40] = char(0x80 | (shift >> 3));  // quality in the 6 bits ahead
    id[41] = char((shift & 0x07) << 5);
    return id;
}

int64_t Granule(int64_t keyFrame, int64_t since, int shift = 6)
{
    return keyFrame << shift | since;
}

// Headers, a key frame, and a last page that ends 7 frames in: key frame 5 and 2 after it.
std::string Video(uint8_t revision = 1, int shift = 6)
{
    return Page(kFirst, 0, 0, {TheoraId(revision, shift)}) +
           Page(0, 0, 1, {"\x81theora comment", "\x82theora setup"}) +
           Page(0, Granule(1, 0, shift), 2, {std::string(30, 'k'), std::string(9, 'p')}) +
           Page(kLast, Granule(5, 2, shift), 3, {std::string(40, 'k'), "", std::string(5, 'p')});
}

struct COggPage {
    size_t offset = 0, size = 0;
    uint8_t type = 0;
    int64_t granule = 0;
    uint32_t number = 0;
    std::vector<size_t> packets;
    bool checksumRight = false;
};

std::vector<COggPage> Pages(const std::string& file)
{
    std::vector<COggPage> pages;
    for (size_t at = 0; at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0;) {
        COggPage page;
        page.offset = at;
        page.type = uint8_t(file[at + 5]);
        page.granule = int64_t(GetLe(file, at + 6, 8));
        page.number = uint32_t(GetLe(file, at + 18, 4));
        const size_t count = uint8_t(file[at + 26]);
        size_t size = 27 + count;
        for (size_t i = 0; i < count; ++i) {
            page.packets.push_back(uint8_t(file[at + 27 + i]));
            size += page.packets.back();
        }
        std::string zeroed = file.substr(at, size);
        zeroed.replace(22, 4, 4, '\0');
        page.checksumRight = PlainChecksum(zeroed) == uint32_t(GetLe(file, at + 22, 4));
        page.size = size;
        pages.push_back(page);
        at += size;
    }
    return pages;
}

class OggVideoEndTest : public ScratchFolderTest {
protected:
    // Writes the bytes, mends the file to end after the frames, and gives back what it holds.
    bool Mend(const std::string& bytes, int64_t frames, std::string& after)
    {
        const std::string path = (m_folder / "video.ogv").string();
        std::ofstream(path, std::ios::binary) << bytes;
        FILE* file = std::fopen(path.c_str(), "r+b");
        EXPECT_NE(file, nullptr);
        const bool ended = EndOggVideoAfter(file, frames) == OggVideoEnd::ENDS_AFTER;
        if (file)
            std::fclose(file);
        std::ifstream in(path, std::ios::binary);
        after.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return ended;
    }
};

TEST_F(OggVideoEndTest, ChecksumAsOggDefinesIt)
{
    for (const std::string& page : {std::string(), std::string("OggS"), Video()}) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(page.data());
        EXPECT_EQ(OggPageChecksum(bytes, page.size()), PlainChecksum(page)) << page.size();
    }
}

TEST_F(OggVideoEndTest, MissingRepeatsComeBackOnALastPage)
{
    struct Case {
        const char* what;
        uint8_t revision;
        int shift;
        int64_t frames;
        size_t added;          // empty packets on the new last page
        int64_t lastGranule;
    } const cases[] = {
        {"three more", 1, 6, 10, 3, Granule(5, 5)},
        {"one more", 1, 6, 8, 1, Granule(5, 3)},
        {"a position that names the last frame", 0, 6, 10, 2, Granule(5, 4)},
        {"as many as the field holds", 1, 6, 68, 61, Granule(5, 63)},
        {"over several pages", 1, 12, 7 + 600, 600 - 255 - 255, Granule(5, 602, 12)},
    };
    for (const Case& c : cases) {
        const std::string before = Video(c.revision, c.shift);
        std::string after;
        ASSERT_TRUE(Mend(before, c.frames, after)) << c.what;
        // The pages that were there keep their bytes but for the last one's end flag.
        const std::vector<COggPage> pages = Pages(after);
        const std::vector<COggPage> old = Pages(before);
        ASSERT_GT(pages.size(), old.size()) << c.what;
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_TRUE(pages[i].checksumRight) << c.what << ": page " << i;
            EXPECT_EQ(pages[i].number, i) << c.what;
            EXPECT_EQ(pages[i].type == kLast, i + 1 == pages.size()) << c.what << ": page " << i;
        }
        const COggPage& oldLast = old.back();
        EXPECT_EQ(after.substr(0, oldLast.offset), before.substr(0, oldLast.offset)) << c.what;
        std::string lastAgain = after.substr(oldLast.offset, oldLast.size);
        lastAgain[5] = char(kLast);
        // Only its end flag, and so its checksum, differ.
        lastAgain.replace(22, 4, before.substr(oldLast.offset + 22, 4));
        EXPECT_EQ(lastAgain, before.substr(oldLast.offset)) << c.what;
        size_t added = 0;
        for (size_t i = old.size(); i < pages.size(); ++i) {
            for (size_t packet : pages[i].packets)
                EXPECT_EQ(packet, 0u) << c.what;
            added += pages[i].packets.size();
            EXPECT_EQ(pages[i].granule, old.back().granule + int64_t(added)) << c.what;
        }
        EXPECT_EQ(pages.back().packets.size(), c.added) << c.what;
        EXPECT_EQ(pages.back().granule, c.lastGranule) << c.what;
        EXPECT_EQ(int64_t(added), c.frames - 7 - (c.revision == 0 ? 1 : 0)) << c.what;
    }
}

TEST_F(OggVideoEndTest, FilesLeftAsTheyWere)
{
    std::string notTheora = Video();
    notTheora.replace(notTheora.find("\x80theora"), 7, "\x01vorbis");
    const std::string other = Page(kFirst, 0, 0, {TheoraId(1, 6)}, 77) + Page(kLast, Granule(2, 0), 1, {"k"}, 77);
    struct Case {
        const char* what;
        std::string bytes;
        int64_t frames;
        bool ended;
    } const cases[] = {
        {"long enough", Video(), 7, true},
        {"longer", Video(), 3, true},
        {"more than the key frame's field holds", Video(), 7 + 62, false},
        {"no Theora stream", notTheora, 20, false},
        {"something after the pages", Video() + "junk", 20, false},
        {"a page cut short", Video().substr(0, Video().size() - 3), 20, false},
        {"not Ogg", std::string(100, 'x'), 20, false},
        {"empty", std::string(), 20, false},
        {"a stream without its headers' page first", other.substr(other.find("OggS", 4)), 20, false},
    };
    for (const Case& c : cases) {
        std::string after;
        EXPECT_EQ(Mend(c.bytes, c.frames, after), c.ended) << c.what;
        EXPECT_EQ(after, c.bytes) << c.what;
    }
}

#ifndef _WIN32
// A disk that fills up while the pages are added (a limit on the file's size here, a few bytes
// past its end, none at all, or the first new page's): the file is cut back to what it was, its end marked as before.
TEST_F(OggVideoEndTest, AFullDiskLeavesTheFileAsItWas)
{
    const std::string video = Video(1, 10);  // room for 1023 repeats: 300 take two pages
    const std::string path = (m_folder / "full.ogv").string();
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    for (size_t room : {size_t(0), size_t(10), size_t(40), size_t(300)}) {
        std::ofstream(path, std::ios::binary) << video;
        FILE* file = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        struct rlimit full = old;
        full.rlim_cur = video.size() + room;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        const OggVideoEnd result = EndOggVideoAfter(file, 7 + 300);
        setrlimit(RLIMIT_FSIZE, &old);
        std::fclose(file);
        std::ifstream in(path, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(int(result), int(OggVideoEnd::AS_IT_WAS)) << room << " bytes free";
        EXPECT_EQ(after, video) << room << " bytes free";
    }
    std::signal(SIGXFSZ, oldSignal);
}
#endif

} // namespace
