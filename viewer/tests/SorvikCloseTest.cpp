// Sorvik.exe closed at any moment, once or twice: at once after its window is made (before it is
// shown or painted), while it plays, and while it loads a long animation. A window manager that
// closes a window as it is first shown sends the close twice. The program must end by itself,
// without a fault along the way (also none that it survives: the system passes over one in a window
// procedure it called back), and keep the playlist it had.
#include <gtest/gtest.h>

#include "GuiDriving.h"
#include "PlaylistFiles.h"
#include "PlaylistItem.h"
#include "SorvikProcessTest.h"
#include "SorvikSlider.h"
#include "ViewerFiles.h"
#include "ViewerGuiSupport.h"

namespace {

// The main window of the process as soon as it is made, shown or not: a top-level window with a
// title bar of its own (a tooltip, say, is owned and has none).
HWND WaitForFrame(DWORD processId, DWORD timeoutMs)
{
    HWND found = nullptr;
    const DWORD start = ::GetTickCount();
    while (!found && ::GetTickCount() - start < timeoutMs) {
        found = FindTopWindow([&](HWND wnd) {
            return WindowProcess(wnd) == processId && (::GetWindowLongW(wnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION &&
                   !::GetWindow(wnd, GW_OWNER);
        });
        if (!found)
            ::Sleep(1);
    }
    return found;
}

class SorvikCloseTest : public SorvikProcessTest {
protected:
    void SetUp() override
    {
        SorvikProcessTest::SetUp();
        std::error_code error;
        std::filesystem::remove(SorvikDefaultPlaylist(), error);
    }
    void TearDown() override
    {
        SorvikProcessTest::TearDown();
        std::error_code error;
        std::filesystem::remove(SorvikDefaultPlaylist(), error);
    }
    // The viewer ends by itself, with status 0 and no fault on the way.
    void ExpectEndsCleanly()
    {
        ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 60000), WAIT_OBJECT_0) << "the viewer did not end";
        DWORD code = 1;
        ::GetExitCodeProcess(m_process.hProcess, &code);
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(m_sorvik.Faults(), "");
    }
    // The items of the playlist kept for the next start; false when it is no whole file.
    static bool KeptPaths(std::vector<CString>& paths)
    {
        CPlaylist saved;
        if (LoadXmlPlaylist(FromFsPath(SorvikDefaultPlaylist()), saved) != 0)
            return false;
        for (int i = 0; i < saved.GetCount(); i++)
            paths.push_back(saved.GetAt(i)->m_strPath);
        return true;
    }
};

TEST_F(SorvikCloseTest, ACloseAtAnyMomentOnceOrTwiceEndsCleanlyAndKeepsThePlaylist)
{
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    ASSERT_TRUE(WriteTestGif(Path("short.gif"), 64, 48, ColourFrames(4, 10)));
    // Frames that take a few seconds to decode, all of them.
    ASSERT_TRUE(WriteTestGif(Path("long.gif"), 800, 600, ColourFrames(400, 10)));
    enum When { MADE, PLAYING, LOADING };
    struct Case {
        const char* what;
        When when;
        UINT message;
        WPARAM wParam;
        int times;
    } const cases[] = {
        {"closed twice at once after the window is made", MADE, WM_CLOSE, 0, 2},
        {"the window manager's close twice at once after it is made", MADE, WM_SYSCOMMAND, SC_CLOSE, 2},
        {"the window manager's close twice while it plays", PLAYING, WM_SYSCOMMAND, SC_CLOSE, 2},
        {"closed twice while it loads the frames", LOADING, WM_CLOSE, 0, 2},
        {"the window manager's close once while it loads", LOADING, WM_SYSCOMMAND, SC_CLOSE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        std::filesystem::remove(SorvikDefaultPlaylist(), error);
        const CString gif = c.when == LOADING ? Path("long.gif") : Path("short.gif");
        ASSERT_TRUE(m_sorvik.StartWatchingFaults(L"\"" + gif + L"\""));
        const std::wstring title = ViewerFiles::FileNamePart(gif).str() + L" - 1/1";
        HWND main = c.when == MADE ? WaitForFrame(m_sorvik.Id(), 30000)
                                   : WaitForSorvikWindow(title, m_sorvik.Id(), 30000);
        ASSERT_NE(main, nullptr);
        // The close comes while frames still come in, as the slider's decoded part shows.
        if (c.when == LOADING) {
            ASSERT_TRUE(WaitFor([&] { return SorvikDecodingLeft(main) > 20; }, 30000))
                << "no frames were seen still to come: the close came after the load";
        }
        for (int i = 0; i < c.times; i++)
            ::PostMessageW(main, c.message, c.wParam, 0);
        ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
        // The playlist it had is kept: what it holds once the GIF has come in, and always a whole
        // file.
        std::vector<CString> kept;
        ASSERT_TRUE(KeptPaths(kept));
        if (c.when != MADE) {
            EXPECT_TRUE(kept == std::vector<CString>{gif}) << kept.size() << " items kept";
        }
    }
}

// A close that comes while a command waits for a worker (the pump of that wait dispatches it)
// ends the viewer once the command has finished, and what comes after the close (a drop) changes
// nothing of the playlist kept.
TEST_F(SorvikCloseTest, ACloseDuringACommandEndsItAfterTheCommandAndNothingAfterTheCloseIsTaken)
{
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));
    std::filesystem::create_directories(m_folder / "two");
    ASSERT_TRUE(WriteTestGif(Path("two\\a.gif"), 320, 240, ColourFrames(40, 10)));
    ASSERT_TRUE(WriteTestGif(Path("two\\b.gif"), 320, 240, ColourFrames(40, 10)));
    ASSERT_TRUE(WriteTestGif(Path("c.gif"), 64, 48, ColourFrames(2, 10)));
    constexpr int kMany = 3000;
    std::filesystem::create_directories(m_folder / "many");
    ASSERT_TRUE(WriteTestGif(Path("many\\0.gif"), 64, 48, ColourFrames(2, 10)));
    for (int i = 1; i < kMany; i++)
        ASSERT_TRUE(::CreateHardLinkW(Path("many\\" + std::to_string(i) + ".gif"), Path("many\\0.gif"), nullptr));
    const std::vector<CString> two{Path("two\\a.gif"), Path("two\\b.gif")};
    struct Case {
        const char* what;
        const char* folder;
        const wchar_t* title;
        UINT command;   // before the close, or 0
        bool drop;      // of c.gif after the close
        std::vector<CString> kept;
    } const cases[] = {
        {"Next File on a list that plays, then the close", "two", L"a.gif - 1/2", 32776, false, two},
        {"Remove All while a folder loads, then the close", "many", L"0.gif - 1/", 32813, false, {}},
        {"the close, then a drop while it stops playback", "two", L"a.gif - 1/2", 0, true, two},
    };
    for (const Case& c : cases)
        for (int round = 0; round < 2; round++) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(round);
            std::error_code error;
            std::filesystem::remove(SorvikDefaultPlaylist(), error);
            ASSERT_TRUE(m_sorvik.StartWatchingFaults(L"\"" + Path(c.folder) + L"\""));
            HWND main = WaitForSorvikWindow(c.title, m_sorvik.Id(), 60000);
            ASSERT_NE(main, nullptr);
            if (c.kept.empty()) {
                // The folder is still being read: the count in the title has not reached it all.
                const std::wstring title = WindowText(main).str();
                ASSERT_LT(_wtoi(title.substr(title.find(L'/') + 1).c_str()), kMany)
                    << "the folder was read whole before the command: no test";
            }
            if (c.command)
                ::PostMessageW(main, WM_COMMAND, c.command, 0);
            ::PostMessageW(main, WM_CLOSE, 0, 0);
            if (c.drop) {
                ASSERT_TRUE(m_sorvik.Drop(main, {Path("c.gif")}));
            }
            ASSERT_NO_FATAL_FAILURE(ExpectEndsCleanly());
            std::vector<CString> kept;
            ASSERT_TRUE(KeptPaths(kept));
            EXPECT_TRUE(kept == c.kept) << "kept " << kept.size() << " items, the first "
                                        << (kept.empty() ? std::string() : kept[0].ToUtf8());
            m_sorvik.End();
        }
}

} // namespace
