/*
 * Builds and manages the image's single pixel block, its frame array and its settings. Create
 * allocates one block that holds a copy of m_head, then the palette, then the rows, and SyncHeader
 * keeps that copy in step when the resolution changes. An owner frees its buffers in Destroy and
 * DestroyFrames. A ghost shares another image's pointers through ShareContent, and both of those
 * calls refuse to run on it, so it never frees what it shares. Copy makes deep copies, Transfer
 * moves the buffers and empties the source, and Ghost shares them. Decoders call CheckSizeLimit
 * before Create so that an oversize picture is refused with a message giving its size.
 */
#include "CrImage.h"

#include "CrDibArena.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool HostIsLittleEndian()
{
    // The first byte of a 16-bit 1 is 1 only on a little-endian host. StartUp stores the result so
    // the FileToHost calls swap bytes only on big-endian hosts.
    const uint16_t probe = 1;
    uint8_t first;
    memcpy(&first, &probe, 1);
    return first == 1;
}

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
// Reverses the four bytes, for example 0x11223344 becomes 0x44332211.
uint32_t Swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Rounds up to the next supported depth: 0 becomes 1, 2 becomes 4, and 16 or 32 become 24.
uint32_t NormalisedBpp(uint32_t bpp)
{
    if (bpp <= 1)
        return 1;
    if (bpp <= 4)
        return 4;
    if (bpp <= 8)
        return 8;
    return 24;
}

// dpi lies within 1 ... CRIMAGE_MAX_DPI, so the result fits.
int32_t PelsPerMeter(int32_t dpi)
{
    // Multiplies by inches per metre and rounds half up, so 96 dpi gives 3779.53 + 0.5, floored to
    // 3780.
    return static_cast<int32_t>(std::floor(dpi * 39.37007874015748 + 0.5));
}

// Rounds the row's bits up to a multiple of 32 and converts to bytes, in 64 bits so the product
// cannot overflow. Width 10 at 24 bpp is 240 bits, which gives (271 / 32) × 4 = 32 bytes.
uint64_t RowBytes(int32_t width, uint32_t bpp) { return ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4; }

} // namespace

// ---- Life cycle ----

CrImage::CrImage(uint32_t formatId)
{
    // Every pointer must be null before Create, because Create starts with Destroy, which frees
    // them.
    StartUp(formatId);
}

CrImage::CrImage(int32_t width, int32_t height, uint32_t bpp, uint32_t formatId)
{
    StartUp(formatId);
    Create(width, height, bpp, formatId);
}

CrImage::CrImage(const CrImage& src, bool copyPixels, bool copySelection, bool copyAlpha)
{
    StartUp(src.GetType());
    Copy(src, copyPixels, copySelection, copyAlpha);
}

CrImage& CrImage::operator=(const CrImage& src)
{
    // Assigning to a ghost changes nothing. Frames are dropped first because Copy does not copy
    // them.
    if (this != &src && !IsGhost()) {
        DestroyFrames();
        Copy(src);
    }
    return *this;
}

CrImage::~CrImage()
{
    // On a ghost both calls return false, so the shared buffers stay with their source.
    DestroyFrames();
    Destroy();
}

void CrImage::StartUp(uint32_t formatId)
{
    m_pDib = nullptr;
    m_pSelection = nullptr;
    m_pAlpha = nullptr;
    m_ppLayers = nullptr;
    m_ppFrames = nullptr;
    m_frameSlots = 0;
    m_tooLarge = false;
    memset(&m_head, 0, sizeof(m_head));
    memset(&m_info, 0, sizeof(m_info));
    m_info.formatId = formatId;
    m_info.jpegQuality = 90.0f;
    m_info.jpegScale = 1;
    m_info.alphaMax = 255;
    m_info.transIndex = -1;
    m_info.enabled = true;
    m_info.littleEndianHost = HostIsLittleEndian();
    SetXDPI(96);
    SetYDPI(96);
}

