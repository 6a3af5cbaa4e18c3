// Whole-image operations of CrImage: depth, grey scale, flips, turns, negative.
#include "CrImage.h"
#include "CrIndexRows.h"
#include "CrKeyColor.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Weights 306, 601 and 117 add up to 1024, so the shift by 10 divides by their sum and keeps white
// at 255. Pure red (255, 0, 0) gives 78030 >> 10 = 76. The largest sum, 261120, fits easily in
// int.
uint8_t GrayOf(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint8_t>((r * 306 + g * 601 + b * 117) >> 10);
}

// Only the three colour bytes count; rgbReserved is ignored.
uint8_t GrayOf(const CrRgbQuad& c)
{
    return GrayOf(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// Inverts every byte in the range, so row padding is inverted along with the pixels.
void InvertBytes(uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        p[i] = static_cast<uint8_t>(~p[i]);
}

} // namespace

// Builds a blank image of the given size and depth that carries this image's info, type and
// palette. When Create fails, the target's error text becomes this image's error and the target is
// left without a bitmap. The palette is copied only after Create has succeeded.
bool CrImage::MakeLike(CrImage& target, int32_t width, int32_t height, uint32_t bpp)
{
    target.CopyInfo(*this);
    if (!target.Create(width, height, bpp, GetType())) {
        SetLastError(target.GetLastError());
        return false;
    }
    target.SetPalette(GetPalette(), GetNumColors());
    return true;
}

// Gives the finished image to dest, or to this image when dest is null. The result is whatever
// Transfer reports.
bool CrImage::MoveResult(CrImage& result, CrImage* dest)
{
    return (dest ? dest : this)->Transfer(result, true);
}

// Raises the depth to 4, 8 or 24 only. Asking for the present depth succeeds without any work,
// while a lower depth or any other value fails. An indexed target keeps the palette and repacks
// the indices. A 24-bit target looks each index up in the palette.
bool CrImage::IncreaseBpp(uint32_t bpp)
{
    if (!m_pDib)
        return false;
    if (bpp == GetBpp())
        return true;
    if (bpp < GetBpp() || (bpp != 4 && bpp != 8 && bpp != 24))
        return false;

    CrImage raised;
    if (!MakeLike(raised, GetWidth(), GetHeight(), bpp))
        return false;
    // True for the 4- and 8-bit targets, whose rows stay palette indices.
    const bool indexed = bpp < 24;
    // The table always has 256 zeroed entries, so an index past the palette's used count reads as
    // black with alpha 0.
    CrRgbQuad colors[256] = {};
    std::memcpy(colors, GetPalette(), GetPaletteSize());
    // For a truecolour target, the transparent index becomes a transparent colour. TransparentKey
    // may give the key a new colour, which is written into the local table so the key's pixels
    // come out in that colour.
    if (!indexed && m_info.transIndex >= 0) {
        const uint8_t key = static_cast<uint8_t>(m_info.transIndex);
        colors[key] = TransparentKey(colors, key);
        raised.SetTransColor(colors[key]);
    }
    // Existing selection and alpha planes are copied as they are. A truecolour target with no
    // alpha plane gets a new one only when the palette holds valid alpha.
    if (m_pSelection)
        raised.SelectionCopy(*this);
    if (m_pAlpha)
        raised.AlphaCopy(*this);
    else if (!indexed && AlphaPaletteIsValid())
        raised.AlphaCreate();
    // The alpha of a palette that carries it goes into the new plane; a copied plane stays as it was.
    uint8_t* paletteAlpha = !m_pAlpha ? raised.m_pAlpha : nullptr;

    // Row by row: the indices unpacked once, then packed again or looked up in the palette.
    const int32_t w = GetWidth();
    std::vector<uint8_t> indices(static_cast<size_t>(w));
    // The loop ends early when GetEscape is nonzero.
    for (int32_t y = 0; y < GetHeight() && !GetEscape(); y++) {
        // Unpacks the source row at the old depth into one byte per pixel.
        CrUnpackIndexRow(GetBits(static_cast<uint32_t>(y)), GetBpp(), w, indices.data());
        uint8_t* dst = raised.GetBits(static_cast<uint32_t>(y));
        if (indexed) {
            CrPackIndexRow(indices.data(), w, bpp, dst, raised.GetRowBytes());
            continue;
        }
        // Truecolour rows are written in blue, green, red order.
        for (int32_t x = 0; x < w; x++, dst += 3) {
            const CrRgbQuad& c = colors[indices[static_cast<size_t>(x)]];
            dst[0] = c.rgbBlue;
            dst[1] = c.rgbGreen;
            dst[2] = c.rgbRed;
        }
        // The alpha plane is one byte per pixel, row y starting at y * w. Each pixel takes the
        // reserved byte of its palette entry.
        if (paletteAlpha)
            for (int32_t x = 0; x < w; x++)
                paletteAlpha[static_cast<size_t>(y) * w + x] = colors[indices[static_cast<size_t>(x)]].rgbReserved;
    }
    return MoveResult(raised, nullptr);
}

// Returns the key entry's colour unchanged unless CrKeyColorShared reports it as shared. Otherwise
// every pixel is scanned to mark the entries in use, each used colour other than the key is passed
// to a CrKeyColorChoice, and Choose then rewrites a copy of the key colour.
CrRgbQuad CrImage::TransparentKey(const CrRgbQuad* colors, uint8_t key) const
{
    if (!CrKeyColorShared(colors, GetNumColors(), key))
        return colors[key];
    // Only the entries that pixels use count; the key's own pixels are transparent.
    bool used[256] = {};
    std::vector<uint8_t> indices(static_cast<size_t>(GetWidth()));
    // Unpacked indices are always below 256, so `used` can never be indexed out of range.
    for (int32_t y = 0; y < GetHeight(); y++) {
        CrUnpackIndexRow(GetBits(static_cast<uint32_t>(y)), GetBpp(), GetWidth(), indices.data());
        for (uint8_t index : indices)
            used[index] = true;
    }
    CrKeyColorChoice choice(colors[key], GetNumColors());
    for (uint32_t i = 0; i < GetNumColors(); i++)
        if (used[i] && i != key)
            choice.Take(colors[i]);
    CrRgbQuad moved = colors[key];
    choice.Choose(moved);  // 255 other entries at most: a colour is always free
    return moved;
}

// A truecolour image becomes a new 8-bit image with a grey palette in which index equals level. An
// 8-bit indexed image is remapped in place. A 1- or 4-bit image becomes a new 8-bit image.
bool CrImage::GrayScale()
{
    if (!m_pDib)
        return false;
    const int32_t w = GetWidth(), h = GetHeight();
    if (!IsIndexed()) {
        CrImage gray;
        if (!MakeLike(gray, w, h, 8))
            return false;
        gray.SetGrayPalette();
        // With a grey palette the level is also the index. A red key (255, 0, 0) becomes
        // transIndex 76.
        if (m_info.transIndex >= 0)
            gray.m_info.transIndex = GrayOf(GetTransColor());
        if (m_pSelection)
            gray.SelectionCopy(*this);
        if (m_pAlpha)
            gray.AlphaCopy(*this);
        for (int32_t y = 0; y < h; y++) {
            const uint8_t* src = GetBits(static_cast<uint32_t>(y));
            uint8_t* dst = gray.GetBits(static_cast<uint32_t>(y));
            // Source pixels are blue, green, red, so src[2] is red.
            for (int32_t x = 0; x < w; x++, src += 3)
                dst[x] = GrayOf(src[2], src[1], src[0]);
        }
        return MoveResult(gray, nullptr);
    }

    // The grey value of every entry goes into its blue byte first.
    CrRgbQuad* palette = GetPalette();
    // The blue byte serves as a lookup table from old index to grey level. The rest of the palette
    // is replaced later by SetGrayPalette.
    for (uint32_t i = 0; i < GetNumColors(); i++)
        palette[i].rgbBlue = GrayOf(palette[i]);
    // The palette has changed, so the nearest-colour data is marked out of date.
    m_info.nearestValid = false;
    if (m_info.transIndex >= 0 && static_cast<uint32_t>(m_info.transIndex) < GetNumColors())
        m_info.transIndex = palette[m_info.transIndex].rgbBlue;

    if (GetBpp() == 8) {
        uint8_t* p = m_info.pFirstRow;
        // Maps every byte of the buffer, padding included. Entry 5 = (200, 100, 0) gives (61200 +
        // 60100) >> 10 = 118, so each pixel 5 becomes 118.
        for (size_t i = 0, n = static_cast<size_t>(m_info.rowBytes) * h; i < n; i++)
            p[i] = palette[p[i]].rgbBlue;
        SetGrayPalette();
        return true;
    }
    CrImage gray;
    if (!MakeLike(gray, w, h, 8))
        return false;
    gray.SetGrayPalette();
    if (m_pSelection)
        gray.SelectionCopy(*this);
    if (m_pAlpha)
        gray.AlphaCopy(*this);
    for (int32_t y = 0; y < h; y++) {
        uint8_t* dst = gray.GetBits(static_cast<uint32_t>(y));
        for (int32_t x = 0; x < w; x++)
            dst[x] = palette[GetPixelIndexUnchecked(x, y)].rgbBlue;
    }
    return MoveResult(gray, nullptr);
}

// Turns the picture upside down in place by swapping whole rows through one temporary row. With an
// odd height the middle row stays put. If the buffer cannot be allocated, the function returns
// false with nothing changed. The selection and alpha planes are flipped only when asked.
bool CrImage::Flip(bool flipSelection, bool flipAlpha)
{
    if (!m_pDib)
        return false;
    const size_t rowBytes = m_info.rowBytes;
    uint8_t* buffer = static_cast<uint8_t*>(malloc(rowBytes));
    if (!buffer)
        return false;
    // Rows move whole, padding included, so this works at every depth.
    for (int32_t bottom = 0, top = GetHeight() - 1; bottom < top; bottom++, top--) {
        uint8_t* a = GetBits(static_cast<uint32_t>(bottom));
        uint8_t* b = GetBits(static_cast<uint32_t>(top));
        memcpy(buffer, a, rowBytes);
        memcpy(a, b, rowBytes);
        memcpy(b, buffer, rowBytes);
    }
    free(buffer);
    if (flipSelection)
        SelectionFlip();
    if (flipAlpha)
        AlphaFlip();
    return true;
}

// Builds a mirrored copy and replaces this image with it. If copying the selection or alpha fails,
// false is returned and this image is left as it was. Those planes are copied unmirrored and are
// mirrored only on request.
bool CrImage::Mirror(bool mirrorSelection, bool mirrorAlpha)
{
    if (!m_pDib)
        return false;
    const int32_t w = GetWidth(), h = GetHeight();
    CrImage mirrored;
    if (!MakeLike(mirrored, w, h, GetBpp()))
        return false;
    if (m_pSelection && !mirrored.SelectionCopy(*this))
        return false;
    if (m_pAlpha && !mirrored.AlphaCopy(*this))
        return false;
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* src = GetBits(static_cast<uint32_t>(y));
        uint8_t* dst = mirrored.GetBits(static_cast<uint32_t>(y));
        switch (GetBpp()) {
        case 8:
            // With w = 5, pixel 0 goes to 4 and pixel 4 goes to 0.
            for (int32_t x = 0; x < w; x++)
                dst[w - 1 - x] = src[x];
            break;
        case 24:
            for (int32_t x = 0; x < w; x++)
                memcpy(dst + static_cast<size_t>(w - 1 - x) * 3, src + static_cast<size_t>(x) * 3, 3);
            break;
        default:
            // Packed 1- and 4-bit pixels are moved one index at a time.
            for (int32_t x = 0; x < w; x++)
                mirrored.SetPixelIndexUnchecked(w - 1 - x, y, GetPixelIndexUnchecked(x, y));
            break;
        }
    }
    if (mirrorSelection)
        mirrored.SelectionMirror();
    if (mirrorAlpha)
        mirrored.AlphaMirror();
    return MoveResult(mirrored, nullptr);
}

