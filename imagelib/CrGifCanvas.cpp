/*
 * Composes GIF frames onto one screen image. The screen stays 8-bit indexed while every frame's
 * indices mean the same colours, and turns into 24-bit colour once a frame's palette disagrees.
 * Start sizes the screen. Draw then applies the previous frame's disposal (2 fills with the
 * background, 3 restores the saved area), keeps the transparent key distinct from drawn pixels by
 * moving its index or colour, and copies the rows in. Store or StoreInto copy the current screen
 * out, and Finish hands over the screen itself.
 */
#include "CrGifCanvas.h"

#include "CrDibArena.h"
#include "CrGifStream.h"
#include "CrImage.h"
#include "CrIndexRows.h"
#include "CrKeyColor.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool Affordable(uint32_t width, uint32_t height, uint32_t bpp)
{
    return CrImage::FitsMemoryLimit(int32_t(width), int32_t(height), bpp);
}

inline void PutColor(uint8_t* d, const CrRgbQuad& q)
{
    d[0] = q.rgbBlue;
    d[1] = q.rgbGreen;
    d[2] = q.rgbRed;
}

constexpr CrRgbQuad kBlack = {0, 0, 0, 0};

} // namespace

bool CrGifCanvas::Start(uint32_t width, uint32_t height, const CrGifPalette& first, uint8_t background,
                        int32_t transIndex, bool tiles, bool trueColor, bool marks, CrDibArena* arena)
{
    m_width = width;
    m_height = height;
    m_tiles = tiles;
    // Tiles and true colour start in 24-bit colour at once; otherwise the screen starts indexed.
    m_rgb = tiles || trueColor;
    m_table = first;
    m_palette = first;
    m_transIndex = transIndex;
    // The key entry's own colour is kept, because moving or recolouring the key later overwrites
    // that entry and may need to put it back.
    m_transEntry = transIndex >= 0 ? m_palette.entries[transIndex] : kBlack;
    // With a key, background fills paint the key index, so disposed areas come out transparent.
    m_background = transIndex >= 0 ? uint8_t(transIndex) : background;
    m_bpp = IndexedDepth(first, background, transIndex);
    m_marks = marks;
    m_lastDisposal = 0;
    m_lastRect = Rect();
    m_saved.clear();
    // A zero size or one past the memory limit fails before any screen is made.
    if (width == 0 || height == 0 || !Affordable(width, height, m_rgb ? 24 : 8))
        return false;
    m_arena = arena;
    if (!NewScreen(m_screen, m_rgb))
        return false;
    // One still cut into tiles starts black; any other screen takes its background with the first
    // frame, unless that frame covers every pixel.
    m_unfilled = !(m_rgb && tiles && transIndex < 0);
    return true;
}

bool CrGifCanvas::CoversScreen(const CrGifFrameRecord& frame, size_t count) const
{
    // A frame whose disposal restores what lay under it keeps that background too.
    return frame.left == 0 && frame.top == 0 && uint32_t(frame.width) == m_width &&
           uint32_t(frame.height) == m_height && frame.TransIndex() < 0 && frame.Disposal() != 3 &&
           count >= size_t(m_width) * m_height;
}

bool CrGifCanvas::NewScreen(CrImage& screen, bool rgb)
{
    if (!screen.Create(int32_t(m_width), int32_t(m_height), rgb ? 24 : 8, CRIMAGE_FORMAT_GIF, m_arena))
        return false;
    // m_base and m_stride address the pixels of the screen just made; they must be refreshed each
    // time m_screen is recreated.
    m_base = screen.GetBits(0);
    m_stride = screen.GetRowBytes();
    return true;
}

uint32_t CrGifCanvas::IndexedDepth(const CrGifPalette& first, uint8_t background, int32_t transIndex)
{
    const uint32_t start = transIndex >= 0 ? uint32_t(transIndex) : background;
    // The depth has to reach the palette size, the background and the key. For example, 16
    // colours, no key and background 20 give max(16, 21, 0) = 21 entries for DepthFor.
    const uint32_t needed = std::max({first.colors, start + 1, uint32_t(transIndex + 1)});
    return DepthFor(needed);
}

bool CrGifCanvas::SharesColors(const CrGifPalette& screen, const CrGifPalette& palette)
{
    // Compares all 256 entries byte for byte, the fourth byte included.
    return std::memcmp(palette.entries, screen.entries, sizeof palette.entries) == 0;
}