bool CrImage::Destroy()
{
    if (IsGhost())
        return false;
    if (m_ppLayers) {
        for (int32_t i = 0; i < m_info.layerCount; i++)
            delete m_ppLayers[i];
        delete[] m_ppLayers;
        m_ppLayers = nullptr;
    }
    free(m_pSelection);
    free(m_pAlpha);
    CrDibFree(m_pDib);
    // m_head is left as it was, so the width and height still read the old size. IsValid is the
    // test for pixel data.
    m_pSelection = m_pAlpha = m_pDib = nullptr;
    m_info.pFirstRow = nullptr;
    return true;
}

bool CrImage::DestroyFrames()
{
    if (IsGhost())
        return false;
    if (!m_ppFrames)
        return true;
    for (int32_t i = 0; i < m_frameSlots; i++)
        delete m_ppFrames[i];
    delete[] m_ppFrames;
    m_ppFrames = nullptr;
    m_frameSlots = 0;
    m_info.frameCount = 0;
    return true;
}

uint8_t* CrImage::Create(int32_t width, int32_t height, uint32_t bpp, uint32_t formatId)
{
    return Create(width, height, bpp, formatId, nullptr);
}

uint8_t* CrImage::Create(int32_t width, int32_t height, uint32_t bpp, uint32_t formatId, CrDibArena* arena)
{
    // On a ghost this fails and returns null without setting a last error.
    if (!Destroy())
        return nullptr;
    if (width <= 0 || height <= 0) {
        SetLastError("CrImage::Create : width and height must be greater than zero");
        return nullptr;
    }
    // FitsMemoryLimit normalises bpp itself, so checking before the normalisation below gives the
    // same answer.
    if (!FitsMemoryLimit(width, height, bpp)) {
        SetLastError("CRIMAGE_MAX_MEMORY exceeded");
        return nullptr;
    }
    bpp = NormalisedBpp(bpp);
    const uint64_t rowBytes = RowBytes(width, bpp);
    const uint64_t imageSize = rowBytes * static_cast<uint64_t>(height);
    // Palette entries: 2, 16 or 256, and none at 24 bits.
    const uint32_t colors = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;

    m_info.formatId = formatId;
    m_info.rowBytes = static_cast<uint32_t>(rowBytes);
    m_head.biSize = sizeof(CrBitmapInfoHeader);
    m_head.biWidth = width;
    m_head.biHeight = height;
    m_head.biPlanes = 1;
    m_head.biBitCount = static_cast<uint16_t>(bpp);
    m_head.biCompression = 0;
    m_head.biSizeImage = static_cast<uint32_t>(imageSize);
    m_head.biClrUsed = colors;

    // Zeroed, so a decoder that stops early leaves defined pixels behind.
    const size_t bytes = sizeof(CrBitmapInfoHeader) + colors * 4 + size_t(imageSize);
    // For 10 × 10 at 8 bpp, rows are 12 bytes, so the block is the header + 1024 palette bytes +
    // 120 pixel bytes.
    m_pDib = arena ? arena->Alloc(bytes) : CrDibAlloc(bytes);
    if (!m_pDib) {
        SetLastError(CRIMAGE_NO_MEMORY);
        return nullptr;
    }
    memcpy(m_pDib, &m_head, sizeof(m_head));
    // The first stored row follows the header and the palette.
    m_info.pFirstRow = m_pDib + sizeof(CrBitmapInfoHeader) + colors * 4;
    // The cached nearest-colour answer belonged to the old palette.
    m_info.nearestValid = false;
    return m_pDib;
}

uint64_t CrImage::ImageBytes(int32_t width, int32_t height, uint32_t bpp)
{
    // A size of zero or less gives 0 bytes, which passes FitsMemoryLimit, so only Create's own
    // check refuses it.
    if (width <= 0 || height <= 0)
        return 0;
    return RowBytes(width, NormalisedBpp(bpp)) * static_cast<uint64_t>(height);
}

