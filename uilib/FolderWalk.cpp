#include "FolderWalk.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CFileFind.h"

namespace {

struct Entry {
    CString path;
    bool folder;
    std::string key;   // the path's sort key, compared bytewise
};

// The key whose bytes order paths as lstrcmpiW does: made once for each entry, where lstrcmpiW
// would look at both paths again at every comparison of the sort (seconds for a large folder).
bool MakeSortKey(Entry& entry)
{
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int size = ::LCMapStringW(LOCALE_USER_DEFAULT, flags, entry.path, -1, nullptr, 0);
    if (size <= 0)
        return false;
    entry.key.resize(size_t(size));
    return ::LCMapStringW(LOCALE_USER_DEFAULT, flags, entry.path, -1, reinterpret_cast<LPWSTR>(&entry.key[0]), size) ==
           size;
}

// The same order on every file system: by name, as the user sees the folder.
void SortByName(std::vector<Entry>& entries)
{
    bool keyed = true;
    for (Entry& entry : entries)
        keyed = keyed && MakeSortKey(entry);
    if (keyed)
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    else
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return ::lstrcmpiW(a.path, b.path) < 0; });
}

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
                entries.push_back(Entry{find.GetFilePath(), find.IsDirectory() != FALSE, {}});
        }
    }
    SortByName(entries);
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
