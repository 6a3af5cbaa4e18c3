#pragma once
// The file operations of the viewer's portable code, over std::filesystem and the system code page.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CString.h"

namespace ViewerFiles {

#ifdef _WIN32
constexpr wchar_t kSeparator = L'\\';
#else
constexpr wchar_t kSeparator = L'/';
#endif

// A path that names its place whatever the current folder is: a drive and a root ("C:\\"), a
// network share ("\\\\server\\share"), or natively a root ("/").
bool IsAbsolutePath(const CString& path);
bool FileExists(const CString& path);      // a regular file
bool FolderExists(const CString& path);
bool PathExists(const CString& path);
// Bytes, -1 when the file does not exist.
int64_t FileSize(const CString& path);

// A file's size and last write time, in the system's own units (kStampTicksPerSecond a second).
struct FileStamp {
    int64_t size = -1;
    int64_t time = 0;
};
#ifdef _WIN32
constexpr int64_t kStampTicksPerSecond = 10000000;
// A write time as the system gives it: the two halves of a FILETIME.
inline int64_t StampTime(uint32_t high, uint32_t low) { return int64_t(uint64_t(high) << 32 | low); }
#else
constexpr int64_t kStampTicksPerSecond = 1000000000;
// A write time as the system gives it: seconds and nanoseconds.
inline int64_t StampTime(int64_t seconds, int64_t nanoseconds) { return seconds * kStampTicksPerSecond + nanoseconds; }
#endif
// False when the path is no regular file.
bool StampOf(const CString& path, FileStamp& stamp);
// The part after the last separator (either slash).
CString FileNamePart(const CString& path);
// The part before the last separator; empty for a bare name.
CString FolderPart(const CString& path);
CString JoinPath(const CString& folder, const CString& name);
// Lower-cased extension with its dot, empty when there is none.
CString LowerExtension(const CString& path);
bool CreateFolderTree(const CString& path);
// One new folder in an existing one: false when the path is there already or cannot be made.
bool CreateNewFolder(const CString& path);
// A link to somewhere else (a symbolic link or a junction), not a folder of its own.
bool IsLink(const CString& path);
// What tells a folder from every other, whatever name it is reached by: its volume and its number
// there. Two names that differ only in letter case may be two folders (Wine on a Linux disk).
struct FolderIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FolderIdentity& other) const { return volume == other.volume && index == other.index; }
};
// False when the path is no folder or the system gives it no identity.
bool FolderIdentityOf(const CString& path, FolderIdentity& identity);
bool RemoveFile(const CString& path);
bool RemoveEmptyFolder(const CString& path);
FILE* Open(const CString& path, const char* mode);
// Reads a whole file; false when it cannot be read.
bool ReadAll(const CString& path, std::string& bytes);
// Writes the bytes to a new file beside the target and moves it over the target only when the
// whole content was written; the old file stays untouched otherwise. 0 or -1.
int WriteReplacing(const CString& path, const std::string& bytes);

// Text in the system code page (natively UTF-8) and back.
std::string ToSystemCodePage(const CString& text);
CString FromSystemCodePage(const std::string& text);

} // namespace ViewerFiles
