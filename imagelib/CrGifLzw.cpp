#include "CrGifLzw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kMaxCodes = 4096;

inline uint64_t LoadLE64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// Every string of the table was written out once, so it is copied from there. The string ends at or
// before dst: short ones go in 16-byte moves (the output has the slack for the last), and what a move
// reads past the string (bytes this copy may have just written) lands only past its own end.
inline void CopyString(uint8_t* dst, const uint8_t* src, size_t len)
{
    if (len > 64) {
        std::memcpy(dst, src, len);
        return;
    }
    size_t i = 0;
    do
        std::memmove(dst + i, src + i, 16);
    while ((i += 16) < len);
}

// The strings of the roots: each byte value sixteen times over, and where and how long every root's
// string is, ready to start a table with.
struct RootTable {
    uint8_t bytes[256][16];
    const uint8_t* starts[1u << kGifMostCodeSize];
    uint16_t lengths[1u << kGifMostCodeSize];
};

const RootTable& Roots()
{
    static const RootTable* roots = [] {
        static RootTable r;
        for (int v = 0; v < 256; ++v)
            std::memset(r.bytes[v], v, sizeof r.bytes[v]);
        for (uint32_t c = 0; c < (1u << kGifMostCodeSize); ++c) {
            r.starts[c] = r.bytes[c & 255];
            r.lengths[c] = 1;
        }
        return &r;
    }();
    return *roots;
}

} // namespace

GifLzwResult GifLzwDecode(const uint8_t* data, size_t size, int minCodeSize, uint8_t* out, size_t capacity)
{
    GifLzwResult r;
    if (!GifLzwCodeSizeValid(minCodeSize))
        return r;

    // A table entry is where its string was first written and how long it is. Roots are strings of
    // one byte kept apart, so every code below the next free one is copied the same way. A full
    // table takes no more entries: they go to the spare slot past it.
    const uint8_t* starts[kMaxCodes + 1];
    uint16_t lengths[kMaxCodes + 1];
    const uint32_t clear = 1u << minCodeSize;
    const RootTable& roots = Roots();
    std::memcpy(starts, roots.starts, clear * sizeof starts[0]);
    std::memcpy(lengths, roots.lengths, clear * sizeof lengths[0]);

    // Most images spend a handful of instructions a code, so the loop keeps in hand only what each
    // code needs: the width's mask, the free code at which the codes widen, and the length of the
    // previous string, which ends where the next one goes.
    const uint8_t* in = data;
    const uint8_t* const inEnd = data + size;
    uint64_t acc = 0;
    uint32_t bits = 0; // bits of acc still to be read
    uint32_t width = 0, mask = 0, grow = 0, next = 0;
    uint8_t* dst = out;
    uint8_t* const outEnd = out + capacity;
    uint32_t prevLength = 0;

    // Eight bytes are read at a time; the last read may reach into the slack, whose bits never count.
    auto read = [&](uint32_t& code) {
        if (bits < width) {
            const size_t step = std::min<size_t>((63 - bits) >> 3, size_t(inEnd - in));
            acc |= LoadLE64(in) << bits;
            in += step;
            bits += uint32_t(step) * 8;
            if (bits < width)
                return false;
        }
        code = uint32_t(acc) & mask;
        acc >>= width;
        bits -= width;
        return true;
    };
    auto widen = [&] {
        if (width < 12) {
            ++width;
            mask = (1u << width) - 1;
            grow = 1u << width;
        } else {
            next = kMaxCodes;
            grow = kMaxCodes + 1;
        }
    };

    uint32_t code = 0;
    bool cleared = true; // a stream that does not start with a clear code starts as if it did
    for (;;) {
        if (cleared) {
            width = uint32_t(minCodeSize) + 1;
            mask = (1u << width) - 1;
            grow = 1u << width;
            next = clear + 2;
            if (!read(code))
                break;
            if (code == clear)
                continue;
            if (code == clear + 1) {
                r.ended = true;
                break;
            }
            if (dst >= outEnd)
                break; // more pixels than the frame holds
            if (code > clear + 1) {
                ++r.badCodes; // only roots are known right after a clear
                code = 0;
            }
            *dst++ = uint8_t(code);
            prevLength = 1;
            cleared = false;
            // At size 1 the first free code (4) is past the 2-bit codes already: only the first code
            // after a clear is 2 bits wide, as common decoders read it.
            if (next >= grow)
                widen();
            continue;
        }
        if (!read(code))
            break;
        if (code - clear <= 1) {
            if (code != clear) {
                r.ended = true;
                break;
            }
            cleared = true;
            continue;
        }
        uint32_t length;
        if (code < next) {
            length = lengths[code];
            const uint8_t* src = starts[code];
            if (length > size_t(outEnd - dst)) {
                std::memcpy(dst, src, size_t(outEnd - dst));
                dst = outEnd;
                break;
            }
            CopyString(dst, src, length);
        } else {
            // The code being defined right now: the previous string plus its own first byte.
            // Codes beyond it are damage; they are read the same way.
            if (code > next)
                ++r.badCodes;
            const uint8_t* prev = dst - prevLength;
            length = prevLength + 1;
            if (length > size_t(outEnd - dst)) {
                std::memcpy(dst, prev, size_t(outEnd - dst));
                dst = outEnd;
                break;
            }
            CopyString(dst, prev, prevLength);
            dst[prevLength] = *prev;
        }
        // The new entry is the previous string and the first byte after it, contiguous in the output.
        starts[next] = dst - prevLength;
        lengths[next] = uint16_t(prevLength + 1);
        prevLength = length;
        dst += length;
        if (++next >= grow)
            widen();
    }
    r.pixels = size_t(dst - out);
    return r;
}

size_t GifLzwMostPixels(size_t size, int minCodeSize)
{
    if (!GifLzwCodeSizeValid(minCodeSize))
        return 0;
    const uint64_t codes = uint64_t(size) * 8 / uint64_t(minCodeSize + 1);
    const uint64_t ramp = std::min<uint64_t>(codes, kMaxCodes);
    const uint64_t most = ramp * (ramp + 1) / 2 + (codes - ramp) * kMaxCodes;
    return most < SIZE_MAX ? size_t(most) : SIZE_MAX;
}
