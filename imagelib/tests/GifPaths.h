#pragma once
// The ways the image library composes a GIF's frames, side by side: every frame in true colour with
// its transparency marked, every frame indexed as the colours allow and then raised to 24 bits (as a
// caller that keeps frames indexed shows them), the first frame alone (as a thumbnail is read), and
// every frame in true colour without transparency (as the viewer loads). Each picture is read as what
// it shows: per pixel its colour and whether it is marked transparent, a transparent pixel standing
// for the colour of the transparent entry. The paths must agree on every pixel, and succeed or fail
// alike; the viewer's, which marks nothing, on every colour. On every path a pixel that no later frame
// has touched looks as it did in the first frame, transparent or not, however the key had to move.
#include "CrGifStream.h"
#include "CrImageGIF.h"
#include "CrMemFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gifpaths {

// 0x00RRGGBB for an opaque pixel; a transparent one has 0x01 in its top byte.
using Look = std::vector<uint32_t>;
constexpr uint32_t kTransparent = 0x01000000;

struct Path {
    bool ok = false;
    std::vector<Look> frames;
};

inline uint32_t Rgb(const CrRgbQuad& q) { return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue; }

// What a composed picture shows. Its transparency marks are read as the picture has them (an index, or
// on a 24-bit picture a colour); its colours from `shown`, the same picture without transparency (null:
// the picture's own colours, the transparent ones then standing for `transparentColor`).
inline Look LookOf(const CrImage& marked, const CrImage* shown, const CrRgbQuad& transparentColor)
{
    Look look;
    const int32_t w = marked.GetWidth(), h = marked.GetHeight();
    const uint32_t key = Rgb(marked.GetTransColor());
    look.reserve(size_t(w) * size_t(h));
    for (int32_t y = h - 1; y >= 0; --y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t rgb = Rgb(marked.GetPixelColor(x, y, false));
            const bool transparent =
                marked.IsTransparent() &&
                (marked.IsIndexed() ? marked.GetPixelIndex(x, y) == marked.GetTransIndex() : rgb == key);
            const uint32_t colour = shown ? Rgb(shown->GetPixelColor(x, y, false))
                                          : transparent ? Rgb(transparentColor) : rgb;
            look.push_back(colour | (transparent ? kTransparent : 0));
        }
    return look;
}

// An indexed picture shown without transparency: the transparent index cleared, so its pixels take
// the entry's colour, then raised to 24 bits.
inline CrImage Flattened(const CrImage& picture)
{
    CrImage shown(picture);
    shown.SetTransIndex(-1);
    shown.IncreaseBpp(24);
    return shown;
}

// An indexed picture raised to 24 bits as it is marked, and as it is shown without transparency.
inline Look RaisedLook(const CrImage& picture)
{
    CrImage marked(picture);
    marked.IncreaseBpp(24);
    const CrImage shown = Flattened(picture);
    return LookOf(marked, &shown, CrRgbQuad{0, 0, 0, 0});
}

inline Path Decode(const std::vector<uint8_t>& bytes, bool all, bool trueColor, bool opaque = false)
{
    Path path;
    CrImageGIF gif;
    gif.SetRetrieveAllFrames(all);
    gif.SetTrueColorFrames(trueColor);
    gif.SetOpaqueFrames(opaque);
    std::vector<uint8_t> copy = bytes;
    CrMemFile file(copy.data(), uint32_t(copy.size()));
    path.ok = gif.Decode(&file);
    if (!path.ok)
        return path;
    const int32_t count = all ? gif.GetNumFrames() : 1;
    for (int32_t i = 0; i < count; ++i) {
        const CrImage* frame = all ? gif.GetFrame(i) : &gif;
        if (!frame)
            path.frames.push_back(Look());
        else if (frame->IsIndexed())
            path.frames.push_back(RaisedLook(*frame));
        else // its key may be a colour of its own: the pixels it marks stand for the transparent entry's
            path.frames.push_back(LookOf(*frame, nullptr, gif.GetTransparentEntryColor()));
    }
    return path;
}

inline std::string PixelText(uint32_t v)
{
    char text[48];
    std::snprintf(text, sizeof text, "(%u,%u,%u)%s", (v >> 16) & 255, (v >> 8) & 255, v & 255,
                  (v & kTransparent) ? " transparent" : "");
    return text;
}

