#include "TempFiles.h"

#include <limits>
#include <memory>
#include <string>

#include "ViewerFiles.h"

namespace {

constexpr int kLastSubfolder = 99999;
// Records beside the playlist: one a viewer running at the same time.
constexpr int kMaxRecords = 64;
// A file is noted as made (empty) before its bytes go in. A file that holds the bytes noted has
// them when its write time follows the making by at most this long: a run ended between writing
// and noting leaves no later time to check.
constexpr int64_t kWritingSeconds = 60;

// Record lines, UTF-8, the path last, each ended by a line end:
//   F <tab> size <tab> write time when made <tab> path     a file the viewer made
//   U <tab> path                                          a file the viewer reads
// Any other line (a record of an older version is one path a line, or names folders it made) is
// not the viewer's to act on.
const char kMadeFile = 'F', kUsedFile = 'U';

// The key a path is noted and spared by: letter case and the kind of slash do not count, so a
// file spared under one spelling is spared under any. Where a file may be deleted is told by the
// identity of its folder instead.
std::wstring PathKey(const CString& path)
{
    CString key = path;
    key.Replace(L'/', L'\\');
    key.TrimRight(L"\\");
    return key.MakeLower().str();
}

// Record n's file of the kind ("txt" its lines, "lock" held while its viewer runs) in the folder.
CString RecordFile(const CString& folder, int n, const wchar_t* kind)
{
    CString name;
    if (n == 1)
        name.Format(L"TempFiles.%ls", kind);
    else
        name.Format(L"TempFiles.%d.%ls", n, kind);
    return ViewerFiles::JoinPath(folder, name);
}

bool IsDigits(const CString& text, int from, int count)
{
    if (text.GetLength() != from + count)
        return false;
    for (int i = from; i < text.GetLength(); i++)
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    return true;
}

// A name the viewer gives its files: eight digits.
bool IsViewersName(const CString& name) { return IsDigits(name, 0, 8); }

// A name the viewer gives its folders inside the temporary folder: "Thumbs." and five digits.
const wchar_t kSubfolderPrefix[] = L"thumbs.";
constexpr int kSubfolderPrefixLength = 7;

CString SubfolderName(int n)
{
    CString name;
    name.Format(L"Thumbs.%05d", n);
    return name;
}

bool IsSubfolderName(const CString& name)
{
    CString lower = name;
    lower.MakeLower();
    return lower.Left(kSubfolderPrefixLength) == kSubfolderPrefix && IsDigits(lower, kSubfolderPrefixLength, 5);
}

struct RecordLine {
    char kind = 0;
    int64_t size = 0, made = 0;
    CString path;
};

// False for anything but digits, and for a number too large for the 64 bits it is read into.
bool ParseNumber(const std::string& text, int64_t& value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10)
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
    return out.kind == kUsedFile;
}

// The lines with a line end: one still being added when the record was read has none yet.
std::vector<RecordLine> ParseRecord(const std::string& bytes)
{
    std::vector<RecordLine> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        RecordLine parsed;
        if (ParseLine(line, parsed))
            lines.push_back(parsed);
    }
    return lines;
}

std::string MadeLine(int64_t size, int64_t made, const CString& path)
{
    return std::string(1, kMadeFile) + "\t" + std::to_string(size) + "\t" + std::to_string(made) + "\t" +
           path.ToUtf8() + "\n";
}

std::string UsedLine(const CString& path) { return std::string(1, kUsedFile) + "\t" + path.ToUtf8() + "\n"; }

// A viewer of an older version holds its record's text itself while it runs.
bool IsHeldByOlderViewer(const CString& text)
{
    CHeldFile probe;
    return probe.Take(text, false) == CHeldFile::TAKEN;
}

} // namespace

