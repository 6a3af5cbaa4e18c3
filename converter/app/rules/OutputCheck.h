#pragma once
// Whether an encoder's output holds the whole video, from the probe's description of it. An
// encoder that says it finished is believed only when this holds too. Portable.
#include <cstdint>

class CMediaInfo;

// How long a conversion's output should last, in microseconds: the source from the start time
// on, at most the duration asked for (0: to the end). 0 when the source's length is unknown.
int64_t ExpectedOutputLength(int64_t sourceUs, int32_t startMs, int32_t durationMs);

// A video stream with frames that lasts close to the expected length (0: any length). Lengths
// differ by a frame or so between containers and frame rates; a run cut short falls far below.
bool HoldsWholeVideo(const CMediaInfo& output, int64_t expectedUs);
