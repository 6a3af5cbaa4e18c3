#pragma once
// A frame drawn ahead of its time, as the canvas would draw it at its place (scaled, filtered),
// in a 32-bit bitmap like the screen's: showing it when its time comes is one copy, however large
// the frame and whatever it took to draw.
#include <windows.h>

#include "CDC.h"

class CPlaylistItem;
class CrImage;

class CPreparedFrame {
public:
    // What the picture shows: it stands for the frame only while all of it is the same.
    struct Key {
        const CPlaylistItem* item = nullptr;
        int index = -1;
        const CrImage* source = nullptr;   // the decoded frame
        int filters = 0;                   // the item's filters, one bit each
        CRect rect;                        // where it goes on the canvas
        bool operator==(const Key& other) const;
    };

    CPreparedFrame() = default;
    ~CPreparedFrame() { Free(); }
    CPreparedFrame(const CPreparedFrame&) = delete;
    CPreparedFrame& operator=(const CPreparedFrame&) = delete;

    // Draws the image (the frame with its filters) into the picture for `key`; false without
    // memory for it (the canvas then draws the frame itself).
    bool Prepare(const Key& key, const CrImage& image);
    bool Holds(const Key& key) const { return m_bReady && m_key == key; }
    const CRect& Rect() const { return m_key.rect; }
    // Copies the part of the picture inside `area` (canvas coordinates) to the context.
    void Show(HDC dc, const RECT& area) const;
    void Free();

private:
    bool MakeBitmap(int width, int height);

    Key m_key;
    bool m_bReady = false;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
};