// Where the viewer's files may be: the temporary folder and the folders of its kind of name
// directly inside it. A folder is known by its identity, not by the letters of its path, which may
// name another folder that differs only in case.
class CTempFiles::ViewersPlace {
public:
    explicit ViewersPlace(const CString& tempFolder) : m_known(ViewerFiles::FolderIdentityOf(tempFolder, m_temp)) {}

    // An absolute path, a name of eight digits, in such a folder.
    bool HoldsFile(const CString& path)
    {
        if (!ViewerFiles::IsAbsolutePath(path) || !IsViewersName(ViewerFiles::FileNamePart(path)))
            return false;
        const CString folder = ViewerFiles::FolderPart(path);
        const auto checked = m_checked.find(folder.str());
        if (checked != m_checked.end())
            return checked->second;
        const bool viewers = IsTemporaryFolder(folder) || IsSubfolder(folder);
        m_checked.emplace(folder.str(), viewers);
        return viewers;
    }
    // A folder of the viewer's kind of name directly inside the temporary folder, and no link to
    // somewhere else.
    bool IsSubfolder(const CString& folder) const
    {
        return ViewerFiles::IsAbsolutePath(folder) && IsSubfolderName(ViewerFiles::FileNamePart(folder)) &&
               IsTemporaryFolder(ViewerFiles::FolderPart(folder)) && !ViewerFiles::IsLink(folder);
    }

    // The temporary folder itself, by whatever name.
    bool IsTemporaryFolder(const CString& folder) const
    {
        ViewerFiles::FolderIdentity identity;
        return m_known && ViewerFiles::FolderIdentityOf(folder, identity) && identity == m_temp;
    }

private:
    ViewerFiles::FolderIdentity m_temp;
    bool m_known;
    std::map<std::wstring, bool> m_checked;   // by the path as written: thousands of files share a folder
};

CString DefaultTempFolder(const CString& dataFolder) { return ViewerFiles::JoinPath(dataFolder, L"Temp"); }

CTempFiles::~CTempFiles()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_held.IsHeld())
        return;
    // A record with nothing left in it goes with the run.
    m_record.Close();
    if (m_made.empty())
        ViewerFiles::RemoveFile(m_strRecordText);
    m_held.ReleaseAndRemove();
}

void CTempFiles::Open(const CString& folder)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_strRecordFolder = folder;
    if (folder.IsEmpty() || (!ViewerFiles::FolderExists(folder) && !ViewerFiles::CreateFolderTree(folder)))
        return;
    for (int n = 1; n <= kMaxRecords; n++) {
        const CString text = RecordFile(folder, n, L"txt");
        if (m_held.Take(RecordFile(folder, n, L"lock"), true) != CHeldFile::HELD)
            continue;
        // Left by a viewer that ended, its files are this one's now (what it read is over); one that
        // cannot be read whole is left for later.
        std::string bytes;
        if (IsHeldByOlderViewer(text) || (ViewerFiles::PathExists(text) && !CSharedText::Read(text, bytes, kMaxRecordBytes))) {
            m_held.Release();
            continue;
        }
        m_strRecordText = text;
        Adopt(bytes, false);
        WriteRecord();
        return;
    }
}

CString CTempFiles::GetRecordPath() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_held.IsHeld() ? m_strRecordText : CString();
}

void CTempFiles::Adopt(const std::string& bytes, bool laterOnly)
{
    for (const RecordLine& line : ParseRecord(bytes))
        if (line.kind == kMadeFile)
            NoteMade(MadeFile{line.path, line.size, line.made}, laterOnly);
}

void CTempFiles::NoteMade(const MadeFile& made, bool laterOnly)
{
    const auto noted = m_madeAt.emplace(PathKey(made.path), m_made.size());
    if (noted.second) {
        m_made.push_back(made);
        return;
    }
    // Made again under a name already noted (its file deleted meanwhile): what is there now is the
    // file of the new making.
    MadeFile& known = m_made[noted.first->second];
    if (!laterOnly || made.made >= known.made)
        known = MadeFile{known.path, made.size, made.made};
}

