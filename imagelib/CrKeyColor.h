#pragma once
// The transparent colour of a 24-bit picture marks its transparent pixels by colour alone, so no
// opaque pixel may have it: where one does, the key takes a neighbouring colour.
#include "CrBitmapTypes.h"

#include <cstdint>
#include <initializer_list>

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

// Marks in `taken` (256 entries) the blue of `color` when it shares the key's red and green.
inline void CrMarkKeyBlue(const CrRgbQuad& color, const CrRgbQuad& key, bool* taken)
{
    if (color.rgbRed == key.rgbRed && color.rgbGreen == key.rgbGreen)
        taken[color.rgbBlue] = true;
}

// Gives `key` the blue nearest its own that is not in `taken`, so that the key still looks like the
// colour it stands for wherever it is blended or resampled; false, and the key unchanged, when every
// blue is taken.
inline bool CrTakeFreeKeyBlue(CrRgbQuad& key, const bool* taken)
{
    for (int step = 1; step < 256; ++step)
        for (int blue : {key.rgbBlue - step, key.rgbBlue + step})
            if (blue >= 0 && blue < 256 && !taken[blue]) {
                key.rgbBlue = uint8_t(blue);
                return true;
            }
    return false;
}
