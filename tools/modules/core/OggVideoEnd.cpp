#include "OggVideoEnd.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// A page: "OggS", version, type, granule position, stream serial, page number, checksum, the
// count of lacing values; then the lacing values and the data.
constexpr size_t kHeaderSize = 27;
constexpr size_t kTypeAt = 5, kGranuleAt = 6, kSerialAt = 14, kNumberAt = 18, kChecksumAt = 22, kLacingCountAt = 26;
constexpr uint8_t kFirstPage = 0x02, kLastPage = 0x04;
constexpr size_t kMostLacingValues = 255;

// Theora's identification header, the first packet of its stream; the key frame shift is 5 bits
// that start 6 bits into its byte 40.
constexpr uint8_t kTheoraId[] = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
constexpr size_t kTheoraIdSize = 42, kRevisionAt = 9, kShiftAt = 40;

uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int64_t ReadLe64(const uint8_t* p)
{
    return static_cast<int64_t>(uint64_t(ReadLe32(p)) | uint64_t(ReadLe32(p + 4)) << 32);
}

void WriteLe32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

void WriteLe64(uint8_t* p, int64_t value)
{
    WriteLe32(p, uint32_t(uint64_t(value)));
    WriteLe32(p + 4, uint32_t(uint64_t(value) >> 32));
}