bool CTempFiles::NoteUsed(const CString& path)
{
    if (path.IsEmpty() || !m_usedKeys.insert(PathKey(path)).second)
        return false;
    m_used.push_back(path);
    return true;
}

bool CTempFiles::NextSubfolder(const CString& tempFolder)
{
    if (PathKey(tempFolder) != PathKey(m_strWriteFolder)) {
        m_strWriteFolder = tempFolder;
        m_nNextSubfolder = 0;
    }
    m_strSubfolder.Empty();
    // Only a folder made now is written into: one that is there already is someone else's, or
    // holds the thumbnails an earlier run kept.
    for (; m_nNextSubfolder <= kLastSubfolder; m_nNextSubfolder++) {
        const CString folder = ViewerFiles::JoinPath(tempFolder, SubfolderName(m_nNextSubfolder));
        if (ViewerFiles::PathExists(folder))
            continue;
        if (!ViewerFiles::CreateNewFolder(folder)) {
            if (ViewerFiles::PathExists(folder))
                continue;   // another viewer made it a moment ago
            return false;
        }
        m_madeFolders[PathKey(folder)] = folder;
        m_strSubfolder = folder;
        m_nInSubfolder = 0;
        m_nNextSubfolder++;
        return true;
    }
    return false;
}

CString CTempFiles::WriteNewFile(const CString& tempFolder, const std::string& bytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (tempFolder.IsEmpty())
        return CString();
    if (!ViewerFiles::FolderExists(tempFolder)) {
        if (!ViewerFiles::CreateFolderTree(tempFolder))
            return CString();
        m_madeFolders[PathKey(tempFolder)] = tempFolder;
    }
    if (PathKey(tempFolder) != PathKey(m_strWriteFolder))
        m_strSubfolder.Empty();
    for (;;) {
        if ((m_strSubfolder.IsEmpty() || m_nInSubfolder >= kFilesPerFolder) && !NextSubfolder(tempFolder))
            return CString();
        CString name;
        name.Format(L"%08d", m_nInSubfolder++);
        const CString path = ViewerFiles::JoinPath(m_strSubfolder, name);
        CNewFile file;
        if (!file.Make(path)) {
            // Gone (another viewer's clean-up found it empty a moment ago): the next folder.
            if (!ViewerFiles::FolderExists(m_strSubfolder))
                m_strSubfolder.Empty();
            continue;
        }
        const MadeFile made{path, int64_t(bytes.size()), file.MadeStamp().time};
        NoteMade(made);
        if (m_held.IsHeld())
            m_record.Append(MadeLine(made.size, made.made, path));
        if (!file.Write(bytes)) {
            file.Close();
            ViewerFiles::RemoveFile(path);   // a disk that is full: what the viewer made, half written
            return CString();
        }
        return path;
    }
}

void CTempFiles::NoteInUse(const std::vector<CString>& paths)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::string lines;
    for (const CString& path : paths)
        if (NoteUsed(path))
            lines += UsedLine(path);
    if (m_held.IsHeld() && !lines.empty())
        m_record.Append(lines);
}