bool CrImage::FitsMemoryLimit(int32_t width, int32_t height, uint32_t bpp)
{
    return static_cast<double>(ImageBytes(width, height, bpp)) <= CRIMAGE_MAX_MEMORY;
}

double CrImage::MegabytesUp(double bytes)
{
    // For example, 1.5 MB of bytes gives 2.
    return std::ceil(bytes / 1048576.0);
}

bool CrImage::CheckSizeLimit(int32_t width, int32_t height, uint32_t bpp)
{
    if (FitsMemoryLimit(width, height, bpp))
        return true;
    char text[160];
    // snprintf cuts the text to fit the 160-byte buffer.
    std::snprintf(text, sizeof text,
                  "Image too large: %d x %d pixels at %u bits need %.0f MB, more than the %.0f MB allowed", width,
                  height, NormalisedBpp(bpp), MegabytesUp(static_cast<double>(ImageBytes(width, height, bpp))),
                  MegabytesUp(CRIMAGE_MAX_MEMORY));
    RefuseTooLarge(text);
    return false;
}

void CrImage::FormatAnimationTooLarge(char* text, size_t size, int32_t frames, int32_t width, int32_t height,
                                      double bytes, double allowed)
{
    std::snprintf(text, size, "Animation too large: %d frames of %d x %d pixels need %.0f MB, more than the %.0f MB allowed",
                  frames, width, height, MegabytesUp(bytes), MegabytesUp(allowed));
}

void CrImage::RefuseTooLarge(const char* text)
{
    SetLastError(text);
    m_tooLarge = true;
}

bool CrImage::Copy(const CrImage& src, bool copyPixels, bool copySelection, bool copyAlpha)
{
    if (&src == this)
        return IsValid();
    // A ghost source is not deep-copied: this image becomes a ghost of `src` itself.
    if (src.IsGhost()) {
        Ghost(src);
        return IsValid();
    }
    // A ghost's header must keep describing the buffers it shares.
    if (IsGhost())
        return false;
    // m_head is copied before Create, so the header fields Create does not set, such as pixels per
    // metre and the important-colour count, come from `src`.
    AssignInfo(src.m_info);
    m_head = src.m_head;
    if (!Create(src.GetWidth(), src.GetHeight(), src.GetBpp(), src.GetType()))
        return false;
    if (src.IsValid()) {
        // The smaller palette is used, so a source whose biClrUsed is below the standard count for
        // its depth copies only its own entries.
        const uint32_t paletteBytes = GetPaletteSize() < src.GetPaletteSize() ? GetPaletteSize() : src.GetPaletteSize();
        if (paletteBytes)
            memcpy(GetPalette(), src.GetPalette(), paletteBytes);
        if (copyPixels)
            memcpy(m_info.pFirstRow, src.m_info.pFirstRow, static_cast<size_t>(m_head.biSizeImage));
    }
    const size_t plane = PlaneSize();
    // The planes are made with malloc to match the free calls in Destroy. A failed malloc leaves
    // that plane absent, and Copy still returns true.
    if (copySelection && src.m_pSelection) {
        m_pSelection = static_cast<uint8_t*>(malloc(plane));
        if (m_pSelection)
            memcpy(m_pSelection, src.m_pSelection, plane);
    }
    if (copyAlpha && src.m_pAlpha) {
        m_pAlpha = static_cast<uint8_t*>(malloc(plane));
        if (m_pAlpha)
            memcpy(m_pAlpha, src.m_pAlpha, plane);
    }
    return true;
}

void CrImage::CopyInfo(const CrImage& src)
{
    // Has an effect only while there is no pixel block.
    if (!m_pDib)
        AssignInfo(src.m_info);
}

