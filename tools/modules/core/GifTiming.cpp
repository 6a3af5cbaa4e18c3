#include "GifTiming.h"

#include <cstring>
#include <vector>

namespace {

// A GIF's bytes, from memory or read from a file as the walk needs them, so that a long
// animation is never held whole.
class CGifBlocks {
public:
    CGifBlocks(const uint8_t* data, size_t size) : m_data(data), m_end(size) {}
    explicit CGifBlocks(FILE* file) : m_file(file), m_buffer(kChunk), m_data(m_buffer.data()) {}

    // True when `count` more bytes are there (count stays below a chunk).
    bool Has(size_t count) { return m_end - m_at >= count || (m_file && Fill(count)); }
    uint8_t Byte() { return m_data[m_at++]; }
    int Word()
    {
        const int value = m_data[m_at] | (m_data[m_at + 1] << 8);
        m_at += 2;
        return value;
    }
    void Skip(size_t count) { m_at += count; }
    // Past a run of data sub-blocks and its empty end; false when the file ends first.
    bool SkipSubBlocks()
    {
        while (Has(1)) {
            const uint8_t length = Byte();
            if (length == 0)
                return true;
            if (!Has(length))
                return false;
            Skip(length);
        }
        return false;
    }
    uint8_t Peek() const { return m_data[m_at]; }
    // Reads from the file by the chunk from now on; before, only what is asked for, so that a
    // file which is no GIF is read no further than its signature.
    void ReadAhead() { m_ahead = true; }

private:
    static constexpr size_t kChunk = 65536;

    bool Fill(size_t count)
    {
        std::memmove(m_buffer.data(), m_buffer.data() + m_at, m_end - m_at);
        m_end -= m_at;
        m_at = 0;
        while (m_end < count) {
            const size_t want = m_ahead ? kChunk - m_end : count - m_end;
            const size_t got = std::fread(m_buffer.data() + m_end, 1, want, m_file);
            if (got == 0)
                return false;
            m_end += got;
        }
        return true;
    }

    FILE* m_file = nullptr;
    std::vector<uint8_t> m_buffer;
    const uint8_t* m_data;
    size_t m_at = 0;
    size_t m_end = 0;
    bool m_ahead = false;
};

int PlayedDelay(int delay)
{
    return delay < kGifMinDelay ? kGifDefaultDelay : delay;
}

// Walks the blocks: the screen, then each frame with the delay of the control block before it.
bool ReadBlocks(CGifBlocks& gif, CGifTiming& timing)
{
    timing = CGifTiming();
    uint8_t signature[6];
    if (!gif.Has(6))
        return false;
    for (uint8_t& byte : signature)
        byte = gif.Byte();
    if (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0)
        return false;
    gif.ReadAhead();
    if (!gif.Has(7))
        return false;
    timing.m_width = gif.Word();
    timing.m_height = gif.Word();
    const uint8_t packed = gif.Byte();
    gif.Skip(1);
    timing.m_aspect = gif.Byte();
    if ((packed & 0x80) && !gif.Has(3u << ((packed & 7) + 1)))
        return false;
    if (packed & 0x80)
        gif.Skip(3u << ((packed & 7) + 1));
    int delay = 0;  // of the next frame, from its graphic control extension
    while (gif.Has(1)) {
        const uint8_t kind = gif.Byte();
        if (kind == 0x3B)
            break;
        if (kind == 0x21) {
            if (!gif.Has(1))
                break;
            // A graphic control block: flags, delay, transparent index.
            if (gif.Byte() == 0xF9 && gif.Has(1) && gif.Peek() >= 3 && gif.Has(1 + size_t(gif.Peek()))) {
                const size_t length = gif.Byte();
                gif.Skip(1);
                delay = gif.Word();
                gif.Skip(length - 3);
            }
            if (!gif.SkipSubBlocks())
                break;
        } else if (kind == 0x2C) {
            if (!gif.Has(9))
                break;
            gif.Skip(8);
            const uint8_t image = gif.Byte();
            if ((image & 0x80) && !gif.Has(3u << ((image & 7) + 1)))
                break;
            if (image & 0x80)
                gif.Skip(3u << ((image & 7) + 1));
            // The code size, then the picture's data.
            if (!gif.Has(1))
                break;
            gif.Skip(1);
            timing.m_delays.push_back(PlayedDelay(delay));
            delay = 0;
            if (!gif.SkipSubBlocks())
                break;
        } else {
            break;
        }
    }
    return !timing.m_delays.empty();
}

} // namespace

bool ReadGifTiming(const uint8_t* data, size_t size, CGifTiming& timing)
{
    CGifBlocks gif(data, size);
    return ReadBlocks(gif, timing);
}

bool ReadGifTimingFile(FILE* file, CGifTiming& timing)
{
    CGifBlocks gif(file);
    return ReadBlocks(gif, timing);
}
