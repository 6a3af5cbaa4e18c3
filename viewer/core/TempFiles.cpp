#include "TempFiles.h"

#include <cwctype>
#include <memory>
#include <string>

#include "ViewerFiles.h"

namespace {

constexpr int kLastNumber = 99999999;
// Records beside the playlist: one a viewer running at the same time.
constexpr int kMaxRecords = 64;
// A file is noted as made (empty) before its bytes go in. A file that holds the bytes noted has
// them when its write time follows the making by at most this long: a run ended between writing
// and noting leaves no later time to check.
constexpr int64_t kWritingSeconds = 60;

// Record lines, UTF-8, the path last:
//   F <tab> size <tab> write time when made <tab> path     a file the viewer made
//   D <tab> path                                          a folder the viewer made
//   U <tab> path                                          a file the viewer reads
// Any other line (a record of an older version is one path a line) is not the viewer's to act on.
const char kMadeFile = 'F', kMadeFolder = 'D', kUsedFile = 'U';

// Paths compare as the file system does: letter case and the kind of slash do not count.
std::wstring PathKey(const CString& path)
{
    CString key = path;
    key.Replace(L'/', L'\\');
    key.TrimRight(L"\\");
    return key.MakeLower().str();
}

std::wstring KindKey(char kind, const CString& path) { return std::wstring(1, wchar_t(kind)) + PathKey(path); }

CString RecordName(int n)
{
    if (n == 1)
        return L"TempFiles.txt";
    CString name;
    name.Format(L"TempFiles.%d.txt", n);
    return name;
}

bool IsRecordName(const CString& name)
{
    CString lower = name;
    lower.MakeLower();
    if (lower == L"tempfiles.txt")
        return true;
    if (lower.Left(10) != L"tempfiles." || lower.Right(4) != L".txt" || lower.GetLength() <= 14)
        return false;
    for (int i = 10; i < lower.GetLength() - 4; i++)
        if (!iswdigit(lower[i]))
            return false;
    return true;
}

// A name the viewer gives its files: eight digits.
bool IsViewersName(const CString& name)
{
    if (name.GetLength() != 8)
        return false;
    for (int i = 0; i < 8; i++)
        if (name[i] < L'0' || name[i] > L'9')
            return false;
    return true;
}

struct RecordLine {
    char kind = 0;
    int64_t size = 0, made = 0;
    CString path;
};

bool ParseNumber(const std::string& text, int64_t& value)
{
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// False for a line that is none of the viewer's.
bool ParseLine(const std::string& line, RecordLine& out)
{
    std::vector<std::string> fields;
    size_t start = 0;
    const size_t count = line.size() > 1 && line[0] == kMadeFile ? 4 : 2;
    while (fields.size() + 1 < count) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string::npos)
            return false;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    if (fields[0].size() != 1 || fields.back().empty())
        return false;
    out.kind = fields[0][0];
    out.path = CString::FromUtf8(fields.back().data(), int(fields.back().size()));
    if (out.kind == kMadeFile)
        return ParseNumber(fields[1], out.size) && ParseNumber(fields[2], out.made);
    return out.kind == kMadeFolder || out.kind == kUsedFile;
}

std::vector<RecordLine> ParseRecord(const std::string& bytes)
{
    std::vector<RecordLine> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        RecordLine parsed;
        if (ParseLine(line, parsed))
            lines.push_back(parsed);
        start = end + 1;
    }
    return lines;
}

std::string MadeLine(int64_t size, int64_t made, const CString& path)
{
    return std::string(1, kMadeFile) + "\t" + std::to_string(size) + "\t" + std::to_string(made) + "\t" +
           path.ToUtf8() + "\n";
}

std::string PathLine(char kind, const CString& path) { return std::string(1, kind) + "\t" + path.ToUtf8() + "\n"; }

} // namespace

CTempFiles::~CTempFiles()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_record.IsHeld())
        return;
    // A record with nothing left in it goes with the run.
    const CString path = m_record.GetPath();
    const bool empty = m_made.empty() && m_folders.empty();
    m_record.Release();
    if (empty)
        ViewerFiles::RemoveFile(path);
}

