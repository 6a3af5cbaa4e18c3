#pragma once
// GIF files that ask for far more memory than they take on disk, as a hostile file is made: a large
// logical screen, a 256-colour global table and many frames of 1 x 1 pixel.
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> SparseGif(uint16_t width, uint16_t height, int frames)
{
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', uint8_t(width), uint8_t(width >> 8),
                              uint8_t(height), uint8_t(height >> 8), 0xF7, 0, 0};
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    for (int i = 0; i < frames; ++i) {
        const uint16_t left = uint16_t(i % width);
        // Nine-bit codes: clear (256), the pixel, end (257).
        const uint32_t codes = 256u | (uint32_t(uint8_t(i)) << 9) | (257u << 18);
        b.insert(b.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0,                                    // graphic control, 0.1 s
                           0x2C, uint8_t(left), uint8_t(left >> 8), 0, 0, 1, 0, 1, 0, 0,   // 1 x 1 at (left, 0)
                           8, 4, uint8_t(codes), uint8_t(codes >> 8), uint8_t(codes >> 16), uint8_t(codes >> 24), 0});
    }
    b.push_back(0x3B);
    return b;
}

inline std::string SparseGifText(uint16_t width, uint16_t height, int frames)
{
    const std::vector<uint8_t> bytes = SparseGif(width, height, frames);
    return std::string(bytes.begin(), bytes.end());
}
