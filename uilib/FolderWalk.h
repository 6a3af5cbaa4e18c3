#pragma once
// The files of a folder and of its subfolders, as both programs take them in: in name order, each
// subfolder walked where it stands, and each real folder once. Folders are told apart by what they
// are (volume serial number and file index), not by their path, so a link back to a folder above
// (or to the folder itself) leads nowhere new and the walk ends. A stop word, looked at between
// entries, ends it early. Windows only.
#include <windows.h>

#include <atomic>
#include <functional>
#include <set>
#include <tuple>

#include "CString.h"

class CFolderWalk {
public:
    // The walk ends early once `stop` (when given) is not 0.
    explicit CFolderWalk(const std::atomic<int>* stop = nullptr) : m_pStop(stop) {}

    // Calls `onFile` with the full path of every file of the folder, and of its subfolders when
    // `recursive`; false when the stop word ended the walk.
    bool Walk(const CString& folder, bool recursive, const std::function<void(const CString&)>& onFile);
    bool IsStopped() const { return m_pStop && m_pStop->load() != 0; }

private:
    using Identity = std::tuple<DWORD, DWORD, DWORD>;
    // True the first time the folder itself is met (and when it cannot tell: such a folder is
    // walked, and a loop through it ends where its path grows too long to be opened).
    bool FirstVisit(const CString& folder);

    const std::atomic<int>* m_pStop;
    std::set<Identity> m_seen;
};
