#include "CrKeyColor.h"

#include <algorithm>
#include <cstdlib>

CrKeyColorChoice::CrKeyColorChoice(const CrRgbQuad& standsFor, size_t takings)
    : m_centre{standsFor.rgbRed, standsFor.rgbGreen, standsFor.rgbBlue}
{
    // More colours than can be taken leave one free; an odd side reaches as far one way as the other.
    uint32_t side = 1;
    while (side < 256 && uint64_t(side) * side * side <= takings)
        side = std::min(side + 2, 256u);
    m_side = side;
    for (int c = 0; c < 3; ++c)
        m_origin[c] = std::clamp(m_centre[c] - int32_t(m_side / 2), 0, int32_t(256 - m_side));
    m_taken.assign((size_t(m_side) * m_side * m_side + 63) / 64, 0);
}

bool CrKeyColorChoice::Choose(CrRgbQuad& key) const
{
    // Offsets from the centre that stay inside the cube, per channel.
    int32_t lo[3], hi[3];
    int32_t reach = 0;
    for (int c = 0; c < 3; ++c) {
        lo[c] = m_origin[c] - m_centre[c];
        hi[c] = lo[c] + int32_t(m_side) - 1;
        reach = std::max({reach, -lo[c], hi[c]});
    }
    // Nearest first; on a tie the fewest red and green steps, then downwards before upwards.
    uint64_t best = UINT64_MAX;
    int32_t step[3] = {0, 0, 0};
    auto consider = [&](int32_t dr, int32_t dg, int32_t db) {
        if (IsTaken(Cell(uint32_t(dr - lo[0]), uint32_t(dg - lo[1]), uint32_t(db - lo[2]))))
            return;
        const uint64_t distance = uint64_t(dr * dr + dg * dg + db * db);
        const uint64_t score = distance << 24 | uint64_t(std::abs(dr)) << 15 | uint64_t(std::abs(dg)) << 6 |
                               uint64_t(db > 0) << 2 | uint64_t(dg > 0) << 1 | uint64_t(dr > 0);
        if (score < best) {
            best = score;
            step[0] = dr, step[1] = dg, step[2] = db;
        }
    };
    consider(0, 0, 0);
    // Shell by shell: every offset whose largest step is r lies at least r away.
    for (int32_t r = 1; r <= reach && (best >> 24) >= uint64_t(r) * uint64_t(r); ++r) {
        for (int32_t dr = std::max(-r, lo[0]); dr <= std::min(r, hi[0]); ++dr)
            for (int32_t dg = std::max(-r, lo[1]); dg <= std::min(r, hi[1]); ++dg) {
                if (std::abs(dr) == r || std::abs(dg) == r) {
                    for (int32_t db = std::max(-r, lo[2]); db <= std::min(r, hi[2]); ++db)
                        consider(dr, dg, db);
                    continue;
                }
                for (int32_t db : {-r, r})
                    if (db >= lo[2] && db <= hi[2])
                        consider(dr, dg, db);
            }
    }
    if (best == UINT64_MAX)
        return false;
    key.rgbRed = uint8_t(m_centre[0] + step[0]);
    key.rgbGreen = uint8_t(m_centre[1] + step[1]);
    key.rgbBlue = uint8_t(m_centre[2] + step[2]);
    return true;
}
