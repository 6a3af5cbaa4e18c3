/*
 * Reads a GIF's structure without decoding any pixels. CrGifReader buffers CrFile 16 KiB at a time
 * and tracks the stream position of its buffer. GifReadHeader takes the logical screen and the
 * global table, then GifScanBlocks walks every block to the trailer and fills CrGifStreamInfo with
 * one CrGifFrameRecord per image. A graphic control extension waits in a PendingControl until the
 * next image descriptor takes it. The predicates at the end judge the finished info: whether its
 * images are tiles of one still, how many frames a decode shows, and whether any picture can be
 * shown at all.
 */
#include "CrGifStream.h"

#include "CrFile.h"
#include "CrGifLzw.h"
#include "CrImage.h"

#include <algorithm>
#include <cstring>

// ---- CrGifReader ----

CrGifReader::CrGifReader(CrFile& file, int32_t start)
    : m_file(file), m_base(start >= 0 ? start : std::max<int32_t>(file.Tell(), 0)), m_pos(0), m_fill(0)
{
}

bool CrGifReader::Fill()
{
    // A refill happens only once the whole previous buffer has been consumed, so the base moves
    // past all of it. A read of 0 bytes leaves the buffer empty and reports the end.
    m_base += int32_t(m_fill);
    m_pos = 0;
    m_fill = m_file.Read(m_buf, 1, sizeof m_buf);
    return m_fill > 0;
}

uint32_t CrGifReader::Read(void* dst, uint32_t n)
{
    uint8_t* out = static_cast<uint8_t*>(dst);
    uint32_t done = 0;
    while (done < n) {
        if (m_pos == m_fill && !Fill())
            break;
        uint32_t take = std::min(n - done, m_fill - m_pos);
        std::memcpy(out + done, m_buf + m_pos, take);
        m_pos += take;
        done += take;
    }
    return done;
}

bool CrGifReader::Skip(uint32_t n)
{
    while (n > 0) {
        uint32_t avail = m_fill - m_pos;
        if (avail == 0) {
            // With the buffer empty, a skip of at least a buffer's length becomes one file seek
            // instead of reads whose bytes would be thrown away. Shorter skips refill and advance
            // inside the buffer.
            if (n >= sizeof m_buf)
                return Seek(Tell() + int32_t(n));
            if (!Fill())
                return false;
            continue;
        }
        uint32_t take = std::min(n, avail);
        m_pos += take;
        n -= take;
    }
    return true;
}

bool CrGifReader::Seek(int32_t position)
{
    // A target inside the bytes held, end included, only moves m_pos and keeps the buffer. Any
    // other target empties the buffer so the next read starts at the new place. When the file seek
    // fails, the base follows wherever the file now says it is.
    if (position >= m_base && position <= m_base + int32_t(m_fill)) {
        m_pos = uint32_t(position - m_base);
        return true;
    }
    bool ok = m_file.Seek(position, 0);
    m_base = ok ? position : std::max<int32_t>(m_file.Tell(), 0);
    m_pos = m_fill = 0;
    return ok;
}

bool CrGifReader::ReadSubBlocks(std::vector<uint8_t>* out, uint32_t* bytes)
{
    m_endedInsideData = false;
    for (;;) {
        int len = GetByte();
        if (len < 0)
            return false;
        if (len == 0)
            return true;
        if (bytes)
            *bytes += uint32_t(len);
        // This is set while a sub-block's data is read and cleared once that data is complete. A
        // return from inside the data leaves it true; a return at a missing length byte leaves it
        // false.
        m_endedInsideData = true;
        if (!out) {
            if (!Skip(uint32_t(len)))
                return false;
        } else {
            size_t at = out->size();
            out->resize(at + size_t(len));
            uint32_t got = Read(out->data() + at, uint32_t(len));
            // On a short read the vector is trimmed to the bytes actually got, so out holds only
            // real data.
            if (got < uint32_t(len)) {
                out->resize(at + got);
                return false;
            }
        }
        m_endedInsideData = false;
    }
}

// ---- Blocks ----

