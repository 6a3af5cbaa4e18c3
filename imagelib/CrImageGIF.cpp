#include "CrImageGIF.h"

#include "CrDibArena.h"
#include "CrGifCanvas.h"
#include "CrGifEncoder.h"
#include "CrGifLzw.h"
#include "CrGifStream.h"
#include "CrImageGIFEx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// An index past the table draws black, as does every index of a frame without any table (unless it
// is the frame's transparent index, which leaves the screen as it was whether or not the table has it).
void BuildPalette(const CrRgbColor* table, uint32_t colors, CrGifPalette& palette)
{
    for (uint32_t i = 0; i < colors; ++i)
        palette.entries[i] = CrRgbQuad{table[i].b, table[i].g, table[i].r, 0};
    std::fill(palette.entries + colors, palette.entries + 256, CrRgbQuad{0, 0, 0, 0});
    palette.colors = colors;
}

// Buffers of one frame's decoding, kept from frame to frame.
struct FrameWork {
    std::vector<uint8_t> data;
    std::unique_ptr<uint8_t[]> pixels;
    size_t capacity = 0;
};

std::string CodeSizeText(int codeSize)
{
    char text[96];
    std::snprintf(text, sizeof text, "GIF: minimum code size %d is not valid (%d to %d are)", codeSize,
                  kGifLeastCodeSize, kGifMostCodeSize);
    return text;
}

// The colours frames are drawn in: the global table's, made once, and a frame's own table when it
// brings one.
class FramePalettes {
public:
    explicit FramePalettes(const CrGifStreamInfo& stream) : m_stream(stream) {}
    // Reads the frame's own table (leaving the reader after it) when it has one.
    const CrGifPalette& For(CrGifReader& reader, const CrGifFrameRecord& frame)
    {
        if (!frame.localColors) {
            if (!m_built)
                BuildPalette(m_stream.globalTable, m_stream.globalColors, m_global);
            m_built = true;
            return m_global;
        }
        reader.Seek(frame.dataPos);
        GifReadColorTable(reader, m_table, frame.localColors);
        BuildPalette(m_table, frame.localColors, m_local);
        return m_local;
    }

private:
    const CrGifStreamInfo& m_stream;
    bool m_built = false;
    CrGifPalette m_global;
    CrGifPalette m_local;
    CrRgbColor m_table[256];
};

// The index the screen starts with when the first frame is not transparent.
uint8_t ScreenBackground(const CrGifStreamInfo& stream, const CrGifPalette& first)
{
    return stream.background < first.colors ? stream.background : 0;
}

// Whether the screen is composed in true colour from the first frame on: asked for, unless the indexed
// pictures would have a grey ramp for a palette (they show the same at a third of the memory) or the
// picture can be held only indexed.
bool TrueColorScreen(bool asked, const CrGifStreamInfo& stream, const CrGifPalette& first, int32_t transIndex)
{
    return asked && CrImage::FitsMemoryLimit(int32_t(stream.screenWidth), int32_t(stream.screenHeight), 24) &&
           !CrGifCanvas::IsGrayRamp(first, CrGifCanvas::IndexedDepth(first, ScreenBackground(stream, first), transIndex));
}

// How many indices the frames' code streams can name: at most 256.
uint32_t RootCount(const std::vector<CrGifFrameRecord>& frames)
{
    int most = 0;
    for (const CrGifFrameRecord& frame : frames)
        most = GifLzwCodeSizeValid(frame.codeSize) ? std::max(most, frame.codeSize) : most;
    return most >= 8 ? 256 : 1u << most;
}

