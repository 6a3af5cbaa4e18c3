#include "FrameRate.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "GifTiming.h"

namespace {

const wchar_t* const kStandardRateCodecs[] = {L"mpeg1video", L"mpeg2video"};
const int kStandardRates[] = {24, 25, 30, 50, 60};
// The other rates' frames last whole quarters of a hundredth: fine enough to come close to the
// average of uneven delays (6 and 7 give 6.5), coarse enough to keep the search short.
constexpr long long kQuarters = 4;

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
    // has cannot hold it) down to its shortest (which never loses a frame).
    const long long shortest = (spans.front().end - spans.front().start) * kQuarters;
    long long total = 0;
    for (const Span& s : spans)
        total = std::max(total, s.end);
    const long long most = kQuarters * total / static_cast<long long>(spans.size());
    for (long long q = most; q > shortest; --q)
        if (EveryFrameKept(spans, 100 * kQuarters, q))
            return RateText(100 * kQuarters, q);
    return RateText(100 * kQuarters, shortest);
}
