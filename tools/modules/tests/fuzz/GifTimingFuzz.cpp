// The encoder's and the probe's reading of a GIF's sizes and delays, on any bytes: from memory
// and from a file read a piece at a time alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "GifTiming.h"
#include "ProbeTranslation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGifTiming timing;
    if (ReadGifTiming(data, size, timing) && timing.m_delays.empty())
        std::abort();
    for (int delay : timing.m_delays)
        if (delay < kGifMinDelay || delay > 65535)
            std::abort();
    if (size > 0) {
        FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (!file)
            std::abort();
        CGifTiming fromFile;
        const bool read = ReadGifTimingFile(file, fromFile);
        std::fclose(file);
        if (read != !timing.m_delays.empty() || fromFile.m_delays != timing.m_delays ||
            (read && (fromFile.m_width != timing.m_width || fromFile.m_height != timing.m_height ||
                      fromFile.m_aspect != timing.m_aspect)))
            std::abort();
        if (read && DescribeGif(fromFile, static_cast<long long>(size)).empty())
            std::abort();
    }
    return 0;
}
