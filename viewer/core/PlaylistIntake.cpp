/*
 * Frees the items the window thread never took, and counts each playlist path case-insensitively,
 * with a running total, behind one mutex so the queue and window threads can both add, remove and
 * look up paths.
 */
#include "PlaylistIntake.h"

#include "PlaylistItem.h"

// ---- CItemArrivals ----

CItemArrivals::~CItemArrivals()
{
    for (const Arrival& arrival : m_waiting)
        delete arrival.item;
}

// ---- CPlaylistPaths ----

std::wstring CPlaylistPaths::Key(const CString& path)
{
    CString key = path;
    key.MakeLower();
    return key.str();
}

int CPlaylistPaths::Add(const CString& path)
{
    const std::wstring key = Key(path);
    std::lock_guard<std::mutex> lock(m_lock);
    m_counts[key]++;
    return m_nTotal++;
}

void CPlaylistPaths::Remove(const CString& path)
{
    const std::wstring key = Key(path);
    std::lock_guard<std::mutex> lock(m_lock);
    // A path that was never added changes neither its count nor the total.
    auto it = m_counts.find(key);
    if (it == m_counts.end())
        return;
    if (--it->second <= 0)
        m_counts.erase(it);
    m_nTotal--;
}

bool CPlaylistPaths::Contains(const CString& path) const
{
    const std::wstring key = Key(path);
    std::lock_guard<std::mutex> lock(m_lock);
    return m_counts.count(key) != 0;
}

int CPlaylistPaths::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nTotal;
}
