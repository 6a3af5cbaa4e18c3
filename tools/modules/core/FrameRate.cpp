#include "FrameRate.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "GifTiming.h"

namespace {

const wchar_t* const kStandardRateCodecs[] = {L"mpeg1video", L"mpeg2video"};
const int kStandardRates[] = {24, 25, 30, 50, 60};
// The other rates' frames last whole quarters of a hundredth: fine enough to come close to the
// average of uneven delays (6 and 7 give 6.5), coarse enough to keep the search short.
constexpr long long kQuarters = 4;
// How far from its time a change may show: 10 ms, half the shortest delay a browser plays, so that
// frames of 20 ms (50 a second) always do.
constexpr long long kMostOffQuarters = kQuarters;
constexpr long long kLongestSafeFrameQuarters = 2 * kMostOffQuarters;

// One GIF frame as the hundredths it shows from and to.
struct Span {
    long long start;
    long long end;
};

// The GIF's frames as the spans of the play they show in, the shortest first: those are the
// likeliest to share a video frame with a neighbour, so a rate that is too low is found out soonest.
std::vector<Span> ShortestFirst(const std::vector<int>& delays)
{
    std::vector<Span> spans;
    long long at = 0;
    for (int delay : delays) {
        const long long length = delay > 0 ? delay : kGifDefaultDelay;
        spans.push_back({at, at + length});
        at += length;
    }
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return a.end - a.start < b.end - b.start; });
    return spans;
}

// True when no frame of the GIF is lost at the rate: rounding keeps the order of the changes,
// so each frame that starts on a video frame before the next one starts has a frame of its own.
bool EveryFrameKept(const std::vector<Span>& spans, long long num, long long den)
{
    return std::all_of(spans.begin(), spans.end(), [&](const Span& s) {
        return FrameAtRate(s.end, num, den) > FrameAtRate(s.start, num, den);
    });
}

// How far, in quarters of a hundredth, a change at `hundredths` shows from its time on frames of
// `quarters` quarters.
long long ShownOff(long long hundredths, long long quarters)
{
    return std::llabs(FrameAtRate(hundredths, 100 * kQuarters, quarters) * quarters - hundredths * kQuarters);
}

// How far the changes and the end show from their times all together at frames of `quarters`
// quarters; -1 when a GIF frame loses its frame or one of them shows more than 10 ms off.
long long DistanceFromTimes(const std::vector<Span>& spans, long long end, long long quarters)
{
    if (!EveryFrameKept(spans, 100 * kQuarters, quarters) || ShownOff(end, quarters) > kMostOffQuarters)
        return -1;
    long long distance = ShownOff(end, quarters);
    for (const Span& s : spans) {
        const long long off = ShownOff(s.start, quarters);
        if (off > kMostOffQuarters)
            return -1;
        distance += off;
    }
    return distance;
}

} // namespace

bool HasStandardRates(const CString& codec)
{
    return codec == L"dvvideo" ||
           std::any_of(std::begin(kStandardRateCodecs), std::end(kStandardRateCodecs),
                       [&](const wchar_t* c) { return codec == c; });
}

long long FrameAtRate(long long hundredths, long long num, long long den)
{
    return (2 * hundredths * num + 100 * den) / (200 * den);
}

long long GreatestCommonDivisor(long long a, long long b)
{
    while (b) {
        const long long rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

CString RateText(long long num, long long den)
{
    const long long common = GreatestCommonDivisor(num, den);
    num /= common;
    den /= common;
    const std::string text = std::to_string(num) + (den > 1 ? "/" + std::to_string(den) : "");
    return CString::FromUtf8(text.c_str());
}

CString ChooseFrameRate(const CString& codec, const std::vector<int>& delays)
{
    if (codec == L"dvvideo")
        return L"25";  // DV has two rates; the catalogue's DV lines always name theirs
    const std::vector<Span> spans = ShortestFirst(delays.empty() ? std::vector<int>{kGifDefaultDelay} : delays);
    if (HasStandardRates(codec)) {
        for (int rate : kStandardRates)
            if (EveryFrameKept(spans, rate, 1))
                return RateText(rate, 1);
        return RateText(kStandardRates[std::size(kStandardRates) - 1], 1);
    }
    // Frames of `q` quarters of a hundredth, from the GIF's mean delay (fewer frames than the GIF
    // has cannot hold it) down to a length that always holds it: no longer than its shortest frame
    // and than twice the distance allowed. Of the lengths that give the fewest frames, the one
    // that shows the changes closest to their times: exact ones where they are to be had.
    long long end = 0;
    for (const Span& s : spans)
        end = std::max(end, s.end);
    const long long most = kQuarters * end / static_cast<long long>(spans.size());
    const long long safe = std::min(kLongestSafeFrameQuarters, (spans.front().end - spans.front().start) * kQuarters);
    long long best = safe;
    long long bestDistance = DistanceFromTimes(spans, end, safe);
    long long fewest = -1;
    for (long long q = most; q > safe; --q) {
        const long long frames = FrameAtRate(end, 100 * kQuarters, q);
        if (fewest >= 0 && frames > fewest)
            break;
        const long long distance = DistanceFromTimes(spans, end, q);
        if (distance < 0)
            continue;
        if (fewest < 0 || distance < bestDistance) {
            best = q;
            bestDistance = distance;
        }
        fewest = frames;
    }
    return RateText(100 * kQuarters, best);
}
