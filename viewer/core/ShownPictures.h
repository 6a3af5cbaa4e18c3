#pragma once
// The pictures decoded from the items' compact thumbnails to show them (portable): those shown
// last stay, up to a budget of bytes, and the others are let go, so that the memory they take does
// not grow with the playlist. One list for the program; items report to it when they decode
// (Touch) and when theirs go (Forget).
#include <cstddef>
#include <list>
#include <mutex>
#include <unordered_map>

class CPlaylistItem;

class CShownPictures {
public:
    static constexpr size_t kDefaultBudget = size_t(64) << 20;

    static CShownPictures& Instance();

    // The item holds `bytes` of decoded pictures and was shown just now. Items shown longest ago
    // let theirs go while the total is over the budget (the item itself keeps its own).
    void Touch(CPlaylistItem* item, size_t bytes);
    // The item's pictures go (or the item does): it is no longer counted.
    void Forget(CPlaylistItem* item);
    size_t GetBytes() const;
    size_t GetCount() const;
    void SetBudget(size_t bytes);
    size_t GetBudget() const;

private:
    struct Entry {
        CPlaylistItem* item;
        size_t bytes;
    };
    mutable std::mutex m_lock;
    std::list<Entry> m_entries;   // shown last first
    std::unordered_map<CPlaylistItem*, std::list<Entry>::iterator> m_index;
    size_t m_nBytes = 0;
    size_t m_nBudget = kDefaultBudget;
};
