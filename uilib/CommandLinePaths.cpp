/*
 * Converts argument paths under Wine through kernel32's wine_get_dos_file_name, which is looked up
 * once; where that export is absent, the conversion gives an empty path. LeadArgumentPath tries an
 * existing path in order: the DOS form of a "/" argument, then the argument as it stands, then any
 * argument holding a further slash.
 */
#include "CommandLinePaths.h"

#include <windows.h>

CString DosPathOfUnixPath(const CString& path)
{
    using DosFileName = WCHAR*(CDECL*)(const char*);
    // This is static, so the lookup happens once per process.
    static const auto dosFileName = reinterpret_cast<DosFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!dosFileName)
        return CString();
    WCHAR* dos = dosFileName(path.ToUtf8().c_str());
    if (!dos)
        return CString();
    CString result(dos);
    ::HeapFree(::GetProcessHeap(), 0, dos);
    // A "\\?\" prefix is dropped so the result reads as an ordinary path.
    if (result.Left(4) == L"\\\\?\\")
        result = result.Mid(4);
    return result;
}

namespace {

bool Exists(const CString& path)
{
    return !path.IsEmpty() && ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

CString FullArgumentPath(const CString& path)
{
    wchar_t full[4096] = L"";
    const DWORD length = ::GetFullPathNameW(path, 4096, full, nullptr);
    return length > 0 && length < 4096 ? CString(full) : path;
}

CString LeadArgumentPath(const CString& argument)
{
    // A lone "/" or "-", or any other lead, is never a path.
    if (argument.GetLength() < 2 || (argument[0] != L'/' && argument[0] != L'-'))
        return CString();
    const bool unixPath = argument[0] == L'/';
    if (unixPath) {
        const CString dos = DosPathOfUnixPath(argument);
        if (Exists(dos))
            return dos;
    }
    // An existing file such as "-a.gif" in the current folder counts as a path and is made full.
    if (Exists(argument))
        return FullArgumentPath(argument);
    // A switch never holds a slash: a path to something missing, which is reported as such later.
    if (argument.Find(L'/', 1) >= 0) {
        // A missing "/tmp/x.gif" takes its DOS form when Wine gives one; "-dir/x" is made full.
        const CString dos = unixPath ? DosPathOfUnixPath(argument) : CString();
        return dos.IsEmpty() ? FullArgumentPath(argument) : dos;
    }
    return CString();
}