namespace {

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

struct PendingControl {
    bool present = false;
    uint8_t flags = 0;
    uint16_t delay = 0;
    uint8_t transByte = 0;
};

// The loop count is only what a looping block says: "NETSCAPE2.0" or "ANIMEXTS1.0", sub-block 1.
// The stored value counts repeats after the first play, 0 meaning for ever.
bool ReadApplication(CrGifReader& reader, CrGifStreamInfo& info)
{
    char id[11];
    if (reader.Read(id, 11) < 11)
        return false;
    // Other applications return here, and the caller's ReadSubBlocks passes over their sub-blocks.
    if (std::memcmp(id, "NETSCAPE2.0", 11) != 0 && std::memcmp(id, "ANIMEXTS1.0", 11) != 0)
        return true;
    int len = reader.GetByte();
    if (len <= 0)
        return len == 0;
    uint8_t data[255];
    if (reader.Read(data, uint32_t(len)) < uint32_t(len))
        return false;
    // Sub-block ID 1 carries the repeat count: 2 repeats become 3 plays, and 0 stays 0 for ever.
    if (len >= 3 && data[0] == 1) {
        uint16_t repeats = LE16(data + 1);
        info.loops = repeats == 0 ? 0 : repeats + 1;
    }
    return true;
}

// An extension after its 0x21 introducer. Blocks of an unexpected shape are passed over; false only
// when the stream ends inside the extension.
bool ReadExtension(CrGifReader& reader, CrGifStreamInfo& info, PendingControl& control)
{
    int label = reader.GetByte();
    if (label < 0)
        return false;
    int len = reader.GetByte();
    if (len < 0)
        return false;
    // A zero first length is the extension's own terminator, so nothing follows it.
    if (len == 0)
        return true;
    bool ok = true;
    if (label == 0xF9 && len == 4) {
        uint8_t b[4];
        ok = reader.Read(b, 4) == 4;
        if (ok) {
            control.present = true;
            control.flags = b[0];
            control.delay = LE16(b + 1);
            control.transByte = b[3];
        }
    } else if (label == 0xFE) {
        // Only the first comment sub-block is kept. It holds at most 255 bytes, so the terminating
        // zero always fits. A later comment replaces an earlier one, and one the stream cuts short
        // leaves an empty string.
        ok = reader.Read(info.comment, uint32_t(len)) == uint32_t(len);
        info.comment[ok ? len : 0] = 0;
        info.hasComment = ok;
    } else if (label == 0xFF && len == 11) {
        ok = ReadApplication(reader, info);
    } else {
        ok = reader.Skip(uint32_t(len));
    }
    // Whatever sub-blocks the branch above did not read are passed over up to the terminator.
    return ok && reader.ReadSubBlocks(nullptr);
}

bool ScanImage(CrGifReader& reader, CrGifStreamInfo& info, PendingControl& control)
{
    uint8_t d[9];
    if (reader.Read(d, 9) < 9)
        return false;
    CrGifFrameRecord f;
    f.left = LE16(d);
    f.top = LE16(d + 2);
    f.width = LE16(d + 4);
    f.height = LE16(d + 6);
    // In the packed byte, 0x40 marks interlace and 0x80 a local table, whose size is in the low
    // three bits.
    f.interlaced = (d[8] & 0x40) != 0;
    f.localColors = (d[8] & 0x80) ? GifTableColors(d[8]) : 0;
    f.dataPos = reader.Tell();
    f.hasControl = control.present;
    f.controlFlags = control.flags;
    f.delay = control.delay;
    f.transByte = control.transByte;
    control = PendingControl(); // graphic control values belong to this one image
    // A screen of no size takes that of the first frame that has one (a frame of none draws nothing).
    auto sized = [](const CrGifFrameRecord& r) { return r.width > 0 && r.height > 0; };
    // For a 0×0 screen whose first frame is 0×5 and second 40×30, the screen becomes 40×30. A
    // screen of 0×120 keeps its height and takes only the width.
    if ((info.screenWidth == 0 || info.screenHeight == 0) && sized(f) &&
        std::none_of(info.frames.begin(), info.frames.end(), sized)) {
        if (info.screenWidth == 0)
            info.screenWidth = uint32_t(f.width);
        if (info.screenHeight == 0)
            info.screenHeight = uint32_t(f.height);
    }
    // The record is listed before its local table and code size are read, so an image the stream
    // ends inside is still counted; its code size then stays -1.
    info.frames.push_back(f);
    if (!reader.Skip(3 * f.localColors))
        return false;
    CrGifFrameRecord& record = info.frames.back();
    record.codeSize = reader.GetByte();
    if (record.codeSize < 0)
        return false;
    const bool ended = reader.ReadSubBlocks(nullptr, &record.dataBytes);
    // A stream that ends right before a length byte has left every sub-block present, so the frame
    // counts as whole. A stream that ends inside a sub-block's data does not.
    record.whole = ended || !reader.EndedInsideData();
    return ended;
}

} // namespace

