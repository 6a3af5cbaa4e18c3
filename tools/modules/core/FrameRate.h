#pragma once
// Constant frame rates for a GIF's frames (delays in hundredths of a second), for the formats
// that can only repeat frames and for runs that cut: every GIF frame keeps a video frame of its
// own that starts within 10 ms of the GIF frame's time, and the video ends within 10 ms of the
// GIF's end; the standards' codecs take the nearest frame of their own rates instead.
#include <vector>

#include "CString.h"

// Codecs whose streams may only carry the frame rates of their standard.
bool HasStandardRates(const CString& codec);

// The rate for the codec: for MPEG-1 and MPEG-2 the lowest of their rates 24, 25, 30, 50 and 60
// that holds every frame, for DV 25, for the others the lowest whose frames last a whole number of
// quarters of a hundredth and put every change and the end within 10 ms of its time.
CString ChooseFrameRate(const CString& codec, const std::vector<int>& delays);

// The frame of a constant rate (num/den frames a second) that a change at `hundredths` falls on,
// rounded as ffmpeg's fps filter rounds: to the nearest, halves up.
long long FrameAtRate(long long hundredths, long long num, long long den);

// "num/den" reduced, or "num" when the denominator is 1.
CString RateText(long long num, long long den);

long long GreatestCommonDivisor(long long a, long long b);