// Copies the info block but keeps the fields that describe this image's own buffers.
void CrImage::AssignInfo(const CrImageInfo& src)
{
    // These fields point into or describe this image's own buffers, so taking them from `src`
    // would point at memory this image does not own.
    const uint32_t rowBytes = m_info.rowBytes;
    uint8_t* firstRow = m_info.pFirstRow;
    CrImage* ghostSource = m_info.pGhostSource;
    CrImage* parent = m_info.pParent;
    const int32_t layers = m_info.layerCount;
    m_info = src;
    m_info.rowBytes = rowBytes;
    m_info.pFirstRow = firstRow;
    m_info.pGhostSource = ghostSource;
    m_info.pParent = parent;
    m_info.layerCount = layers;
}

bool CrImage::Transfer(CrImage& src, bool transferFrames)
{
    // Fails on a ghost, because Destroy refuses it.
    if (&src == this || !Destroy())
        return false;
    if (transferFrames)
        DestroyFrames();
    // The info block, frame count included, now comes from `src`. GetFrame reads no further than
    // m_frameSlots, so this image's own frames stay within range.
    ShareContent(src);
    // Clearing `src` means its destructor frees nothing that moved. Without `transferFrames` it
    // keeps and later frees its frames, though its frame count now reads 0.
    memset(&src.m_head, 0, sizeof(src.m_head));
    memset(&src.m_info, 0, sizeof(src.m_info));
    src.m_pDib = src.m_pSelection = src.m_pAlpha = nullptr;
    src.m_ppLayers = nullptr;
    if (transferFrames)
        TakeFrames(src);
    return true;
}

// Header, info block and the buffers except the frames, without freeing or copying anything.
void CrImage::ShareContent(const CrImage& src)
{
    m_head = src.m_head;
    m_info = src.m_info;
    m_pDib = src.m_pDib;
    m_pSelection = src.m_pSelection;
    m_pAlpha = src.m_pAlpha;
    m_ppLayers = src.m_ppLayers;
}

void CrImage::TakeFrames(CrImage& src)
{
    m_ppFrames = src.m_ppFrames;
    m_frameSlots = src.m_frameSlots;
    src.m_ppFrames = nullptr;
    src.m_frameSlots = 0;
}

void CrImage::Ghost(const CrImage& src)
{
    if (&src == this)
        return;
    // An image that is already a ghost owns nothing, so there is nothing to free.
    if (!IsGhost()) {
        DestroyFrames();
        Destroy();
    }
    ShareContent(src);
    m_ppFrames = src.m_ppFrames;
    m_frameSlots = src.m_frameSlots;
    // Set last, because ShareContent copied the source's own ghost pointer, which is null for an
    // owner.
    m_info.pGhostSource = const_cast<CrImage*>(&src);
}

void CrImage::Clear(uint8_t value)
{
    if (!m_pDib)
        return;
    // At 1 bpp any nonzero value sets every bit. At 4 bpp the low nibble fills both halves of each
    // byte, so 5 becomes 5 × 17 = 0x55.
    if (GetBpp() == 1 && value)
        value = 255;
    else if (GetBpp() == 4)
        value = static_cast<uint8_t>((value & 15) * 17);
    memset(m_info.pFirstRow, value, static_cast<size_t>(m_info.rowBytes) * GetHeight());
}

// ---- Frames ----

CrImage* CrImage::GetFrame(int32_t n) const
{
    // The smaller of the info block's count and the array's size, because a frame count copied
    // from another image may exceed this array. A negative `n` gives the last frame.
    int32_t count = m_info.frameCount < m_frameSlots ? m_info.frameCount : m_frameSlots;
    if (!m_ppFrames || count <= 0)
        return nullptr;
    if (n < 0)
        return m_ppFrames[count - 1];
    return n < count ? m_ppFrames[n] : nullptr;
}