void CTempFiles::Open(const CString& folder)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_strRecordFolder = folder;
    if (folder.IsEmpty() || (!ViewerFiles::FolderExists(folder) && !ViewerFiles::CreateFolderTree(folder)))
        return;
    for (int n = 1; n <= kMaxRecords; n++) {
        const CHeldFile::Hold taken = m_record.Take(ViewerFiles::JoinPath(folder, RecordName(n)), true);
        if (taken == CHeldFile::TAKEN)
            continue;
        if (taken == CHeldFile::HELD) {
            // Left by a viewer that ended: its files are this one's now; its reading is over.
            std::string bytes;
            m_record.ReadAll(bytes);
            Adopt(bytes, false);
            WriteRecord();
        }
        return;
    }
}

CString CTempFiles::GetRecordPath() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_record.GetPath();
}

void CTempFiles::Adopt(const std::string& bytes, bool laterOnly)
{
    for (const RecordLine& line : ParseRecord(bytes)) {
        if (line.kind == kMadeFile)
            NoteMade(MadeFile{line.path, line.size, line.made}, laterOnly);
        else if (line.kind == kMadeFolder)
            NoteFolder(line.path);
    }
}

void CTempFiles::NoteMade(const MadeFile& made, bool laterOnly)
{
    if (m_known.insert(KindKey(kMadeFile, made.path)).second) {
        m_made.push_back(made);
        return;
    }
    // Made again under a name already noted (its file deleted meanwhile): what is there now is the
    // file of the new making.
    const std::wstring key = PathKey(made.path);
    for (MadeFile& known : m_made)
        if (PathKey(known.path) == key) {
            if (!laterOnly || made.made >= known.made)
                known = MadeFile{known.path, made.size, made.made};
            return;
        }
}

void CTempFiles::NoteFolder(const CString& folder)
{
    if (m_known.insert(KindKey(kMadeFolder, folder)).second)
        m_folders.push_back(folder);
}

bool CTempFiles::NoteUsed(const CString& path)
{
    if (path.IsEmpty() || !m_known.insert(KindKey(kUsedFile, path)).second)
        return false;
    m_used.push_back(path);
    return true;
}

bool CTempFiles::MakeFolder(const CString& folder)
{
    if (ViewerFiles::FolderExists(folder))
        return true;
    if (!ViewerFiles::CreateFolderTree(folder))
        return false;
    NoteFolder(folder);
    if (m_record.IsHeld())
        m_record.Append(PathLine(kMadeFolder, folder));
    return true;
}

CString CTempFiles::WriteNewFile(const CString& folder, const std::string& bytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (folder.IsEmpty() || !MakeFolder(folder))
        return CString();
    if (PathKey(folder) != PathKey(m_strLastFolder)) {
        m_strLastFolder = folder;
        m_nNext = 0;
    }
    bool madeAgain = false;
    for (int n = m_nNext; n <= kLastNumber; n++) {
        CString name;
        name.Format(L"%08d", n);
        const CString path = ViewerFiles::JoinPath(folder, name);
        CNewFile file;
        if (!file.Make(path)) {
            if (ViewerFiles::PathExists(path))
                continue;   // someone's file, or one of an earlier run
            // Another viewer's clean-up may have found the folder empty a moment ago.
            if (madeAgain || ViewerFiles::FolderExists(folder) || !MakeFolder(folder))
                return CString();   // the folder takes no files
            madeAgain = true;
            n--;
            continue;
        }
        m_nNext = n + 1;
        const MadeFile made{path, int64_t(bytes.size()), file.MadeStamp().time};
        NoteMade(made);
        if (m_record.IsHeld())
            m_record.Append(MadeLine(made.size, made.made, path));
        if (!file.Write(bytes)) {
            file.Close();
            ViewerFiles::RemoveFile(path);   // a disk that is full: what the viewer made, half written
            return CString();
        }
        return path;
    }
    return CString();
}

void CTempFiles::NoteInUse(const std::vector<CString>& paths)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::string lines;
    for (const CString& path : paths)
        if (NoteUsed(path))
            lines += PathLine(kUsedFile, path);
    if (m_record.IsHeld() && !lines.empty())
        m_record.Append(lines);
}

