/*
 * Turns pasted text into paths and turns paths back into a quoted list. ParsePathList splits the
 * text at CR, LF and NUL. AddLine trims each line and splits quoted lines into their paths. Every
 * path then goes through PathFromFileUrl, which percent-decodes a file URL with PercentDecoded and
 * makes it a drive path, a share or a Unix path. QuotePathList goes the other way and builds a
 * list for a program's command line.
 */
#include "PathLists.h"

#include <cwctype>

namespace {

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Percent escapes are UTF-8 bytes.
CString PercentDecoded(const CString& text)
{
    std::string bytes;
    const std::string utf8 = text.ToUtf8();
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Both digits are read only when two characters follow, so a '%' within the last two
        // characters stays as written.
        const int high = i + 2 < utf8.size() ? HexDigit(static_cast<unsigned char>(utf8[i + 1])) : -1;
        const int low = i + 2 < utf8.size() ? HexDigit(static_cast<unsigned char>(utf8[i + 2])) : -1;
        if (utf8[i] == '%' && high >= 0 && low >= 0) {
            // Decoding works on bytes, so an escape such as "%C3%A9" becomes one character again
            // once the bytes are read back as UTF-8.
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            bytes += utf8[i];
        }
    }
    return CString::FromUtf8(bytes.c_str(), static_cast<int>(bytes.size()));
}

// A line of several quoted paths ("a" "b") gives each; any other line is one path.
void AddLine(CString line, CStringArray& paths)
{
    line.Trim();
    if (line.IsEmpty())
        return;
    if (line[0] != L'"') {
        // An unquoted line is taken whole, spaces included.
        paths.Add(PathFromFileUrl(line));
        return;
    }
    int start = 0;
    while (start < line.GetLength()) {
        if (line[start] != L'"') {
            ++start;
            continue;
        }
        const int end = line.Find(L'"', start + 1);
        // An unclosed quote takes the rest of the line; text between quoted paths is skipped.
        const CString path = end < 0 ? line.Mid(start + 1) : line.Mid(start + 1, end - start - 1);
        CString trimmed = path;
        trimmed.Trim();
        if (!trimmed.IsEmpty())
            paths.Add(PathFromFileUrl(trimmed));
        if (end < 0)
            break;
        start = end + 1;
    }
}

} // namespace

CString PathFromFileUrl(const CString& text)
{
    const CString scheme = L"file://";
    if (text.GetLength() <= scheme.GetLength() || text.Left(scheme.GetLength()).CompareNoCase(scheme) != 0)
        return text;
    CString rest = PercentDecoded(text.Mid(scheme.GetLength()));
    // "file:///C:/x" has an empty host, "file://localhost/C:/x" this machine's; any other host
    // names a share ("file://server/share/x").
    const int hostEnd = rest.Find(L'/');
    const CString host = hostEnd < 0 ? rest : rest.Left(hostEnd);
    if (!host.IsEmpty() && host.CompareNoCase(L"localhost") != 0) {
        rest = L"//" + rest;
        rest.Replace(L'/', L'\\');
        return rest;
    }
    if (hostEnd < 0)
        return text;  // a host and no path: nothing named
    CString path = rest.Mid(hostEnd);
    // Both "/C:/x" and the form "/C|/x" count as a drive; the character after the letter is set to
    // ':' below.
    const bool drive = path.GetLength() >= 3 && std::iswalpha(path[1]) && (path[2] == L':' || path[2] == L'|');
    if (!drive)
        return path;  // a Unix path ("file:///tmp/x.gif"), as a Linux file manager gives it
    // The leading slash is dropped, so "/C|/a/b" becomes "C:\a\b".
    path = path.Mid(1);
    path.SetAt(1, L':');
    path.Replace(L'/', L'\\');
    return path;
}

void ParsePathList(const CString& text, CStringArray& paths)
{
    int start = 0;
    const int length = text.GetLength();
    // The test is <= length so that the last line is handled even when no line break ends it; CRLF
    // yields an empty line in between, and AddLine skips it.
    while (start <= length) {
        int end = start;
        while (end < length && text[end] != L'\r' && text[end] != L'\n' && text[end] != L'\0')
            ++end;
        AddLine(text.Mid(start, end - start), paths);
        start = end + 1;
    }
}

CString QuotePathList(const CStringArray& paths)
{
    CString list;
    for (int i = 0; i < paths.GetSize(); ++i) {
        if (!list.IsEmpty())
            list += L' ';
        list += L"\"" + paths[i] + L"\"";
    }
    return list;
}
