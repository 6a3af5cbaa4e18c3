#pragma once
// The logical screen of a GIF animation: frames are drawn onto it in turn, with their transparency
// and disposal, and each composed picture can be stored as an image of the screen's size.
//
// The screen stays indexed while every frame shares the first frame's colours; a frame with other
// colours turns it into 24-bit colour, so earlier pixels keep theirs. A caller that keeps every picture
// in true colour has the screen in 24-bit colour from the start.
//
// When the first frame is transparent, the pictures mark what no frame has covered with a key: an
// index, or on a 24-bit screen a colour. A frame that draws the key opaque moves the key first, to an
// index or colour that no pixel has, so an opaque pixel never reads as transparent. A moved index keeps
// the colour of the transparent entry; a moved colour does not (it takes the nearest free one), so a
// caller that shows the pictures without their transparency asks for pictures without marks: their
// transparent pixels then keep the transparent entry's colour, indexed or not, and the key never moves.
//
// An index past a frame's colour table draws opaque black, unless it is the frame's transparent index.
#include "CrBitmapTypes.h"
#include "CrImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CrDibArena;
class CrKeyColorChoice;
struct CrGifFrameRecord;

struct CrGifPalette {
    CrRgbQuad entries[256];  // the colour table, padded to 256 entries with black
    uint32_t colors = 0;     // entries that came from the table
};

class CrGifCanvas {
public:
    // background: the index the screen starts with and is restored to; transIndex: the first frame's
    // transparent index (-1 none). With `tiles` every frame is pasted into one 24-bit picture and
    // disposal does not apply; with `trueColor` the screen is 24-bit from the start; without `marks`
    // the pictures mark nothing transparent. The screen's pixels come from `arena` when there is
    // one. False when the screen cannot be held.
    bool Start(uint32_t width, uint32_t height, const CrGifPalette& first, uint8_t background,
               int32_t transIndex, bool tiles, bool trueColor = false, bool marks = true,
               CrDibArena* arena = nullptr);
    // Applies the disposal of the frame drawn before, then draws the first `count` indices of this
    // frame (in stream order, interlaced or not), clipped to the screen. The first frame is drawn on
    // the background Start gave.
    void Draw(const CrGifFrameRecord& frame, const uint8_t* indices, size_t count, const CrGifPalette& palette);
    // Makes `image` the composed picture (it keeps its info block and its frames), its pixels taken
    // from `arena` when there is one.
    bool Store(CrImage& image, CrDibArena* arena = nullptr) const;
    // The same into an image already made at the picture's size and depth (StoredBpp).
    bool StoreInto(CrImage& image) const;
    uint32_t StoredBpp() const { return m_rgb ? 24 : m_bpp; }
    bool IsTrueColor() const { return m_rgb; }
    // The colour of the first frame's transparent entry, which every transparent pixel stands for
    // (black when the first frame has no transparency).
    const CrRgbQuad& TransparentColor() const { return m_transEntry; }
    // The composed picture itself, its colours and transparency set, for a caller to take over when it is
    // kept at the screen's own depth; null when it must be stored (converted) instead. Nothing can be
    // drawn afterwards.
    CrImage* Finish();
    // Depth of indexed pictures that hold `colors` indices: 1, 4 or 8.
    static uint32_t DepthFor(uint32_t colors) { return colors <= 2 ? 1 : colors <= 16 ? 4 : 8; }
    // Depth of the indexed pictures a screen started with these values stores at first: 1, 4 or 8.
    static uint32_t IndexedDepth(const CrGifPalette& first, uint8_t background, int32_t transIndex);
    // Whether every index names the same colour in `palette` as in `screen`: then no frame in `palette`
    // turns the screen to colour, whichever indices it draws.
    static bool SharesColors(const CrGifPalette& screen, const CrGifPalette& palette);
    // Whether the indexed pictures of a screen started with `first` at `depth` have a grey ramp for a
    // palette (entry i is grey level i).
    static bool IsGrayRamp(const CrGifPalette& first, uint32_t depth);

private:
    struct Rect {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen coordinates from the top, end exclusive
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };

    uint8_t* Stored(uint32_t s) const { return m_base + size_t(s) * m_stride; }
    uint8_t* Row(int32_t y) const { return Stored(m_height - 1 - uint32_t(y)); }
    size_t PixelBytes() const { return m_rgb ? 3 : 1; }
    bool NewScreen(CrImage& screen, bool rgb);
    // Whether the frame's first `count` indices leave no pixel of the screen undrawn and nothing of the
    // background is needed afterwards.
    bool CoversScreen(const CrGifFrameRecord& frame, size_t count) const;
    bool ToRgb();
    // For an indexed screen: whether the frame's opaque pixels (its first `count` indices) can be drawn
    // by index, each index naming on the screen the colour it names in the frame. The pictures are
    // stored deep enough for every index drawn either way.
    bool DrawableByIndex(const CrGifFrameRecord& frame, const uint8_t* indices, size_t count,
                         const CrGifPalette& palette);
    void SetColors(CrImage& image) const;
    void Fill(const Rect& r);
    void Save(const Rect& r);
    void Restore();
    void DrawRow(int32_t y, const uint8_t* src, int32_t left, int32_t width, int32_t trans, const CrRgbQuad* colors);
    // Whether the frame's opaque pixels (its first `count` indices) include the transparency key.
    bool DrawsKey(const CrGifFrameRecord& frame, const uint8_t* indices, size_t count, const CrGifPalette& palette) const;
    // Moves the key to an index, or a colour, that neither the screen nor this frame has.
    void MoveKey(const uint8_t* indices, size_t count, const CrGifPalette& palette);
    bool MoveKeyIndex(const uint8_t* indices, size_t count);
    void MoveKeyColor(const CrGifPalette& palette);
    // Before an indexed screen turns to colour: another entry of the key's colour on it moves the key's.
    void SeparateKeyColor();
    // Marks in `used` the indices of an indexed screen's pixels.
    void MarkScreenIndices(bool* used) const;
    // Gives the key entry the colour chosen; false when every colour is taken: the pictures then mark
    // nothing transparent, and the key entry is the transparent colour again.
    bool SetKeyColor(const CrKeyColorChoice& choice);
    // Every pixel of a 24-bit screen in colour `from` becomes `to`.
    void Repaint(const CrRgbQuad& from, const CrRgbQuad& to);

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_stride = 0;
    bool m_rgb = false;
    bool m_tiles = false;
    bool m_marks = true;      // the pictures mark their transparent pixels (by index or colour)
    uint32_t m_bpp = 8;       // depth of stored indexed pictures
    CrGifPalette m_table;     // the first frame's colours
    CrGifPalette m_palette;   // the colours of an indexed screen: the table's, and the key's
    uint8_t m_background = 0;
    int32_t m_transIndex = -1;
    CrRgbQuad m_transEntry = {0, 0, 0, 0};
    CrImage m_screen;               // 8 bits a pixel (indices) or 24
    CrDibArena* m_arena = nullptr;
    uint8_t* m_base = nullptr;      // m_screen's rows, bottom-up and padded to 4 bytes
    bool m_unfilled = false;        // the background is still to be put on the screen

    uint8_t m_lastDisposal = 0;
    Rect m_lastRect;
    std::vector<uint8_t> m_saved;   // the screen under the last frame, for "restore to previous"
    bool m_savedRgb = false;
};