bool CrGifCanvas::DrawableByIndex(const CrGifFrameRecord& frame, const uint8_t* indices, size_t count,
                                  const CrGifPalette& palette)
{
    const int32_t trans = frame.TransIndex();
    const bool shared = SharesColors(m_table, palette);
    // An 8-bit screen with the same table draws any index unchanged.
    if (m_bpp >= 8 && shared)
        return true;
    bool used[256] = {};
    for (size_t i = 0; i < count; ++i)
        used[indices[i]] = true;
    if (m_bpp < 8) {
        // An index past the colours the pictures were to hold needs deeper ones, or it would wrap.
        uint32_t top = 0;
        for (uint32_t i = 0; i < 256; ++i)
            top = used[i] && int32_t(i) != trans ? i : top;
        // Raises the depth even when this returns false. For example, a 4-bit screen and a frame
        // using index 20 move on to DepthFor(21).
        m_bpp = std::max(m_bpp, DepthFor(top + 1));
    }
    if (shared)
        return true;
    // Each index the frame uses, except its key, must mean the same colour in both palettes for
    // the indexed screen to stay right.
    for (uint32_t i = 0; i < 256; ++i)
        if (used[i] && int32_t(i) != trans && !CrSameRgb(palette.entries[i], m_table.entries[i]))
            return false;
    return true;
}

bool CrGifCanvas::IsGrayRamp(const CrGifPalette& first, uint32_t depth)
{
    const uint32_t n = 1u << depth;
    // Compares the first 2^depth entries with the ramp i, i, i; at depth 8 this covers all 256
    // entries.
    for (uint32_t i = 0; i < n; ++i) {
        const CrRgbQuad& q = first.entries[i];
        if (q.rgbRed != i || q.rgbGreen != i || q.rgbBlue != i)
            return false;
    }
    return true;
}

bool CrGifCanvas::ToRgb()
{
    if (!Affordable(m_width, m_height, 24))
        return false;
    if (m_transIndex >= 0 && m_marks)
        SeparateKeyColor();
    CrImage indexed;
    // The indexed pixels move to a local image and are still read through from, so the new screen
    // can be made before they are expanded.
    indexed.Transfer(m_screen, false);
    const uint8_t* from = m_base;
    const uint32_t fromStride = m_stride;
    if (!NewScreen(m_screen, true)) {
        // Failure puts the indexed screen back with its old pointer and stride, leaving the canvas
        // as it was.
        m_screen.Transfer(indexed, false);
        m_base = m_screen.GetBits(0);
        m_stride = fromStride;
        return false;
    }
    const CrRgbQuad* colors = m_palette.entries;
    for (uint32_t s = 0; s < m_height; ++s) {
        const uint8_t* src = from + size_t(s) * fromStride;
        // Each index becomes the three colour bytes of its m_palette entry.
        uint8_t* dst = Stored(s);
        for (uint32_t x = 0; x < m_width; ++x)
            std::memcpy(dst + 3 * x, &colors[src[x]], 3);
    }
    m_rgb = true;
    return true;
}

void CrGifCanvas::SeparateKeyColor()
{
    // In colour the key must be a colour no opaque pixel of the screen has: another entry of the same
    // colour on the screen moves it.
    bool used[256] = {};
    MarkScreenIndices(used);
    // Nothing changes unless the key colour is shared with another entry on the screen.
    if (!CrKeyColorShared(m_palette.entries, 256, uint32_t(m_transIndex), used))
        return;
    // Every entry is taken, used or not: the frames still to come may draw any of them.
    CrKeyColorChoice choice(m_transEntry, 256);
    for (const CrRgbQuad& q : m_palette.entries)
        choice.Take(q);
    SetKeyColor(choice);
}

void CrGifCanvas::MarkScreenIndices(bool* used) const
{
    for (uint32_t s = 0; s < m_height; ++s) {
        const uint8_t* row = Stored(s);
        for (uint32_t x = 0; x < m_width; ++x)
            used[row[x]] = true;
    }
}

bool CrGifCanvas::SetKeyColor(const CrKeyColorChoice& choice)
{
    // Choose writes the new key colour into the key entry.
    if (!choice.Choose(m_palette.entries[m_transIndex])) {
        // Every colour is in use: the pictures mark nothing transparent from here on.
        m_palette.entries[m_transIndex] = m_transEntry;
        m_transIndex = -1;
        return false;
    }
    return true;
}

