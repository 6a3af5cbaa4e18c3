#pragma once
// Rows of 1-, 4- or 8-bit pixels (the leftmost pixel in the high bits) as one palette index a
// byte, and back.
#include <cstddef>
#include <cstdint>
#include <cstring>

inline void CrUnpackIndexRow(const uint8_t* row, uint32_t bpp, int32_t width, uint8_t* out)
{
    if (bpp == 8) {
        std::memcpy(out, row, static_cast<size_t>(width));
        return;
    }
    for (int32_t x = 0; x < width; ++x)
        out[x] = bpp == 4 ? static_cast<uint8_t>((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15)
                          : static_cast<uint8_t>((row[x >> 3] >> (7 - (x & 7))) & 1);
}

// Below 8 bits the row's `rowBytes` bytes are cleared first, its padding with them.
inline void CrPackIndexRow(const uint8_t* indices, int32_t width, uint32_t bpp, uint8_t* row, size_t rowBytes)
{
    if (bpp == 8) {
        std::memcpy(row, indices, static_cast<size_t>(width));
        return;
    }
    std::memset(row, 0, rowBytes);
    for (int32_t x = 0; x < width; ++x) {
        if (bpp == 4)
            row[x >> 1] |= static_cast<uint8_t>((indices[x] & 15) << ((x & 1) ? 0 : 4));
        else
            row[x >> 3] |= static_cast<uint8_t>((indices[x] & 1) << (7 - (x & 7)));
    }
}
