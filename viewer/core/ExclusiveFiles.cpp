#include "ExclusiveFiles.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
bool WriteWhole(HANDLE handle, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}
#else
bool WriteWhole(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return true;
}
#endif

} // namespace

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
    m_handle = handle;
    m_strPath = path;
    return HELD;
}

bool CHeldFile::IsHeld() const { return m_handle != nullptr; }

bool CHeldFile::ReadAll(std::string& bytes)
{
    bytes.clear();
    if (!m_handle || ::SetFilePointer(m_handle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return false;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(m_handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return true;
}

bool CHeldFile::WriteFrom(bool end, const std::string& bytes)
{
    LARGE_INTEGER none{};
    return m_handle && ::SetFilePointerEx(m_handle, none, nullptr, end ? FILE_END : FILE_BEGIN) &&
           WriteWhole(m_handle, bytes);
}

bool CHeldFile::Rewrite(const std::string& bytes) { return WriteFrom(false, bytes) && ::SetEndOfFile(m_handle); }

void CHeldFile::Release()
{
    if (m_handle)
        ::CloseHandle(m_handle);
    m_handle = nullptr;
    m_strPath.Empty();
}

#else

CHeldFile::Hold CHeldFile::Take(const CString& path, bool make)
{
    Release();
    const int fd = ::open(path.ToUtf8().c_str(), O_RDWR | (make ? O_CREAT : 0), 0644);
    if (fd < 0)
        return FAILED;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return taken ? TAKEN : FAILED;
    }
    m_fd = fd;
    m_strPath = path;
    return HELD;
}

bool CHeldFile::IsHeld() const { return m_fd >= 0; }

bool CHeldFile::ReadAll(std::string& bytes)
{
    bytes.clear();
    if (m_fd < 0 || ::lseek(m_fd, 0, SEEK_SET) < 0)
        return false;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, size_t(got));
    return got == 0;
}

bool CHeldFile::WriteFrom(bool end, const std::string& bytes)
{
    return m_fd >= 0 && ::lseek(m_fd, 0, end ? SEEK_END : SEEK_SET) >= 0 && WriteWhole(m_fd, bytes);
}

bool CHeldFile::Rewrite(const std::string& bytes)
{
    return WriteFrom(false, bytes) && ::ftruncate(m_fd, off_t(bytes.size())) == 0;
}

void CHeldFile::Release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_strPath.Empty();
}

#endif

bool CHeldFile::Append(const std::string& bytes) { return WriteFrom(true, bytes); }

// ---- CNewFile ----

#ifdef _WIN32

bool CNewFile::Make(const CString& path)
{
    Close();
    HANDLE handle = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    m_handle = handle;
    FILETIME written{};
    ::GetFileTime(handle, nullptr, nullptr, &written);
    m_made.size = 0;
    m_made.time = ViewerFiles::StampTime(written.dwHighDateTime, written.dwLowDateTime);
    return true;
}

bool CNewFile::Write(const std::string& bytes) { return m_handle && WriteWhole(m_handle, bytes); }

void CNewFile::Close()
{
    if (m_handle)
        ::CloseHandle(m_handle);
    m_handle = nullptr;
}

#else

bool CNewFile::Make(const CString& path)
{
    Close();
    const int fd = ::open(path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    m_fd = fd;
    struct stat info{};
    ::fstat(fd, &info);
    m_made.size = 0;
    m_made.time = ViewerFiles::StampTime(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return true;
}

bool CNewFile::Write(const std::string& bytes) { return m_fd >= 0 && WriteWhole(m_fd, bytes); }

void CNewFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

#endif