std::set<std::wstring> CTempFiles::TakeOverEndedRecords()
{
    std::set<std::wstring> spared;
    if (!m_record.IsHeld())
        return spared;
    // Held until their lines are in this record: a viewer starting meanwhile takes none of them.
    std::vector<std::unique_ptr<CHeldFile>> ended;
    for (const CString& name : ViewerFiles::FileNames(m_strRecordFolder)) {
        const CString path = ViewerFiles::JoinPath(m_strRecordFolder, name);
        if (!IsRecordName(name) || PathKey(path) == PathKey(m_record.GetPath()))
            continue;
        auto other = std::make_unique<CHeldFile>();
        std::string bytes;
        if (other->Take(path, false) == CHeldFile::HELD) {
            other->ReadAll(bytes);
            Adopt(bytes, true);
            ended.push_back(std::move(other));
        } else if (ViewerFiles::ReadAll(path, bytes)) {
            for (const RecordLine& line : ParseRecord(bytes))
                if (line.kind == kMadeFile || line.kind == kUsedFile)
                    spared.insert(PathKey(line.path));
        }
    }
    if (ended.empty())
        return spared;
    WriteRecord();
    for (auto& other : ended) {
        // Emptied first: one that cannot be deleted now (someone reads it) hands nothing on twice.
        const CString path = other->GetPath();
        other->Rewrite(std::string());
        other->Release();
        ViewerFiles::RemoveFile(path);
    }
    return spared;
}

bool CTempFiles::IsInViewersPlace(const CString& path, const CString& tempFolder) const
{
    if (!ViewerFiles::IsAbsolutePath(path) || !IsViewersName(ViewerFiles::FileNamePart(path)))
        return false;
    const CString folder = ViewerFiles::FolderPart(path);
    return PathKey(folder) == PathKey(tempFolder) || m_known.count(KindKey(kMadeFolder, folder)) != 0;
}

bool CTempFiles::IsAsWritten(const MadeFile& made)
{
    ViewerFiles::FileStamp now;
    if (!ViewerFiles::StampOf(made.path, now))
        return false;
    const bool untouched = now.size == 0 && now.time == made.made;
    const bool written = now.size == made.size && now.time >= made.made &&
                         now.time - made.made <= kWritingSeconds * ViewerFiles::kStampTicksPerSecond;
    return untouched || written;
}

void CTempFiles::DeleteAllBut(const CString& tempFolder, const std::function<std::vector<CString>()>& keep)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::set<std::wstring> spared = TakeOverEndedRecords();
    // Asked only now: a viewer that ended meanwhile saved its playlist before it let go of its record.
    for (const CString& path : keep())
        spared.insert(PathKey(path));
    std::vector<MadeFile> made;
    for (const MadeFile& file : m_made) {
        if (!IsInViewersPlace(file.path, tempFolder))
            continue;   // no file the viewer makes: forgotten, never deleted
        if (spared.count(PathKey(file.path)))
            made.push_back(file);
        else if (IsAsWritten(file) && !ViewerFiles::RemoveFile(file.path))
            made.push_back(file);   // held open somewhere: deleted another time
    }
    // Folders last, once their files are gone: the temporary folder when empty, if the viewer made
    // it. Another stays known while files the viewer keeps are in it.
    std::set<std::wstring> holding;
    for (const MadeFile& file : made)
        holding.insert(PathKey(ViewerFiles::FolderPart(file.path)));
    std::vector<CString> folders;
    for (const CString& folder : m_folders) {
        const bool temporary = ViewerFiles::IsAbsolutePath(folder) && PathKey(folder) == PathKey(tempFolder);
        if (!ViewerFiles::FolderExists(folder) || (temporary && ViewerFiles::RemoveEmptyFolder(folder)))
            continue;
        if (temporary || holding.count(PathKey(folder)))
            folders.push_back(folder);
    }
    std::vector<CString> used;
    for (const CString& path : m_used)
        if (ViewerFiles::PathExists(path))
            used.push_back(path);
    m_made.clear();
    m_folders.clear();
    m_used.clear();
    m_known.clear();
    for (const MadeFile& file : made)
        NoteMade(file);
    for (const CString& folder : folders)
        NoteFolder(folder);
    for (const CString& path : used)
        NoteUsed(path);
    WriteRecord();
}

void CTempFiles::WriteRecord()
{
    if (!m_record.IsHeld())
        return;
    std::string bytes;
    for (const CString& folder : m_folders)
        bytes += PathLine(kMadeFolder, folder);
    for (const MadeFile& file : m_made)
        bytes += MadeLine(file.size, file.made, file.path);
    for (const CString& path : m_used)
        bytes += PathLine(kUsedFile, path);
    m_record.Rewrite(bytes);
}
