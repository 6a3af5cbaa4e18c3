/*
 * Tests two hand-over structures used when items join a playlist. CItemArrivals is a list where
 * Add returns true only for the first arrival since the last TakeAll, and TakeAll hands back every
 * pending arrival in order together with its post flag. CPlaylistPaths is a case-insensitive
 * multiset of paths: Add returns the new entry's place, and each Remove drops one entry. The
 * second test runs Add on a separate thread while the main thread keeps calling TakeAll, checking
 * the order and the telling rule under contention.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PlaylistIntake.h"
#include "PlaylistItem.h"

namespace {

// Drops each arrival's post flag so the taken order can be compared directly with the vector of
// pointers the test made.
std::vector<CPlaylistItem*> Items(const std::vector<CItemArrivals::Arrival>& arrivals)
{
    std::vector<CPlaylistItem*> items;
    for (const CItemArrivals::Arrival& arrival : arrivals)
        items.push_back(arrival.item);
    return items;
}

TEST(ItemArrivals, TheWindowIsToldOnceUntilItTakesThemAllInOrder)
{
    CItemArrivals arrivals;
    std::vector<CPlaylistItem*> made;
    for (int i = 0; i < 5; i++)
        made.push_back(new CPlaylistItem);
    EXPECT_TRUE(arrivals.IsEmpty());
    EXPECT_TRUE(arrivals.Add(made[0], true)) << "the first arrival tells the window";
    EXPECT_FALSE(arrivals.Add(made[1], false)) << "it has been told already";
    EXPECT_FALSE(arrivals.Add(made[2], true));
    EXPECT_FALSE(arrivals.IsEmpty());
    // TakeAll keeps Add order and each arrival's own post flag, and empties the list, which is
    // what lets the next Add return true again.
    const std::vector<CItemArrivals::Arrival> first = arrivals.TakeAll();
    EXPECT_EQ(Items(first), (std::vector<CPlaylistItem*>{made[0], made[1], made[2]}));
    EXPECT_EQ(first[0].post, true);
    EXPECT_EQ(first[1].post, false);
    EXPECT_TRUE(arrivals.IsEmpty());
    EXPECT_TRUE(arrivals.TakeAll().empty());
    EXPECT_TRUE(arrivals.Add(made[3], true)) << "after a take the next arrival tells again";
    EXPECT_EQ(Items(arrivals.TakeAll()), (std::vector<CPlaylistItem*>{made[3]}));
    // The four taken items now belong to the test; made[4] is added afterwards and is never taken.
    for (int i = 0; i < 4; i++)
        delete made[size_t(i)];
    // One never taken goes with the list.
    EXPECT_TRUE(arrivals.Add(made[4], false));
}

// The queue thread hands over while the window takes slices: every item arrives once, in the
// order it was made, and no arrival waits without the window having been told.
TEST(ItemArrivals, ASliceAtATimeWhileTheQueueGoesOn)
{
    constexpr int kItems = 20000;
    CItemArrivals arrivals;
    std::vector<CPlaylistItem*> made;
    for (int i = 0; i < kItems; i++)
        made.push_back(new CPlaylistItem);
    // Counts only the Add calls that reported true, to be matched against the number of non-empty
    // slices below.
    std::atomic<int> tells{0};
    std::thread queue([&] {
        for (CPlaylistItem* item : made)
            if (arrivals.Add(item, false))
                tells++;
    });
    std::vector<CPlaylistItem*> taken;
    int slices = 0;
    // A take can find nothing while the queue thread is between adds; empty slices are spun past
    // and not counted.
    while (taken.size() < made.size()) {
        const std::vector<CItemArrivals::Arrival> slice = arrivals.TakeAll();
        slices += !slice.empty();
        for (CPlaylistItem* item : Items(slice))
            taken.push_back(item);
    }
    queue.join();
    EXPECT_EQ(taken, made);
    // Each slice began with an arrival that told the window, and only those told it.
    EXPECT_GT(slices, 0);
    // One true Add must precede each non-empty slice. For example, if all 20000 adds land before
    // the first take, tells and slices are both 1.
    EXPECT_EQ(tells.load(), slices);
    for (CPlaylistItem* item : made)
        delete item;
}

TEST(PlaylistPaths, PathsAreFoundWithoutRegardToCaseAndCountedPerItem)
{
    CPlaylistPaths paths;
    // Add returns the count held before the new path, so the third Add of a path already held
    // still returns 2.
    EXPECT_EQ(paths.Add(L"C:\\Gifs\\A.gif"), 0) << "the first item's place";
    EXPECT_EQ(paths.Add(L"C:\\gifs\\b.gif"), 1);
    EXPECT_EQ(paths.Add(L"c:\\GIFS\\a.GIF"), 2) << "the same file twice (duplicates allowed)";
    EXPECT_EQ(paths.GetCount(), 3);
    struct Case {
        const wchar_t* path;
        bool held;
    } const cases[] = {
        {L"C:\\GIFS\\A.GIF", true}, {L"c:\\gifs\\b.gif", true}, {L"C:\\Gifs\\A.gif ", false},
        {L"C:\\Gifs\\", false},     {L"A.gif", false},          {L"", false},
    };
    // Matching ignores case only: a trailing space, a bare folder, a bare file name and an empty
    // path all fail.
    for (const Case& c : cases)
        EXPECT_EQ(paths.Contains(c.path), c.held) << CString(c.path).ToUtf8();
    // Each Remove drops one matching entry, so two of the three adds had the same path and it
    // takes two removals to clear them.
    paths.Remove(L"C:\\Gifs\\A.gif");
    EXPECT_TRUE(paths.Contains(L"c:\\gifs\\a.gif")) << "the other item with that path is still there";
    paths.Remove(L"C:\\GIFS\\A.GIF");
    EXPECT_FALSE(paths.Contains(L"c:\\gifs\\a.gif"));
    paths.Remove(L"C:\\nowhere.gif");
    EXPECT_EQ(paths.GetCount(), 1) << "a path not held removes nothing";
    // After the removals one path is left, so the next place is 1.
    EXPECT_EQ(paths.Add(L"C:\\c.gif"), 1);
}

} // namespace
