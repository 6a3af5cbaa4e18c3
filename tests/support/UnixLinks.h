#pragma once
// Symbolic links made on the Linux side, as a user of the machine makes them: Wine's own
// CreateSymbolicLinkW makes none, and Wine shows a link to a folder as a folder. The links go again
// (by the same means) before the scratch folder does, since a removal that followed them would go
// round their loop. Windows only, under Wine.
#include <windows.h>

#include <string>
#include <vector>

#include "CString.h"
#include "GuiDriving.h"

class UnixLinks {
public:
    UnixLinks() = default;
    UnixLinks(const UnixLinks&) = delete;
    UnixLinks& operator=(const UnixLinks&) = delete;
    ~UnixLinks()
    {
        for (const CString& link : m_links)
            if (RunUnix(L"/bin/rm -f " + Quote(UnixPath(link))))
                WaitFor([&] { return ::GetFileAttributesW(link) == INVALID_FILE_ATTRIBUTES; }, 10000);
    }

    // A link at `link` (a Windows path) to `target`, a path relative to the link's folder ("..")
    // or a Windows path; true once Wine sees it.
    bool Make(const CString& link, const CString& target)
    {
        const bool relative = target.GetLength() < 2 || target[1] != L':';
        const CString unixTarget = relative ? target : UnixPath(target);
        if (unixTarget.IsEmpty() || !RunUnix(L"/bin/ln -s " + Quote(unixTarget) + L" " + Quote(UnixPath(link))))
            return false;
        m_links.push_back(link);
        // Wine hands the Linux program no handle to wait for: wait for what it makes.
        return WaitFor([&] { return ::GetFileAttributesW(link) != INVALID_FILE_ATTRIBUTES; }, 10000);
    }

    // A folder `name` in `parent`, made on the Linux side: there a name that differs from another
    // only in letter case is a folder of its own, where Wine would take it for the one there
    // already. True once Wine lists it.
    static bool MakeFolder(const CString& parent, const CString& name)
    {
        const CString unixParent = UnixPath(parent);
        if (unixParent.IsEmpty() || !RunUnix(L"/bin/mkdir " + Quote(unixParent + L"/" + name)))
            return false;
        return WaitFor([&] { return Lists(parent, name); }, 10000);
    }

    // The Linux path of a Windows path; empty when Wine cannot say.
    static CString UnixPath(const CString& path)
    {
        using UnixFileName = char*(CDECL*)(const WCHAR*);
        auto convert = reinterpret_cast<UnixFileName>(
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        char* unixPath = convert ? convert(path) : nullptr;
        if (!unixPath)
            return CString();
        CString result = CString::FromUtf8(unixPath);
        ::HeapFree(::GetProcessHeap(), 0, unixPath);
        return result;
    }

private:
    std::vector<CString> m_links;

    static CString Quote(const CString& text) { return L"\"" + text + L"\""; }
    // The folder holds an entry of exactly that name.
    static bool Lists(const CString& folder, const CString& name)
    {
        WIN32_FIND_DATAW found{};
        HANDLE find = ::FindFirstFileW(folder + L"\\*", &found);
        if (find == INVALID_HANDLE_VALUE)
            return false;
        bool listed = false;
        do
            listed = listed || name == found.cFileName;
        while (::FindNextFileW(find, &found));
        ::FindClose(find);
        return listed;
    }
    static bool RunUnix(const CString& commandLine)
    {
        std::wstring line = commandLine.str();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return false;
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        return true;
    }
};