// Bytes the frames of a load of every frame take at most, as the canvas keeps them: indexed deep
// enough for every index the code streams can name while the frames share the first frame's colours;
// in true colour from the first that brings others. On marked pictures a frame that may draw the
// transparency key opaque moves it to a spare index (8 bits) or, where the indices may leave none, turns
// the screen to colour.
double FrameArrayBytes(CrGifReader& reader, const CrGifStreamInfo& stream, bool trueColor, bool marks)
{
    const std::vector<CrGifFrameRecord>& frames = stream.frames;
    const int32_t width = int32_t(stream.screenWidth), height = int32_t(stream.screenHeight);
    FramePalettes palettes(stream);
    const CrGifPalette first = palettes.For(reader, frames[0]);
    const int32_t key = frames[0].TransIndex();
    const uint32_t roots = RootCount(frames);
    const uint32_t depth = std::max(CrGifCanvas::IndexedDepth(first, ScreenBackground(stream, first), key),
                                    CrGifCanvas::DepthFor(roots));
    const double indexed = double(CrImage::ImageBytes(width, height, depth));
    const double rgb =
        CrImage::FitsMemoryLimit(width, height, 24) ? double(CrImage::ImageBytes(width, height, 24)) : indexed;
    const bool spare = std::max({first.colors, roots, uint32_t(key + 1)}) <= 254;
    const double keyMoved = std::max(indexed, double(CrImage::ImageBytes(width, height, 8)));
    double bytes = 0;
    bool turned = TrueColorScreen(trueColor, stream, first, key);
    bool moved = false;
    for (const CrGifFrameRecord& frame : frames) {
        const bool movesKey = marks && key >= 0 && frame.TransIndex() != key;
        turned = turned || !CrGifCanvas::SharesColors(first, palettes.For(reader, frame)) || (movesKey && !spare);
        moved = moved || movesKey;
        bytes += turned ? rgb : moved ? keyMoved : indexed;
    }
    return bytes;
}

// Decodes the frame's code stream, from the reader's position (its code size byte), into `out` when
// its `room` bytes hold the indices, else into the work buffer; the result is the number of indices,
// at `indices`.
size_t DecodeIndices(CrGifReader& reader, const CrGifStreamInfo& stream, const CrGifFrameRecord& frame,
                     FrameWork& work, uint8_t* out, size_t room, const uint8_t*& indices)
{
    indices = work.pixels.get();
    const int codeSize = reader.GetByte();
    if (!GifLzwCodeSizeValid(codeSize))
        return 0;
    work.data.clear();
    work.data.reserve(size_t(frame.dataBytes) + kGifLzwSlack);
    reader.ReadSubBlocks(&work.data);
    size_t size = work.data.size();
    work.data.resize(size + kGifLzwSlack, 0);

    // Rows below the screen are never shown, so a non-interlaced frame is decoded only down to its edge.
    size_t rows = size_t(frame.height);
    if (!frame.interlaced)
        rows = std::min<size_t>(rows, size_t(std::max<int64_t>(0, int64_t(stream.screenHeight) - frame.top)));
    size_t needed = std::min({size_t(frame.width) * rows, size_t(CRIMAGE_MAX_MEMORY), GifLzwMostPixels(size, codeSize)});
    if (out && needed + kGifLzwSlack <= room) {
        indices = out;
        return GifLzwDecode(work.data.data(), size, codeSize, out, needed).pixels;
    }
    if (needed + kGifLzwSlack > work.capacity) {
        work.pixels.reset(new (std::nothrow) uint8_t[needed + kGifLzwSlack]);
        work.capacity = work.pixels ? needed + kGifLzwSlack : 0;
        indices = work.pixels.get();
        if (!work.pixels)
            return 0;
    }
    return GifLzwDecode(work.data.data(), size, codeSize, work.pixels.get(), needed).pixels;
}

} // namespace

CrImageGIF::CrImageGIF()
    : CrImage(CRIMAGE_FORMAT_GIF), m_loops(0), m_trueColorFrames(false), m_opaqueFrames(false),
      m_transparentColor{0, 0, 0, 0}
{
    m_comment[0] = 0;
    SetDisposalMethod(0);
}

void CrImageGIF::GetComment(char* buffer) const
{
    if (!buffer)
        return;
    size_t n = strnlen(m_comment, 255);
    std::memcpy(buffer, m_comment, n);
    buffer[n] = 0;
}

bool CrImageGIF::Decode(CrFile* file)
{
    return DecodeStream(file, nullptr).success;
}

bool CrImageGIF::CheckFrameBudget(CrGifReader& reader, const CrGifStreamInfo& stream)
{
    // Frames that fit even in true colour need no closer look at their colours.
    const int32_t width = int32_t(stream.screenWidth), height = int32_t(stream.screenHeight);
    if (CrImage::FitsMemoryLimit(width, height, 24) &&
        double(stream.frames.size()) * double(CrImage::ImageBytes(width, height, 24)) <= CRGIF_MAX_FRAMES_MEMORY)
        return true;
    const double bytes = FrameArrayBytes(reader, stream, m_trueColorFrames, !m_opaqueFrames);
    if (bytes <= CRGIF_MAX_FRAMES_MEMORY)
        return true;
    char text[160];
    FormatAnimationTooLarge(text, sizeof text, int32_t(stream.frames.size()), int32_t(stream.screenWidth),
                            int32_t(stream.screenHeight), bytes, CRGIF_MAX_FRAMES_MEMORY);
    RefuseTooLarge(text);
    return false;
}