void CrGifCanvas::Fill(const Rect& r)
{
    // The rectangle must lie within the screen; Draw clips its rectangles before they get here.
    if (r.Empty())
        return;
    const size_t bytes = size_t(r.x1 - r.x0) * PixelBytes();
    uint8_t* first = Row(r.y0) + size_t(r.x0) * PixelBytes();
    if (!m_rgb) {
        std::memset(first, m_background, bytes);
    } else {
        // A tiled colour screen without a key fills with black; otherwise the background entry's
        // colour is used.
        const CrRgbQuad q = m_tiles && m_transIndex < 0 ? kBlack : m_palette.entries[m_background];
        for (int32_t x = r.x0; x < r.x1; ++x)
            PutColor(first + size_t(x - r.x0) * 3, q);
    }
    // The other rows copy the first.
    for (int32_t y = r.y0 + 1; y < r.y1; ++y)
        std::memcpy(Row(y) + size_t(r.x0) * PixelBytes(), first, bytes);
}

void CrGifCanvas::Save(const Rect& r)
{
    m_saved.clear();
    // The depth at save time lets Restore expand indexed bytes if the screen turned to colour in
    // between.
    m_savedRgb = m_rgb;
    if (r.Empty())
        return;
    size_t rowBytes = size_t(r.x1 - r.x0) * PixelBytes();
    m_saved.resize(rowBytes * size_t(r.y1 - r.y0));
    for (int32_t y = r.y0; y < r.y1; ++y)
        std::memcpy(m_saved.data() + rowBytes * size_t(y - r.y0), Row(y) + size_t(r.x0) * PixelBytes(), rowBytes);
}

void CrGifCanvas::Restore()
{
    const Rect& r = m_lastRect;
    // Restore uses m_lastRect, which Draw sets together with the Save of the same rectangle; the
    // saved bytes serve once and are then cleared.
    if (m_saved.empty() || r.Empty())
        return;
    size_t width = size_t(r.x1 - r.x0);
    size_t savedRow = width * (m_savedRgb ? 3 : 1);
    for (int32_t y = r.y0; y < r.y1; ++y) {
        const uint8_t* src = m_saved.data() + savedRow * size_t(y - r.y0);
        uint8_t* d = Row(y) + size_t(r.x0) * PixelBytes();
        if (m_savedRgb == m_rgb) {
            std::memcpy(d, src, savedRow);
        } else {
            // Saved while the screen was still indexed.
            for (size_t x = 0; x < width; ++x)
                PutColor(d + 3 * x, m_palette.entries[src[x]]);
        }
    }
    m_saved.clear();
}

void CrGifCanvas::DrawRow(int32_t y, const uint8_t* src, int32_t left, int32_t width, int32_t trans,
                          const CrRgbQuad* colors)
{
    if (y < 0 || y >= int32_t(m_height))
        return;
    // Pixels past the right edge are cut off, and a left edge at or past the width draws nothing.
    int32_t n = std::min(left + width, int32_t(m_width)) - left;
    if (n <= 0)
        return;
    uint8_t* d = Row(y) + size_t(left) * PixelBytes();
    if (!m_rgb) {
        if (trans < 0) {
            std::memcpy(d, src, size_t(n));
            return;
        }
        for (int32_t i = 0; i < n; ++i)
            d[i] = src[i] == trans ? d[i] : src[i];
        return;
    }
    if (trans < 0) {
        // Four bytes a pixel, each store's fourth byte overwritten by the next pixel; the last takes three.
        for (int32_t i = 0; i + 1 < n; ++i, d += 3)
            std::memcpy(d, &colors[src[i]], 4);
        // For n = 3, pixels 0 and 1 are stored with four bytes and pixel 2 with three, so nothing
        // is written past the row's end.
        std::memcpy(d, &colors[src[n - 1]], 3);
        return;
    }
    for (int32_t i = 0; i < n; ++i, d += 3)
        if (src[i] != trans)
            std::memcpy(d, &colors[src[i]], 3);
}

bool CrGifCanvas::DrawsKey(const CrGifFrameRecord& frame, const uint8_t* indices, size_t count,
                           const CrGifPalette& palette) const
{
    const int32_t trans = frame.TransIndex();
    if (count == 0)
        return false;
    if (!m_rgb)
        return trans != m_transIndex && std::memchr(indices, m_transIndex, count) != nullptr;
    // On a colour screen any index of the key's colour is the key.
    const CrRgbQuad key = m_palette.entries[m_transIndex];
    bool keyed[256];
    bool any = false;
    for (int32_t i = 0; i < 256; ++i) {
        // A frame's own key index is skipped when drawn, so it cannot collide.
        keyed[i] = i != trans && CrSameRgb(palette.entries[i], key);
        any = any || keyed[i];
    }
    return any && std::any_of(indices, indices + count, [&](uint8_t v) { return keyed[v]; });
}

