/*
 * Keeps one process-wide list of items, most recently shown first, with their byte counts. When
 * the total passes the budget, the oldest items are told to free their pictures. One mutex guards
 * the list, the index and the totals.
 */
#include "ShownPictures.h"

#include "PlaylistItem.h"

CShownPictures& CShownPictures::Instance()
{
    static CShownPictures pictures;
    return pictures;
}

// A second Touch for an item replaces its old entry and byte count, so each item is counted once.
void CShownPictures::Touch(CPlaylistItem* item, size_t bytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_index.find(item);
    if (found != m_index.end()) {
        m_nBytes -= found->second->bytes;
        m_entries.erase(found->second);
    }
    m_entries.push_front(Entry{item, bytes});
    m_index[item] = m_entries.begin();
    m_nBytes += bytes;
    // The newest entry always survives, so a single item larger than the budget is kept alone.
    while (m_nBytes > m_nBudget && m_entries.size() > 1) {
        const Entry oldest = m_entries.back();
        m_entries.pop_back();
        m_index.erase(oldest.item);
        m_nBytes -= oldest.bytes;
        // Under the lock: an item that lets go of its pictures itself waits in Forget until then.
        oldest.item->FreeShownPictures();
    }
}

// An item that is not listed, or already evicted, leaves nothing to change.
void CShownPictures::Forget(CPlaylistItem* item)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_index.find(item);
    if (found == m_index.end())
        return;
    m_nBytes -= found->second->bytes;
    m_entries.erase(found->second);
    m_index.erase(found);
}

size_t CShownPictures::GetBytes() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_nBytes;
}

size_t CShownPictures::GetCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_entries.size();
}

void CShownPictures::SetBudget(size_t bytes)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_nBudget = bytes;
}

size_t CShownPictures::GetBudget() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_nBudget;
}
