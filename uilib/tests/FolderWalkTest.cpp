/*
 * Checks CFolderWalk on a scratch folder: the order in which files reach the callback, recursion,
 * folders reached again through symbolic links, and the stop word that ends a walk early. SetUp
 * lays out folder a with two gifs, a text file and a subfolder. Walk returns the reported paths
 * relative to a, together with whether the walk ran to its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "FolderWalk.h"
#include "FwTestSupport.h"
#include "ScratchFolder.h"
#include "UnixLinks.h"

namespace {

class FolderWalkTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // Each file gets one byte so that it exists. create_directories makes a and a\sub before
        // any file is written.
        for (const char* name : {"a\\b.gif", "a\\a.gif", "a\\sub\\c.gif", "a\\z.txt"}) {
            std::filesystem::create_directories((m_folder / name).parent_path());
            std::ofstream(m_folder / name) << "x";
        }
    }
    // The files a walk of folder "a" gives, relative to it.
    std::vector<CString> Walk(bool recursive, const std::atomic<int>* stop = nullptr, bool* finished = nullptr)
    {
        std::vector<CString> files;
        CFolderWalk walk(stop);
        // The +1 drops the backslash after a, so ...\a\sub\c.gif becomes sub\c.gif.
        const int root = Path("a").GetLength() + 1;
        const bool done = walk.Walk(Path("a"), recursive, [&](const CString& path) { files.push_back(path.Mid(root)); });
        if (finished)
            *finished = done;
        return files;
    }
};

TEST_F(FolderWalkTest, FilesComeInNameOrderWithSubfoldersWhereTheyStand)
{
    const std::vector<CString> all{L"a.gif", L"b.gif", L"sub\\c.gif", L"z.txt"};
    // Files of sub arrive where sub sorts among the names, between b.gif and z.txt, and files of
    // every extension are reported. Without recursion, sub is left out.
    EXPECT_EQ(Walk(true), all);
    const std::vector<CString> top{L"a.gif", L"b.gif", L"z.txt"};
    EXPECT_EQ(Walk(false), top);
}

TEST_F(FolderWalkTest, NamesComeInTheOrderOfTheSystemsCaseBlindComparison)
{
    // Names where a plain comparison of characters and the system's differ: case, hyphens and
    // apostrophes (weighed apart), digits, accents, full-width and other scripts.
    const wchar_t* const names[] = {L"co-op.gif", L"coop.gif", L"Co op.gif", L"CO_OP.gif", L"it's.gif", L"its.gif",
                                    L"10.gif",    L"9.gif",    L"é.gif",     L"E.gif",     L"f.gif",    L"Ä.gif",
                                    L"a.gif",     L"ss.gif",   L"Ｚ.gif",    L"z.gif",    L"ω.gif",
                                    L"Ω2.gif",    L"日本.gif", L"~.gif",     L"!.gif",     L"[x].gif",  L"{x}.gif"};
    std::filesystem::create_directories(m_folder / "names");
    std::vector<CString> expected;
    for (const wchar_t* name : names) {
        ASSERT_TRUE(bool(std::ofstream(m_folder / "names" / name) << "x")) << CString(name).ToUtf8();
        expected.push_back(Path("names") + L"\\" + name);
    }
    // The expected order is lstrcmpiW's on the full paths. They all share one prefix, so only the
    // names decide the order.
    std::sort(expected.begin(), expected.end(),
              [](const CString& a, const CString& b) { return ::lstrcmpiW(a, b) < 0; });
    std::vector<CString> files;
    CFolderWalk walk;
    walk.Walk(Path("names"), false, [&](const CString& path) { files.push_back(path); });
    ASSERT_EQ(files.size(), expected.size());
    for (size_t i = 0; i < files.size(); i++)
        EXPECT_EQ(files[i], expected[i]) << "at " << i << ": " << files[i].ToUtf8() << " where "
                                         << expected[i].ToUtf8() << " comes";
}

TEST_F(FolderWalkTest, EachRealFolderIsWalkedOnceWhateverLinksLeadToIt)
{
    UnixLinks links;
    // up and self lead back to a, and again leads back to sub. These folders are already being
    // walked, so the links add no files.
    ASSERT_TRUE(links.Make(Path("a\\sub\\up"), L".."));
    ASSERT_TRUE(links.Make(Path("a\\self"), Path("a")));
    ASSERT_TRUE(links.Make(Path("a\\sub\\again"), Path("a\\sub")));
    // A link to a folder beside the walk is a folder like any other, walked once.
    std::filesystem::create_directories(m_folder / "other");
    std::ofstream(m_folder / "other" / "o.gif") << "x";
    ASSERT_TRUE(links.Make(Path("a\\sub\\there"), Path("other")));
    // o.gif is reported under the link's path, sub\there, not under other.
    const std::vector<CString> expected{L"a.gif", L"b.gif", L"sub\\c.gif", L"sub\\there\\o.gif", L"z.txt"};
    EXPECT_EQ(Walk(true), expected);
}

TEST_F(FolderWalkTest, AStopWordEndsTheWalkBetweenTwoEntries)
{
    std::atomic<int> stop{0};
    std::vector<CString> files;
    CFolderWalk walk(&stop);
    const bool finished = walk.Walk(Path("a"), true, [&](const CString& path) {
        files.push_back(path);
        // Set after the first file, so the walk must end before a second file reaches the
        // callback.
        stop = 2;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(files.size(), 1u);
    bool done = true;
    // With stop already 2, the helper's walk reports nothing and finished comes back false.
    EXPECT_TRUE(Walk(true, &stop, &done).empty()) << "a walk stopped before it begins";
    EXPECT_FALSE(done);
}

} // namespace
