/*
 * Implements CrFile as a read-only file over a Windows HANDLE or a POSIX descriptor. The
 * per-platform part is only open, close, one raw read, seek, tell and size. The shared Read, GetC
 * and status calls are built on top of these. Write and Scanf do nothing and return 0, and m_eof
 * and m_error keep what reads found for Eof and Error.
 */
#include "CrHandleFile.h"

#include <algorithm>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include "CString.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Reads go to the system in pieces of at most this many bytes, which every system call takes.
constexpr uint32_t kMostBytesOneCall = 1u << 30;

} // namespace

#ifdef _WIN32

bool CrHandleFile::OpenForReading(const wchar_t* path)
{
    Close();
    if (!path)
        return false;
    // Sharing write access lets the open succeed while others have the file open for writing. A
    // failure's INVALID_HANDLE_VALUE is stored as null, so IsOpen tests a single value.
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    m_handle = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    m_eof = m_error = false;
    return m_handle != nullptr;
}

bool CrHandleFile::IsOpen() const { return m_handle != nullptr; }

bool CrHandleFile::Close()
{
    // Closing nothing succeeds. The handle is cleared even when closing fails, so it is never
    // closed twice.
    const bool ok = !m_handle || CloseHandle(m_handle);
    m_handle = nullptr;
    return ok;
}

int64_t CrHandleFile::ReadOnce(void* buffer, uint32_t bytes)
{
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer, bytes, &got, nullptr))
        return -1;
    return got;
}

bool CrHandleFile::Seek(int32_t offset, int32_t origin)
{
    if (!m_handle || origin < 0 || origin > 2)
        return false;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(m_handle, distance, nullptr, DWORD(origin)))
        return false;
    m_eof = false;
    return true;
}

int32_t CrHandleFile::Tell()
{
    LARGE_INTEGER zero, position;
    zero.QuadPart = 0;
    if (!m_handle || !SetFilePointerEx(m_handle, zero, &position, FILE_CURRENT))
        return 0;
    return int32_t(position.QuadPart);
}

int32_t CrHandleFile::Size()
{
    LARGE_INTEGER size;
    if (!m_handle || !GetFileSizeEx(m_handle, &size))
        return -1;
    return int32_t(size.QuadPart);
}

#else

bool CrHandleFile::OpenForReading(const wchar_t* path)
{
    Close();
    if (!path)
        return false;
    // The path is converted to UTF-8 for open. An open interrupted by a signal is tried again, and
    // O_CLOEXEC keeps the descriptor from programs started with exec.
    const std::string name = CString(path).ToUtf8();
    do
        m_fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    while (m_fd < 0 && errno == EINTR);
    m_eof = m_error = false;
    return m_fd >= 0;
}

bool CrHandleFile::IsOpen() const { return m_fd >= 0; }

bool CrHandleFile::Close()
{
    const bool ok = m_fd < 0 || close(m_fd) == 0;
    m_fd = -1;
    return ok;
}

int64_t CrHandleFile::ReadOnce(void* buffer, uint32_t bytes)
{
    ssize_t got;
    do
        got = read(m_fd, buffer, bytes);
    while (got < 0 && errno == EINTR);
    return got;
}

bool CrHandleFile::Seek(int32_t offset, int32_t origin)
{
    // Origins 0, 1 and 2 map to start, current and end, and a successful seek clears the end flag.
    static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (m_fd < 0 || origin < 0 || origin > 2 || lseek(m_fd, offset, kWhence[origin]) < 0)
        return false;
    m_eof = false;
    return true;
}

int32_t CrHandleFile::Tell()
{
    const off_t position = m_fd < 0 ? 0 : lseek(m_fd, 0, SEEK_CUR);
    // A closed file or a failed lseek reads as position 0, and positions are cut to 32 bits.
    return position < 0 ? 0 : int32_t(position);
}

int32_t CrHandleFile::Size()
{
    struct stat info;
    if (m_fd < 0 || fstat(m_fd, &info) != 0)
        return -1;
    return int32_t(info.st_size);
}

#endif

uint32_t CrHandleFile::Read(void* buffer, uint32_t size, uint32_t count)
{
    if (!IsOpen() || !buffer || size == 0 || count == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // This is computed in 64 bits so size times count cannot wrap. For example, 2^31 wanted bytes
    // go as two calls of 2^30.
    const uint64_t wanted = uint64_t(size) * count;
    uint64_t done = 0;
    m_eof = false;
    while (done < wanted) {
        const uint32_t asked = uint32_t(std::min<uint64_t>(wanted - done, kMostBytesOneCall));
        const int64_t got = ReadOnce(out + done, asked);
        if (got < 0) {
            m_error = true;
            break;
        }
        done += uint64_t(got);
        // A file answers short only at its end: asking again would only hear that it has ended.
        if (uint64_t(got) < asked) {
            m_eof = true;
            break;
        }
    }
    // Only whole items count: 10 bytes read with size 4 return 2.
    return uint32_t(done / size);
}

uint32_t CrHandleFile::Write(const void*, uint32_t, uint32_t) { return 0; }

// Nothing is ever written, so nothing needs flushing; only whether the file is open is reported.
bool CrHandleFile::Flush() { return IsOpen(); }

bool CrHandleFile::Eof() { return !IsOpen() || m_eof; }

int32_t CrHandleFile::Error()
{
    if (!IsOpen())
        return -1;
    // m_error is reset only by opening, so a failed read stays reported until the next open.
    return m_error ? 1 : 0;
}

int32_t CrHandleFile::GetC()
{
    uint8_t byte = 0;
    return Read(&byte, 1, 1) == 1 ? byte : -1;
}

char* CrHandleFile::GetS(char* buffer, int32_t n)
{
    return GetSThroughGetC(buffer, n);
}

int32_t CrHandleFile::Scanf(const char*, void*) { return 0; }
