/*
 * Writes GIF89a files from CrImage pictures: a single indexed picture, an animation of indexed
 * frames, or a picture deeper than 8 bits split into tiles of 255 colours each. Every path writes
 * the same blocks in order: WriteHeader for the logical screen and its global table, WriteControl
 * and WriteImage for each picture, then the 0x3B trailer and Finish. WriteImage turns the picture
 * into top-down indices and passes them to one of three code streams chosen by the codec option:
 * LZW, uncompressed codes, or runs of known codes. All three write through a CodeSink into data
 * sub-blocks. Write failures set the shared m_failed flag instead of stopping, and Finish reports
 * them as one error.
 */
#include "CrGifEncoder.h"

#include "CrFile.h"
#include "CrImageGIF.h"
#include "CrIndexRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// The largest free code the width bookkeeping allows: at 12 bits the limit becomes 4096 instead of
// 4095, so the width stops at 12 while the table fills, and Advance clears once the next free code
// reaches 4096.
constexpr uint32_t kMaxCode = 4096;
// A 17 by 15 tile holds 255 pixels, each given its own palette entry after entry 0, which is kept
// for the transparent colour: 256 entries in all.
constexpr uint32_t kTileColumns = 17;
constexpr uint32_t kTileRows = 15;

// Codes packed least significant bit first into data sub-blocks of up to `limit` bytes.
class CodeSink {
public:
    CodeSink(CrFile& file, uint32_t limit, bool& failed) : m_file(file), m_limit(limit), m_failed(failed) {}