void CrGifCanvas::MoveKey(const uint8_t* indices, size_t count, const CrGifPalette& palette)
{
    // On an indexed screen, moving the key to a spare index is tried first; when that fails the
    // screen turns to colour, and when that fails too transparency is dropped.
    if (!m_rgb && MoveKeyIndex(indices, count))
        return;
    if (!m_rgb && !ToRgb()) {
        m_transIndex = -1;
        return;
    }
    // Turning to colour may have had to give the key up.
    if (m_transIndex >= 0)
        MoveKeyColor(palette);
}

bool CrGifCanvas::MoveKeyIndex(const uint8_t* indices, size_t count)
{
    bool used[256] = {};
    MarkScreenIndices(used);
    for (size_t i = 0; i < count; ++i)
        used[indices[i]] = true;
    // Only an entry past the shared colours can be spared: the frames' own indices stay below them.
    int32_t spare = 255;
    // Search downward from 255 for an entry used neither on the screen nor by the frame. For
    // example, with 16 colours, 255 used and 254 free, 254 becomes the key.
    while (spare >= int32_t(m_palette.colors) && used[spare])
        --spare;
    if (spare < int32_t(m_palette.colors))
        return false;
    const uint8_t key = uint8_t(m_transIndex);
    m_palette.entries[spare] = m_transEntry;
    // The old key entry gets its table colour back, so the frame's opaque pixels of that index
    // show their real colour.
    m_palette.entries[key] = m_table.entries[key];
    for (uint32_t s = 0; s < m_height; ++s) {
        uint8_t* row = Stored(s);
        for (uint32_t x = 0; x < m_width; ++x)
            row[x] = row[x] == key ? uint8_t(spare) : row[x];
    }
    m_transIndex = spare;
    m_background = uint8_t(spare);
    // The depth must now reach the spare index: 254 asks DepthFor for 255 entries.
    m_bpp = std::max(m_bpp, DepthFor(uint32_t(spare) + 1));
    return true;
}

void CrGifCanvas::MoveKeyColor(const CrGifPalette& palette)
{
    const CrRgbQuad key = m_palette.entries[m_transIndex];
    // The capacity covers the current key, 256 palette colours and one colour per screen pixel,
    // all of which the new key must avoid.
    CrKeyColorChoice choice(m_transEntry, 1 + 256 + size_t(m_width) * m_height);
    choice.Take(key);
    for (const CrRgbQuad& q : palette.entries)
        choice.Take(q);
    for (uint32_t s = 0; s < m_height; ++s) {
        const uint8_t* p = Stored(s);
        for (uint32_t x = 0; x < m_width; ++x, p += 3)
            choice.TakePixel(p);
    }
    // Without a free colour the transparent pixels show the colour they stand for.
    Repaint(key, SetKeyColor(choice) ? m_palette.entries[m_transIndex] : m_transEntry);
}

void CrGifCanvas::Repaint(const CrRgbQuad& from, const CrRgbQuad& to)
{
    if (CrSameRgb(from, to))
        return;
    for (uint32_t s = 0; s < m_height; ++s) {
        uint8_t* p = Stored(s);
        for (uint32_t x = 0; x < m_width; ++x, p += 3)
            if (p[0] == from.rgbBlue && p[1] == from.rgbGreen && p[2] == from.rgbRed)
                PutColor(p, to);
    }
}

