#pragma once
// Reading the block structure of a GIF stream: a buffered reader over CrFile, and one pass over
// the blocks that lists every image with its placement and graphic control.
#include "CrBitmapTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CrFile;

class CrGifReader {
public:
    // `start`: the file's position when the caller knows it (a file just opened), else -1 and the
    // file is asked.
    explicit CrGifReader(CrFile& file, int32_t start = -1);
    CrGifReader(const CrGifReader&) = delete;
    CrGifReader& operator=(const CrGifReader&) = delete;

    // The next byte, or -1 at the end of the stream.
    int GetByte()
    {
        if (m_pos < m_fill)
            return m_buf[m_pos++];
        return Fill() ? m_buf[m_pos++] : -1;
    }
    // Bytes copied; fewer than n only at the end of the stream.
    uint32_t Read(void* dst, uint32_t n);
    bool Skip(uint32_t n);
    int32_t Tell() const { return m_base + int32_t(m_pos); }
    bool Seek(int32_t position);
    // Data sub-blocks up to and including their terminator, appended to `out` (or passed over when
    // it is null). False when the stream ends first; what was read stays appended. `bytes`, when
    // given, adds up the data bytes.
    bool ReadSubBlocks(std::vector<uint8_t>* out, uint32_t* bytes = nullptr);
    // Whether the last ReadSubBlocks that failed ended inside a sub-block's data rather than before
    // a length byte.
    bool EndedInsideData() const { return m_endedInsideData; }

private:
    bool Fill();

    CrFile& m_file;
    bool m_endedInsideData = false;
    int32_t m_base;  // stream position of m_buf[0]
    uint32_t m_pos;
    uint32_t m_fill;
    uint8_t m_buf[16384];
};

// One image descriptor and the graphic control that belongs to it.
struct CrGifFrameRecord {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool interlaced = false;
    uint32_t localColors = 0;  // 0: the frame uses the global table
    int32_t dataPos = 0;       // stream position right after the descriptor (local table, then data)
    bool hasControl = false;
    uint8_t controlFlags = 0;  // bit 0 transparency, bits 2-4 disposal
    uint16_t delay = 0;        // 1/100 s
    uint8_t transByte = 0;     // the transparent-index byte as stored, flag or not
    int codeSize = -1;         // the minimum code size as declared; -1 when the stream ends before it
    uint32_t dataBytes = 0;    // bytes of its code stream, without the sub-block lengths
    // Every sub-block of its code stream is there, whether or not the stream ends before their
    // terminator: a frame the stream ends inside is drawn as far as it goes, but is not whole.
    bool whole = false;

    int32_t TransIndex() const { return (controlFlags & 1) ? transByte : -1; }
    uint8_t Disposal() const { return uint8_t((controlFlags >> 2) & 7); }
};

struct CrGifStreamInfo {
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    uint8_t flags = 0;
    uint8_t background = 0;
    uint8_t aspect = 0;             // the pixel aspect byte: 0 none, else (aspect + 15) / 64
    uint32_t globalColors = 0;      // 0: no global table
    CrRgbColor globalTable[256] = {};
    std::vector<CrGifFrameRecord> frames;
    // Plays of the animation: 1 unless a looping block says otherwise, 0 for ever.
    int32_t loops = 1;
    bool hasComment = false;
    char comment[256] = {};
    // The stream ends inside a block (an extension or an image) instead of at its trailer or
    // between blocks: it was cut short.
    bool endsEarly = false;
};

// Colour-table entries for a descriptor's or header's flags byte.
inline uint32_t GifTableColors(uint8_t flags) { return 2u << (flags & 7); }

// Whether bytes begin as a GIF: "GIF8", whatever version letters follow. Every reader of GIFs
// goes by this one test, so that a file taken as a GIF in one place is taken so everywhere.
constexpr uint32_t kGifSignatureBytes = 4;
bool GifHasSignature(const void* bytes, size_t size);

// Header and global colour table. False for a stream that does not start with "GIF8".
bool GifReadHeader(CrGifReader& reader, CrGifStreamInfo& info);

// Every block from the reader's position to the trailer or the end of the stream: images are listed
// (a screen of zero size takes the first image's), extensions are read for their values.
void GifScanBlocks(CrGifReader& reader, CrGifStreamInfo& info);

// Reads a colour table of n entries at the reader's position; false when the stream ends inside it.
bool GifReadColorTable(CrGifReader& reader, CrRgbColor* table, uint32_t n);

// Header and every block, from the file's position, as a decode reads them before its pictures.
// False for a stream that does not start with "GIF8". The readers of GIFs that count or time
// frames without decoding them go through this, so that they find the frames a decode finds.
bool GifReadStream(CrFile& file, CrGifStreamInfo& info);

// Tiles of one true-colour still: no global table, several images, the first narrower and lower
// than the screen. A first frame of the screen's width or height begins an animation.
bool GifIsTiledStill(const CrGifStreamInfo& info);

// The frames a decode shows: one per image, or one for the tiles of a still.
int32_t GifShownFrameCount(const CrGifStreamInfo& info);

// A frame whose codes cannot be read; a stream that ends before its code size is merely cut short.
bool GifCodeSizeRefused(int codeSize);
// Whether any frame's code stream can be read (a frame cut short before its code size counts).
bool GifAnyFrameReadable(const std::vector<CrGifFrameRecord>& frames);

// Whether a decode shows a picture at all: a frame, a screen with a size that the memory limit
// allows, and a frame whose code stream can be read.
bool GifShowsPicture(const CrGifStreamInfo& info);
