// Talvena.exe given folders on its command line: one that links back to itself gives each of its
// files one row, and while a large tree is read the window shows, answers and can be closed.
#include <gtest/gtest.h>

#include <string>

#include "TalvenaProgramRun.h"
#include "TalvenaRes.h"
#include "TalvenaTestSupport.h"
#include "UnixLinks.h"

namespace {

// Each test starts and ends with the program's registry key deleted, so settings stored by other
// runs cannot change what the program shows.
class TalvenaFolderInputTest : public ConverterTest {
protected:
    void SetUp() override
    {
        ConverterTest::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
        ConverterTest::TearDown();
    }
    // Makes the folder, with any parents, under the scratch folder and returns its Windows path.
    CString Folder(const char* name) const
    {
        std::filesystem::create_directories(m_scratch.Path(name));
        return m_scratch.File(name);
    }
    // Asks the list control, which lives in the other process, for its row count.
    static int Rows(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
};

TEST_F(TalvenaFolderInputTest, AFolderThatLinksBackToItselfGivesEachFileOneRow)
{
    const CString cyc = Folder("cyc");
    Folder("cyc\\sub");
    const CString after = Folder("after");
    PutSampleGif(m_scratch, "cyc\\c.gif");
    PutSampleGif(m_scratch, "after\\z.gif");
    UnixLinks links;
    ASSERT_TRUE(links.Make(cyc + L"\\sub\\up", L".."));
    ASSERT_TRUE(links.Make(cyc + L"\\self", cyc));

    // The folder after it comes only once the loop has been walked.
    ProgramRun program(Quoted(cyc) + L" " + Quoted(after) + L" /s /o " + Quoted(OutFolder()));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window) << "the window never showed";
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    // Row 1 reading z.gif shows the loop was left, because the after folder is read only once cyc
    // is done. c.gif must then appear exactly once.
    ASSERT_TRUE(WaitFor([&] { return program.ListText(list, 1, 1) == L"z.gif"; }, 30000));
    EXPECT_EQ(2, Rows(list));
    EXPECT_EQ(CString(L"c.gif"), program.ListText(list, 0, 1));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

TEST_F(TalvenaFolderInputTest, ALargeTreeBeingReadLeavesTheWindowAnsweringAndEndsWithIt)
{
    // 40 folders of 50 copies each, 2000 files in all.
    constexpr int kFolders = 40, kFiles = 50;
    const CString gif = PutSampleGif(m_scratch, "one.gif");
    for (int f = 0; f < kFolders; ++f) {
        const std::string folder = "tree\\" + std::to_string(f);
        Folder(folder.c_str());
        for (int i = 0; i < kFiles; ++i)
            ASSERT_TRUE(CopyFileW(gif, m_scratch.File((folder + "\\" + std::to_string(i) + ".gif").c_str()), FALSE));
    }
    ProgramRun program(Quoted(m_scratch.File("tree")) + L" /s /o " + Quoted(OutFolder()));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window) << "the window never showed";
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    ASSERT_TRUE(WaitFor([&] { return Rows(list) > 0; }, 30000));
    DWORD_PTR answer = 0;
    // WM_NULL does nothing, so an answer within five seconds shows only that the window's thread
    // is taking messages while the tree is read.
    EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "the window does not answer";
    const int rows = Rows(list);
    // Fewer than 2000 rows at this point shows the window opened while the reading was still going
    // on.
    EXPECT_LT(rows, kFolders * kFiles) << "the window showed only once the whole tree was read";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000)) << "closing did not end the reading";
}

} // namespace
