#pragma once
// The transparent colour of a 24-bit picture marks its transparent pixels by colour alone, so no
// opaque pixel may have it: where one does, the key takes a neighbouring colour.
#include "CrBitmapTypes.h"

#include <initializer_list>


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
