#pragma once
// Files that one program writes alone (portable): a file held for writing while the program runs,
// which others may read but not take, and a new file made and written through the one handle, so
// that nobody else's file of that name is ever taken for it.
#include <cstdint>
#include <string>

#include "CString.h"
#include "ViewerFiles.h"

// A file this program holds for as long as it runs. The system lets go of it when the program
// ends, however it ends, so a file nobody holds belongs to no running program.
class CHeldFile {
public:
    enum Hold { HELD, TAKEN, FAILED };   // TAKEN: another program (or another holder here) has it

    CHeldFile() = default;
    ~CHeldFile() { Release(); }
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;

    // With `make`, a missing file is made (empty).
    Hold Take(const CString& path, bool make);
    bool IsHeld() const;
    const CString& GetPath() const { return m_strPath; }
    bool ReadAll(std::string& bytes);
    bool Append(const std::string& bytes);
    // The whole content anew, written in place (the file stays held).
    bool Rewrite(const std::string& bytes);
    void Release();

private:
    CString m_strPath;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    // Writes from the start or the end of the file.
    bool WriteFrom(bool end, const std::string& bytes);
};

// A file made new (never one that exists already, whoever made it) and written through the handle
// that made it.
class CNewFile {
public:
    CNewFile() = default;
    ~CNewFile() { Close(); }
    CNewFile(const CNewFile&) = delete;
    CNewFile& operator=(const CNewFile&) = delete;

    // False when the path is taken or the file cannot be made.
    bool Make(const CString& path);
    // The file as made: empty, and its write time.
    const ViewerFiles::FileStamp& MadeStamp() const { return m_made; }
    bool Write(const std::string& bytes);
    void Close();

private:
    ViewerFiles::FileStamp m_made;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
