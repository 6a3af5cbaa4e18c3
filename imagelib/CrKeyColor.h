#pragma once
// The transparent colour of a 24-bit picture marks its transparent pixels by colour alone, so no
// opaque pixel may have it: where one does, the key takes a neighbouring colour.
#include "CrBitmapTypes.h"

#include <algorithm>

// Marks in `taken` (256 entries) the blue of `color` when it shares the key's red and green.
inline void CrMarkKeyBlue(const CrRgbQuad& color, const CrRgbQuad& key, bool* taken)
{
    if (color.rgbRed == key.rgbRed && color.rgbGreen == key.rgbGreen)
        taken[color.rgbBlue] = true;
}

// Gives `key` the first blue not in `taken`; false, and the key unchanged, when every blue is.
inline bool CrTakeFreeKeyBlue(CrRgbQuad& key, const bool* taken)
{
    const bool* free = std::find(taken, taken + 256, false);
    if (free == taken + 256)
        return false;
    key.rgbBlue = uint8_t(free - taken);
    return true;
}
