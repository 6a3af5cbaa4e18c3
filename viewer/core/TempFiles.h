#pragma once
// The files the viewer writes in its temporary folder (the thumbnails that the default playlist
// names) and its record of them, kept beside that playlist (portable).
//
// A record is a hint, not a licence: a plain file in the user's profile, which may be damaged,
// restored from another machine or name another drive. A file is deleted only when it is where and
// what the viewer makes: an absolute path, a name of eight digits, in the temporary folder or in a
// folder the viewer made, and still the file the viewer wrote (its size and write time as noted).
// Any other line is dropped from the record and its file left alone; so is any file of the
// folder the record does not name, whatever its name.
//
// Several viewers may run at once. Each holds a record of its own for as long as it runs
// ("TempFiles.txt", "TempFiles.2.txt", ...); the record of a viewer that has ended is taken over by
// the next clean-up of another. No viewer deletes a file that another running viewer made or reads,
// or that the saved playlist names.
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CString.h"
#include "ExclusiveFiles.h"

class CTempFiles {
public:
    CTempFiles() = default;
    ~CTempFiles();
    CTempFiles(const CTempFiles&) = delete;
    CTempFiles& operator=(const CTempFiles&) = delete;

    // Takes the first record in `folder` that no running viewer holds (made when missing), with
    // the files a viewer that ended noted in it. Without a record the files are known to this run
    // only.
    void Open(const CString& folder);
    // The record held, empty when none.
    CString GetRecordPath() const;

    // A new file in `folder` holding `bytes`, named "%08d" (numbered on from the last one given,
    // so a long list costs one look per name); the folder is made when missing. It is noted in the
    // record before its bytes go in, so that a run ended meanwhile leaves a file the next one knows.
    // Empty when the folder cannot be made or takes no files.
    CString WriteNewFile(const CString& folder, const std::string& bytes);

    // Files this viewer reads (the thumbnail files a playlist names): no other viewer deletes them
    // while this one runs.
    void NoteInUse(const std::vector<CString>& paths);

    // Takes over the records of viewers that have ended, then deletes every file of the record that
    // is still the viewer's own, unless `keep` (asked only then) names it or another running viewer
    // made or reads it; then the temporary folder, once empty, when the viewer made it.
    void DeleteAllBut(const CString& tempFolder, const std::function<std::vector<CString>()>& keep);

private:
    struct MadeFile {
        CString path;
        int64_t size;   // as written
        int64_t made;   // the write time of the new, empty file
    };

    mutable std::mutex m_lock;
    CHeldFile m_record;
    CString m_strRecordFolder;
    std::vector<MadeFile> m_made;
    std::vector<CString> m_folders;   // folders the viewer made
    std::vector<CString> m_used;
    std::set<std::wstring> m_known;   // the keys of all three
    CString m_strLastFolder;
    int m_nNext = 0;

    // Takes up the files and folders a record names as made (what its viewer read is over). A later
    // line for a file replaces an earlier one; with `laterOnly` (the record of another viewer, whose
    // lines and this one's came in no known order) only when it was made no earlier.
    void Adopt(const std::string& bytes, bool laterOnly);
    // A file noted again replaces what was noted of it; with `laterOnly` only when made no earlier.
    void NoteMade(const MadeFile& made, bool laterOnly = false);
    void NoteFolder(const CString& folder);
    // False when the path is empty or noted already.
    bool NoteUsed(const CString& path);
    bool MakeFolder(const CString& folder);
    // The paths that other running viewers made or read; the records of ended ones are taken over.
    std::set<std::wstring> TakeOverEndedRecords();
    // An absolute path, a name of eight digits, in the temporary folder or a folder the viewer made.
    bool IsInViewersPlace(const CString& path, const CString& tempFolder) const;
    // The file as the viewer wrote it: empty as made, or holding the bytes noted, written right then.
    static bool IsAsWritten(const MadeFile& made);
    void WriteRecord();
};
