#pragma once
// PNG files written by libpng itself for the codec tests, row by row, so that a fixture of hundreds
// of megabytes of pixels takes one row of memory.
#include "CodecTestSupport.h"

#include <png.h>

#include <functional>

namespace codectest {

// What one sample of channel c at (x, y) is, at the file's depth (top row first).
using SampleFn = std::function<uint32_t(int x, int y, int c)>;

struct PngLayout {
    int width = 9, height = 7;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;     // tRNS of a palette file
    bool transColor = false;          // tRNS of a grey or RGB file
    png_color_16 trans = {};
    int physUnit = -1;                // no pHYs
    png_uint_32 physX = 0, physY = 0;
};

inline void AppendPngBytes(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
inline void NoPngFlush(png_structp) {}

inline int PngChannels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// The samples of row y at the file's depth, packed as the file holds them.
inline void FillPngRow(const PngLayout& layout, const SampleFn& sample, int y, std::vector<png_byte>& row)
{
    const int channels = PngChannels(layout.colorType);
    std::fill(row.begin(), row.end(), png_byte(0));
    for (int x = 0; x < layout.width; ++x)
        for (int c = 0; c < channels; ++c) {
            const uint32_t v = sample(x, y, c);
            const size_t i = size_t(x) * channels + size_t(c);
            if (layout.depth == 16) {
                row[2 * i] = png_byte(v >> 8);
                row[2 * i + 1] = png_byte(v);
            } else if (layout.depth == 8) {
                row[i] = png_byte(v);
            } else {
                const size_t bit = i * size_t(layout.depth);
                row[bit / 8] |= png_byte(v << (8 - layout.depth - bit % 8));
            }
        }
}

// Without a sample function every sample is 0, and large pictures are written quickly.
inline Bytes WritePng(const PngLayout& layout, const SampleFn& sample = nullptr)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng refused the fixture";
        return Bytes();
    }
    png_set_write_fn(png, &out, AppendPngBytes, NoPngFlush);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX); // sides past libpng's own million
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.depth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!sample) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
    }
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    if (!layout.alphas.empty())
        png_set_tRNS(png, info, layout.alphas.data(), int(layout.alphas.size()), nullptr);
    if (layout.transColor)
        png_set_tRNS(png, info, nullptr, 0, &layout.trans);
    if (layout.physUnit >= 0)
        png_set_pHYs(png, info, layout.physX, layout.physY, layout.physUnit);
    png_write_info(png, info);
    const size_t rowBytes = (size_t(layout.width) * PngChannels(layout.colorType) * layout.depth + 7) / 8;
    std::vector<png_byte> row(rowBytes, 0);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < layout.height; ++y) {
            if (sample)
                FillPngRow(layout, sample, y, row);
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace codectest
