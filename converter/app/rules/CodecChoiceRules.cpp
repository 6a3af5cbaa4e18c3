/*
 * Checks and converts the text typed into the format and preset dialog fields. The Typed*Problem
 * functions decide whether text may be taken, returning an empty string when it may and a
 * formatted message otherwise. Empty or "Auto" text always passes. The Parse* functions then turn
 * the text into preset values: frame rates as thousandths over kRateScale, bit rates in bit/s, and
 * sizes as pairs. StreamBoxEnabled is a separate rule for the stream check boxes.
 */
#include "CodecChoiceRules.h"

#include <cmath>
#include <cwchar>

#include "MediaFormatting.h"

namespace {

// Frame rates are kept as a numerator over this denominator, so 25 fps becomes 25000 / 1000.
constexpr int kRateScale = 1000;
// 9 thousandths of a frame a second and less are no rate.
constexpr int kSmallestFinalRate = 9;

// Null, blank, or "auto" in any letter case after trimming all count as Auto.
bool IsAuto(const wchar_t* text)
{
    CString trimmed(text ? text : L"");
    trimmed.Trim();
    return trimmed.IsEmpty() || trimmed.CompareNoCase(L"Auto") == 0;
}

// Whether only spaces and, optionally, the unit follow.
bool EndsWith(const wchar_t* rest, const wchar_t* unit)
{
    // With a null unit, only blanks may follow.
    CString tail(rest);
    tail.Trim();
    return tail.IsEmpty() || (unit && tail.CompareNoCase(unit) == 0);
}

// No problem when the text was read within bounds; otherwise `message`, which names `limit`.
CString ProblemUnless(bool fine, const wchar_t* message, int limit)
{
    // The message is formatted only on failure, and it must hold a single %d for the limit.
    CString problem;
    if (!fine)
        problem.Format(message, limit);
    return problem;
}

} // namespace

CString TypedSizeProblem(const wchar_t* text)
{
    if (IsAuto(text))
        return CString();
    int width = 0, height = 0, used = 0;
    // %n records how many characters were read so the rest can be checked; it is not counted in
    // the return, so 2 means both numbers were read. "640x480" passes, while "640 x 480 px" fails
    // on its tail. "0 x 0" is taken as Auto, but "0 x 480" fails because each side must be at
    // least 2.
    const bool read = std::swscanf(text, L" %d x %d%n", &width, &height, &used) == 2 && EndsWith(text + used, nullptr);
    const auto side = [](int value) { return value >= 2 && value <= kMaxVideoSide; };
    return ProblemUnless(read && ((width == 0 && height == 0) || (side(width) && side(height))),
                         L"The size must be typed as width x height, each from 2 to %d pixels, or Auto.", kMaxVideoSide);
}

CString TypedFrameRateProblem(const wchar_t* text)
{
    if (IsAuto(text))
        return CString();
    double fps = 0;
    int used = 0;
    // "29.97fps" and "29.97 fps" both pass because the tail is trimmed before it is compared. 0
    // passes here, while negative, infinite and NaN values fail.
    const bool read = std::swscanf(text, L" %lf%n", &fps, &used) == 1 && EndsWith(text + used, L"fps");
    return ProblemUnless(read && std::isfinite(fps) && fps >= 0 && fps <= kMaxFrameRate,
                         L"The frame rate must be a number of frames a second up to %d, or Auto.", kMaxFrameRate);
}

CString TypedBitRateProblem(const wchar_t* text)
{
    if (IsAuto(text))
        return CString();
    int kbps = 0, used = 0;
    // "128 kbps" passes; a tail such as "kb" fails.
    const bool read = std::swscanf(text, L" %d%n", &kbps, &used) == 1 && EndsWith(text + used, L"kbps");
    return ProblemUnless(read && kbps >= 0 && kbps <= kMaxBitRateKbps,
                         L"The bit rate must be a whole number of kbps from 1 to %d, or Auto.", kMaxBitRateKbps);
}

CString SizeChoiceText(CIntPair size)
{
    if (size.first == 0 && size.second == 0)
        return L"Auto";
    return FormatPair(size.first, size.second, L"%d x %d");
}

CIntPair ParseTypedFrameRate(const wchar_t* text, bool final)
{
    double fps = 0;
    // Any unit after the number is ignored here. Rates above 1e6 fps become Auto, which keeps fps
    // * 1000 within int.
    if (!text || std::swscanf(text, L"%lf", &fps) != 1 || !std::isfinite(fps) || fps > 1e6)
        return {};
    // Rounded, so that 29.97 is 29970 / 1000 and not one thousandth less.
    const int numerator = static_cast<int>(std::lround(fps * kRateScale));
    // Worked numbers: 0.0004 fps rounds to 0 and is always Auto. 0.009 gives 9, which is Auto only
    // when `final` is set, and 0.01 gives 10, which is kept.
    if (numerator <= 0 || (final && numerator <= kSmallestFinalRate))
        return {};
    return {numerator, kRateScale};
}

int ParseTypedBitRate(const wchar_t* text)
{
    int kbps = 0;
    // The 2000000 cap keeps kbps * 1000 below the int limit; "128" gives 128000.
    if (!text || std::swscanf(text, L"%d", &kbps) != 1 || kbps <= 0 || kbps > 2000000)
        return 0;
    return kbps * 1000;
}

CIntPair ParseTypedSize(const wchar_t* text)
{
    CIntPair size;
    ParseSize(text ? text : L"", L"%d x %d", size.first, size.second);
    return size;
}

bool StreamBoxEnabled(bool formatHasStream, bool locked, bool checked, bool formatHasOther, bool otherChecked)
{
    if (!formatHasStream || locked)
        return false;
    // An unticked box is usable whenever the format carries the stream and does not lock it. A
    // ticked box is usable only while the other stream exists and is ticked.
    return !checked || (formatHasOther && otherChecked);
}
