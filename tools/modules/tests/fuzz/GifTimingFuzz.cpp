// The encoder's and the probe's reading of a GIF's sizes, frames and delays, on any bytes: from
// memory and from a file alike, and finding the frames the image library's decode shows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CrGifStream.h"
#include "CrImage.h"
#include "CrMemFile.h"
#include "GifTiming.h"
#include "ProbeTranslation.h"

namespace {

// Pictures up to this size are decoded by the library too; larger ones are legitimate but slow.
constexpr double kMaxPixels = 512.0 * 512.0;

void ExpectTheLibrarysFrames(const uint8_t* data, size_t size, bool shown, const CGifTiming& timing)
{
    std::vector<uint8_t> bytes(data, data + size);
    CrMemFile scan(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CrGifStreamInfo info;
    if (GifReadStream(scan, info) && double(info.screenWidth) * info.screenHeight > kMaxPixels)
        return;
    CrImage image;
    CrMemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const bool decoded = image.Decode(&file, CRIMAGE_FORMAT_GIF);
    if (decoded != shown || (shown && image.GetNumFrames() != timing.m_frames))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGifTiming timing;
    const bool shown = ReadGifTiming(data, size, timing);
    if (shown && (timing.m_frames <= 0 || timing.m_delays.size() > size))
        std::abort();
    for (int delay : timing.m_delays)
        if (delay < kGifMinDelay || delay > 65535)
            std::abort();
    ExpectTheLibrarysFrames(data, size, shown, timing);
    if (size > 0) {
        FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (!file)
            std::abort();
        CGifTiming fromFile;
        const bool read = ReadGifTimingFile(file, fromFile);
        std::fclose(file);
        if (read != shown || fromFile.m_delays != timing.m_delays || fromFile.m_frames != timing.m_frames ||
            fromFile.m_endsEarly != timing.m_endsEarly ||
            (read && (fromFile.m_width != timing.m_width || fromFile.m_height != timing.m_height ||
                      fromFile.m_aspect != timing.m_aspect)))
            std::abort();
        if (read && DescribeGif(fromFile, static_cast<long long>(size)).empty())
            std::abort();
    }
    return 0;
}
