#pragma once
// CrFile over the system's own file handle, for reading a file front to back. No runtime buffer sits
// between the caller and the system, and a read the system answers short ends there (a regular file
// has nothing more at that moment), so a reader with a buffer of its own takes a small file in one
// system call, without a second one to find the end.
#include "CrFile.h"

class CrHandleFile : public CrFile {
public:
    CrHandleFile() = default;
    ~CrHandleFile() override { Close(); }
    CrHandleFile(const CrHandleFile&) = delete;
    CrHandleFile& operator=(const CrHandleFile&) = delete;

    // Opens an existing file for reading; others may go on reading and writing it.
    bool OpenForReading(const wchar_t* path);
    bool IsOpen() const;

    bool Close() override;
    // Whole items read. Fewer than asked when the file ended first; a later read finds what was
    // added to it meanwhile.
    uint32_t Read(void* buffer, uint32_t size, uint32_t count) override;
    // The file is open for reading only: nothing is written.
    uint32_t Write(const void* buffer, uint32_t size, uint32_t count) override;
    bool Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override;
    int32_t Size() override;
    bool Flush() override;
    // Whether the last read met the end of the file.
    bool Eof() override;
    int32_t Error() override;
    int32_t GetC() override;
    char* GetS(char* buffer, int32_t n) override;
    // Not available: always 0.
    int32_t Scanf(const char* format, void* output) override;

private:
    // One call to the system: bytes read, 0 at the end, -1 on an error.
    int64_t ReadOnce(void* buffer, uint32_t bytes);

#ifdef _WIN32
    void* m_handle = nullptr;  // HANDLE, null when none
#else
    int m_fd = -1;
#endif
    bool m_eof = false;
    bool m_error = false;
};
