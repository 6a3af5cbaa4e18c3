#include <gtest/gtest.h>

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
    EXPECT_EQ(Walk(true), all);
    const std::vector<CString> top{L"a.gif", L"b.gif", L"z.txt"};
    EXPECT_EQ(Walk(false), top);
}

TEST_F(FolderWalkTest, EachRealFolderIsWalkedOnceWhateverLinksLeadToIt)
{
    UnixLinks links;
    ASSERT_TRUE(links.Make(Path("a\\sub\\up"), L".."));
    ASSERT_TRUE(links.Make(Path("a\\self"), Path("a")));
    ASSERT_TRUE(links.Make(Path("a\\sub\\again"), Path("a\\sub")));
    // A link to a folder beside the walk is a folder like any other, walked once.
    std::filesystem::create_directories(m_folder / "other");
    std::ofstream(m_folder / "other" / "o.gif") << "x";
    ASSERT_TRUE(links.Make(Path("a\\sub\\there"), Path("other")));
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
        stop = 2;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(files.size(), 1u);
    bool done = true;
    EXPECT_TRUE(Walk(true, &stop, &done).empty()) << "a walk stopped before it begins";
    EXPECT_FALSE(done);
}

} // namespace
