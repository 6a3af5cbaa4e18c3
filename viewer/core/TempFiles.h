#pragma once
// The files the viewer writes in its temporary folder (the thumbnails that the default playlist
// names) and its record of them, kept beside that playlist (portable).
//
// Thumbnails go into folders of the viewer's own inside the temporary folder ("Thumbs.00000",
// "Thumbs.00001", ...), each made new for a run and holding at most kFilesPerFolder of them:
// making a file costs a look through the names already in its folder (Wine matches names without
// regard to case), so no folder of the viewer's grows large and a long list costs each file alike.
//
// A record is a hint, not a licence: a plain file in the user's profile, which may be damaged,
// restored from another machine or name another drive. A file is deleted only when it is where and
// what the viewer makes: an absolute path, a name of eight digits, directly in the temporary folder
// the settings name or in a folder of the viewer's kind of name directly inside it, and still the
// file the viewer wrote (its size and write time as noted). Which folder is the temporary one comes
// from the settings, never from a record. Any other line is dropped from the record and its file
// left alone; so is any file of the folder the record does not name, whatever its name. The
// temporary folder itself goes, once empty, only when it is the viewer's own: made in this run, or
// the default one beside the record.
//
// Several viewers may run at once. Each holds a record of its own for as long as it runs: it holds
// "TempFiles.lock" ("TempFiles.2.lock", ...) and keeps the lines in "TempFiles.txt"
// ("TempFiles.2.txt", ...), which grows by whole lines and is replaced whole, so that another
// viewer reading it never sees a mix. The record of a viewer that has ended is taken over by the
// next clean-up of another once it has been read whole. No viewer deletes a file that another
// running viewer made or reads, or that the saved playlist names; one that cannot read a running
// viewer's record or the saved playlist deletes nothing.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CString.h"
#include "ExclusiveFiles.h"

// The temporary folder when the settings name none: "Temp" in the per-user data folder.
CString DefaultTempFolder(const CString& dataFolder);

class CTempFiles {
public:
    // Thumbnails in one folder of the viewer's.
    static constexpr int kFilesPerFolder = 250;
    // A record larger than this is no record of the viewer's (ten times the lines of a list of
    // 20,000 items): it is left unread, so nothing is deleted on its word.
    static constexpr size_t kMaxRecordBytes = 16 << 20;

    CTempFiles() = default;
    ~CTempFiles();
    CTempFiles(const CTempFiles&) = delete;
    CTempFiles& operator=(const CTempFiles&) = delete;

    // Takes the first record in `folder` that no running viewer holds (made when missing), with
    // the files a viewer that ended noted in it. Without a record the files are known to this run
    // only.
    void Open(const CString& folder);
    // The file of the record's lines, empty when none is held.
    CString GetRecordPath() const;

    // A new file holding `bytes`, named "%08d" in a folder of the viewer's own inside `tempFolder`
    // (made when missing); numbered on from the last one given. It is noted in the record before
    // its bytes go in, so that a run ended meanwhile leaves a file the next one knows. Empty when
    // the folder cannot be made or takes no files.
    CString WriteNewFile(const CString& tempFolder, const std::string& bytes);

    // Files this viewer reads (the thumbnail files a playlist names): no other viewer deletes them
    // while this one runs.
    void NoteInUse(const std::vector<CString>& paths);

    // Fills in the files that must stay (the saved playlist's thumbnails); false when it cannot
    // tell.
    using KeepList = std::function<bool(std::vector<CString>&)>;
    // Takes over the records of viewers that have ended, then deletes every file of the record that
    // is still the viewer's own, unless `keep` (asked only then) names it or another running viewer
    // made or reads it; then the viewer's folders that are empty now. Nothing is deleted when
    // `keep` or a running viewer's record cannot be read.
    void DeleteAllBut(const CString& tempFolder, const KeepList& keep);

private:
    class ViewersPlace;
    struct MadeFile {
        CString path;
        int64_t size;   // as written
        int64_t made;   // the write time of the new, empty file
    };

    mutable std::mutex m_lock;
    CHeldFile m_held;          // "TempFiles.lock", held while the viewer runs
    CSharedText m_record;      // "TempFiles.txt", the lines
    CString m_strRecordFolder;
    CString m_strRecordText;
    std::vector<MadeFile> m_made;
    std::map<std::wstring, size_t> m_madeAt;   // m_made's places by key
    std::vector<CString> m_used;
    std::set<std::wstring> m_usedKeys;
    std::map<std::wstring, CString> m_madeFolders;   // folders this run made, by key (the temporary one among them)
    CString m_strWriteFolder;                // the temporary folder written into
    CString m_strSubfolder;                  // the folder of the next file, empty when none yet
    int m_nNextSubfolder = 0;
    int m_nInSubfolder = 0;

    // Takes up the files a record names as made (what its viewer read is over). A later line for a
    // file replaces an earlier one; with `laterOnly` (the record of another viewer, whose lines and
    // this one's came in no known order) only when it was made no earlier.
    void Adopt(const std::string& bytes, bool laterOnly);
    // A file noted again replaces what was noted of it; with `laterOnly` only when made no earlier.
    void NoteMade(const MadeFile& made, bool laterOnly = false);
    // False when the path is empty or noted already.
    bool NoteUsed(const CString& path);
    // A new folder of the viewer's for the next files; false when none can be made.
    bool NextSubfolder(const CString& tempFolder);
    // Adds the paths other running viewers made or read to `spared`, and takes over the records
    // of ended ones. False when a running viewer's record could not be read whole.
    bool TakeOverEndedRecords(std::set<std::wstring>& spared);
    // The file as the viewer wrote it: empty as made, or holding the bytes noted, written right then.
    static bool IsAsWritten(const MadeFile& made);
    void RemoveEmptyFolders(const CString& tempFolder, const ViewersPlace& place,
                            std::map<std::wstring, CString> emptied);
    void WriteRecord();
};