bool CrImage::Negative()
{
    if (!m_pDib)
        return false;
    const int32_t w = GetWidth(), h = GetHeight();
    const CrRectL& box = m_info.selectionBox;
    // The selection box is clamped to the image. Bottom is the lower row, so y runs from bottom to
    // top.
    const int32_t x0 = box.left > 0 ? box.left : 0, x1 = box.right < w - 1 ? box.right : w - 1;
    const int32_t y0 = box.bottom > 0 ? box.bottom : 0, y1 = box.top < h - 1 ? box.top : h - 1;

    if (!IsIndexed()) {
        // Only selected pixels inside the box are inverted.
        if (m_pSelection) {
            for (int32_t y = y0; y <= y1; y++)
                for (int32_t x = x0; x <= x1; x++)
                    if (SelectionGetUnchecked(x, y)) {
                        uint8_t* p = GetPixelPointer(x, y);
                        p[0] = static_cast<uint8_t>(~p[0]);
                        p[1] = static_cast<uint8_t>(~p[1]);
                        p[2] = static_cast<uint8_t>(~p[2]);
                    }
        } else {
            InvertBytes(m_info.pFirstRow, static_cast<size_t>(m_info.rowBytes) * h);
        }
        // The transparent colour is inverted as well, so it still matches the inverted pixels.
        CrRgbQuad& t = m_info.transColor;
        t.rgbBlue = static_cast<uint8_t>(~t.rgbBlue);
        t.rgbGreen = static_cast<uint8_t>(~t.rgbGreen);
        t.rgbRed = static_cast<uint8_t>(~t.rgbRed);
        return true;
    }
    // A colour palette is inverted entry by entry, and the pixel indices stay as they are.
    if (!IsGrayScale()) {
        CrRgbQuad* palette = GetPalette();
        for (uint32_t i = 0; i < GetNumColors(); i++) {
            palette[i].rgbBlue = static_cast<uint8_t>(~palette[i].rgbBlue);
            palette[i].rgbGreen = static_cast<uint8_t>(~palette[i].rgbGreen);
            palette[i].rgbRed = static_cast<uint8_t>(~palette[i].rgbRed);
        }
        m_info.nearestValid = false;
        return true;
    }
    if (m_pSelection) {
        // In a grey ramp the index equals the level order, so inverting the index inverts the
        // grey. At 4 bits the mask is 0x0F and index 3 becomes 12.
        const uint8_t mask = static_cast<uint8_t>((1u << GetBpp()) - 1);
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                if (SelectionGetUnchecked(x, y))
                    SetPixelIndexUnchecked(x, y, static_cast<uint8_t>(~GetPixelIndexUnchecked(x, y) & mask));
    } else {
        // Inverting a byte inverts every index packed into it.
        InvertBytes(m_info.pFirstRow, static_cast<size_t>(m_info.rowBytes) * h);
    }
    return true;
}

