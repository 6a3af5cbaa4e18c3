#pragma once
// Files that one program writes alone (portable): a file held while the program runs, which tells
// others that it runs; a text that it keeps up to date while others read it; and a new file made
// and written through the one handle, so that nobody else's file of that name is ever taken for it.
#include <cstdint>
#include <string>

#include "CString.h"
#include "ViewerFiles.h"

// A file this program has open: the system's handle (natively a descriptor), closed with the object.
class CFileHandle {
public:
#ifdef _WIN32
    using Native = void*;
    static constexpr Native kNone = nullptr;
#else
    using Native = int;
    static constexpr Native kNone = -1;
#endif
    CFileHandle() = default;
    ~CFileHandle() { Close(); }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

    // Takes over an open handle (the one held is closed); one that failed to open holds nothing.
    void Reset(Native handle);
    Native Get() const { return m_handle; }
    // Gives the handle up, open, to whoever takes it over.
    Native Detach()
    {
        const Native handle = m_handle;
        m_handle = kNone;
        return handle;
    }
    bool IsOpen() const { return m_handle != kNone; }
    void Close();
    // All the bytes, at the file's position.
    bool Write(const std::string& bytes);

private:
    Native m_handle = kNone;
};

// A file this program holds for as long as it runs. The system lets go of it when the program
// ends, however it ends, so a file nobody holds belongs to no running program.
class CHeldFile {
public:
    enum Hold { HELD, TAKEN, FAILED };   // TAKEN: another program (or another holder here) has it

    CHeldFile() = default;
    CHeldFile(const CHeldFile&) = delete;
    CHeldFile& operator=(const CHeldFile&) = delete;

    // With `make`, a missing file is made (empty).
    Hold Take(const CString& path, bool make);
    bool IsHeld() const { return m_file.IsOpen(); }
    void Release();
    // Lets go of it and removes it, unless another holder has it by then.
    void ReleaseAndRemove();

private:
    CString m_strPath;
    CFileHandle m_file;
};

// A text file that one program keeps and others read at any moment. It grows by whole lines and is
// replaced whole (written beside it, then moved over it), so a reader sees it as it was before or
// after a change, never a mix: at most a last line still being added, which has no line end yet.
class CSharedText {
public:
    CSharedText() = default;
    CSharedText(const CSharedText&) = delete;
    CSharedText& operator=(const CSharedText&) = delete;

    // The whole text anew; afterwards lines are appended to it. False when it could not be
    // replaced (someone reading it holds it open): the old text stays and takes the appends.
    bool Replace(const CString& path, const std::string& bytes);
    bool Append(const std::string& bytes) { return m_file.Write(bytes); }
    void Close() { m_file.Close(); }
    // The whole file; false when it cannot be read to its end or holds more than `maxBytes`.
    static bool Read(const CString& path, std::string& bytes, size_t maxBytes);

private:
    CString m_strPath;
    CFileHandle m_file;
    bool OpenForAppending();
};

// A file made new (never one that exists already, whoever made it) and written through the handle
// that made it.
class CNewFile {
public:
    CNewFile() = default;
    CNewFile(const CNewFile&) = delete;
    CNewFile& operator=(const CNewFile&) = delete;

    // False when the path is taken or the file cannot be made.
    bool Make(const CString& path);
    // The file as made: empty, and its write time.
    const ViewerFiles::FileStamp& MadeStamp() const { return m_made; }
    bool Write(const std::string& bytes) { return m_file.Write(bytes); }
    void Close() { m_file.Close(); }

private:
    ViewerFiles::FileStamp m_made;
    CFileHandle m_file;
};