std::unique_ptr<CrImage> CrImageGIF::NewFrame(uint32_t width, uint32_t height, uint32_t bpp, CrDibArena& arena) const
{
    std::unique_ptr<CrImage> frame(new (std::nothrow) CrImage(CRIMAGE_FORMAT_GIF));
    if (frame) {
        frame->CopyInfo(*this);
        frame->Create(int32_t(width), int32_t(height), bpp, CRIMAGE_FORMAT_GIF, &arena);
    }
    return frame;
}

bool CrImageGIF::StoreFrame(const CrGifCanvas& canvas, int32_t index, const CrGifFrameRecord& record,
                            CrDibArena& arena, std::unique_ptr<CrImage> frame)
{
    const bool made = frame && frame->IsValid();
    if (!made) {
        frame.reset(new (std::nothrow) CrImage(CRIMAGE_FORMAT_GIF));
        if (!frame) {
            SetLastError(CRIMAGE_NO_MEMORY);
            return false;
        }
        frame->CopyInfo(*this);
    }
    if (!(made ? canvas.StoreInto(*frame) : canvas.Store(*frame, &arena))) {
        SetLastError(frame->GetLastError());
        return false;
    }
    frame->SetFrameDelay(record.delay);
    frame->SetDisposalMethod(record.Disposal());
    frame->SetRetrieveAllFrames(false);
    return PutFrame(index, frame.release());
}

