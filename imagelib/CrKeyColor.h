#pragma once
// The transparent colour of a 24-bit picture marks its transparent pixels by colour alone, so no
// opaque pixel may have it: where one does, the key takes a neighbouring colour.
#include "CrBitmapTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline bool CrSameRgb(const CrRgbQuad& a, const CrRgbQuad& b)
{
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}

// Whether an entry of `colors` (`count` of them) other than the key has the key's colour: with
// `used`, only an entry that pixels use.
inline bool CrKeyColorShared(const CrRgbQuad* colors, uint32_t count, uint32_t key, const bool* used = nullptr)
{
    for (uint32_t i = 0; i < count; ++i)
        if (i != key && (!used || used[i]) && CrSameRgb(colors[i], colors[key]))
            return true;
    return false;
}

// A colour for a transparency key that no opaque pixel has: the free colour nearest the one the key
// stands for, so that it still looks like that colour wherever it is blended or resampled. Only the
// colours around it are looked at, as many steps each way as make a cube of more colours than can be
// taken: a table of 256 entries may take every blue beside it, but never all of its neighbours.
class CrKeyColorChoice {
public:
    // `takings`: how many times Take will be called at most.
    CrKeyColorChoice(const CrRgbQuad& standsFor, size_t takings);

    void Take(uint8_t red, uint8_t green, uint8_t blue)
    {
        const uint32_t r = uint32_t(red - m_origin[0]), g = uint32_t(green - m_origin[1]),
                       b = uint32_t(blue - m_origin[2]);
        if (r < m_side && g < m_side && b < m_side)
            Set(Cell(r, g, b));
    }
    void Take(const CrRgbQuad& c) { Take(c.rgbRed, c.rgbGreen, c.rgbBlue); }
    // A pixel of 24-bit rows: blue, green, red.
    void TakePixel(const uint8_t* p) { Take(p[2], p[1], p[0]); }

    // The free colour of the neighbourhood nearest the one the key stands for (that one itself when it
    // is free), blue changed before green and green before red, downwards before upwards, where
    // distances tie; false, and `key` unchanged, when every colour is taken.
    bool Choose(CrRgbQuad& key) const;

private:
    size_t Cell(uint32_t r, uint32_t g, uint32_t b) const { return (size_t(r) * m_side + g) * m_side + b; }
    void Set(size_t cell) { m_taken[cell >> 6] |= uint64_t(1) << (cell & 63); }
    bool IsTaken(size_t cell) const { return (m_taken[cell >> 6] >> (cell & 63)) & 1; }

    int32_t m_centre[3];  // red, green, blue
    int32_t m_origin[3];  // the cube's lowest red, green and blue
    uint32_t m_side;
    std::vector<uint64_t> m_taken;  // one bit a colour of the cube
};