void CrGifCanvas::Draw(const CrGifFrameRecord& frame, const uint8_t* indices, size_t count,
                       const CrGifPalette& palette)
{
    // The first frame fills the whole screen with the background unless it covers every pixel
    // itself.
    if (m_unfilled && !CoversScreen(frame, count))
        Fill(Rect{0, 0, int32_t(m_width), int32_t(m_height)});
    m_unfilled = false;
    // Tiles ignore disposal, and 896 stores their disposal as 0 for the same reason.
    if (!m_tiles) {
        if (m_lastDisposal == 2)
            Fill(m_lastRect);
        else if (m_lastDisposal == 3)
            Restore();
    }
    if (!m_rgb && !DrawableByIndex(frame, indices, count, palette))
        ToRgb(); // when even that cannot be held, the frame is drawn by index
    // Unmarked pictures show the key in the transparent entry's colour, as a frame drawing that entry
    // does: it never has to move.
    if (!m_tiles && m_transIndex >= 0 && m_marks && DrawsKey(frame, indices, count, palette))
        MoveKey(indices, count, palette);

    Rect r;
    r.x0 = std::min(frame.left, int32_t(m_width));
    r.x1 = std::min(frame.left + frame.width, int32_t(m_width));
    r.y0 = std::min(frame.top, int32_t(m_height));
    r.y1 = std::min(frame.top + frame.height, int32_t(m_height));
    uint8_t disposal = m_tiles ? 0 : frame.Disposal();
    // Disposal 3 saves the area before the frame draws over it, for Restore at the next frame.
    if (disposal == 3)
        Save(r);
    m_lastDisposal = disposal;
    m_lastRect = r;

    const int32_t fw = frame.width;
    if (fw <= 0)
        return;
    // Palette entries are blue, green, red and a fourth byte: a pixel is the first three.
    const CrRgbQuad* colors = palette.entries;
    // Truncated data draws what is there. For example, width 10 and 25 indices give 2 full rows
    // and 5 pixels of a third, and the fourth row stops the drawing.
    const size_t fullRows = count / size_t(fw);
    const int32_t rest = int32_t(count % size_t(fw));
    const int32_t trans = frame.TransIndex();
    size_t row = 0;
    // Rows in stream order: interlaced frames come in four passes.
    static const int32_t kStart[4] = {0, 4, 2, 1};
    static const int32_t kStep[4] = {8, 8, 4, 2};
    const int passes = frame.interlaced ? 4 : 1;
    for (int p = 0; p < passes; ++p) {
        int32_t step = frame.interlaced ? kStep[p] : 1;
        for (int32_t y = frame.interlaced ? kStart[p] : 0; y < frame.height; y += step, ++row) {
            if (row > fullRows || (row == fullRows && rest == 0))
                return;
            // Only a non-interlaced frame can stop at the bottom edge, since later interlaced
            // passes return to upper rows.
            if (!frame.interlaced && frame.top + y >= int32_t(m_height))
                return;
            DrawRow(frame.top + y, indices + row * size_t(fw), frame.left, row < fullRows ? fw : rest, trans, colors);
        }
    }
}

bool CrGifCanvas::Store(CrImage& image, CrDibArena* arena) const
{
    return image.Create(int32_t(m_width), int32_t(m_height), StoredBpp(), CRIMAGE_FORMAT_GIF, arena) &&
           StoreInto(image);
}

bool CrGifCanvas::StoreInto(CrImage& image) const
{
    const uint32_t bpp = StoredBpp();
    if (!image.IsValid() || image.GetWidth() != int32_t(m_width) || image.GetHeight() != int32_t(m_height) ||
        image.GetBpp() != bpp)
        return false;
    // At 8 or 24 bits the whole buffer is copied in one piece, which relies on the image having
    // the screen's stride.
    if (bpp == 24 || bpp == 8)
        std::memcpy(image.GetBits(0), m_base, size_t(m_stride) * m_height);
    // Depths below 8 pack each row of byte indices into the image's narrower rows.
    for (uint32_t s = 0; bpp < 8 && s < m_height; ++s)
        CrPackIndexRow(Stored(s), int32_t(m_width), bpp, image.GetBits(s), image.GetRowBytes());
    SetColors(image);
    return true;
}

void CrGifCanvas::SetColors(CrImage& image) const
{
    const bool marked = m_marks && m_transIndex >= 0;
    if (m_rgb) {
        // A colour image marks its key by colour, with index 0 set when there is a key and -1
        // otherwise.
        if (marked)
            image.SetTransColor(m_palette.entries[m_transIndex]);
        image.SetTransIndex(marked ? 0 : -1);
        return;
    }
    // An indexed image always gets all 256 entries, with the key index when one is marked.
    image.SetPalette(m_palette.entries, 256);
    image.SetTransIndex(marked ? m_transIndex : -1);
}

CrImage* CrGifCanvas::Finish()
{
    // Only a colour or an 8-bit indexed screen can be handed over as it is; lower depths must go
    // through Store.
    if (!m_screen.IsValid() || (!m_rgb && m_bpp != 8))
        return nullptr;
    SetColors(m_screen);
    // The screen stays a member, so the pointer lives as long as the canvas; m_base is cleared so
    // the canvas stops writing through it.
    m_base = nullptr;
    return &m_screen;
}
