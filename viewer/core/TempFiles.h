#pragma once
// The files the viewer writes in its temporary folder (the thumbnails that the default playlist
// names) and the record of them kept beside that playlist (portable). The folder may be one the
// user set by hand and keeps files of any name in: only what the record names is ever deleted,
// never a file that merely looks like one of the viewer's.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "CString.h"

class CTempFiles {
public:
    CTempFiles() = default;
    ~CTempFiles();
    CTempFiles(const CTempFiles&) = delete;
    CTempFiles& operator=(const CTempFiles&) = delete;

    // The record: one full path a line, in UTF-8; a folder the viewer made ends in a separator.
    // Without a record path the viewer's files are known for this run only.
    CString m_strRecordPath;

    // A new empty file in `folder` ("%08d", numbered on from the last one given, so a long list
    // costs one look per name), noted in the record as soon as it is made: a run ended from
    // outside leaves at most the one file it was making, still empty, that it does not know of
    // (noting a name before its file exists could later claim a file of someone else's). The
    // folder is made when it is missing. Empty when the folder cannot be made or takes no files.
    CString NewFilePath(const CString& folder);
    // Deletes every file of the record (and every one noted since) that `keep` does not name, then
    // the folders the viewer made once they are empty; the record keeps the rest.
    void DeleteAllBut(const std::vector<CString>& keep);

private:
    std::vector<CString> m_known;   // in the order noted
    std::set<std::wstring> m_keys;  // the same, for looking up
    CString m_strLastFolder;
    int m_nNext = 0;
    FILE* m_pAppend = nullptr;   // the record, open for the lines of new files

    void Note(const CString& path);
    // Noted, and added to the record on disk.
    void Record(const CString& path);
    void ReadRecord();
    void WriteRecord();
};