CrImageGIF::DecodeOutcome CrImageGIF::DecodeStream(CrFile* file, ILoadCallback* callback, int32_t start)
{
    m_tooLarge = false;
    m_transparentColor = CrRgbQuad{0, 0, 0, 0};
    if (!file)
        return {false, -1};
    CrGifReader reader(*file, start);
    CrGifStreamInfo stream;
    if (!GifReadHeader(reader, stream))
        return {false, -1};
    if (GetEscape() == -1) {
        m_head.biWidth = int32_t(stream.screenWidth);
        m_head.biHeight = int32_t(stream.screenHeight);
        m_info.formatId = CRIMAGE_FORMAT_GIF;
        return {true, 0};
    }

    GifScanBlocks(reader, stream);
    m_loops = stream.loops;
    std::memcpy(m_comment, stream.hasComment ? stream.comment : "", stream.hasComment ? sizeof m_comment : 1);
    const std::vector<CrGifFrameRecord>& frames = stream.frames;
    const uint32_t width = stream.screenWidth, height = stream.screenHeight;

    const bool tiles = GifIsTiledStill(stream);
    const int32_t count = GifShownFrameCount(stream);
    m_info.frameCount = count;
    if (count == 0)
        return {false, -1};
    if (m_info.requestedFrame < 0 || m_info.requestedFrame >= count)
        return {false, 0};
    if (tiles)
        m_info.requestedFrame = 0;
    if (width == 0 || height == 0)
        return {false, -1};
    // The screen every frame is drawn on and, when every frame is kept, the frames together: a file
    // that asks for more is refused before anything is decoded or reported.
    const bool all = m_info.retrieveAllFrames;
    if (!CheckSizeLimit(int32_t(width), int32_t(height), tiles ? 24 : 8) ||
        (all && !tiles && !CheckFrameBudget(reader, stream)))
        return {false, -1};

    GifLoadInfo load{0, 1, count, 0};
    if (callback) {
        int answer = callback->OnFramesFound(this, &load);
        if (answer)
            return {false, answer};
    }
    if (all && !AllocFrames(count))
        return {false, -1};

    FramePalettes palettes(stream);
    FrameWork work;
    // Every frame kept is a full screen, and so is the screen they are composed on: they come from
    // one arena. The screen becomes this image's picture at the end.
    CrDibArena arena(all ? size_t(count) + 1 : 1);
    CrGifCanvas canvas;
    const CrGifFrameRecord* last = nullptr;
    // A frame whose codes cannot be read draws nothing and the frames around it are composed as
    // usual; only a file none of whose frames can be read is refused.
    const bool readable = GifAnyFrameReadable(frames);
    bool escaped = false;
    bool refused = false;
    bool lost = false;  // a frame could not be kept, or nothing can be shown
    int32_t answer = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (GetEscape() > 0) {
            escaped = true;
            break;
        }
        const CrGifFrameRecord& frame = frames[i];
        if (GifCodeSizeRefused(frame.codeSize)) {
            // The first such frame is named; the load goes on without its pixels.
            if (!refused)
                SetLastError(CodeSizeText(frame.codeSize).c_str());
            refused = true;
            if (!readable) {
                lost = true;
                break;
            }
        }
        reader.Seek(frame.dataPos);
        const CrGifPalette& palette = palettes.For(reader, frame);
        if (!last) {
            // The screen starts transparent when the first frame has transparency, else in the
            // background colour of the header.
            const bool trueColor = TrueColorScreen(m_trueColorFrames, stream, palette, frame.TransIndex());
            if (!canvas.Start(width, height, palette, ScreenBackground(stream, palette), frame.TransIndex(), tiles,
                              trueColor, !m_opaqueFrames, &arena)) {
                SetLastError(CRIMAGE_NO_MEMORY);
                lost = true;
                break;
            }
            m_transparentColor = canvas.TransparentColor();
        }
        // A frame kept in true colour is made first: its pixels hold the indices until the picture
        // is copied over them.
        std::unique_ptr<CrImage> kept;
        if (all && !tiles && canvas.IsTrueColor())
            kept = NewFrame(width, height, 24, arena);
        const uint8_t* indices = nullptr;
        const size_t decoded =
            DecodeIndices(reader, stream, frame, work, kept ? kept->GetBits(0) : nullptr,
                          kept ? size_t(kept->GetRowBytes()) * height : 0, indices);
        if (GetEscape() != 0) {
            escaped = true;
            break;
        }
        canvas.Draw(frame, indices, decoded, palette);
        last = &frame;
        if (i + 1 == frames.size())
            work = FrameWork(); // not needed for the copies still to be made
        if (tiles)
            continue;
        if (!all) {
            if (int32_t(i) == m_info.requestedFrame)
                break;
            continue;
        }
        if (!StoreFrame(canvas, int32_t(i), frame, arena, std::move(kept))) {
            lost = true;
            break;
        }
        if (callback) {
            load.frameIndex = int32_t(i);
            answer = callback->OnFrameDecoded(this, &load);
            ++load.frameIndex;
            if (answer)
                break;
        }
    }

    // The tiles' one frame is a copy of the picture, which this image then takes over.
    bool tileFrame = false;
    if (tiles && all && last && !escaped) {
        lost = !StoreFrame(canvas, 0, *last, arena);
        tileFrame = !lost;
    }
    bool stored = last && !lost && TakePicture(canvas);
    if (stored) {
        SetFrameDelay(last->delay);
        SetDisposalMethod(last->Disposal());
    }
    if (escaped)
        return {false, 0};
    if (tileFrame && callback) {
        load.frameIndex = 0;
        answer = callback->OnFrameDecoded(this, &load);
        ++load.frameIndex;
    }
    if (lost) {
        // Never a load that looks whole with frames missing: the reason stands as the last error.
        DestroyFrames();
        m_info.frameCount = count;
        stored = false;
    }
    if (callback)
        callback->OnLoadFinished(this, &load);
    return {stored, stored ? answer : -1};
}

bool CrImageGIF::TakePicture(CrGifCanvas& canvas)
{
    CrImage* picture = canvas.Finish();
    if (!picture)
        return canvas.Store(*this);
    // Its pixels, header and colours; this image keeps its own info block (and its frames).
    CrImageInfo info = m_info;
    if (!Transfer(*picture, false))
        return false;
    info.rowBytes = m_info.rowBytes;
    info.pFirstRow = m_info.pFirstRow;
    info.transIndex = m_info.transIndex;
    info.transColor = m_info.transColor;
    info.formatId = CRIMAGE_FORMAT_GIF;
    info.nearestValid = false;
    m_info = info;
    return true;
}

bool CrImageGIF::Encode(CrFile* file)
{
    if (CheckEncodeArgs(file))
        return false;
    CrGifEncoder encoder(*this, file);
    return encoder.EncodeImage();
}

bool CrImageGIF::Encode(CrFile* file, CrImage** images, int32_t count, bool localPalette, bool localDisposal)
{
    CrGifEncoder encoder(*this, file);
    return encoder.EncodeAnimation(images, count, localPalette, localDisposal);
}