bool CrImage::RotateLeft(CrImage* dest)
{
    return Rotate(true, dest);
}

bool CrImage::RotateRight(CrImage* dest)
{
    return Rotate(false, dest);
}

// New pixel (x, y) = old (y, h - 1 - x) turning left, old (w - 1 - y, x) turning right.
bool CrImage::Rotate(bool left, CrImage* dest)
{
    if (!m_pDib)
        return false;
    const int32_t w = GetWidth(), h = GetHeight();
    CrImage turned;
    // The target has width and height exchanged.
    if (!MakeLike(turned, h, w, GetBpp()))
        return false;
    // The alpha and selection planes are created empty and filled pixel by pixel further down.
    if (m_pAlpha && !turned.AlphaCreate())
        return false;
    if (m_pSelection && !turned.SelectionCreate())
        return false;
    // With w = 4 and h = 3, turning left, new (0, 0) comes from old (0, 2).
    auto sourceX = [&](int32_t x, int32_t y) { return left ? y : w - 1 - y; };
    auto sourceY = [&](int32_t x, int32_t y) { return left ? h - 1 - x : x; };

    const int32_t tw = h, th = w;
    // The target is walked in 64 by 64 squares, so each square reads from a limited band of source
    // rows and columns.
    constexpr int32_t kBlock = 64;
    // Zero bytes are skipped whole, and only pixels of index 1 are written.
    if (GetBpp() == 1) {
        // Whole source bytes at a time, but only the bits of real pixels: the row padding
        // must not land in the turned rows.
        for (int32_t oy = 0; oy < h; oy++) {
            const uint8_t* row = GetBits(static_cast<uint32_t>(oy));
            for (int32_t bx = 0; bx * 8 < w; bx++) {
                const uint8_t bits = row[bx];
                if (!bits)
                    continue;
                for (int32_t bit = 0; bit < 8 && bx * 8 + bit < w; bit++)
                    if (bits & (0x80 >> bit)) {
                        const int32_t ox = bx * 8 + bit;
                        // These are the inverse of sourceX and sourceY. Turning left, old (ox, oy)
                        // goes to new (h - 1 - oy, ox).
                        turned.SetPixelIndexUnchecked(left ? h - 1 - oy : oy, left ? ox : w - 1 - ox, 1);
                    }
            }
            SetProgress(static_cast<uint32_t>(oy * 100 / h));
        }
    } else {
        for (int32_t by = 0; by < th; by += kBlock) {
            SetProgress(static_cast<uint32_t>(by * 100 / th));
            for (int32_t bx = 0; bx < tw; bx += kBlock)
                for (int32_t y = by; y < by + kBlock && y < th; y++)
                    for (int32_t x = bx; x < bx + kBlock && x < tw; x++) {
                        const int32_t ox = sourceX(x, y), oy = sourceY(x, y);
                        if (GetBpp() == 24)
                            memcpy(turned.GetPixelPointer(x, y), GetPixelPointer(ox, oy), 3);
                        else
                            turned.SetPixelIndexUnchecked(x, y, GetPixelIndexUnchecked(ox, oy));
                    }
        }
    }
    // The planes are filled without tiling, using the same mapping as the pixels.
    for (int32_t y = 0; y < th; y++)
        for (int32_t x = 0; x < tw; x++) {
            const int32_t ox = sourceX(x, y), oy = sourceY(x, y);
            if (m_pAlpha)
                turned.AlphaSet(x, y, AlphaGetUnchecked(ox, oy));
            if (m_pSelection)
                turned.SelectionSet(x, y, SelectionGetUnchecked(ox, oy));
        }
    // The selection box is recomputed from the old box rather than from the turned selection
    // plane.
    const CrRectL box = m_info.selectionBox;
    CrRectL& tbox = turned.m_info.selectionBox;
    if (left)
        tbox = CrRectL{h - box.top, box.right, h - box.bottom, box.left};
    else
        tbox = CrRectL{box.bottom, w - box.left, box.top, w - box.right};
    SetProgress(100);
    return MoveResult(turned, dest);
}