bool CrImage::AllocFrames(int32_t count)
{
    if (!DestroyFrames() || count <= 0)
        return false;
    // The () value-initialises the entries to null, so PutFrame and DestroyFrames can delete
    // entries that were never filled, which does nothing.
    m_ppFrames = new (std::nothrow) CrImage*[static_cast<size_t>(count)]();
    if (!m_ppFrames)
        return false;
    m_frameSlots = count;
    m_info.frameCount = count;
    return true;
}

bool CrImage::PutFrame(int32_t index, CrImage* frame)
{
    if (IsGhost() || !m_ppFrames || index < 0 || index >= m_frameSlots)
        return false;
    // Storing the same pointer again must not delete the frame being stored.
    if (m_ppFrames[index] != frame)
        delete m_ppFrames[index];
    m_ppFrames[index] = frame;
    return true;
}

// ---- Access ----

uint8_t* CrImage::GetBits(uint32_t row) const
{
    // Row 0 is the bottom row of the picture.
    if (!m_pDib || row >= static_cast<uint32_t>(GetHeight()))
        return nullptr;
    return m_info.pFirstRow + static_cast<size_t>(row) * m_info.rowBytes;
}

uint32_t CrImage::GetSize() const
{
    if (!m_pDib)
        return 0;
    // Matches the block Create allocates, because biSize is set to the header's size.
    return m_head.biSize + GetPaletteSize() + m_head.biSizeImage;
}

bool CrImage::IsInside(int32_t x, int32_t y) const
{
    return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight();
}

bool CrImage::SetType(uint32_t formatId)
{
    if (formatId >= CRIMAGE_FORMAT_BMP && formatId <= CRIMAGE_FORMAT_ICO) {
        m_info.formatId = formatId;
        return true;
    }
    m_info.formatId = CRIMAGE_FORMAT_UNKNOWN;
    return false;
}

uint32_t CrImage::GetOptionSlot(uint32_t formatId)
{
    // Ids at or past the slot count share slot 0 with the unknown format.
    return formatId < CRIMAGE_FORMAT_SLOTS ? formatId : 0;
}

uint32_t CrImage::GetCodecOption(uint32_t formatId) const
{
    // A format of 0 or out of range falls back to the image's own format, and to slot 0 if that is
    // unknown too.
    uint32_t slot = GetOptionSlot(formatId);
    if (slot == 0)
        slot = GetOptionSlot(m_info.formatId);
    return m_info.codecOptions[slot];
}

bool CrImage::SetCodecOption(uint32_t option, uint32_t formatId)
{
    uint32_t slot = GetOptionSlot(formatId);
    if (slot == 0)
        slot = GetOptionSlot(m_info.formatId);
    m_info.codecOptions[slot] = option;
    return true;
}

void CrImage::SetTransIndex(int32_t index)
{
    // An index at or past the palette count becomes 0, while -1 stays -1. At 24 bits the count is
    // 0, so any index of 0 or more is stored as 0, which makes IsTransparent true.
    m_info.transIndex = static_cast<int64_t>(index) < static_cast<int64_t>(GetNumColors()) ? index : 0;
}

CrRgbQuad CrImage::GetTransColor() const
{
    if (GetBpp() < 24 && m_info.transIndex >= 0)
        return GetPaletteColor(static_cast<uint32_t>(m_info.transIndex));
    return m_info.transColor;
}

void CrImage::SetTransColor(CrRgbQuad color)
{
    // The fourth byte is cleared on every stored transparent colour.
    color.rgbReserved = 0;
    m_info.transColor = color;
}

void CrImage::SetXDPI(int32_t dpi)
{
    SetResolution(&m_info.xDpi, &m_head.biXPelsPerMeter, dpi);
}

void CrImage::SetYDPI(int32_t dpi)
{
    SetResolution(&m_info.yDpi, &m_head.biYPelsPerMeter, dpi);
}

void CrImage::SetResolution(int32_t* dpiField, int32_t* pelsPerMeter, int32_t dpi)
{
    if (dpi <= 0)
        dpi = 96;
    if (dpi > CRIMAGE_MAX_DPI)
        dpi = CRIMAGE_MAX_DPI;
    *dpiField = dpi;
    *pelsPerMeter = PelsPerMeter(dpi);
    // In StartUp there is no block yet, so only m_head changes.
    SyncHeader();
}

