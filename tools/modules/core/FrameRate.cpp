#include "FrameRate.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <string>

#include "GifTiming.h"

namespace {

const wchar_t* const kStandardRateCodecs[] = {L"mpeg1video", L"mpeg2video"};
const int kStandardRates[] = {24, 25, 30, 50, 60};
constexpr int64_t kSecondUs = 1000000;
constexpr int64_t kHundredthUs = 10000;
// The other rates' frames last whole quarters of a hundredth: fine enough to come close to the
// average of uneven delays (6 and 7 give 6.5), coarse enough to keep the search short.
constexpr long long kQuarters = 4;
constexpr int64_t kQuarterUs = kHundredthUs / kQuarters;
// How far from its time a change may show: 10 ms, half the shortest delay a browser plays, so that
// frames of 20 ms (50 a second) always do.
constexpr int64_t kMostOffUs = 10000;
constexpr long long kLongestSafeFrameQuarters = 2 * kMostOffUs / kQuarterUs;

// True when no frame of the GIF is lost at the rate: rounding keeps the order of the changes,
// so each frame that starts on a video frame before the next one starts has a frame of its own.
bool EveryFrameKept(const std::vector<CShowSpan>& spans, const CFrameRate& rate)
{
    return std::all_of(spans.begin(), spans.end(), [&](const CShowSpan& s) {
        return FrameAtTime(s.end, rate) > FrameAtTime(s.start, rate);
    });
}

CFrameRate RateOfQuarters(long long quarters)
{
    return {100 * kQuarters, quarters};
}

// How far, in microseconds, a change at `us` shows from its time on frames of `quarters` quarters.
int64_t ShownOff(int64_t us, long long quarters)
{
    return std::llabs(FrameAtTime(us, RateOfQuarters(quarters)) * quarters * kQuarterUs - us);
}

// How far the changes and the end show from their times all together at frames of `quarters`
// quarters; -1 when a GIF frame loses its frame or one of them shows more than 10 ms off.
int64_t DistanceFromTimes(const std::vector<CShowSpan>& spans, int64_t end, long long quarters)
{
    if (!EveryFrameKept(spans, RateOfQuarters(quarters)) || ShownOff(end, quarters) > kMostOffUs)
        return -1;
    int64_t distance = ShownOff(end, quarters);
    for (const CShowSpan& s : spans) {
        const int64_t off = ShownOff(s.start, quarters);
        if (off > kMostOffUs)
            return -1;
        distance += off;
    }
    return distance;
}

// The frames that need a video frame of their own, the shortest first: those are the likeliest to
// share a video frame with a neighbour, so a rate that is too low is found out soonest. A frame
// the run cuts to less than 10 ms shows within 10 ms of its neighbour's change anyway.
std::vector<CShowSpan> ShortestFirst(const std::vector<CShowSpan>& schedule)
{
    std::vector<CShowSpan> spans;
    std::copy_if(schedule.begin(), schedule.end(), std::back_inserter(spans),
                 [](const CShowSpan& s) { return s.end - s.start >= kMostOffUs; });
    std::stable_sort(spans.begin(), spans.end(),
                     [](const CShowSpan& a, const CShowSpan& b) { return a.end - a.start < b.end - b.start; });
    return spans;
}

} // namespace

CString CFrameRate::Text() const
{
    return RateText(num, den);
}

std::vector<CShowSpan> RunSchedule(const std::vector<int>& delays, int64_t startUs, int64_t lengthUs)
{
    const int64_t runEnd = lengthUs > 0 ? startUs + lengthUs : INT64_MAX;
    std::vector<CShowSpan> spans;
    int64_t at = 0;
    for (int delay : delays) {
        const int64_t end = at + int64_t(delay < kGifMinDelay ? kGifDefaultDelay : delay) * kHundredthUs;
        if (end > startUs && at < runEnd)
            spans.push_back({std::max(at, startUs) - startUs, std::min(end, runEnd) - startUs});
        at = end;
    }
    return spans;
}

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

int64_t FrameAtTime(int64_t us, const CFrameRate& rate)
{
    return (2 * us * rate.num + kSecondUs * rate.den) / (2 * kSecondUs * rate.den);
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

bool ParseFrameRate(const CString& text, CFrameRate& rate)
{
    const std::string t = text.ToUtf8();
    long long whole = 0, part = 0;
    int used = 0;
    if (std::sscanf(t.c_str(), "%lld/%lld%n", &whole, &part, &used) == 2 && size_t(used) == t.size()) {
        rate = {whole, part};
    } else if (std::sscanf(t.c_str(), "%lld%n", &whole, &used) == 1 && size_t(used) == t.size()) {
        rate = {whole, 1};
    } else {
        // A decimal: its digits over the power of ten of its places, at most six of them.
        const size_t point = t.find('.');
        const std::string digits = point == std::string::npos ? std::string() : t.substr(point + 1);
        if (point == 0 || point == std::string::npos || digits.empty() || digits.size() > 6 ||
            t.find_first_not_of("0123456789.") != std::string::npos || digits.find('.') != std::string::npos)
            return false;
        rate = {std::stoll(t.substr(0, point) + digits), 1};
        for (size_t i = 0; i < digits.size(); ++i)
            rate.den *= 10;
    }
    return rate.num > 0 && rate.den > 0;
}

CFrameRate ChooseFrameRate(const CString& codec, const std::vector<CShowSpan>& schedule)
{
    if (codec == L"dvvideo")
        return {25, 1};  // DV has two rates; the catalogue's DV lines always name theirs
    std::vector<CShowSpan> spans = ShortestFirst(schedule);
    if (spans.empty())
        spans = {{0, kGifDefaultDelay * kHundredthUs}};
    if (HasStandardRates(codec)) {
        for (int rate : kStandardRates)
            if (EveryFrameKept(spans, {rate, 1}))
                return {rate, 1};
        return {kStandardRates[std::size(kStandardRates) - 1], 1};
    }
    // Frames of `q` quarters of a hundredth, from the mean length of the frames (fewer frames
    // cannot hold them) down to a length that always holds them: no longer than the shortest and
    // than twice the distance allowed. Of the lengths that give the fewest frames, the one that
    // shows the changes closest to their times: exact ones where they are to be had.
    int64_t end = 0;
    for (const CShowSpan& s : schedule)
        end = std::max(end, s.end);
    end = std::max(end, spans.back().end);
    const long long most = end / kQuarterUs / static_cast<long long>(spans.size());
    const long long safe = std::max<long long>(
        1, std::min<long long>(kLongestSafeFrameQuarters, (spans.front().end - spans.front().start) / kQuarterUs));
    long long best = safe;  // always holds them
    int64_t bestDistance = 0;
    long long fewest = -1;
    for (long long q = most; q > safe; --q) {
        const int64_t frames = FrameAtTime(end, RateOfQuarters(q));
        if (fewest >= 0 && frames > fewest)
            break;
        const int64_t distance = DistanceFromTimes(spans, end, q);
        if (distance < 0)
            continue;
        if (fewest < 0 || distance < bestDistance) {
            best = q;
            bestDistance = distance;
        }
        fewest = frames;
    }
    const CFrameRate rate = RateOfQuarters(best);
    const long long common = GreatestCommonDivisor(rate.num, rate.den);
    return {rate.num / common, rate.den / common};
}

CFrameRate ChooseFrameRate(const CString& codec, const std::vector<int>& delays)
{
    return ChooseFrameRate(codec, RunSchedule(delays.empty() ? std::vector<int>{kGifDefaultDelay} : delays, 0, 0));
}
