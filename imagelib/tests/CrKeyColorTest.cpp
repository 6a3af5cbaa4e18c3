// The colour a transparency key moves to: the free one nearest the colour it stands for, found however
// many colours around it are taken, as long as any is free.
#include "CrKeyColor.h"
#include "TestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>

namespace {

// Arguments come in red, green, blue order, but the quad is filled blue, green, red, then a fourth
// field set to 0.
CrRgbQuad Rgb(int r, int g, int b)
{
    return CrRgbQuad{uint8_t(b), uint8_t(g), uint8_t(r), 0};
}

// Packs into 0x00RRGGBB so a colour can be a std::set key; for example, (10, 20, 128) becomes
// 0x0A1480.
uint32_t Packed(int r, int g, int b)
{
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Squared distance, so nothing is rooted: (10, 20, 128) to (10, 19, 128) is 1, and to (10, 20,
// 126) is 4.
int Distance(const CrRgbQuad& a, const CrRgbQuad& b)
{
    const int dr = a.rgbRed - b.rgbRed, dg = a.rgbGreen - b.rgbGreen, db = a.rgbBlue - b.rgbBlue;
    return dr * dr + dg * dg + db * db;
}

// Every colour at most `steps` away from `c` in each of red, green and blue.
void Around(const CrRgbQuad& c, int steps, const std::function<void(int, int, int)>& visit)
{
    // Each channel is clamped to 0..255, so the cube is cut at the edges: around black with one
    // step it visits 2 x 2 x 2 = 8 colours, not 27.
    for (int r = std::max(0, c.rgbRed - steps); r <= std::min(255, c.rgbRed + steps); r++)
        for (int g = std::max(0, c.rgbGreen - steps); g <= std::min(255, c.rgbGreen + steps); g++)
            for (int b = std::max(0, c.rgbBlue - steps); b <= std::min(255, c.rgbBlue + steps); b++)
                visit(r, g, b);
}

} // namespace

TEST(CrKeyColor, TheNearestFreeColourIsChosen)
{
    // `takings` is passed to the constructor and equals how many Take calls the case's `take`
    // makes: 1, 1, 2, 1, 1, 256, 27 and 3.
    struct Case {
        const char* name;
        CrRgbQuad standsFor;
        size_t takings;
        std::function<void(CrKeyColorChoice&)> take;
        CrRgbQuad chosen;
    };
    const CrRgbQuad colour = Rgb(10, 20, 128);
    // Among equally near free colours these cases expect blue down first, then blue up, and both
    // before green down.
    const Case cases[] = {
        {"its own colour free", colour, 1, [](CrKeyColorChoice& c) { c.Take(Rgb(10, 20, 127)); }, colour},
        {"its own colour taken: blue down", colour, 1, [&](CrKeyColorChoice& c) { c.Take(colour); }, Rgb(10, 20, 127)},
        {"blue down taken too: blue up", colour, 2,
         [&](CrKeyColorChoice& c) {
             c.Take(colour);
             c.Take(Rgb(10, 20, 127));
         },
         Rgb(10, 20, 129)},
        {"white: blue down, inside the colours", Rgb(255, 255, 255), 1,
         [](CrKeyColorChoice& c) { c.Take(Rgb(255, 255, 255)); }, Rgb(255, 255, 254)},
        {"black: blue up", Rgb(0, 0, 0), 1, [](CrKeyColorChoice& c) { c.Take(Rgb(0, 0, 0)); }, Rgb(0, 0, 1)},
        {"every blue of its red and green taken: green down", colour, 256,
         [](CrKeyColorChoice& c) {
             for (int b = 0; b < 256; b++)
                 c.Take(Rgb(10, 20, b));
         },
         Rgb(10, 19, 128)},
        {"its 27 nearest taken: two blues down", colour, 27,
         [&](CrKeyColorChoice& c) { Around(colour, 1, [&](int r, int g, int b) { c.Take(uint8_t(r), uint8_t(g), uint8_t(b)); }); },
         Rgb(10, 20, 126)},
        {"taken colours far away do not count", colour, 3,
         [](CrKeyColorChoice& c) {
             // Each of these is at least 128 away in one channel, so the key's own colour stays
             // free and is chosen.
             c.Take(Rgb(200, 20, 128));
             c.Take(Rgb(10, 220, 128));
             c.Take(Rgb(10, 20, 0));
         },
         colour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh choice, so takings never carry over from one case to the
        // next.
        CrKeyColorChoice choice(c.standsFor, c.takings);
        c.take(choice);
        CrRgbQuad key = c.standsFor;
        // Choose rewrites `key` in place, which is why it starts as the colour the key stands for.
        ASSERT_TRUE(choice.Choose(key));
        EXPECT_EQ(key, c.chosen);
    }
}

TEST(CrKeyColor, AFreeColourIsFoundAmongCrowdedNeighbours)
{
    // Every colour up to two steps from the key taken but a few holes: the colour chosen is free and as
    // near as the nearest free one, in the middle of the colours and at their edges.
    std::mt19937 random(7);
    // The middle of the colours, both corners, and a colour on the red-maximum and green-minimum
    // edges.
    for (const CrRgbQuad& standsFor : {Rgb(100, 100, 100), Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 0, 128)}) {
        for (int holes = 0; holes <= 2; holes++) {
            SCOPED_TRACE(std::to_string(standsFor.rgbRed) + "," + std::to_string(standsFor.rgbGreen) + "," +
                         std::to_string(standsFor.rgbBlue) + ", holes " + std::to_string(holes));
            std::set<uint32_t> taken;
            // Takes 5^3 = 125 colours in the middle, but fewer at the edges: 27 around black and 3
            // x 3 x 5 = 45 around (255, 0, 128).
            Around(standsFor, 2, [&](int r, int g, int b) { taken.insert(Packed(r, g, b)); });
            for (int h = 0; h < holes; h++)
                taken.erase(std::next(taken.begin(), std::ptrdiff_t(random() % taken.size())));
            CrKeyColorChoice choice(standsFor, taken.size());
            for (uint32_t c : taken)
                choice.Take(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
            // Three steps away every colour is free.
            int nearest = 1 << 30;
            // A colour three steps along blue is free and at most 9 away, while anything outside
            // the three-step cube is at least 16 away, so this scan finds the true nearest.
            Around(standsFor, 3, [&](int r, int g, int b) {
                if (!taken.count(Packed(r, g, b)))
                    nearest = std::min(nearest, Distance(standsFor, Rgb(r, g, b)));
            });
            CrRgbQuad key = standsFor;
            ASSERT_TRUE(choice.Choose(key));
            EXPECT_EQ(taken.count(Packed(key.rgbRed, key.rgbGreen, key.rgbBlue)), 0u);
            // Only the distance is compared, so any equally near free colour passes.
            EXPECT_EQ(Distance(standsFor, key), nearest);
        }
    }
}

TEST(CrKeyColor, NoColourWhenEveryOneIsTaken)
{
    const CrRgbQuad standsFor = Rgb(30, 40, 50);
    // 1 << 24 takings, one for each of the 256^3 colours.
    CrKeyColorChoice choice(standsFor, size_t(1) << 24);
    for (int r = 0; r < 256; r++)
        for (int g = 0; g < 256; g++)
            for (int b = 0; b < 256; b++)
                choice.Take(uint8_t(r), uint8_t(g), uint8_t(b));
    CrRgbQuad key = standsFor;
    EXPECT_FALSE(choice.Choose(key));
    // On failure the key must be left as it was.
    EXPECT_EQ(key, standsFor);
}
