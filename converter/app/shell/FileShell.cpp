/*
 * Wraps the shell's file operations, file-system calls, program launching, icon lookup and
 * special-folder queries for the converter. Copies and renames take paths joined by "|", which
 * ToShellList turns into the shell's NUL-separated lists before SHFileOperationW runs; an abort by
 * the user counts as failure. Opening files goes through ShellExecuteW, and each failure is sorted
 * into "no associated program" or another error, so one message can name every file that did not
 * open. Playing prefers the viewer in the program folder and otherwise opens each file on its own.
 */
#include "FileShell.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <vector>

#include "DialogCommands.h"
#include "PathLists.h"
#include "ProgramMessage.h"
#include "SysHelpers.h"

namespace {

// The shell's path lists end in two NULs; texts longer than its 1023-character buffers are
// refused rather than cut.
bool ToShellList(const CString& paths, std::vector<wchar_t>& list)
{
    if (paths.GetLength() > 1023)
        return false;
    list.assign(paths.GetString(), paths.GetString() + paths.GetLength());
    // Each "|" becomes a NUL, so "a.gif|b.gif" gives "a.gif\0b.gif\0\0" after the two pushes
    // below.
    for (wchar_t& ch : list)
        if (ch == L'|')
            ch = L'\0';
    list.push_back(L'\0');
    list.push_back(L'\0');
    return true;
}

// 0 when the shell carried the operation out and the user did not abort it.
int ShellOperation(UINT function, const CString& from, const CString& to, FILEOP_FLAGS flags, HWND owner)
{
    std::vector<wchar_t> fromList, toList;
    // An empty `to` still becomes a list of two NULs.
    if (!ToShellList(from, fromList) || !ToShellList(to, toList))
        return -1;
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = owner;
    operation.wFunc = function;
    operation.pFrom = fromList.data();
    operation.pTo = toList.data();
    operation.fFlags = flags;
    // SHFileOperationW can return 0 even when the user cancelled, so fAnyOperationsAborted is
    // checked too.
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted ? 0 : -1;
}

CString SpecialFolder(int folder, bool create)
{
    wchar_t path[MAX_PATH] = L"";
    // With `create` set, the shell makes the folder when it is missing. Any failure yields an
    // empty string, which callers test for.
    if (!SHGetSpecialFolderPathW(nullptr, path, folder, create))
        return CString();
    return path;
}

} // namespace

bool CopyFilesTo(const CString& sources, const CString& destination, bool destinationIsFolder, FILEOP_FLAGS flags,
                 HWND owner)
{
    // For a file destination, the folder given by GetFileDirectory is made, and the copy is not
    // tried when making it fails.
    const CString folder = destinationIsFolder ? destination : GetFileDirectory(destination);
    if (!CreateDirectoryTree(folder))
        return false;
    return ShellOperation(FO_COPY, sources, destination, flags, owner) == 0;
}

int RenameFileShell(const CString& from, const CString& to, FILEOP_FLAGS flags, HWND owner)
{
    // A "|" would split either name into several paths in ToShellList, so such names are refused
    // without calling the shell.
    if (from.Find(L'|') >= 0 || to.Find(L'|') >= 0)
        return 0;
    return ShellOperation(FO_RENAME, from, to, flags, owner) == 0 ? 1 : 0;
}

int DeleteFileIfExists(const CString& path)
{
    // A path whose attributes cannot be read is treated as absent and reported as 1, with no
    // delete attempted.
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return 1;
    return DeleteFileW(path) ? 0 : -1;
}

int MoveFileReplace(const CString& from, const CString& to)
{
    // In one step, so the file at the target goes only when the new one takes its place.
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) ? 0 : -1;
}

ShellOpenResult OpenInItsProgram(HWND owner, const CString& file)
{
    const auto answer = reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", file, nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW signals success with a value above 32. The two association errors mean the
    // shell has no program for the file's type.
    if (answer > 32)
        return ShellOpenResult::Opened;
    return answer == SE_ERR_NOASSOC || answer == SE_ERR_ASSOCINCOMPLETE ? ShellOpenResult::NoProgram
                                                                        : ShellOpenResult::Failed;
}

void OpenFilesInTheirPrograms(HWND owner, const CStringArray& files,
                              const std::function<ShellOpenResult(const CString&)>& open)
{
    CStringArray unopened;
    bool noProgram = true;
    for (int i = 0; i < files.GetSize(); ++i) {
        // A given `open` replaces the shell call, so each file's result can be supplied without
        // launching anything.
        const ShellOpenResult result = open ? open(files[i]) : OpenInItsProgram(owner, files[i]);
        if (result == ShellOpenResult::Opened)
            continue;
        unopened.Add(files[i]);
        // noProgram stays true only while every failure is NoProgram; a single Failed result makes
        // it false for the message.
        noProgram = noProgram && result == ShellOpenResult::NoProgram;
    }
    // Without a word the user would be left clicking Play again and again.
    if (unopened.GetSize() > 0)
        ShowProgramMessage(owner, UnopenedFilesMessage(unopened, noProgram), MB_OK | MB_ICONEXCLAMATION);
}

CString GetViewerPath()
{
    return GetAppFolder() + L"\\" + L"Sorvik.exe";
}

void PlayInputs(HWND owner, const CStringArray& inputs, const std::function<ShellOpenResult(const CString&)>& open)
{
    const CString viewer = GetViewerPath();
    // Only the viewer file's presence decides the branch. All inputs go to the viewer in one
    // quoted command line, and its launch result is not checked.
    if (::GetFileAttributesW(viewer) != INVALID_FILE_ATTRIBUTES)
        ::ShellExecuteW(owner, nullptr, viewer, QuotePathList(inputs), nullptr, SW_SHOW);
    else
        OpenFilesInTheirPrograms(owner, inputs, open);
}

CString GetPathTitle(const CString& path)
{
    // Each part gets the whole path's length plus room for a terminator, so no part can overflow;
    // "C:\\a\\clip.gif" yields "clip".
    const size_t size = static_cast<size_t>(path.GetLength()) + 4;
    std::vector<wchar_t> drive(size), folder(size), name(size), extension(size);
    if (_wsplitpath_s(path, drive.data(), size, folder.data(), size, name.data(), size, extension.data(), size) != 0)
        return CString();
    return name.data();
}

int GetSysIconIndex(const CString& path, UINT extraFlags)
{
    // SHGFI_USEFILEATTRIBUTES makes the shell pick the icon from these attributes and the name
    // alone, so the path need not exist. A directory that does exist gets the folder icon.
    const DWORD attributes = PathIsDirectoryW(path) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(path, attributes, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | extraFlags))
        return -1;
    return info.iIcon;
}

CString GetMyVideosFolder(bool create)
{
    return SpecialFolder(CSIDL_MYVIDEO, create);
}

CString GetMyMusicFolder(bool create)
{
    return SpecialFolder(CSIDL_MYMUSIC, create);
}
