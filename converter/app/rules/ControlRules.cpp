/*
 * Holds pure helpers for the custom controls, with no shared state. They cut a prompt down to its
 * tooltip and split item text into two columns at a tab. They read and write frame sizes, with 0
 * shown as "Auto", and compare paths while ignoring case, the kind of separator and one trailing
 * separator. The rest map SKIN_ flag bits to image strip indexes and theme state numbers, and
 * interpolate one colour channel of a gradient.
 */
#include "ControlRules.h"

#include <cwctype>

// The tip is whatever follows the first newline, cut to `limit` characters: "Open\nOpen a file"
// gives "Open a file", and text with no newline gives an empty tip.
CString TipFromPrompt(const CString& prompt, int limit)
{
    int newline = prompt.Find(L'\n');
    if (newline < 0)
        return CString();
    CString tip = prompt.Mid(newline + 1);
    return tip.GetLength() > limit ? tip.Left(limit) : tip;
}

ColumnTexts SplitColumns(const CString& text, bool backslashTToo)
{
    ColumnTexts parts;
    int at = text.Find(L'\t');
    int skip = 1;
    // The two-character sequence backslash-t is looked for only when there is no real tab and the
    // flag is set; `skip` then drops both characters.
    if (at < 0 && backslashTToo) {
        at = text.Find(L"\\t");
        skip = 2;
    }
    if (at < 0) {
        // With no separator, the whole text is the left column and hasRight is not set here.
        parts.left = text;
        return parts;
    }
    parts.left = text.Left(at);
    parts.right = text.Mid(at + skip);
    parts.hasRight = true;
    return parts;
}

namespace {

// Leading blanks, an optional sign and digits; false when there are no digits.
bool ReadInt(const CString& text, int& pos, int& value)
{
    const int length = text.GetLength();
    while (pos < length && std::iswspace(text[pos]))
        pos++;
    bool negative = false;
    if (pos < length && (text[pos] == L'-' || text[pos] == L'+'))
        negative = text[pos++] == L'-';
    if (pos >= length || !std::iswdigit(text[pos]))
        return false;
    long long number = 0;
    while (pos < length && std::iswdigit(text[pos])) {
        // Digits past the limit are still consumed but no longer added, so the number stays below
        // 10^10 and is then clamped. "99999999999" gives 2147483647, and "-99999999999" gives
        // -2147483647.
        if (number < 1000000000LL)
            number = number * 10 + (text[pos] - L'0');
        pos++;
    }
    if (number > 0x7FFFFFFF)
        number = 0x7FFFFFFF;
    value = static_cast<int>(negative ? -number : number);
    return true;
}

} // namespace

// "640 x 480" and "640x480" both parse, but only a lowercase x is accepted and any text after the
// height is ignored. On failure both outputs stay 0.
bool ParseFrameSize(const CString& text, int& width, int& height)
{
    width = height = 0;
    int pos = 0;
    int w = 0;
    int h = 0;
    if (!ReadInt(text, pos, w))
        return false;
    while (pos < text.GetLength() && std::iswspace(text[pos]))
        pos++;
    if (pos >= text.GetLength() || text[pos] != L'x')
        return false;
    pos++;
    if (!ReadInt(text, pos, h))
        return false;
    width = w;
    height = h;
    return true;
}

CString FormatFrameSize(int width, int height)
{
    CString text;
    text.Format(L"%d x %d", width, height);
    return text;
}

CString FrameSizeField(int value)
{
    if (value == 0)
        return CString(L"Auto");
    CString text;
    text.Format(L"%d", value);
    return text;
}

// "Auto" has no digits and reads as 0, so FrameSizeField and this function round-trip.
int ReadFrameSizeField(const CString& text)
{
    int pos = 0;
    int value = 0;
    return ReadInt(text, pos, value) ? value : 0;
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The path without one trailing separator, unless that leaves a drive ("C:") or nothing.
int ComparableLength(const CString& path)
{
    int length = path.GetLength();
    // "C:\videos\" compares as "C:\videos", while "C:\" and a lone "\" keep their separator.
    if (length > 1 && IsSeparator(path[length - 1]) && !(length == 3 && path[1] == L':'))
        length--;
    return length;
}

} // namespace

bool PathsEqual(const CString& a, const CString& b)
{
    const int length = ComparableLength(a);
    if (length != ComparableLength(b))
        return false;
    for (int i = 0; i < length; i++) {
        wchar_t x = a[i];
        wchar_t y = b[i];
        // A backslash and a slash match each other; other characters are compared after towlower.
        if (IsSeparator(x) && IsSeparator(y))
            continue;
        if (std::towlower(x) != std::towlower(y))
            return false;
    }
    return true;
}

int SkinStripIndex(unsigned state, bool hasKeyboardFocus, bool buttonChecked)
{
    // The order of checks sets the precedence: disabled, then pressed or checked, then hot, then
    // focus. HOT together with FOCUS gives 1, and focus alone gives 2 only while the control also
    // has keyboard focus.
    if (state & SKIN_DISABLED)
        return 4;
    if (state & (SKIN_SELECTED | SKIN_CHECKED))
        return 3;
    if (state & SKIN_HOT)
        return 1;
    if ((state & SKIN_FOCUS) && hasKeyboardFocus)
        return 2;
    return buttonChecked ? 3 : 0;
}

int PushButtonThemeState(unsigned state, bool isDefault)
{
    if (state & (SKIN_SELECTED | SKIN_CHECKED))
        return 3;
    if (state & SKIN_HOT)
        return 2;
    // The default-button look shows only when the button is neither pressed nor hot nor disabled.
    if (isDefault && !(state & SKIN_DISABLED))
        return 5;
    if (state & SKIN_DISABLED)
        return 4;
    return 1;
}

int ToolbarButtonThemeState(unsigned state)
{
    if (state & SKIN_SELECTED)
        return 3;
    if (state & SKIN_CHECKED)
        return 5;
    if (state & SKIN_HOT)
        return 2;
    if (state & SKIN_DISABLED)
        return 4;
    return 1;
}

int CheckBoxThemeState(bool checked, bool disabled, bool pushed, bool hot)
{
    // Checked states sit 4 above unchecked ones, so unchecked gives 1 to 4 and checked gives 5 to
    // 8; for example, checked and hot gives 6.
    int base = checked ? 4 : 0;
    if (disabled)
        return base + 4;
    if (pushed)
        return base + 3;
    if (hot)
        return base + 2;
    return base + 1;
}

int GradientChannel(int start, int end, int numerator, int denominator, int offset, int extent)
{
    // A zero extent or denominator returns the start colour instead of dividing by zero.
    if (extent <= 0 || denominator == 0)
        return start;
    // The products are taken in 64 bits and the result is clamped to 0..255. For example, start 0,
    // end 255, numerator 1, denominator 1, offset 50 and extent 100 give 0 + 255 * 50 / 100 = 127.
    long long value = start + static_cast<long long>(numerator) * (end - start) * offset / (static_cast<long long>(denominator) * extent);
    return value < 0 ? 0 : (value > 255 ? 255 : static_cast<int>(value));
}
