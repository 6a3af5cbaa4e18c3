#pragma once
// An item's thumbnail as the viewer keeps it in memory (portable): encoded, as a JPEG, the way a
// thumbnail file or a playlist stores it, a tenth or less of the picture it decodes to, so that
// tens of thousands of items fit in the 32-bit program at every thumbnail size. A picture so small
// that JPEG would not even halve it is kept whole (as a bitmap), every pixel as it was. The picture
// is decoded only to be shown (CShownPictures bounds how many are).
#include <cstdint>
#include <string>

class CrImage;

class CCompactThumbnail {
public:
    // Keeps the picture (24 bits, or grey); false, keeping nothing, when it cannot be encoded.
    bool Keep(CrImage& image);
    // Keeps a stored thumbnail (a file's bytes, a playlist's decoded text) when it is a picture:
    // a JPEG as it is, within `maxWidth` x `maxHeight` and no larger than its pixels; any other
    // encoded anew, scaled down to fit. False for bytes that are no picture.
    bool KeepStored(const std::string& bytes, int maxWidth, int maxHeight);
    bool IsValid() const { return !m_bytes.empty(); }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // Bytes held.
    size_t GetSize() const { return m_bytes.size(); }
    // As a JPEG file holds it; empty when it cannot be encoded.
    std::string Jpeg() const;
    bool Decode(CrImage& image) const;
    void Clear();

private:
    std::string m_bytes;
    uint32_t m_nFormat = 0;   // the image library's format id of the bytes
    int m_nWidth = 0;
    int m_nHeight = 0;

    bool KeepBytes(std::string bytes, uint32_t format, int width, int height);
};

// The JPEG of a picture, as the viewer writes thumbnails; empty when it cannot be encoded.
std::string EncodeJpeg(CrImage& image);
