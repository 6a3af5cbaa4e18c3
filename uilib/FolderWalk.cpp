#include "FolderWalk.h"

#include <algorithm>
#include <vector>

#include "CFileFind.h"

namespace {

struct Entry {
    CString path;
    bool folder;
};

} // namespace

bool CFolderWalk::FirstVisit(const CString& folder)
{
    HANDLE handle = ::CreateFileW(folder, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!known || (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0))
        return true;
    return m_seen.insert(Identity(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow)).second;
}

bool CFolderWalk::Walk(const CString& folder, bool recursive, const std::function<void(const CString&)>& onFile)
{
    if (IsStopped())
        return false;
    if (!FirstVisit(folder))
        return true;
    std::vector<Entry> entries;
    {
        CString pattern = folder;
        pattern.TrimRight(L"\\/");
        CFileFind find;
        BOOL more = find.FindFile(pattern + L"\\*");
        while (more && !IsStopped()) {
            more = find.FindNextFile();
            if (!find.IsDots())
                entries.push_back(Entry{find.GetFilePath(), find.IsDirectory() != FALSE});
        }
    }
    // The same order on every file system: by name, as the user sees the folder.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return ::lstrcmpiW(a.path, b.path) < 0; });
    for (const Entry& entry : entries) {
        if (IsStopped())
            return false;
        if (!entry.folder)
            onFile(entry.path);
        else if (recursive && !Walk(entry.path, recursive, onFile))
            return false;
    }
    return !IsStopped();
}