// The first difference between two paths' first `count` frames, or ""; without `marks` only the
// colours count.
inline std::string Difference(const char* a, const Path& pa, const char* b, const Path& pb, size_t count,
                              bool marks = true)
{
    const uint32_t mask = marks ? ~0u : ~kTransparent;
    if (pa.ok != pb.ok)
        return std::string(a) + (pa.ok ? " decodes, " : " fails, ") + b + (pb.ok ? " decodes" : " fails");
    if (!pa.ok)
        return "";
    for (size_t i = 0; i < count; ++i) {
        if (i >= pa.frames.size() || i >= pb.frames.size())
            return std::string("frame ") + std::to_string(i) + " missing";
        const Look& la = pa.frames[i];
        const Look& lb = pb.frames[i];
        if (la.size() != lb.size())
            return std::string("frame ") + std::to_string(i) + ": sizes differ";
        for (size_t p = 0; p < la.size(); ++p)
            if ((la[p] & mask) != (lb[p] & mask))
                return std::string("frame ") + std::to_string(i) + " pixel " + std::to_string(p) + ": " + a + " " +
                       PixelText(la[p]) + ", " + b + " " + PixelText(lb[p]);
    }
    return "";
}

// Per frame, the pixels (top row first) that a frame after the first, or the first one's disposal,
// may have changed since the first frame was drawn.
inline std::vector<std::vector<bool>> Touched(const std::vector<uint8_t>& bytes)
{
    std::vector<std::vector<bool>> touched;
    std::vector<uint8_t> copy = bytes;
    CrMemFile file(copy.data(), uint32_t(copy.size()));
    CrGifStreamInfo stream;
    if (!GifReadStream(file, stream))
        return touched;
    const size_t w = stream.screenWidth, h = stream.screenHeight;
    std::vector<bool> mask(w * h, false);
    auto touch = [&](const CrGifFrameRecord& f) {
        for (size_t y = size_t(f.top); y < std::min(h, size_t(f.top) + size_t(f.height)); ++y)
            for (size_t x = size_t(f.left); x < std::min(w, size_t(f.left) + size_t(f.width)); ++x)
                mask[y * w + x] = true;
    };
    for (size_t i = 0; i < stream.frames.size(); ++i) {
        const uint8_t disposal = stream.frames[i].Disposal();
        if (i > 0 || disposal == 2 || disposal == 3)
            touch(stream.frames[i]);
        touched.push_back(i == 0 ? std::vector<bool>(w * h, false) : mask);
    }
    return touched;
}

// The first pixel of a frame that no frame after the first touched and that looks other than it did in
// the first frame, or ""; without `marks` only the colours count.
inline std::string UntouchedDifference(const char* name, const Path& path,
                                       const std::vector<std::vector<bool>>& touched, bool marks = true)
{
    const uint32_t mask = marks ? ~0u : ~kTransparent;
    if (!path.ok || path.frames.empty())
        return "";
    const Look& first = path.frames[0];
    for (size_t i = 1; i < path.frames.size() && i < touched.size(); ++i) {
        const Look& look = path.frames[i];
        for (size_t p = 0; p < look.size() && p < first.size() && p < touched[i].size(); ++p)
            if (!touched[i][p] && (look[p] & mask) != (first[p] & mask))
                return std::string(name) + " frame " + std::to_string(i) + " pixel " + std::to_string(p) +
                       " untouched since the first frame: " + PixelText(look[p]) + ", first " + PixelText(first[p]);
    }
    return "";
}

// The first pixel of a path that is marked transparent, or "".
inline std::string Marked(const char* name, const Path& path)
{
    for (size_t i = 0; i < path.frames.size(); ++i)
        for (size_t p = 0; p < path.frames[i].size(); ++p)
            if (path.frames[i][p] & kTransparent)
                return std::string(name) + " frame " + std::to_string(i) + " pixel " + std::to_string(p) + " is marked";
    return "";
}

// "" when the paths agree.
inline std::string Compare(const std::vector<uint8_t>& bytes)
{
    const Path colour = Decode(bytes, true, true);
    const Path indexed = Decode(bytes, true, false);
    const Path first = Decode(bytes, false, false);
    const Path shown = Decode(bytes, true, true, true);
    if ((colour.ok && indexed.ok && colour.frames.size() != indexed.frames.size()) ||
        (shown.ok && indexed.ok && shown.frames.size() != indexed.frames.size()))
        return "frame counts differ";
    std::string d = Difference("true colour", colour, "indexed", indexed, colour.frames.size());
    if (d.empty())
        d = Difference("first frame alone", first, "every frame", indexed, 1);
    if (d.empty())
        d = Difference("true colour shown", shown, "indexed", indexed, shown.frames.size(), false);
    if (d.empty())
        d = Marked("true colour shown", shown);
    const std::vector<std::vector<bool>> touched = Touched(bytes);
    if (d.empty())
        d = UntouchedDifference("true colour", colour, touched);
    if (d.empty())
        d = UntouchedDifference("indexed", indexed, touched);
    return d;
}

} // namespace gifpaths
