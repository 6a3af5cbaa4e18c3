#include "TempFiles.h"

#include "ViewerFiles.h"

namespace {

constexpr int kLastNumber = 99999999;

bool IsFolderEntry(const CString& path)
{
    return !path.IsEmpty() && (path[path.GetLength() - 1] == L'\\' || path[path.GetLength() - 1] == L'/');
}

// Paths compare as the file system does: letter case and the kind of slash do not count.
std::wstring PathKey(const CString& path)
{
    CString key = path;
    key.Replace(L'/', L'\\');
    return key.MakeLower().str();
}

// The paths of a record's bytes, one a line.
std::vector<CString> RecordLines(const std::string& bytes)
{
    std::vector<CString> paths;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        CString line = CString::FromUtf8(bytes.data() + start, int(end - start));
        line.TrimRight(L"\r");
        if (!line.IsEmpty())
            paths.push_back(line);
        start = end + 1;
    }
    return paths;
}

} // namespace

CTempFiles::~CTempFiles()
{
    if (m_pAppend)
        fclose(m_pAppend);
}

void CTempFiles::Record(const CString& path)
{
    Note(path);
    if (!m_pAppend && !m_strRecordPath.IsEmpty())
        m_pAppend = ViewerFiles::Open(m_strRecordPath, "ab");
    if (m_pAppend) {
        fputs((path.ToUtf8() + "\n").c_str(), m_pAppend);
        fflush(m_pAppend);
    }
}

void CTempFiles::Note(const CString& path)
{
    if (m_keys.insert(PathKey(path)).second)
        m_known.push_back(path);
}

void CTempFiles::ReadRecord()
{
    // Read again before every clean-up: another viewer may have written files since.
    std::string bytes;
    if (m_strRecordPath.IsEmpty() || !ViewerFiles::ReadAll(m_strRecordPath, bytes))
        return;
    for (const CString& path : RecordLines(bytes))
        Note(path);
}

CString CTempFiles::NewFilePath(const CString& folder)
{
    if (folder.IsEmpty())
        return CString();
    if (!ViewerFiles::FolderExists(folder)) {
        if (!ViewerFiles::CreateFolderTree(folder))
            return CString();
        Record(ViewerFiles::JoinPath(folder, CString()));
    }
    if (PathKey(folder) != PathKey(m_strLastFolder)) {
        m_strLastFolder = folder;
        m_nNext = 0;
    }
    for (int n = m_nNext; n <= kLastNumber; n++) {
        CString name;
        name.Format(L"%08d", n);
        CString path = ViewerFiles::JoinPath(folder, name);
        // Made at once, empty, so that a file made meanwhile by anyone else is never taken for
        // the viewer's (and one look at the folder serves both the test and the making).
        if (ViewerFiles::CreateNewFile(path)) {
            m_nNext = n + 1;
            Record(path);
            return path;
        }
        if (!ViewerFiles::PathExists(path))
            return CString();   // the folder takes no files
    }
    return CString();
}

void CTempFiles::DeleteAllBut(const std::vector<CString>& keep)
{
    ReadRecord();
    std::set<std::wstring> keepKeys;
    for (const CString& path : keep)
        keepKeys.insert(PathKey(path));
    std::vector<CString> files, folders;
    for (const CString& path : m_known) {
        if (IsFolderEntry(path))
            folders.push_back(path);
        else if (keepKeys.count(PathKey(path)) || (ViewerFiles::PathExists(path) && !ViewerFiles::RemoveFile(path)))
            files.push_back(path);   // kept, or held open somewhere and deleted another time
    }
    // Folders last, once their files are gone; only an empty one goes.
    for (const CString& folder : folders) {
        CString bare = folder;
        bare.TrimRight(L"\\/");
        if (!ViewerFiles::RemoveEmptyFolder(bare) && ViewerFiles::FolderExists(bare))
            files.push_back(folder);
    }
    m_known.clear();
    m_keys.clear();
    for (const CString& path : files)
        if (ViewerFiles::PathExists(path))
            Note(path);
    WriteRecord();
}

void CTempFiles::WriteRecord()
{
    if (m_pAppend) {
        fclose(m_pAppend);
        m_pAppend = nullptr;
    }
    if (m_strRecordPath.IsEmpty())
        return;
    std::string bytes;
    for (const CString& path : m_known)
        bytes += path.ToUtf8() + "\n";
    if (bytes.empty())
        ViewerFiles::RemoveFile(m_strRecordPath);
    else
        ViewerFiles::WriteReplacing(m_strRecordPath, bytes);
}
