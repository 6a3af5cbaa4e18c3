/*
 * Implements three kinds of exclusively written files for Windows and POSIX, each built on
 * CFileHandle, which owns one native handle and writes a whole string in a loop. CHeldFile holds a
 * file through a share mode that denies writing (Windows) or an exclusive non-blocking flock
 * (POSIX), and reports TAKEN when another holder has it. CSharedText replaces a file through
 * ViewerFiles::WriteReplacing, retrying briefly, then reopens it for appending; Read bounds the
 * bytes it collects. CNewFile creates only a file that did not exist and records its stamp from
 * the new handle.
 */
#include "ExclusiveFiles.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// ---- CFileHandle ----

#ifdef _WIN32

void CFileHandle::Reset(Native handle)
{
    Close();
    m_handle = handle == INVALID_HANDLE_VALUE ? kNone : handle;
}

void CFileHandle::Close()
{
    if (IsOpen())
        ::CloseHandle(m_handle);
    m_handle = kNone;
}

bool CFileHandle::Write(const std::string& bytes)
{
    size_t done = 0;
    while (IsOpen() && done < bytes.size()) {
        DWORD written = 0;
        // At most 1 MiB per call, since WriteFile takes a DWORD count; a call that writes nothing
        // counts as failure instead of looping forever.
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(m_handle, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    // Empty bytes on an open handle succeed; any bytes on a closed one fail.
    return IsOpen();
}

#else

void CFileHandle::Reset(Native handle)
{
    Close();
    m_handle = handle < 0 ? kNone : handle;
}

void CFileHandle::Close()
{
    if (IsOpen())
        ::close(m_handle);
    m_handle = kNone;
}

bool CFileHandle::Write(const std::string& bytes)
{
    size_t done = 0;
    while (IsOpen() && done < bytes.size()) {
        const ssize_t written = ::write(m_handle, bytes.data() + done, bytes.size() - done);
        // A write interrupted by a signal before writing anything is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return IsOpen();
}

#endif

// ---- CHeldFile ----

#ifdef _WIN32

CHeldFile::Hold CHeldFile::Take(const CString& path, bool make)
{
    Release();
    // Others may read it, none may write or delete it while it is held.
    HANDLE handle = ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  make ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? TAKEN : FAILED;
    m_file.Reset(handle);
    m_strPath = path;
    return HELD;
}

void CHeldFile::ReleaseAndRemove()
{
    // Copied first, because Release empties the path.
    const CString path = m_strPath;
    Release();
    // Fails while another holder has opened it since: holders do not share deleting.
    if (!path.IsEmpty())
        ::DeleteFileW(path);
}

#else

CHeldFile::Hold CHeldFile::Take(const CString& path, bool make)
{
    Release();
    // A holder that removes the file lets go of it afterwards: one taken after that is no longer
    // the file of that name, and the name is tried again.
    for (int attempt = 0; attempt < 3; attempt++) {
        CFileHandle file;
        file.Reset(::open(path.ToUtf8().c_str(), O_RDWR | (make ? O_CREAT : 0), 0644));
        if (!file.IsOpen())
            return FAILED;
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? TAKEN : FAILED;
        struct stat held{}, named{};
        // The locked file must still be the one the name points to; a holder may have unlinked it
        // between open and flock. The local handle then closes and the name is tried again, up to
        // three times.
        if (::fstat(file.Get(), &held) == 0 && ::stat(path.ToUtf8().c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            m_file.Reset(file.Detach());
            m_strPath = path;
            return HELD;
        }
    }
    return FAILED;
}

void CHeldFile::ReleaseAndRemove()
{
    // Removed while still held: whoever takes the name next takes a new file.
    if (IsHeld())
        ::unlink(m_strPath.ToUtf8().c_str());
    Release();
}

#endif

void CHeldFile::Release()
{
    m_file.Close();
    m_strPath.Empty();
}

// ---- CSharedText ----

namespace {

// A reader that has the text open keeps it from being replaced for that moment.
constexpr int kReplaceAttempts = 10;
constexpr int kReplaceWaitMs = 10;

// False (the bytes let go) once they would pass `maxBytes`.
bool AppendWithin(std::string& bytes, const char* more, size_t count, size_t maxBytes)
{
    // Written as a subtraction so it cannot overflow; bytes.size() never exceeds maxBytes here,
    // since only appends within the limit are made.
    if (count > maxBytes - bytes.size()) {
        std::string().swap(bytes);
        return false;
    }
    bytes.append(more, count);
    return true;
}

} // namespace

bool CSharedText::Replace(const CString& path, const std::string& bytes)
{
    Close();
    m_strPath = path;
    bool replaced = false;
    // Up to 10 attempts, 10 ms apart, so a reader holding the file open for a moment does not make
    // the replace fail.
    for (int attempt = 0; attempt < kReplaceAttempts && !replaced; attempt++) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kReplaceWaitMs));
        replaced = ViewerFiles::WriteReplacing(path, bytes) == 0;
    }
    // Appending is reopened even after a failed replace, so later lines go to the old text.
    return OpenForAppending() && replaced;
}

#ifdef _WIN32

bool CSharedText::OpenForAppending()
{
    m_file.Reset(::CreateFileW(m_strPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return m_file.IsOpen();
}

bool CSharedText::Read(const CString& path, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    CFileHandle file;
    file.Reset(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    char buffer[65536];
    DWORD got = 0;
    bool ok;
    // A successful ReadFile of 0 bytes is the end of file; a failed read leaves ok false.
    while ((ok = ::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
        if (!AppendWithin(bytes, buffer, got, maxBytes))
            return false;
    return ok;
}

#else

bool CSharedText::OpenForAppending()
{
    m_file.Reset(::open(m_strPath.ToUtf8().c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644));
    return m_file.IsOpen();
}

bool CSharedText::Read(const CString& path, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    CFileHandle file;
    file.Reset(::open(path.ToUtf8().c_str(), O_RDONLY));
    if (!file.IsOpen())
        return false;
    char buffer[65536];
    ssize_t got;
    // The loop ends on end of file (0) or on an error other than EINTR (negative); only end of
    // file reports success.
    while ((got = ::read(file.Get(), buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0 && !AppendWithin(bytes, buffer, size_t(got), maxBytes))
            return false;
    return got == 0;
}

#endif

// ---- CNewFile ----

#ifdef _WIN32

bool CNewFile::Make(const CString& path)
{
    // CREATE_NEW with no sharing fails when the path exists, and nobody else can open the file
    // while it is written.
    m_file.Reset(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_file.IsOpen())
        return false;
    FILETIME written{};
    ::GetFileTime(m_file.Get(), nullptr, nullptr, &written);
    m_made.size = 0;
    // The write time of the file just made, read through the handle rather than the path.
    m_made.time = ViewerFiles::StampTime(written.dwHighDateTime, written.dwLowDateTime);
    return true;
}

#else

bool CNewFile::Make(const CString& path)
{
    m_file.Reset(::open(path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
    if (!m_file.IsOpen())
        return false;
    struct stat info{};
    ::fstat(m_file.Get(), &info);
    m_made.size = 0;
    m_made.time = ViewerFiles::StampTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return true;
}

#endif
