/*
 * Both entry points wrap their source in a CrFile and share ReadTiming. It resets the timing,
 * reads the GIF's block stream, copies the screen size, aspect byte and shown frame count, and
 * keeps a played delay only for frames whose data is whole. It answers whether the stream shows a
 * picture, so the timing may be filled even when it returns false.
 */
#include "GifTiming.h"

#include "CrGifStream.h"
#include "CrIOFile.h"
#include "CrMemFile.h"

#include <cstring>

namespace {

// A delay of 0 or 1 plays as 10, and 2 or more stays as written.
int PlayedDelay(int delay)
{
    return delay < kGifMinDelay ? kGifDefaultDelay : delay;
}

bool ReadTiming(CrFile& file, CGifTiming& timing)
{
    timing = CGifTiming();
    CrGifStreamInfo stream;
    if (!GifReadStream(file, stream))
        return false;
    timing.m_width = static_cast<int>(stream.screenWidth);
    timing.m_height = static_cast<int>(stream.screenHeight);
    timing.m_aspect = stream.aspect;
    timing.m_frames = GifShownFrameCount(stream);
    timing.m_endsEarly = stream.endsEarly;
    for (const CrGifFrameRecord& frame : stream.frames)
        if (frame.whole)
            timing.m_delays.push_back(PlayedDelay(frame.delay));
    return GifShowsPicture(stream);
}

} // namespace

bool ReadGifTiming(const uint8_t* data, size_t size, CGifTiming& timing)
{
    // The memory file only reads the bytes.
    CrMemFile file(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    return ReadTiming(file, timing);
}

bool ReadGifTimingFile(FILE* file, CGifTiming& timing)
{
    CrIOFile stream(file);
    return ReadTiming(stream, timing);
}

bool IsGifFfmpegRefuses(const void* head, size_t size)
{
    if (!GifHasSignature(head, size))
        return false;
    // A GIF too short to hold six signature bytes counts as refused; otherwise only "GIF87a" and
    // "GIF89a" pass.
    return size < kFfmpegGifSignatureBytes || (std::memcmp(head, "GIF87a", kFfmpegGifSignatureBytes) != 0 &&
                                               std::memcmp(head, kFfmpegGifSignature, kFfmpegGifSignatureBytes) != 0);
}