bool CTempFiles::TakeOverEndedRecords(std::set<std::wstring>& spared)
{
    if (!m_held.IsHeld())
        return true;
    struct Ended {
        std::unique_ptr<CHeldFile> lock;   // held until its lines are in this record: a viewer
        CString text;                      // starting meanwhile takes none of them
    };
    std::vector<Ended> ended;
    bool whole = true;
    for (int n = 1; n <= kMaxRecords; n++) {
        const CString text = RecordFile(m_strRecordFolder, n, L"txt");
        const CString lockPath = RecordFile(m_strRecordFolder, n, L"lock");
        if (PathKey(text) == PathKey(m_strRecordText) ||
            (!ViewerFiles::PathExists(text) && !ViewerFiles::PathExists(lockPath)))
            continue;
        auto lock = std::make_unique<CHeldFile>();
        const CHeldFile::Hold hold = lock->Take(lockPath, true);
        // A lock that cannot be opened at all tells nothing of a viewer: its lines, if any, are
        // spared as a running one's.
        if (hold == CHeldFile::FAILED && !ViewerFiles::PathExists(text))
            continue;
        const bool running = hold != CHeldFile::HELD || IsHeldByOlderViewer(text);
        std::string bytes;
        const bool read = CSharedText::Read(text, bytes, kMaxRecordBytes);
        if (running) {
            // What a running viewer made or reads stays; unless that cannot be known.
            whole = whole && read;
            for (const RecordLine& line : ParseRecord(bytes))
                spared.insert(PathKey(line.path));
        } else if (!ViewerFiles::PathExists(text)) {
            lock->ReleaseAndRemove();   // left without lines
        } else if (read) {
            Adopt(bytes, true);
            ended.push_back(Ended{std::move(lock), text});
        }
    }
    if (ended.empty())
        return whole;
    WriteRecord();
    for (Ended& record : ended) {
        ViewerFiles::RemoveFile(record.text);
        record.lock->ReleaseAndRemove();
    }
    return whole;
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

void CTempFiles::DeleteAllBut(const CString& tempFolder, const KeepList& keep)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::set<std::wstring> spared;
    // Asked only after the take-over: a viewer that ended meanwhile saved its playlist before it
    // let go of its record.
    std::vector<CString> kept;
    if (!TakeOverEndedRecords(spared) || !keep(kept))
        return;
    for (const CString& path : kept)
        spared.insert(PathKey(path));
    std::vector<MadeFile> made;
    std::map<std::wstring, CString> emptied;   // the folders files were deleted from
    ViewersPlace place(tempFolder);
    for (const MadeFile& file : m_made) {
        if (!place.HoldsFile(file.path))
            continue;   // no file the viewer makes: forgotten, never deleted
        if (spared.count(PathKey(file.path)) || (IsAsWritten(file) && !ViewerFiles::RemoveFile(file.path)))
            made.push_back(file);   // kept, or held open somewhere: deleted another time
        else
            emptied[PathKey(ViewerFiles::FolderPart(file.path))] = ViewerFiles::FolderPart(file.path);
    }
    std::vector<CString> used;
    for (const CString& path : m_used)
        if (ViewerFiles::PathExists(path))
            used.push_back(path);
    m_made.clear();
    m_madeAt.clear();
    m_used.clear();
    m_usedKeys.clear();
    for (const MadeFile& file : made)
        NoteMade(file);
    for (const CString& path : used)
        NoteUsed(path);
    RemoveEmptyFolders(tempFolder, place, emptied);
    WriteRecord();
}

void CTempFiles::RemoveEmptyFolders(const CString& tempFolder, const ViewersPlace& place,
                                    std::map<std::wstring, CString> folders)
{
    // The viewer's folders inside the temporary folder that files were deleted from or that this
    // run made, once empty; then the temporary folder itself when it is the viewer's own.
    folders.insert(m_madeFolders.begin(), m_madeFolders.end());
    for (const auto& folder : folders)
        if (place.IsSubfolder(folder.second))
            ViewerFiles::RemoveEmptyFolder(folder.second);
    const bool own =
        m_madeFolders.count(PathKey(tempFolder)) || place.IsTemporaryFolder(DefaultTempFolder(m_strRecordFolder));
    if (own && ViewerFiles::IsAbsolutePath(tempFolder))
        ViewerFiles::RemoveEmptyFolder(tempFolder);
}

void CTempFiles::WriteRecord()
{
    if (!m_held.IsHeld())
        return;
    std::string bytes;
    for (const MadeFile& file : m_made)
        bytes += MadeLine(file.size, file.made, file.path);
    for (const CString& path : m_used)
        bytes += UsedLine(path);
    m_record.Replace(m_strRecordText, bytes);
}