bool GifReadColorTable(CrGifReader& reader, CrRgbColor* table, uint32_t n)
{
    uint32_t bytes = 3 * n;
    uint32_t got = reader.Read(table, bytes);
    if (got < bytes)
        std::memset(reinterpret_cast<uint8_t*>(table) + got, 0, bytes - got);
    return got == bytes;
}

bool GifHasSignature(const void* bytes, size_t size)
{
    return size >= kGifSignatureBytes && std::memcmp(bytes, "GIF8", kGifSignatureBytes) == 0;
}

bool GifReadHeader(CrGifReader& reader, CrGifStreamInfo& info)
{
    uint8_t h[13];
    // The header is six signature and version bytes, then screen width, height, flags, background
    // index and aspect byte.
    if (reader.Read(h, 13) < 13 || !GifHasSignature(h, sizeof h))
        return false;
    info.screenWidth = LE16(h + 6);
    info.screenHeight = LE16(h + 8);
    info.flags = h[10];
    info.background = h[11];
    info.aspect = h[12];
    // For example, flags 0xF7 give a 256-colour table. A header whose table is cut short still
    // succeeds, with its missing entries zero.
    info.globalColors = (h[10] & 0x80) ? GifTableColors(h[10]) : 0;
    GifReadColorTable(reader, info.globalTable, info.globalColors);
    return true;
}

void GifScanBlocks(CrGifReader& reader, CrGifStreamInfo& info)
{
    PendingControl control;
    // After a stray byte everything up to and including the next zero byte is passed over.
    bool zeroSeen = true;
    for (;;) {
        int b = reader.GetByte();
        if (b < 0)
            return;
        // Once a stray byte is met, every byte but zero is ignored until the last branch sees a
        // zero and sets zeroSeen again. Zeros between blocks are passed over the same way.
        if (!zeroSeen && b != 0)
            continue;
        if (b == 0x21) {
            // A block that stops short ends the scan with endsEarly set. Running out of bytes
            // between blocks, or reaching the trailer, leaves it false.
            info.endsEarly = !ReadExtension(reader, info, control);
            if (info.endsEarly)
                return;
        } else if (b == 0x2C) {
            info.endsEarly = !ScanImage(reader, info, control);
            if (info.endsEarly)
                return;
        } else if (b == 0x3B) {
            return;
        } else {
            zeroSeen = b == 0;
        }
    }
}

bool GifReadStream(CrFile& file, CrGifStreamInfo& info)
{
    CrGifReader reader(file);
    if (!GifReadHeader(reader, info))
        return false;
    GifScanBlocks(reader, info);
    return true;
}

bool GifIsTiledStill(const CrGifStreamInfo& info)
{
    // Both first-frame dimensions must differ from the screen's. On a 100×100 screen, a 50×20
    // first frame makes tiles and a 100×20 one makes an animation.
    return info.frames.size() > 1 && info.globalColors == 0 && uint32_t(info.frames[0].width) != info.screenWidth &&
           uint32_t(info.frames[0].height) != info.screenHeight;
}

int32_t GifShownFrameCount(const CrGifStreamInfo& info)
{
    return GifIsTiledStill(info) ? 1 : int32_t(info.frames.size());
}

// A code size of -1 (stream cut before it) is not refused. A size of 0, or 12 and above, is
// refused, as only 1 to 11 decode.
bool GifCodeSizeRefused(int codeSize) { return codeSize >= 0 && !GifLzwCodeSizeValid(codeSize); }

bool GifAnyFrameReadable(const std::vector<CrGifFrameRecord>& frames)
{
    return std::any_of(frames.begin(), frames.end(),
                       [](const CrGifFrameRecord& f) { return !GifCodeSizeRefused(f.codeSize); });
}

bool GifShowsPicture(const CrGifStreamInfo& info)
{
    // An empty frame list is never readable, so it shows no picture. Tiled stills are checked with
    // 24 rather than 8, as their tiles make one true-colour picture.
    return GifAnyFrameReadable(info.frames) && info.screenWidth > 0 && info.screenHeight > 0 &&
           CrImage::FitsMemoryLimit(int32_t(info.screenWidth), int32_t(info.screenHeight),
                                    GifIsTiledStill(info) ? 24 : 8);
}
