/*
 * Holds one frame drawn ahead in a memory DC with a top-down 32-bit DIB selected into it. Prepare
 * sizes the bitmap through MakeBitmap, draws the image at the origin and records the key. Show
 * then copies only the part inside a requested area. Free releases everything and marks the
 * picture not ready.
 */
#include "PreparedFrame.h"

#include "CrImage.h"

bool CPreparedFrame::Key::operator==(const Key& other) const
{
    return item == other.item && index == other.index && source == other.source && filters == other.filters &&
           rect == other.rect;
}

// A matching size reuses the bitmap; otherwise Free deletes both DC and bitmap. A failure releases
// everything, so no bitmap means no picture.
bool CPreparedFrame::MakeBitmap(int width, int height)
{
    if (m_bitmap && width == m_nWidth && height == m_nHeight)
        return true;
    Free();
    void* bits = nullptr;
    m_dc = ::CreateCompatibleDC(nullptr);
    m_bitmap = m_dc ? CreateTopDownDib32(m_dc, width, height, &bits) : nullptr;
    if (!m_bitmap) {
        Free();
        return false;
    }
    // The DC's own bitmap is kept so Free can select it back before deleting ours.
    m_oldBitmap = ::SelectObject(m_dc, m_bitmap);
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

bool CPreparedFrame::Prepare(const Key& key, const CrImage& image)
{
    // Cleared first so a failed draw leaves Holds false for every key.
    m_bReady = false;
    if (key.rect.IsRectEmpty() || !MakeBitmap(key.rect.Width(), key.rect.Height()))
        return false;
    // The same drawing as the canvas's own, at the picture's origin.
    if (!image.Draw(m_dc, 0, 0, m_nWidth, m_nHeight, nullptr, false, false))
        return false;
    ::GdiFlush();
    // Recorded only after GdiFlush has finished the pending drawing into the DIB.
    m_key = key;
    m_bReady = true;
    return true;
}

void CPreparedFrame::Show(HDC dc, const RECT& area) const
{
    CRect part;
    // Say the rect is (100,50)-(300,250) and the area (0,0)-(200,100): the part is
    // (100,50)-(200,100), copied 100x50 from the picture's (0,0).
    if (!m_bReady || !part.IntersectRect(area, m_key.rect))
        return;
    ::BitBlt(dc, part.left, part.top, part.Width(), part.Height(), m_dc, part.left - m_key.rect.left,
             part.top - m_key.rect.top, SRCCOPY);
}

void CPreparedFrame::Free()
{
    m_bReady = false;
    m_key = Key();
    if (m_oldBitmap)
        ::SelectObject(m_dc, m_oldBitmap);
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    if (m_dc)
        ::DeleteDC(m_dc);
    m_oldBitmap = nullptr;
    m_bitmap = nullptr;
    m_dc = nullptr;
    m_nWidth = m_nHeight = 0;
}
