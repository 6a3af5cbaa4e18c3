#pragma once
// Constant frame rates for a GIF's frames (delays in hundredths of a second), for the formats
// that cannot keep a time for each frame: the lowest rate at which every change of the picture,
// and the end, still falls on a frame of its own within half a frame of its time.
#include <vector>

#include "CString.h"

// Codecs whose streams may only carry the frame rates of their standard.
bool HasStandardRates(const CString& codec);

// The rate for the codec: for MPEG-1 and MPEG-2 the lowest of their rates 24, 25, 30, 50 and 60
// that holds every frame, for DV 25, for the others the lowest whose frames last a whole number of
// quarters of a hundredth and no longer than the GIF's mean delay.
CString ChooseFrameRate(const CString& codec, const std::vector<int>& delays);

// The frame of a constant rate (num/den frames a second) that a change at `hundredths` falls on,
// rounded as ffmpeg's fps filter rounds: to the nearest, halves up.
long long FrameAtRate(long long hundredths, long long num, long long den);

// "num/den" reduced, or "num" when the denominator is 1.
CString RateText(long long num, long long den);

long long GreatestCommonDivisor(long long a, long long b);
