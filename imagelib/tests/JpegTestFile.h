#pragma once
// JPEG files written by libjpeg itself for the codec tests, one row of memory whatever their size.
#include "CodecTestSupport.h"

#include <cstdio>
extern "C" {
#include <jpeglib.h>
}

namespace codectest {

// A JPEG written by libjpeg from rows of `components` bytes per pixel, every pixel `pixel`.
inline Bytes WriteWithLibjpeg(int w, int h, int components, J_COLOR_SPACE space, const std::vector<uint8_t>& pixel,
                              int unit = 1, int xd = 72, int yd = 72)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = UINT8(unit);
    cinfo.X_density = UINT16(xd);
    cinfo.Y_density = UINT16(yd);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(w) * components);
    for (int x = 0; x < w; ++x)
        std::memcpy(&row[size_t(x) * components], pixel.data(), size_t(components));
    for (int y = 0; y < h; ++y) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

} // namespace codectest