int32_t CrImage::ClampDpi(double dpi)
{
    // The negated test also maps NaN to 0. Values in range are truncated.
    if (!(dpi > 0))
        return 0;
    return dpi < CRIMAGE_MAX_DPI ? static_cast<int32_t>(dpi) : CRIMAGE_MAX_DPI;
}

// The pixel block carries its own copy of the header (the clipboard and the BMP writer use it).
void CrImage::SyncHeader()
{
    if (m_pDib)
        memcpy(m_pDib, &m_head, sizeof(m_head));
}

void CrImage::GetOffset(int32_t* x, int32_t* y) const
{
    if (x)
        *x = m_info.xOffset;
    if (y)
        *y = m_info.yOffset;
}

void CrImage::SetOffset(int32_t x, int32_t y)
{
    m_info.xOffset = x;
    m_info.yOffset = y;
}

int32_t CrImage::GetJpegQuality() const
{
    // Rounds half up, so 89.5 gives 90.
    return static_cast<int32_t>(std::floor(m_info.jpegQuality + 0.5f));
}

int32_t CrImage::GetEscape() const
{
    // The relaxed GCC/Clang atomics make a write from another thread readable without a data race,
    // but they order nothing else.
    return __atomic_load_n(&m_info.escape, __ATOMIC_RELAXED);
}

void CrImage::SetEscape(int32_t escape)
{
    __atomic_store_n(&m_info.escape, escape, __ATOMIC_RELAXED);
}

uint32_t CrImage::GetProgress() const
{
    return __atomic_load_n(&m_info.progress, __ATOMIC_RELAXED);
}

void CrImage::SetProgress(uint32_t percent)
{
    __atomic_store_n(&m_info.progress, percent, __ATOMIC_RELAXED);
}

void CrImage::SetLastError(const char* text)
{
    // Texts longer than 255 characters are cut, and the last byte is always the terminator.
    strncpy(m_info.lastError, text ? text : "", sizeof(m_info.lastError) - 1);
    m_info.lastError[sizeof(m_info.lastError) - 1] = 0;
}

size_t CrImage::PlaneSize() const
{
    // One byte per pixel, with no row padding.
    return static_cast<size_t>(GetWidth()) * static_cast<size_t>(GetHeight());
}

// ---- Byte order ----

uint16_t CrImage::FileToHost16(uint16_t value) const
{
    return m_info.littleEndianHost ? value : Swap16(value);
}

uint32_t CrImage::FileToHost32(uint32_t value) const
{
    return m_info.littleEndianHost ? value : Swap32(value);
}

void CrImage::FileToHost(CrBitmapInfoHeader* header) const
{
    // On a little-endian host the file's byte order is already the host's.
    if (!header || m_info.littleEndianHost)
        return;
    header->biSize = Swap32(header->biSize);
    header->biWidth = static_cast<int32_t>(Swap32(static_cast<uint32_t>(header->biWidth)));
    header->biHeight = static_cast<int32_t>(Swap32(static_cast<uint32_t>(header->biHeight)));
    header->biPlanes = Swap16(header->biPlanes);
    header->biBitCount = Swap16(header->biBitCount);
    header->biCompression = Swap32(header->biCompression);
    header->biSizeImage = Swap32(header->biSizeImage);
    header->biXPelsPerMeter = static_cast<int32_t>(Swap32(static_cast<uint32_t>(header->biXPelsPerMeter)));
    header->biYPelsPerMeter = static_cast<int32_t>(Swap32(static_cast<uint32_t>(header->biYPelsPerMeter)));
    header->biClrUsed = Swap32(header->biClrUsed);
    header->biClrImportant = Swap32(header->biClrImportant);
}
