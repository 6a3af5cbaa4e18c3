/*
 * Holds a thumbnail as encoded bytes plus its size and the image library's format id, and decodes
 * into a CrImage only on request. Keep encodes a picture as JPEG, or as BMP when the JPEG is more
 * than half the raw pixel bytes. KeepStored decodes stored bytes and keeps a JPEG that fits
 * unchanged; any other picture it converts, scales and re-encodes through Keep. Both Keep paths
 * clear first, so a failure leaves nothing held.
 */
#include "CompactThumbnail.h"

#include <cstdlib>
#include <vector>

#include "CrImage.h"
#include "ViewGeometry.h"

namespace {

std::string Encoded(CrImage& image, uint32_t format)
{
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    std::string bytes;
    if (image.Encode(&buffer, &size, format) && buffer && size > 0)
        bytes.assign(reinterpret_cast<const char*>(buffer), size_t(size));
    // The buffer is the library's and is freed whether or not encoding succeeded.
    free(buffer);
    return bytes;
}

uint64_t PixelBytes(const CrImage& image)
{
    // Uncompressed size, widened to 64 bits before multiplying: e.g. 160 x 120 at 24 bpp gives
    // 57600 bytes.
    return uint64_t(image.GetWidth()) * uint64_t(image.GetHeight()) * image.GetBpp() / 8;
}

bool DecodeBytes(const std::string& bytes, uint32_t format, CrImage& image)
{
    // The decoder reads from a buffer of its own.
    std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
    return !buffer.empty() && image.Decode(buffer.data(), uint32_t(buffer.size()), format);
}

} // namespace

std::string EncodeJpeg(CrImage& image) { return Encoded(image, CRIMAGE_FORMAT_JPG); }

bool CCompactThumbnail::KeepBytes(std::string bytes, uint32_t format, int width, int height)
{
    if (bytes.empty())
        return false;
    m_bytes = std::move(bytes);
    m_bytes.shrink_to_fit();
    m_nFormat = format;
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

bool CCompactThumbnail::Keep(CrImage& image)
{
    Clear();
    std::string jpeg = EncodeJpeg(image);
    if (jpeg.empty())
        return false;
    // E.g. for 16 x 16 at 24 bpp (768 pixel bytes) a JPEG over 384 bytes gives way to the bitmap;
    // if the bitmap cannot be made, the JPEG is kept.
    if (jpeg.size() * 2 > PixelBytes(image)) {
        std::string whole = Encoded(image, CRIMAGE_FORMAT_BMP);
        if (!whole.empty())
            return KeepBytes(std::move(whole), CRIMAGE_FORMAT_BMP, image.GetWidth(), image.GetHeight());
    }
    return KeepBytes(std::move(jpeg), CRIMAGE_FORMAT_JPG, image.GetWidth(), image.GetHeight());
}

bool CCompactThumbnail::KeepStored(const std::string& bytes, int maxWidth, int maxHeight)
{
    Clear();
    CrImage image;
    // BMP first, then whatever the library knows, as thumbnail files have always been read.
    if (!DecodeBytes(bytes, CRIMAGE_FORMAT_BMP, image) && !DecodeBytes(bytes, CRIMAGE_FORMAT_UNKNOWN, image))
        return false;
    const ViewSize size{image.GetWidth(), image.GetHeight()};
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    const bool fits = size.cx <= maxWidth && size.cy <= maxHeight;
    // A JPEG larger than its own pixels carries more than the picture: it is made anew.
    if (fits && image.GetType() == CRIMAGE_FORMAT_JPG && bytes.size() <= PixelBytes(image))
        return KeepBytes(bytes, CRIMAGE_FORMAT_JPG, size.cx, size.cy);
    // Indexed grey pictures stay as they are; any other is raised to 24 bits first, and one that
    // cannot be raised is refused.
    if (!(image.IsIndexed() && image.IsGrayScale()) && !image.IncreaseBpp(24))
        return false;
    if (fits)
        return Keep(image);
    const ViewSize fitted = FitThumbnail(size, ViewSize{maxWidth, maxHeight});
    CrImage scaled;
    return image.Thumbnail(fitted.cx, fitted.cy, CrRgbQuad{0, 0, 0, 0}, &scaled) && Keep(scaled);
}

std::string CCompactThumbnail::Jpeg() const
{
    if (m_nFormat == CRIMAGE_FORMAT_JPG)
        return m_bytes;
    CrImage image;
    return Decode(image) ? EncodeJpeg(image) : std::string();
}

bool CCompactThumbnail::Decode(CrImage& image) const { return IsValid() && DecodeBytes(m_bytes, m_nFormat, image); }

void CCompactThumbnail::Clear()
{
    // Swapping with an empty string gives the memory back, which clear() alone need not do.
    std::string().swap(m_bytes);
    m_nFormat = 0;
    m_nWidth = m_nHeight = 0;
}
