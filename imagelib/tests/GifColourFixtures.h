#pragma once
// Small GIFs whose colours are easy to get wrong: a transparent entry whose colour opaque pixels
// share, transparency that moves from index to index, indices past a short colour table, full tables
// that leave the transparency key no spare index or neighbouring blue. The image
// library's tests, its fuzzers' comparison of the decoding paths and the viewer's tests use them.
#include "GifTestStream.h"

#include <string>
#include <vector>

namespace giftest {

struct ColourFixture {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A grey ramp of 256 entries.
inline std::vector<CrRgbColor> GreyRamp()
{
    std::vector<CrRgbColor> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[size_t(i)] = CrRgbColor{uint8_t(i), uint8_t(i), uint8_t(i)};
    return ramp;
}

// Global table white, white, (200,0,0), black; index 1 transparent; pixels 0, 1, 0, 2.
inline std::vector<uint8_t> WhiteTwinGif()
{
    GifBytes g;
    g.Header(4, 1, {{255, 255, 255}, {255, 255, 255}, {200, 0, 0}, {0, 0, 0}})
        .Control(1, 10, 1)
        .Image(Spec(0, 0, 4, 1, {0, 1, 0, 2}));
    return g.Trailer().b;
}

// 256 greys on 4 x 2: the first frame transparent (index `key`) on its left half; the second draws
// grey `key` opaque on the top row; the third is transparent everywhere.
inline std::vector<uint8_t> GreyKeyDrawnGif(uint8_t key)
{
    GifBytes g;
    g.Header(4, 2, GreyRamp())
        .Control(1, 10, key)
        .Image(Spec(0, 0, 4, 2, {key, key, 50, 60, key, key, 70, 80}))
        .Control(1, 10, 3)
        .Image(Spec(0, 0, 4, 1, {key, key, key, 3}))
        .Control(1, 10, 3)
        .Image(Spec(0, 0, 4, 2, std::vector<uint8_t>(8, 3)));
    return g.Trailer().b;
}

// Entry 0 red and transparent, entry 1 red and opaque; the first frame transparent on its left half,
// two more frames of one opaque pixel each.
inline std::vector<uint8_t> RedTwinGif()
{
    GifBytes g;
    g.Header(4, 2, {{255, 0, 0}, {255, 0, 0}})
        .Control(1, 10, 0)
        .Image(Spec(0, 0, 4, 2, {0, 0, 1, 1, 0, 0, 1, 1}))
        .Control(1, 10)
        .Image(Spec(0, 0, 1, 1, {1}))
        .Control(1, 10)
        .Image(Spec(1, 1, 1, 1, {1}));
    return g.Trailer().b;
}

// 12 frames whose transparent index is 0, 1, 2, 3 in turn; entry 0 is also drawn opaque by the frames
// that are not transparent in it.
inline std::vector<uint8_t> TurningKeyGif()
{
    std::vector<CrRgbColor> table = Colors(16);
    table[0] = CrRgbColor{156, 140, 123};
    GifBytes g;
    g.Header(6, 4, table);
    for (int i = 0; i < 12; ++i) {
        std::vector<uint8_t> pixels(12);
        for (size_t p = 0; p < pixels.size(); ++p)
            pixels[p] = uint8_t((p * 5 + size_t(i)) % 6);
        g.Control(1, 10, i % 4).Image(Spec(i % 3, i % 2, 4, 3, pixels));
    }
    return g.Trailer().b;
}

// A 2-colour table (black, green) and the indices 1, 2, 3, 1; `trans` transparent (-1 none).
inline std::vector<uint8_t> PastShortTableGif(int trans)
{
    GifBytes g;
    g.Header(4, 1, {{0, 0, 0}, {0, 255, 0}}).Control(1, 10, trans).Image(Spec(0, 0, 4, 1, {1, 2, 3, 1}));
    return g.Trailer().b;
}

// At 8 bits: an opaque first frame of 128 colours, then a transparent frame that draws indices past
// the table.
inline std::vector<uint8_t> PastTableInTransparentFrameGif()
{
    GifBytes g;
    g.Header(4, 1, Colors(128))
        .Control(1, 10)
        .Image(Spec(0, 0, 4, 1, {1, 2, 3, 4}))
        .Control(1, 10, 5)
        .Image(Spec(0, 0, 4, 1, {130, 5, 250, 7}));
    return g.Trailer().b;
}

// A transparent index past a 4-colour table, which makes nothing transparent; an opaque frame draws
// indices past the table too.
inline std::vector<uint8_t> KeyPastTableGif()
{
    GifBytes g;
    g.Header(4, 1, Colors(4))
        .Control(1, 10, 6)
        .Image(Spec(0, 0, 4, 1, {6, 1, 6, 2}))
        .Control(1, 10)
        .Image(Spec(0, 0, 2, 1, {6, 5}));
    return g.Trailer().b;
}

// 256 entries (10, 20, blue) with every blue: the transparent entry's blue line is full. The first
// frame is transparent (index 128) on its left half; the second draws entry 128 opaque on the top row.
inline std::vector<uint8_t> FullBlueLineGif()
{
    std::vector<CrRgbColor> table(256);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = CrRgbColor{10, 20, uint8_t(i)};
    GifBytes g;
    g.Header(4, 2, table)
        .Control(1, 10, 128)
        .Image(Spec(0, 0, 4, 2, {128, 128, 50, 60, 128, 128, 70, 80}))
        .Control(1, 10)
        .Image(Spec(0, 0, 4, 1, {128, 128, 128, 3}));
    return g.Trailer().b;
}

// A full table whose entry 5 is a twin of the transparent entry 128, (10, 20, 128); every other entry
// is (10, 20, its index). The first frame is transparent on its left half and draws the twin; the
// second brings the full blue line as a table of its own and draws entries 5 and 128 opaque on the top
// row: the key leaves the twin's colour, then the blue line altogether.
inline std::vector<uint8_t> FullTableTwinGif()
{
    std::vector<CrRgbColor> table(256);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = CrRgbColor{10, 20, uint8_t(i == 5 ? 128 : i)};
    std::vector<CrRgbColor> line(256);
    for (int i = 0; i < 256; ++i)
        line[size_t(i)] = CrRgbColor{10, 20, uint8_t(i)};
    ImageSpec second = Spec(0, 0, 4, 1, {5, 128, 9, 5});
    second.local = line;
    GifBytes g;
    g.Header(4, 2, table)
        .Control(1, 10, 128)
        .Image(Spec(0, 0, 4, 2, {128, 5, 50, 60, 128, 128, 70, 80}))
        .Control(1, 10)
        .Image(second);
    return g.Trailer().b;
}

// 256 greys, every one of them drawn: 16 x 16 pixels, pixel i of index i, 128 transparent. The second
// frame draws grey 128 opaque over the top left pixel.
inline std::vector<uint8_t> EveryGreyUsedGif()
{
    std::vector<uint8_t> pixels(256);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    GifBytes g;
    g.Header(16, 16, GreyRamp()).Control(1, 10, 128).Image(Spec(0, 0, 16, 16, pixels)).Control(1, 10).Image(
        Spec(0, 0, 1, 1, {128}));
    return g.Trailer().b;
}

inline std::vector<ColourFixture> ColourFixtures()
{
    return {
        {"white twin of the transparent entry", WhiteTwinGif()},
        {"grey 200 drawn opaque over the transparent grey 200", GreyKeyDrawnGif(200)},
        {"grey 7 drawn opaque over the transparent grey 7", GreyKeyDrawnGif(7)},
        {"red twin of the transparent entry", RedTwinGif()},
        {"transparent index turning 0, 1, 2, 3", TurningKeyGif()},
        {"indices past a 2-colour table", PastShortTableGif(-1)},
        {"indices past a 2-colour table, index 0 transparent", PastShortTableGif(0)},
        {"indices past the table in a transparent frame", PastTableInTransparentFrameGif()},
        {"transparent index past the table", KeyPastTableGif()},
        {"2-colour table, index 2 transparent", PastShortTableGif(2)},
        {"full table, the transparent entry's blue line full", FullBlueLineGif()},
        {"full table with a twin of the transparent entry", FullTableTwinGif()},
        {"256 greys, every one drawn, 128 transparent", EveryGreyUsedGif()},
    };
}

} // namespace giftest
