#pragma once
// The GIF codec: decodes a GIF stream into one composed frame or, with retrieve-all, into every
// frame of the animation, and encodes an image, an animation or a true-colour picture.
#include "CrImage.h"

#include <memory>

class CrDibArena;
class CrGifCanvas;
class CrGifReader;
struct CrGifFrameRecord;
struct CrGifStreamInfo;
class ILoadCallback;

// Bytes the frames of one load of every frame may take together (1536 MB), as they are kept: a file
// that asks for more is refused before any frame is decoded.
constexpr double CRGIF_MAX_FRAMES_MEMORY = 6 * CRIMAGE_MAX_MEMORY;

class CrImageGIF : public CrImage {
public:
    CrImageGIF();

    bool Decode(CrFile* file);
    bool Encode(CrFile* file);
    // Writes `images` as an animation: screen and global palette of the first, then every image
    // with its own palette (localPalette) and its own disposal method (localDisposal).
    bool Encode(CrFile* file, CrImage** images, int32_t count, bool localPalette = false, bool localDisposal = false);

    // Plays of the animation: 0 for ever, 1 once (no looping block), n times.
    int32_t GetLoops() const { return m_loops; }
    void SetLoops(int32_t loops) { m_loops = loops; }
    // Copies the comment of the last decode (at most 255 characters and the terminator).
    void GetComment(char* buffer) const;
    // Composed pictures (and every kept frame) at 24 bits per pixel, for a caller that shows them so:
    // they are composed in true colour straight away instead of being raised afterwards. A picture whose
    // palette is a grey ramp stays indexed until a frame brings other colours.
    void SetTrueColorFrames(bool on) { m_trueColorFrames = on; }
    bool GetTrueColorFrames() const { return m_trueColorFrames; }
    // Pictures for a caller that shows them without their transparency: their transparent pixels keep
    // the colour of the transparent entry and nothing is marked, indexed or not (no key has to be kept
    // apart from the opaque pixels, so a grey ramp stays 8 bits even where a frame draws its key).
    void SetOpaqueFrames(bool on) { m_opaqueFrames = on; }
    // The colour of the first frame's transparent entry, from the last decode: what every transparent
    // pixel of its pictures stands for. On a 24-bit picture the transparent colour that marks those
    // pixels may be another, which no opaque pixel has. Black when the first frame has no transparency.
    CrRgbQuad GetTransparentEntryColor() const { return m_transparentColor; }

protected:
    struct DecodeOutcome {
        bool success;
        int32_t answer;  // -1 not a GIF, 0 done or cancelled, else a callback's answer
    };
    // The decoder both public decoders run; the callback (may be null) hears of the frames. `start` is
    // the file's position when the caller knows it, else -1.
    DecodeOutcome DecodeStream(CrFile* file, ILoadCallback* callback, int32_t start = -1);

private:
    friend class CrGifEncoder;

    // False, with the reason as the last error, when keeping every frame would pass the budget.
    bool CheckFrameBudget(CrGifReader& reader, const CrGifStreamInfo& stream);
    // A frame image of the given size and depth, pixels from `arena` (none when they cannot be had).
    std::unique_ptr<CrImage> NewFrame(uint32_t width, uint32_t height, uint32_t bpp, CrDibArena& arena) const;
    // Adds a copy of the composed picture to the frame array, into `frame` when one was made for it;
    // false, with the reason as the last error, when it cannot be held.
    bool StoreFrame(const CrGifCanvas& canvas, int32_t index, const CrGifFrameRecord& record, CrDibArena& arena,
                    std::unique_ptr<CrImage> frame = nullptr);
    // Makes the composed picture this image's own, taking the canvas's pixels over where it can.
    bool TakePicture(CrGifCanvas& canvas);

    int32_t m_loops;
    char m_comment[256];
    bool m_trueColorFrames;
    bool m_opaqueFrames;
    CrRgbQuad m_transparentColor;
};
