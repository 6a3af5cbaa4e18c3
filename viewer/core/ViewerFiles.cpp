/*
 * Gives the viewer's portable code its file and path operations: Win32 calls and helpers on
 * Windows, std::filesystem and stat elsewhere. The path helpers split on either slash, so a path
 * that mixes '/' and '\\' is taken apart the same way on both systems. The std::filesystem calls
 * take a std::error_code, so a failing call shows up as false or -1 rather than as an exception.
 * WriteReplacing writes the content beside the target and then renames it, so a reader sees either
 * the old content or the new, whole.
 */
#include "ViewerFiles.h"

#include "FsPath.h"

#include <cwctype>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "SysHelpers.h"
#else
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace ViewerFiles {
namespace {

// Gives the later of the two separators, or -1 when there is neither. For "a/b\\c" the slash is at
// 1 and the backslash at 3, so it gives 3. With -1, FileNamePart takes Mid(0), which is the whole
// path.
int LastSeparator(const CString& path)
{
    int slash = path.ReverseFind(L'/');
    int backslash = path.ReverseFind(L'\\');
    return slash > backslash ? slash : backslash;
}

} // namespace

bool IsAbsolutePath(const CString& path)
{
#ifdef _WIN32
    const bool drive = path.GetLength() >= 3 && iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    // The third character must not be another backslash, so "\\\\server\\share" counts and a run
    // of three backslashes does not.
    const bool share = path.GetLength() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
    return drive || share;
#else
    return !path.IsEmpty() && path[0] == L'/';
#endif
}

bool FileExists(const CString& path)
{
    std::error_code error;
    return !path.IsEmpty() && fs::is_regular_file(ToFsPath(path), error);
}

bool FolderExists(const CString& path)
{
    std::error_code error;
    return !path.IsEmpty() && fs::is_directory(ToFsPath(path), error);
}

bool PathExists(const CString& path)
{
    std::error_code error;
    return !path.IsEmpty() && fs::exists(ToFsPath(path), error);
}

int64_t FileSize(const CString& path)
{
#ifdef _WIN32
    return GetFileSize64(path);
#else
    std::error_code error;
    uintmax_t size = fs::file_size(ToFsPath(path), error);
    // A missing file sets the error code, so the caller gets -1 rather than the undefined size
    // value.
    return error ? -1 : static_cast<int64_t>(size);
#endif
}

bool StampOf(const CString& path, FileStamp& stamp)
{
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.IsEmpty() || !::GetFileAttributesExW(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Joins the two 32-bit halves the same way StampTime does, giving one 64-bit size.
    stamp.size = int64_t(uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
    stamp.time = StampTime(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
#else
    struct stat info{};
    if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    stamp.size = int64_t(info.st_size);
    stamp.time = StampTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
#endif
    return true;
}

CString FileNamePart(const CString& path) { return path.Mid(LastSeparator(path) + 1); }

CString FolderPart(const CString& path)
{
    int at = LastSeparator(path);
    // A bare name has no folder part and gives empty. For "C:\\a.gif" it gives "C:", with no
    // trailing separator.
    return at < 0 ? CString() : path.Left(at);
}

CString JoinPath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    // When the folder already ends in either slash, no second separator is added: "C:\\" and "x"
    // give "C:\\x".
    wchar_t last = folder[folder.GetLength() - 1];
    if (last == L'\\' || last == L'/')
        return folder + name;
    return folder + kSeparator + name;
}

CString LowerExtension(const CString& path)
{
    CString name = FileNamePart(path);
    // The dot is looked for in the name only, so "a.b/c" has no extension.
    int dot = name.ReverseFind(L'.');
    if (dot < 0)
        return CString();
    CString extension = name.Mid(dot);
    return extension.MakeLower();
}

bool CreateFolderTree(const CString& path)
{
#ifdef _WIN32
    CString native = path;
    native.Replace(L'/', L'\\');
    return CreateDirectoryTree(native);
#else
    std::error_code error;
    fs::create_directories(ToFsPath(path), error);
    // create_directories reports false for a folder that already exists, so success is judged by
    // whether the folder is there afterwards.
    return FolderExists(path);
#endif
}

bool CreateNewFolder(const CString& path)
{
    std::error_code error;
    // create_directory gives false when the folder already exists, which makes an existing path a
    // failure here.
    return !path.IsEmpty() && fs::create_directory(ToFsPath(path), error) && !error;
}

bool IsLink(const CString& path)
{
#ifdef _WIN32
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    std::error_code error;
    return fs::is_symlink(ToFsPath(path), error);
#endif
}

bool FolderIdentityOf(const CString& path, FolderIdentity& identity)
{
#ifdef _WIN32
    if (path.IsEmpty())
        return false;
    HANDLE handle = ::CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    // A file index of zero is taken to mean the system gave no identity, so such a folder is never
    // reported as known.
    const bool known = ::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                       (info.nFileIndexHigh != 0 || info.nFileIndexLow != 0);
    ::CloseHandle(handle);
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return known;
#else
    struct stat info{};
    if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    identity.volume = uint64_t(info.st_dev);
    identity.index = uint64_t(info.st_ino);
    return true;
#endif
}

bool RemoveFile(const CString& path)
{
    std::error_code error;
    // Only regular files are removed: a folder or a missing path gives false.
    return fs::is_regular_file(ToFsPath(path), error) && fs::remove(ToFsPath(path), error);
}

bool RemoveEmptyFolder(const CString& path)
{
    std::error_code error;
    // A folder that still holds anything is left in place and gives false.
    return fs::is_directory(ToFsPath(path), error) && fs::is_empty(ToFsPath(path), error) && fs::remove(ToFsPath(path), error);
}

FILE* Open(const CString& path, const char* mode)
{
#ifdef _WIN32
    return _wfopen(path, CString(mode));
#else
    return fopen(path.ToUtf8().c_str(), mode);
#endif
}

bool ReadAll(const CString& path, std::string& bytes)
{
    bytes.clear();
    FILE* file = Open(path, "rb");
    if (!file)
        return false;
    char buffer[65536];
    size_t got;
    // Reads in 64 KiB pieces until fread gives 0. ferror then tells a read failure apart from the
    // end of the file.
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

int WriteReplacing(const CString& path, const std::string& bytes)
{
    // The temporary file sits in the same folder, so the rename stays on one volume and replaces
    // the existing target.
    CString temporary = path + L".saving";
    FILE* file = Open(temporary, "wb");
    if (!file)
        return -1;
    bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A failure in fflush or fclose counts as a failed write too, since buffered bytes may only
    // fail once they are flushed.
    written = fflush(file) == 0 && written;
    written = fclose(file) == 0 && written;
    std::error_code error;
    if (written)
        fs::rename(ToFsPath(temporary), ToFsPath(path), error);
    if (!written || error) {
        fs::remove(ToFsPath(temporary), error);
        return -1;
    }
    return 0;
}

std::string ToSystemCodePage(const CString& text)
{
#ifdef _WIN32
    std::string out;
    // A text that cannot be converted gives an empty string, not a partly converted one.
    if (WideToAnsi(text, out) < 0)
        return std::string();
    return out;
#else
    return text.ToUtf8();
#endif
}

CString FromSystemCodePage(const std::string& text)
{
#ifdef _WIN32
    CString out;
    AnsiToWide(text.c_str(), out);
    return out;
#else
    return CString::FromUtf8(text.c_str());
#endif
}

} // namespace ViewerFiles