bool SeekTo(FILE* file, int64_t offset)
{
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

int64_t FileSize(FILE* file)
{
#ifdef _WIN32
    return _fseeki64(file, 0, SEEK_END) == 0 ? _ftelli64(file) : -1;
#else
    return fseeko(file, 0, SEEK_END) == 0 ? static_cast<int64_t>(ftello(file)) : -1;
#endif
}

bool ReadAt(FILE* file, int64_t offset, std::vector<uint8_t>& bytes)
{
    return SeekTo(file, offset) && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool WriteAt(FILE* file, int64_t offset, std::vector<uint8_t> page)
{
    WriteLe32(&page[kChecksumAt], 0);
    WriteLe32(&page[kChecksumAt], OggPageChecksum(page.data(), page.size()));
    return SeekTo(file, offset) && std::fwrite(page.data(), 1, page.size(), file) == page.size();
}

// The header and lacing values of the page at the offset, and the size of its data; false where
// no page starts.
bool ReadPageHead(FILE* file, int64_t offset, std::vector<uint8_t>& head, size_t& dataSize)
{
    head.assign(kHeaderSize, 0);
    if (!ReadAt(file, offset, head) || std::memcmp(head.data(), "OggS", 4) != 0 || head[4] != 0)
        return false;
    std::vector<uint8_t> lacing(head[kLacingCountAt]);
    if (!lacing.empty() && std::fread(lacing.data(), 1, lacing.size(), file) != lacing.size())
        return false;
    head.insert(head.end(), lacing.begin(), lacing.end());
    dataSize = 0;
    for (uint8_t value : lacing)
        dataSize += value;
    return true;
}

struct CTheoraStream {
    bool found = false;
    uint32_t serial = 0;
    int shift = 0;               // bits of the granule position that count frames since a key frame
    bool countsFrames = true;    // from revision 1 on a position counts frames; before, it names the last
    int64_t lastPageAt = -1;
    std::vector<uint8_t> lastPage;  // header and lacing values
    size_t lastDataSize = 0;
};

// The Theora stream of the file and its last page, and where the pages end; false unless every
// byte of the file is in a page: what follows them is not ours to write behind.
bool FindTheoraStream(FILE* file, CTheoraStream& stream, int64_t& pagesEnd)
{
    std::vector<uint8_t> head;
    size_t dataSize = 0;
    int64_t at = 0;
    for (; ReadPageHead(file, at, head, dataSize); at += int64_t(head.size() + dataSize)) {
        const uint32_t serial = ReadLe32(&head[kSerialAt]);
        if (!stream.found && (head[kTypeAt] & kFirstPage) && dataSize >= kTheoraIdSize) {
            std::vector<uint8_t> id(kTheoraIdSize);
            if (ReadAt(file, at + int64_t(head.size()), id) &&
                std::equal(std::begin(kTheoraId), std::end(kTheoraId), id.begin())) {
                stream.found = true;
                stream.serial = serial;
                stream.shift = (id[kShiftAt] & 0x03) << 3 | id[kShiftAt + 1] >> 5;
                stream.countsFrames = id[kRevisionAt] >= 1;
            }
        }
        if (stream.found && serial == stream.serial) {
            stream.lastPageAt = at;
            stream.lastPage = head;
            stream.lastDataSize = dataSize;
        }
    }
    pagesEnd = at;
    return stream.lastPageAt >= 0 && FileSize(file) == pagesEnd;
}

// Empty packets after the last page, on pages of their own counting on from it, the last one
// marked as the stream's end.
bool AppendRepeats(FILE* file, const CTheoraStream& stream, int64_t granule, int64_t missing, int64_t at)
{
    uint32_t number = ReadLe32(&stream.lastPage[kNumberAt]);
    for (int64_t added = 0; added < missing;) {
        const size_t count = static_cast<size_t>(std::min<int64_t>(missing - added, kMostLacingValues));
        added += int64_t(count);
        std::vector<uint8_t> page(kHeaderSize + count, 0);  // every lacing value 0: an empty packet
        std::memcpy(page.data(), "OggS", 4);
        page[kTypeAt] = added == missing ? kLastPage : 0;
        WriteLe64(&page[kGranuleAt], granule + added);
        WriteLe32(&page[kSerialAt], stream.serial);
        WriteLe32(&page[kNumberAt], ++number);
        page[kLacingCountAt] = uint8_t(count);
        if (!WriteAt(file, at, page))
            return false;
        at += int64_t(page.size());
    }
    return std::fflush(file) == 0;
}

// The file cut back to `size` bytes.
bool CutFileAt(FILE* file, int64_t size)
{
    std::clearerr(file);
#ifdef _WIN32
    return _chsize_s(_fileno(file), size) == 0;
#else
    return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
#endif
}

} // namespace

uint32_t OggPageChecksum(const uint8_t* data, size_t size)
{
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

OggVideoEnd EndOggVideoAfter(FILE* file, int64_t frames)
{
    CTheoraStream stream;
    int64_t pagesEnd = 0;
    if (!file)
        return OggVideoEnd::AS_IT_WAS;
    // Writes go straight to the file: a failed one leaves nothing in a buffer that a later flush
    // would write over the file once it is cut back.
    std::fflush(file);
    std::setvbuf(file, nullptr, _IONBF, 0);
    if (!FindTheoraStream(file, stream, pagesEnd))
        return OggVideoEnd::AS_IT_WAS;
    std::vector<uint8_t>& last = stream.lastPage;
    const int64_t granule = ReadLe64(&last[kGranuleAt]);
    if (granule < 0 || stream.shift <= 0 || stream.shift > 31)
        return OggVideoEnd::AS_IT_WAS;
    const int64_t mask = (int64_t(1) << stream.shift) - 1;
    const int64_t shown = (granule >> stream.shift) + (granule & mask) + (stream.countsFrames ? 0 : 1);
    if (shown >= frames)
        return OggVideoEnd::ENDS_AFTER;
    // The repeats count on from the last key frame; they cannot go past what its field holds.
    const int64_t missing = frames - shown;
    if ((granule & mask) + missing > mask)
        return OggVideoEnd::AS_IT_WAS;

    std::vector<uint8_t> data(stream.lastDataSize);
    if (!data.empty() && !ReadAt(file, stream.lastPageAt + int64_t(last.size()), data))
        return OggVideoEnd::AS_IT_WAS;
    last.insert(last.end(), data.begin(), data.end());
    const std::vector<uint8_t> oldLast = last;
    if (AppendRepeats(file, stream, granule, missing, pagesEnd)) {
        last[kTypeAt] &= uint8_t(~kLastPage);
        if (WriteAt(file, stream.lastPageAt, last) && std::fflush(file) == 0)
            return OggVideoEnd::ENDS_AFTER;
    }
    const bool restored = CutFileAt(file, pagesEnd) && WriteAt(file, stream.lastPageAt, oldLast) &&
                          std::fflush(file) == 0 && FileSize(file) == pagesEnd;
    return restored ? OggVideoEnd::AS_IT_WAS : OggVideoEnd::DAMAGED;
}