    // Adds the code above the bits still waiting and sends out every whole byte, low byte first,
    // keeping fewer than 8 bits back; a 12-bit code on 5 waiting bits gives two bytes and leaves 1
    // bit.
    void Put(uint32_t code, uint32_t width)
    {
        m_acc |= uint64_t(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            Byte(uint8_t(m_acc));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    // The last bits as a byte, then the last sub-block.
    void Finish()
    {
        // The accumulator has been shifted down past every byte sent, so a partial byte goes out
        // with its unused upper bits zero.
        if (m_bits > 0)
            Byte(uint8_t(m_acc));
        m_acc = 0;
        m_bits = 0;
        if (m_count > 0)
            WritePacket();
    }

private:
    // A sub-block is written as soon as it holds `limit` bytes, so with the limits WriteImage
    // passes (254 or 255) its length always fits the one count byte in front of it.
    void Byte(uint8_t b)
    {
        m_packet[m_count++] = b;
        if (m_count == m_limit)
            WritePacket();
    }
    void WritePacket()
    {
        // A sub-block is its length byte, then its data; a failed write only sets the shared flag
        // and the bytes are dropped, so encoding runs on to the end.
        uint8_t n = uint8_t(m_count);
        if (m_file.Write(&n, 1, 1) != 1 || m_file.Write(m_packet, 1, m_count) != m_count)
            m_failed = true;
        m_count = 0;
    }

    CrFile& m_file;
    uint32_t m_limit;
    bool& m_failed;
    uint8_t m_packet[255];
    uint32_t m_count = 0;
    uint64_t m_acc = 0;
    uint32_t m_bits = 0;
};

// Code-width bookkeeping shared by the LZW and uncompressed streams: the width grows once the next
// free code passes the largest code of the current width, and returns after a clear.
class WidthTracker {
public:
    // For minCodeSize 8: the clear code is 256, the end code 257, the first free code 258, and
    // codes start 9 bits wide with 511 the largest.
    WidthTracker(CodeSink& sink, uint32_t minCodeSize)
        : m_sink(sink), m_initBits(minCodeSize + 1), m_bits(m_initBits), m_maxCode((1u << m_bits) - 1),
          m_clear(1u << minCodeSize), m_free(m_clear + 2)
    {
    }
    uint32_t Clear() const { return m_clear; }
    uint32_t End() const { return m_clear + 1; }

    void Code(uint32_t code)
    {
        m_sink.Put(code, m_bits);
        // The width is checked after the code is written, so a widening applies from the next
        // code; the clear code itself goes out at the old width, and its flag drops the width back
        // right after it.
        if (m_free > m_maxCode || m_clearFlag) {
            if (m_clearFlag) {
                m_bits = m_initBits;
                m_maxCode = (1u << m_bits) - 1;
                m_clearFlag = false;
            } else {
                ++m_bits;
                m_maxCode = m_bits == 12 ? kMaxCode : (1u << m_bits) - 1;
            }
        }
    }
    // Claims the next free code; false (after writing a clear code) when the table is full.
    bool Advance()
    {
        // With 4096 codes in use no more can be claimed: the free code returns to clear + 2 and a
        // clear code is written, which tells the caller to forget its table too.
        if (m_free > kMaxCode - 1) {
            m_free = m_clear + 2;
            m_clearFlag = true;
            Code(m_clear);
            return false;
        }
        ++m_free;
        return true;
    }
    uint32_t Free() const { return m_free; }

private:
    CodeSink& m_sink;
    uint32_t m_initBits;
    uint32_t m_bits;
    uint32_t m_maxCode;
    uint32_t m_clear;
    uint32_t m_free;
    bool m_clearFlag = false;
};

// Frames the image counts but does not hold: a load stopped early leaves their entries empty.
int32_t MissingFrames(const CrImage& image)
{
    int32_t missing = 0;
    for (int32_t i = 0; i < image.GetNumFrames(); ++i)
        missing += image.GetFrame(i) == nullptr;
    return missing;
}

std::string MissingFramesText(int32_t missing, int32_t count)
{
    char text[128];
    std::snprintf(text, sizeof text, "CrImageGIF::Encode : %d of the animation's %d frames were not loaded", missing,
                  count);
    return text;
}

// Greedy LZW: the current string grows while the pair (its code, next pixel) is in the hash table;
// otherwise its code is written and the pair gets the next free code. The first index is read
// before the loop, so `pixels` needs at least one.
void CompressLzw(CodeSink& sink, uint32_t minCodeSize, const std::vector<uint8_t>& pixels)
{
    constexpr int32_t kHashSize = 5003;
    constexpr int32_t kHashShift = 4;
    std::vector<int32_t> hashes(kHashSize, -1);
    std::vector<uint16_t> codes(kHashSize, 0);
    WidthTracker w(sink, minCodeSize);
    w.Code(w.Clear());
    uint32_t prefix = pixels[0];
    for (size_t p = 1; p < pixels.size(); ++p) {
        uint32_t c = pixels[p];
        // The key puts the pixel above a 12-bit prefix code, so each pair has its own key; the
        // slot mixes both into at most 4095, inside the 5003 entries.
        int32_t key = int32_t((c << 12) + prefix);
        int32_t slot = int32_t((c << kHashShift) ^ prefix);
        if (hashes[slot] == key) {
            prefix = codes[slot];
            continue;
        }
        if (hashes[slot] >= 0) {
            // On a collision the probe steps back by 5003 minus the slot (1 from slot 0), wrapping
            // below zero; the slot it stops on is where a new pair is stored.
            int32_t step = slot == 0 ? 1 : kHashSize - slot;
            bool found = false;
            do {
                slot -= step;
                if (slot < 0)
                    slot += kHashSize;
                if (hashes[slot] == key) {
                    found = true;
                    break;
                }
            } while (hashes[slot] > 0);
            if (found) {
                prefix = codes[slot];
                continue;
            }
        }
        // No longer string is known: the prefix's code goes out, the pair gets the next free code,
        // and the pixel starts the next string; when Advance has written a clear, the hash table
        // is emptied to match.
        w.Code(prefix);
        uint32_t code = w.Free();
        if (w.Advance()) {
            codes[slot] = uint16_t(code);
            hashes[slot] = key;
        } else {
            std::fill(hashes.begin(), hashes.end(), -1);
        }
        prefix = c;
    }
    // The string still open at the end is written before the end code.
    w.Code(prefix);
    w.Code(w.End());
}

// Every pixel is written as its own code, but a free code is claimed after each one exactly as
// CompressLzw does, so widths and clears follow the same bookkeeping.
void CompressPlain(CodeSink& sink, uint32_t minCodeSize, const std::vector<uint8_t>& pixels)
{
    WidthTracker w(sink, minCodeSize);
    w.Code(w.Clear());
    for (uint8_t c : pixels) {
        w.Code(c);
        w.Advance();
    }
    w.Code(w.End());
}

// Runs of equal pixels as codes a standard decoder builds for itself: after a clear, the pixel and
// then the codes being defined give runs of 1, 2, 3 ... pixels; later runs of the same pixel reuse them.
class RunLengthStream {
public:
    // For minCodeSize 8: runs start at code 258, up to 3837 codes go between clears while a run is
    // known, and 254 otherwise; for minCodeSize 2 the plain limit is 9.
    RunLengthStream(CodeSink& sink, uint32_t minCodeSize)
        : m_sink(sink), m_clear(1u << minCodeSize), m_base(m_clear + 2), m_maxCodes(4093 - m_clear),
          m_plainClear(minCodeSize + 1 > 3 ? m_clear - 2 : 9), m_initBits(minCodeSize + 1), m_bits(m_initBits)
    {
    }

    void Write(const std::vector<uint8_t>& pixels)
    {
        Clear();
        size_t i = 0;
        while (i < pixels.size()) {
            size_t j = i + 1;
            while (j < pixels.size() && pixels[j] == pixels[i])
                ++j;
            Flush(pixels[i], j - i);
            i = j;
        }
        m_sink.Put(m_clear + 1, m_bits);
    }

private:
    // The clear code goes out at the width in use before the reset; the first widening then waits
    // for 2^minCodeSize - 1 codes, 255 for minCodeSize 8.
    void Clear()
    {
        m_sink.Put(m_clear, m_bits);
        m_bits = m_initBits;
        m_count = 0;
        m_bumpAt = m_clear - 1;
        m_knownRun = 0;
    }
    // Each code counts toward the clear limit; with minCodeSize 8 and no known run the limit of
    // 254 comes before the widening at 255, so those codes all stay 9 bits.
    void Emit(uint32_t code)
    {
        m_sink.Put(code, m_bits);
        ++m_count;
        // With minCodeSize 8 the width goes from 9 to 10 after code 255 and to 11 after code 767,
        // each step 2^(bits - 1) codes later, and never past 12.
        if (m_count == m_bumpAt && m_bits < 12) {
            ++m_bits;
            m_bumpAt += 1u << (m_bits - 1);
        }
        // Without known runs the table is not worth its wider codes.
        if (m_count >= (m_knownRun > 1 ? m_maxCodes : m_plainClear))
            Clear();
    }
    // A run of n > 1 pixels is code m_base + n - 2, so with minCodeSize 8 a run of 5 is code 261;
    // the code is valid only once a series has defined runs of that length.
    void EmitRun(uint8_t pixel, size_t run) { Emit(run == 1 ? pixel : m_base + uint32_t(run) - 2); }

    // Codes for a series of `run` pixels started right after a clear.
    size_t SeriesCost(size_t run) const
    {
        // A full table takes m pieces, m(m + 1) / 2 pixels, for m codes; the remainder r needs the
        // smallest k with k(k + 1) / 2 >= r, found by square root and corrected both ways against
        // rounding. Run 10 gives 4 codes (1 + 2 + 3 + 4), run 11 gives 5.
        size_t m = m_maxCodes;
        size_t triangle = m * (m + 1) / 2;
        size_t cost = run / triangle * m;
        size_t r = run % triangle;
        size_t k = size_t(std::sqrt(double(2 * r)));
        while (k * (k + 1) < 2 * r)
            ++k;
        while (k > 0 && (k - 1) * k >= 2 * r)
            --k;
        return cost + k;
    }
    void Series(uint8_t pixel, size_t run)
    {
        // Pieces grow by one pixel until the run is used up, the last piece taking what remains: a
        // run of 11 goes out as 1, 2, 3, 4 and 1, and 4 becomes the known run.
        size_t piece = 1;
        while (run > 0) {
            if (m_count == 0)
                piece = 1; // a clear came in between: the table starts again
            size_t n = std::min(piece, run);
            m_knownPixel = pixel;
            m_knownRun = std::max(m_knownRun, n);
            EmitRun(pixel, n);
            run -= n;
            ++piece;
        }
    }
    void Flush(uint8_t pixel, size_t run)
    {
        if (run == 1) {
            Emit(pixel);
            return;
        }
        // Straight after a clear a series costs no extra clear code, so it is taken without
        // comparing.
        if (m_count == 0) {
            Series(pixel, run);
            return;
        }
        if (m_knownRun > 1 && m_knownPixel == pixel) {
            // The run is covered by whole known runs plus one shorter rest, whose code exists
            // because the series defined every length up to the known run; with known run 4, a run
            // of 10 goes out as 4, 4 and 2.
            size_t whole = run / m_knownRun, rest = run % m_knownRun;
            size_t cost = whole + (rest ? 1 : 0);
            // Kept only while it stays below the code limit and costs no more than a clear plus a
            // fresh series; otherwise the table restarts with a series for this run.
            if (m_count + cost < m_maxCodes && cost <= 1 + SeriesCost(run)) {
                for (size_t i = 0; i < whole; ++i)
                    EmitRun(pixel, m_knownRun);
                if (rest)
                    EmitRun(pixel, rest);
                return;
            }
            Clear();
            Series(pixel, run);
            return;
        }
        // For another pixel, a clear and a series replace single codes only when cheaper: a run of
        // 4 costs 1 + 3 and gains nothing, so it goes out as 4 codes; a run of 5 costs 1 + 3 and
        // wins.
        if (1 + SeriesCost(run) < run) {
            Clear();
            Series(pixel, run);
            return;
        }
        for (size_t i = 0; i < run; ++i)
            Emit(pixel);
    }

    CodeSink& m_sink;
    const uint32_t m_clear;
    const uint32_t m_base;       // the first code a decoder defines after a clear
    const uint32_t m_maxCodes;   // codes between clears while runs are known
    const uint32_t m_plainClear; // codes between clears otherwise
    const uint32_t m_initBits;
    uint32_t m_bits;
    uint32_t m_count = 0;        // codes since the last clear
    uint32_t m_bumpAt = 0;       // code count at which the decoder widens its codes
    size_t m_knownRun = 0;       // longest run of m_knownPixel the decoder has a code for
    uint8_t m_knownPixel = 0;
};

// Palette indices from the top row of the picture down, left to right.
std::vector<uint8_t> TopDownIndices(const CrImage& image)
{
    // Rows are stored bottom-up, so row h - 1 is read first; each row fills w bytes of the output,
    // one index a byte.
    const int32_t w = image.GetWidth(), h = image.GetHeight();
    const uint32_t bpp = image.GetBpp();
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    uint8_t* out = pixels.data();
    for (int32_t y = h - 1; y >= 0; --y, out += w)
        CrUnpackIndexRow(image.GetBits(uint32_t(y)), bpp, w, out);
    return pixels;
}

std::string TooManyColoursText(int32_t frame)
{
    char text[128];
    std::snprintf(text, sizeof text,
                  "CrImageGIF::Encode : frame %d has more than the 256 colours a GIF frame can hold", frame);
    return text;
}

// A true-colour picture as an 8-bit one of the same colours, its transparent colour (when it has one)
// at index 0; null when the colours do not fit in 256 entries.
std::unique_ptr<CrImage> IndexedCopy(const CrImage& source)
{
    // Reads three bytes a pixel, blue, green, red, and gives each new colour the next index in
    // order of first appearance; the transparent colour is entered first, so it and every pixel of
    // its colour take index 0.
    const int32_t w = source.GetWidth(), h = source.GetHeight();
    std::unique_ptr<CrImage> image(new CrImage(CRIMAGE_FORMAT_GIF));
    image->CopyInfo(source);
    if (!image->Create(w, h, 8, CRIMAGE_FORMAT_GIF))
        return nullptr;
    CrRgbQuad palette[256] = {};
    std::unordered_map<uint32_t, uint8_t> indices;
    auto key = [](uint8_t b, uint8_t g, uint8_t r) { return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16; };
    if (source.IsTransparent()) {
        const CrRgbQuad t = source.GetTransColor();
        palette[0] = CrRgbQuad{t.rgbBlue, t.rgbGreen, t.rgbRed, 0};
        indices[key(t.rgbBlue, t.rgbGreen, t.rgbRed)] = 0;
    }
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = source.GetBits(uint32_t(y));
        uint8_t* dst = image->GetBits(uint32_t(y));
        for (int32_t x = 0; x < w; ++x, src += 3) {
            // The index offered is the colour count before insertion, so the 257th distinct colour
            // would get 256, which no byte holds; the copy gives up as soon as the map passes 256.
            auto found = indices.emplace(key(src[0], src[1], src[2]), uint8_t(indices.size()));
            if (found.second) {
                if (indices.size() > 256)
                    return nullptr;
                palette[found.first->second] = CrRgbQuad{src[0], src[1], src[2], 0};
            }
            dst[x] = found.first->second;
        }
    }
    // The table is always set to 256 entries, so each copy is written as an 8-bit frame with a
    // full table however few colours it uses.
    image->SetPalette(palette, 256);
    image->SetTransIndex(source.IsTransparent() ? 0 : -1);
    return image;
}

bool SamePalette(const CrImage& a, const CrImage& b)
{
    // Equal when the entry counts match and the palette bytes, reserved bytes included, are the
    // same over a's palette size.
    return a.GetNumColors() == b.GetNumColors() &&
           std::memcmp(a.GetPalette(), b.GetPalette(), a.GetPaletteSize()) == 0;
}

} // namespace

