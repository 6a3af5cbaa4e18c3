/*
 * Walks the text one code point at a time, joining surrogate pairs, and keeps ASCII letters and
 * digits, plus the reserved set unless it is asked to encode it; every other code point goes out
 * as its UTF-8 bytes in percent form.
 */
#include "UrlEncode.h"

#include <cwchar>

#include "NumberFormat.h"

namespace {

void AppendPercent(CString& out, unsigned byte)
{
    // Only the low eight bits are written, as two uppercase hex digits; for example 32 gives %20.
    out.AppendFormat(L"%%%02X", byte & 0xFF);
}

void AppendUtf8(CString& out, unsigned long code)
{
    if (code < 0x80) {
        AppendPercent(out, code);
    } else if (code < 0x800) {
        AppendPercent(out, 0xC0 | (code >> 6));
        AppendPercent(out, 0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        AppendPercent(out, 0xE0 | (code >> 12));
        AppendPercent(out, 0x80 | ((code >> 6) & 0x3F));
        AppendPercent(out, 0x80 | (code & 0x3F));
    } else {
        // Four bytes for code points from 0x10000 up; for example U+1F600 gives %F0%9F%98%80.
        AppendPercent(out, 0xF0 | (code >> 18));
        AppendPercent(out, 0x80 | ((code >> 12) & 0x3F));
        AppendPercent(out, 0x80 | ((code >> 6) & 0x3F));
        AppendPercent(out, 0x80 | (code & 0x3F));
    }
}

bool InSet(wchar_t ch, const wchar_t* set)
{
    // Excludes the terminator, which wcschr would otherwise find in any set.
    return ch != L'\0' && std::wcschr(set, ch) != nullptr;
}

bool IsAsciiAlphanumeric(wchar_t ch)
{
    return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9');
}

// The character at `i` (a surrogate pair taken as one), `i` moved past it. A lone surrogate
// stands for U+FFFD.
unsigned long NextCode(const CString& text, int& i)
{
    const unsigned long ch = static_cast<unsigned long>(text[i++]);
    // Applies only with a two-byte wchar_t; for example D83D then DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    if (sizeof(wchar_t) == 2 && ch >= 0xD800 && ch <= 0xDFFF) {
        if (ch <= 0xDBFF && i < text.GetLength()) {
            const unsigned long low = static_cast<unsigned long>(text[i]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                ++i;
                return 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        return 0xFFFD;
    }
    return ch;
}

} // namespace

CString UrlEncode(const CString& text, bool encodeReserved)
{
    CString out;
    for (int i = 0; i < text.GetLength();) {
        const unsigned long code = NextCode(text, i);
        // Code points beyond ASCII map to the terminator, which neither character test accepts.
        const wchar_t ch = code < 0x80 ? static_cast<wchar_t>(code) : L'\0';
        if (code < 0x80 && IsAsciiAlphanumeric(ch))
            out += ch;
        else if (code < 0x80 && InSet(ch, kUrlReservedCharacters) && !encodeReserved)
            out += ch;
        else
            AppendUtf8(out, code);
    }
    return out;
}
