#pragma once
// Constant frame rates for a GIF's frames, for the formats that can only repeat frames and for
// runs that cut: every GIF frame keeps a video frame of its own that starts within 10 ms of the
// GIF frame's time in the run, and the video ends within 10 ms of the run's end; the standards'
// codecs take the nearest frame of their own rates instead.
#include <cstdint>
#include <vector>

#include "CString.h"

// num/den frames a second.
struct CFrameRate {
    long long num = 0;
    long long den = 1;

    // "num/den" reduced, or "num" when the denominator is 1.
    CString Text() const;
};

// When a GIF frame shows in a run, in microseconds from the run's start.
struct CShowSpan {
    int64_t start;
    int64_t end;
};

// The GIF's frames (delays as played, in hundredths of a second) as a run from `startUs` on, for
// `lengthUs` (0: to the GIF's end), shows them: each frame's span clipped to the run and counted
// from its start; the frames outside it are left out.
std::vector<CShowSpan> RunSchedule(const std::vector<int>& delays, int64_t startUs, int64_t lengthUs);

// Codecs whose streams may only carry the frame rates of their standard.
bool HasStandardRates(const CString& codec);

// The rate for the codec: for MPEG-1 and MPEG-2 the lowest of their rates 24, 25, 30, 50 and 60
// that holds every frame, for DV 25, for the others the lowest whose frames last a whole number of
// quarters of a hundredth and put every change and the end within 10 ms of its time. A frame cut
// to less than 10 ms at either end of the run may share its video frame.
CFrameRate ChooseFrameRate(const CString& codec, const std::vector<CShowSpan>& schedule);
// The same for the whole GIF.
CFrameRate ChooseFrameRate(const CString& codec, const std::vector<int>& delays);

// The frame of a constant rate that a change at `hundredths` falls on, rounded as ffmpeg's fps
// filter rounds: to the nearest, halves up.
long long FrameAtRate(long long hundredths, long long num, long long den);
// The same for a time in microseconds.
int64_t FrameAtTime(int64_t us, const CFrameRate& rate);

// A rate as a command line gives it: "num/den", "num" or a decimal ("29.97"); false for any other.
bool ParseFrameRate(const CString& text, CFrameRate& rate);

// "num/den" reduced, or "num" when the denominator is 1.
CString RateText(long long num, long long den);

long long GreatestCommonDivisor(long long a, long long b);