CrGifEncoder::CrGifEncoder(CrImageGIF& gif, CrFile* file) : m_gif(gif), m_file(file) {}

// Stores the message as the CrImageGIF's last error and returns false, so callers can return its
// result directly.
bool CrGifEncoder::Fail(const char* text)
{
    m_gif.SetLastError(text);
    return false;
}

bool CrGifEncoder::Finish()
{
    // A failing final flush, or any write that failed earlier, makes the whole encoding fail with
    // one message.
    if (!m_file->Flush() || m_file->Error())
        m_failed = true;
    return m_failed ? Fail("Write Error in GIF file") : true;
}

void CrGifEncoder::Put(const void* data, uint32_t size)
{
    if (m_file->Write(data, 1, size) != size)
        m_failed = true;
}

void CrGifEncoder::PutWord(uint32_t v)
{
    // Low byte first, as GIF stores its 16-bit words.
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Put(b, 2);
}

void CrGifEncoder::PutPalette(const CrImage& image)
{
    const CrRgbQuad* pal = image.GetPalette();
    for (uint32_t i = 0; i < image.GetNumColors(); ++i) {
        // Palette quads hold blue, green, red; the file wants red, green, blue.
        uint8_t rgb[3] = {pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue};
        Put(rgb, 3);
    }
}

