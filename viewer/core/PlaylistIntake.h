#pragma once
// How new items join the playlist: the queue thread makes them and hands them over in order, the
// window thread takes whatever has come in one go; and the paths the playlist holds, looked up
// without going through every item.
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "CString.h"

class CPlaylistItem;

// Items made on the queue thread, waiting for the window thread to add them as cells.
class CItemArrivals {
public:
    struct Arrival {
        CPlaylistItem* item;
        bool post;   // a file added by itself: its index is announced once it has one
    };

    CItemArrivals() = default;
    // Items never taken go with the list.
    ~CItemArrivals();
    CItemArrivals(const CItemArrivals&) = delete;
    CItemArrivals& operator=(const CItemArrivals&) = delete;

    // On the queue thread. True when the window is to be told: the first arrival since the
    // window last took them (one word to the window however many follow before it takes them).
    bool Add(CPlaylistItem* item, bool post);
    // On the window thread: every item waiting, in the order they came.
    std::vector<Arrival> TakeAll();
    bool IsEmpty() const;

private:
    mutable std::mutex m_lock;
    std::vector<Arrival> m_waiting;
    bool m_bTold = false;
};

// The paths of the playlist's items, those still on their way to the cells included, compared
// as the framework compares paths (whole paths, without regard to case).
class CPlaylistPaths {
public:
    // The item's place at the end of the playlist: how many it held before.
    int Add(const CString& path);
    void Remove(const CString& path);
    bool Contains(const CString& path) const;
    int GetCount() const;

private:
    static std::wstring Key(const CString& path);

    mutable std::mutex m_lock;
    std::unordered_map<std::wstring, int> m_counts;   // items a path is held by
    int m_nTotal = 0;
};
