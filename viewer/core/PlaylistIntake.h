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

// Things the queue thread hands to the window thread, taken in the order they came. The window
// is told once until it has taken them, however many follow: a long list then sends it a message
// now and then rather than one per item, which would keep the user's keys and the painting waiting.
template <class T>
class CHandOver {
public:
    CHandOver() = default;
    CHandOver(const CHandOver&) = delete;
    CHandOver& operator=(const CHandOver&) = delete;

    // On the queue thread. True when the window is to be told: the first since it last took them.
    bool Add(const T& value)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_waiting.push_back(value);
        const bool tell = !m_bTold;
        m_bTold = true;
        return tell;
    }
    // On the window thread: everything waiting, in the order it came.
    std::vector<T> TakeAll()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<T> taken;
        taken.swap(m_waiting);
        m_bTold = false;
        return taken;
    }
    bool IsEmpty() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_waiting.empty();
    }

protected:
    mutable std::mutex m_lock;
    std::vector<T> m_waiting;
    bool m_bTold = false;
};

struct ItemArrival {
    CPlaylistItem* item;
    bool post;   // a file added by itself: its index is announced once it has one
};

// Items made on the queue thread, waiting for the window thread to add them as cells.
class CItemArrivals : public CHandOver<ItemArrival> {
public:
    using Arrival = ItemArrival;

    CItemArrivals() = default;
    // Items never taken go with the list.
    ~CItemArrivals();

    bool Add(CPlaylistItem* item, bool post) { return CHandOver::Add(Arrival{item, post}); }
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