void CrGifEncoder::WriteHeader(const CrImage& image)
{
    Put("GIF89a", 6);
    PutWord(uint32_t(image.GetWidth()));
    PutWord(uint32_t(image.GetHeight()));
    const uint32_t bpp = image.GetBpp();
    const bool palette = image.GetPalette() != nullptr;
    // Packed field: global-table flag, colour resolution bpp - 1 in bits 4 to 6, table size bpp -
    // 1 in bits 0 to 2; 8 bpp gives 0xF7, a 256-entry table. Without a palette 0x11 leaves the
    // global-table flag clear.
    PutByte(palette ? uint8_t(0x80 | (((bpp - 1) & 7) << 5) | (bpp - 1)) : uint8_t(0x11));
    PutByte(0);
    PutByte(0);
    if (palette)
        PutPalette(image);
}

void CrGifEncoder::WriteLoops()
{
    // Plays once without the block; the block counts repeats after the first play, 0 for ever.
    int32_t loops = m_gif.GetLoops();
    if (loops == 1)
        return;
    // Application extension: introducer, label, block size 11, the 11-byte identifier, then a
    // 3-byte sub-block starting with 1, followed by the repeat count and a terminator; 3 loops
    // writes 2, and 0 or less writes 0.
    Put("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    PutWord(uint32_t(std::clamp(loops - 1, 0, 65535)));
    PutByte(0);
}

void CrGifEncoder::WriteControl(const CrImage& image, uint8_t disposal)
{
    int32_t trans = image.GetTransIndex();
    Put("\x21\xF9\x04", 3);
    // Bit 0 says a transparent index follows, bits 2 to 4 hold the disposal; without transparency
    // the index byte is written as 255 with the flag clear.
    PutByte(uint8_t((trans != -1 ? 1 : 0) | ((disposal & 7) << 2)));
    PutWord(image.GetFrameDelay());
    PutByte(uint8_t(trans));
    PutByte(0);
}

void CrGifEncoder::WriteComment()
{
    size_t n = std::strlen(m_gif.m_comment);
    if (n == 0)
        return;
    // A longer comment is cut to 255 bytes so that it fits one sub-block.
    n = std::min<size_t>(n, 255);
    Put("\x21\xFE", 2);
    PutByte(uint8_t(n));
    Put(m_gif.m_comment, uint32_t(n));
    PutByte(0);
}

void CrGifEncoder::WriteImage(const CrImage& image, bool localPalette)
{
    const uint32_t bpp = image.GetBpp();
    int32_t x = 0, y = 0;
    image.GetOffset(&x, &y);
    PutByte(0x2C);
    PutWord(uint32_t(x));
    PutWord(uint32_t(y));
    PutWord(uint32_t(image.GetWidth()));
    PutWord(uint32_t(image.GetHeight()));
    // The local table size field is bpp - 1, that is 2^bpp entries.
    PutByte(localPalette ? uint8_t(0x80 | (bpp - 1)) : 0);
    if (localPalette)
        PutPalette(image);
    // GIF's minimum code size is at least 2, so a 1-bit picture is coded as if it had 2 bits.
    const uint32_t minCodeSize = std::max<uint32_t>(bpp, 2);
    PutByte(uint8_t(minCodeSize));

    std::vector<uint8_t> pixels = TopDownIndices(image);
    uint32_t kind = m_gif.GetCodecOption(CRIMAGE_FORMAT_GIF);
    // Codec option 1 writes uncompressed codes, 2 runs of known codes, anything else LZW; the run
    // stream fills sub-blocks to 255 bytes, the others to 254.
    CodeSink sink(*m_file, kind == 2 ? 255 : 254, m_failed);
    if (kind == 1)
        CompressPlain(sink, minCodeSize, pixels);
    else if (kind == 2)
        RunLengthStream(sink, minCodeSize).Write(pixels);
    else
        CompressLzw(sink, minCodeSize, pixels);
    sink.Finish();
    // A zero-length sub-block ends the image data, after the sink has written its last partial
    // block.
    PutByte(0);
    if (!m_file->Flush() || m_file->Error())
        m_failed = true;
}

bool CrGifEncoder::EncodeImage()
{
    // GIF stores sizes in 16-bit words.
    if (m_gif.GetWidth() > 65535 || m_gif.GetHeight() > 65535)
        return Fail("CrImageGIF::Encode : a GIF image is at most 65535 pixels wide and high");
    // An animation is written with all its frames, whatever the depth of the picture composed last.
    if (m_gif.GetNumFrames() > 1 && m_gif.m_ppFrames) {
        // Any empty frame entry refuses the whole animation, with the number of such entries in
        // the message.
        if (const int32_t missing = MissingFrames(m_gif))
            return Fail(MissingFramesText(missing, m_gif.GetNumFrames()).c_str());
        return EncodeFrames();
    }
    // A single picture deeper than 8 bits has no palette a GIF can hold, so it is written as
    // tiles.
    if (m_gif.GetBpp() > 8)
        return EncodeTiles();
    // A single indexed picture uses its palette as the global table, so its image block carries
    // none.
    WriteHeader(m_gif);
    WriteControl(m_gif, m_gif.GetDisposalMethod());
    WriteComment();
    WriteImage(m_gif, false);
    PutByte(0x3B);
    return Finish();
}

bool CrGifEncoder::EncodeAnimation(CrImage** images, int32_t count, bool localPalette, bool localDisposal)
{
    if (!m_file)
        return Fail("invalid file pointer");
    if (!images || count <= 0 || !images[0])
        return Fail("multipage GIF, no images!");
    // Every frame is checked before the header is written, so a refused frame stops the encoding
    // before any of it reaches the file.
    for (int32_t i = 0; i < count; ++i) {
        const CrImage* image = images[i];
        if (!image)
            return Fail("Bad image pointer");
        if (!image->IsValid())
            return Fail("Empty image");
        if (!image->GetPalette())
            return Fail("CrImageGIF::Encode cannot create animated GIFs with a true color frame. Use DecreaseBpp before");
        if (image->GetWidth() > 65535 || image->GetHeight() > 65535)
            return Fail("CrImageGIF::Encode : a GIF image is at most 65535 pixels wide and high");
    }
    const CrImage& first = *images[0];
    // The first frame's palette becomes the global table, and frame 0 is written without a local
    // one.
    WriteHeader(first);
    WriteLoops();
    for (int32_t i = 0; i < count; ++i) {
        const CrImage& image = *images[i];
        WriteControl(image, localDisposal ? image.GetDisposalMethod() : m_gif.GetDisposalMethod());
        // The comment goes once, after the first control block.
        if (i == 0)
            WriteComment();
        // A frame whose colours differ from the screen's carries its own table either way.
        WriteImage(image, i > 0 && (localPalette || !SamePalette(image, first)));
    }
    PutByte(0x3B);
    return Finish();
}

bool CrGifEncoder::EncodeFrames()
{
    const int32_t count = m_gif.GetNumFrames();
    std::vector<std::unique_ptr<CrImage>> indexed(static_cast<size_t>(count));
    std::vector<CrImage*> images(static_cast<size_t>(count));
    bool transparent = false;
    for (int32_t i = 0; i < count; ++i) {
        CrImage* frame = m_gif.m_ppFrames[i];
        // A valid frame without a palette is replaced by its 8-bit copy, kept alive in `indexed`
        // until EncodeAnimation has written it; an invalid frame passes through and is refused
        // there.
        if (frame->IsValid() && !frame->GetPalette()) {
            indexed[size_t(i)] = IndexedCopy(*frame);
            if (!indexed[size_t(i)])
                return Fail(TooManyColoursText(i).c_str());
            frame = indexed[size_t(i)].get();
        }
        images[size_t(i)] = frame;
        transparent = transparent || frame->IsTransparent();
    }
    // Each frame is a whole picture: over a transparent screen it must not show the one before
    // through its see-through pixels, so every frame is cleared away before the next.
    const uint8_t disposal = m_gif.GetDisposalMethod();
    if (transparent)
        m_gif.SetDisposalMethod(2);
    // Frames take a local table only where their palette differs from the first, and all take the
    // picture's disposal, which is put back afterwards whatever the result.
    const bool written = EncodeAnimation(images.data(), count, false, false);
    m_gif.SetDisposalMethod(disposal);
    return written;
}

bool CrGifEncoder::EncodeTiles()
{
    // Each tile becomes a frame placed at its offset on a screen without a global table, so
    // together the tiles rebuild the picture in full colour; 100 by 100 pixels gives 6 columns by
    // 7 rows, 42 tiles.
    const CrImage& source = m_gif;
    const int32_t w = source.GetWidth(), h = source.GetHeight();
    const bool transparent = source.IsTransparent();
    WriteHeader(source);
    WriteComment();
    for (int32_t ty = 0; ty < h; ty += int32_t(kTileRows)) {
        for (int32_t tx = 0; tx < w; tx += int32_t(kTileColumns)) {
            // Tiles at the right and bottom edges take what remains: at tx = 85 of a 100-wide
            // picture the tile is 15 columns wide.
            const int32_t tw = std::min<int32_t>(kTileColumns, w - tx);
            const int32_t th = std::min<int32_t>(kTileRows, h - ty);
            CrImage tile(CRIMAGE_FORMAT_GIF);
            tile.CopyInfo(source);
            if (!tile.Create(tw, th, 8, CRIMAGE_FORMAT_GIF))
                return Fail(tile.GetLastError());
            if (transparent)
                tile.SetPaletteColor(0, source.GetTransColor());
            // Entry r * 17 + c + 1 holds the colour of the pixel at tile row r, column c, counted
            // from the top, so entries run from 1 to at most 255; source rows are addressed
            // bottom-up, hence h - 1 - (ty + r).
            for (int32_t r = 0; r < th; ++r)
                for (int32_t c = 0; c < tw; ++c)
                    tile.SetPaletteColor(uint32_t(r) * kTileColumns + uint32_t(c) + 1,
                                         source.GetPixelColor(tx + c, h - 1 - (ty + r), false));
            // Every pixel's colour was just put in the tile's table, so the nearest-index lookup
            // always has an entry of that exact colour to find.
            for (int32_t r = 0; r < th; ++r)
                for (int32_t c = 0; c < tw; ++c)
                    tile.SetPixelIndex(c, th - 1 - r, tile.GetNearestIndex(source.GetPixelColor(tx + c, h - 1 - (ty + r), false)));
            tile.SetTransIndex(transparent ? 0 : -1);
            tile.SetOffset(tx, ty);
            // Each tile's control block takes the picture's disposal, and its local table is
            // always written since the screen has no global one.
            WriteControl(tile, m_gif.GetDisposalMethod());
            WriteImage(tile, true);
        }
    }
    PutByte(0x3B);
    return Finish();
}
