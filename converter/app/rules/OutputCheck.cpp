#include "OutputCheck.h"

#include <algorithm>

#include "MediaInfo.h"

namespace {

// What an output may lack of the expected length: a quarter of it, and a tenth of a second more
// for the last frame of a short one.
constexpr int64_t kSlackUs = 100000;

} // namespace

int64_t ExpectedOutputLength(int64_t sourceUs, int32_t startMs, int32_t durationMs)
{
    if (sourceUs <= 0)
        return 0;
    int64_t length = std::max<int64_t>(sourceUs - static_cast<int64_t>(std::max(startMs, 0)) * 1000, 0);
    if (durationMs > 0)
        length = std::min<int64_t>(length, static_cast<int64_t>(durationMs) * 1000);
    return length;
}

bool HoldsWholeVideo(const CMediaInfo& output, int64_t expectedUs)
{
    const CMediaStreamInfo* video = output.GetFirstVideoStream();
    if (!video || video->m_frames <= 0)
        return false;
    const int64_t length = video->m_duration > 0 ? video->m_duration : output.m_duration;
    return expectedUs <= 0 || length >= expectedUs - expectedUs / 4 - kSlackUs;
}
