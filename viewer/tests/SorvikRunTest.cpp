/*
 * Starts the viewer as a separate process through the SorvikProcessTest fixture, after preparing
 * test GIFs, broken files, registry entries or a saved playlist, and checks what the user would
 * see. Progress is read from the main window's title, which names the current item and its place
 * in the list. It is also read from the pixels of the canvas child window, taken off the screen
 * with GetPixel or CScreenShot. Each run ends by posting WM_CLOSE and waiting up to a minute for
 * the process, and some runs also require exit code 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <shlobj.h>

#include "CrImage.h"
#include "FrameSchedule.h"
#include "PlayLoop.h"
#include "SorvikProcessTest.h"
#include "SorvikWindows.h"
#include "ViewerGuiSupport.h"

namespace {

// Sorvik.exe as the user starts it, with GIFs on its command line.
using SorvikRunTest = SorvikProcessTest;

TEST_F(SorvikRunTest, AGifOnTheCommandLinePlaysWithItsOwnDelays)
{
    // Frames of a second: a look at the screen comes within each one even while the machine
    // keeps this test waiting for hundreds of milliseconds.
    const auto frames = ColourFrames(6, 100);
    CString gif = Path("played here.gif");   // a blank in the path arrives as one argument
    ASSERT_TRUE(WriteTestGif(gif, 96, 64, frames));
    ASSERT_TRUE(Start(L"\"" + gif + L"\""));

    // Watch the middle of the canvas on the screen from the start: which frame shows, and when.
    CFrameSchedule schedule;
    HWND main = nullptr;
    int shown = -1;
    HDC screen = ::GetDC(nullptr);
    const DWORD start = ::GetTickCount();
    // Runs until frame 5, the last one, shows on the screen or a minute has passed. Each pass
    // looks for the window if it is not yet found, samples the centre of the canvas, and reports
    // to the schedule even when nothing matched.
    while (::GetTickCount() - start < 60000 && shown != 5) {
        if (!main)
            main = WaitForSorvikWindow(L"played here.gif - 1/1", m_process.dwProcessId, 0);
        HWND canvas = main ? SorvikCanvas(main) : nullptr;
        // Reset on each pass, so a pass where the canvas is hidden or no colour matches reports -1
        // rather than the previous frame.
        shown = -1;
        RECT r;
        if (canvas && ::IsWindowVisible(canvas) && ::GetWindowRect(canvas, &r)) {
            const COLORREF c = ::GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            // The loop does not stop at the first match, so if several colours matched the highest
            // index would win.
            for (int i = 0; i < 6; i++)
                if (SameColour(c, frames[size_t(i)], 12))
                    shown = i;
        }
        schedule.Look(shown);
        ::Sleep(10);
    }
    ::ReleaseDC(nullptr, screen);
    ASSERT_NE(main, nullptr) << "the viewer never made the file its current item";
    // What the screen shows may lag a paint.
    EXPECT_TRUE(schedule.Kept(5, 1000, 100, 600));

    ::PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 60000), WAIT_OBJECT_0) << "the viewer did not close";
    // Starts non-zero so that a failed GetExitCodeProcess cannot pass as a clean exit.
    DWORD code = 1;
    ::GetExitCodeProcess(m_process.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

// The screen inside a window, read at once.
class CScreenShot {
public:
    // The rectangle is in screen coordinates, so anything covering the window is captured too, as
    // it appears on the screen.
    explicit CScreenShot(HWND wnd)
    {
        ::GetWindowRect(wnd, &m_rect);
        m_width = m_rect.right - m_rect.left;
        m_height = m_rect.bottom - m_rect.top;
        m_pixels.resize(size_t(m_width) * size_t(m_height));
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        BITMAPINFO info{};
        // A negative height makes the DIB top-down, so row 0 of m_pixels is the top of the window.
        // At 32 bits per pixel each pixel fills exactly one uint32_t for the memcpy.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), m_width, -m_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, m_width, m_height, screen, m_rect.left, m_rect.top, SRCCOPY);
        ::GdiFlush();
        // GdiFlush above makes the BitBlt finish writing the section before its bits are copied.
        // The copy keeps the pixels after the bitmap is deleted.
        memcpy(m_pixels.data(), bits, m_pixels.size() * 4);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // As COLORREF (red in the low byte).
    COLORREF At(int x, int y) const
    {
        // 32-bit DIB pixels hold blue in the low byte, then green, then red, and this swaps them
        // into COLORREF order. x must lie in 0..Width()-1 and y in 0..Height()-1.
        uint32_t p = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
        return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255);
    }
    // Pixels of the band of rows that are not the background colour.
    int CountOtherThan(COLORREF background, int top, int bottom) const
    {
        int count = 0;
        // The band is clamped to the image rows, so a band partly off the picture counts only its
        // visible rows. On a 200-row canvas, Height()/2 ± 30 covers rows 70 to 129.
        for (int y = std::max(top, 0); y < std::min(bottom, m_height); y++)
            for (int x = 0; x < m_width; x++)
                count += At(x, y) != background;
        return count;
    }

private:
    RECT m_rect{};
    int m_width = 0, m_height = 0;
    std::vector<uint32_t> m_pixels;
};

TEST_F(SorvikRunTest, FilesThatCannotPlaySayWhatIsWrongAndTheNextOnePlays)
{
    // A text file, a PNG under a .gif name and nowhere.gif, which is never written, are three ways
    // a file can fail before a playable one.
    std::ofstream(m_folder / "notes.gif") << "just some words, no picture";
    ASSERT_TRUE(CrImage(48, 32, 24, CRIMAGE_FORMAT_PNG).Save(Path("picture.gif"), CRIMAGE_FORMAT_PNG));
    const auto frames = ColourFrames(2, 50);
    ASSERT_TRUE(WriteTestGif(Path("good.gif"), 64, 48, frames));
    ASSERT_TRUE(Start(Path("nowhere.gif") + L" " + Path("notes.gif") + L" " + Path("picture.gif") + L" " +
                      Path("good.gif")));
    // The count after the slash is left off because later paths may not yet be in the list when
    // that item comes up.
    struct Case {
        const wchar_t* title;
        const wchar_t* words;
    } cases[] = {
        {L"nowhere.gif - 1/", L"nowhere.gif: The file does not exist."},
        {L"notes.gif - 2/", L"notes.gif: This is not a GIF file."},
        {L"picture.gif - 3/", L"picture.gif: This is a PNG picture, not a GIF animation."},
    };
    for (const Case& c : cases) {
        // The title names the file, the canvas says what is wrong with it, and nothing waits for a click.
        HWND main = WaitForSorvikWindow(c.title, m_process.dwProcessId, 30000);
        ASSERT_NE(main, nullptr) << "never came to " << CString(c.title).ToUtf8();
        HWND canvas = SorvikCanvas(main);
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(WaitForWindowText(canvas, c.words, 30000)) << "the canvas says: " << WindowText(canvas).ToUtf8();
        // Judged once the words are drawn (they show for two seconds, then the next item comes).
        auto wordsShown = [&](const CScreenShot& now) {
            // Counts the non-black pixels in a 60-row band across the middle, where the words are
            // expected.
            return now.CountOtherThan(RGB(0, 0, 0), now.Height() / 2 - 30, now.Height() / 2 + 30);
        };
        // The result of the wait is not checked; the expectations below report it if the words
        // never appeared.
        WaitFor([&] { return wordsShown(CScreenShot(canvas)) > 100; }, 30000);
        CScreenShot shot(canvas);
        ASSERT_GT(shot.Height(), 100);
        const int middle = shot.Height() / 2;
        EXPECT_GT(wordsShown(shot), 100) << "no words on the screen";
        // Rows above middle-40 and from middle+40 down must be pure black, so the words stand
        // alone with a ten-row margin on each side of the counted band.
        EXPECT_EQ(shot.CountOtherThan(RGB(0, 0, 0), 0, middle - 40), 0) << "more than words on the screen";
        EXPECT_EQ(shot.CountOtherThan(RGB(0, 0, 0), middle + 40, shot.Height()), 0);
        EXPECT_EQ(OtherVisibleWindows(m_process.dwProcessId, main), 0) << "a window waits for the user";
    }
    // By the time the good file plays, all four paths are in the list.
    HWND main = WaitForSorvikWindow(L"good.gif - 4/4", m_process.dwProcessId, 30000);
    ASSERT_NE(main, nullptr) << "the file after them did not play";
    HWND canvas = SorvikCanvas(main);
    DWORD start = ::GetTickCount();
    bool seen = false;
    // Either frame's colour at the centre counts, since the shot can land anywhere in playback.
    // The centre is polled every 20 ms for up to 30 seconds.
    while (!seen && ::GetTickCount() - start < 30000) {
        CScreenShot shot(canvas);
        seen = SameColour(shot.At(shot.Width() / 2, shot.Height() / 2), frames[0], 12) ||
               SameColour(shot.At(shot.Width() / 2, shot.Height() / 2), frames[1], 12);
        ::Sleep(20);
    }
    EXPECT_TRUE(seen) << "the good file's frames never showed";
    // The problem text held by the canvas must be gone once a playable file shows.
    EXPECT_TRUE(WindowText(canvas).IsEmpty());

    ::PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 60000), WAIT_OBJECT_0) << "the viewer did not close";
    DWORD code = 1;
    ::GetExitCodeProcess(m_process.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

TEST_F(SorvikRunTest, AMissingFileAloneStaysSaidUntilTheWindowCloses)
{
    ASSERT_TRUE(Start(Path("nowhere.gif")));
    HWND main = WaitForSorvikWindow(L"nowhere.gif - 1/1", m_process.dwProcessId, 30000);
    ASSERT_NE(main, nullptr);
    HWND canvas = SorvikCanvas(main);
    ASSERT_TRUE(WaitForWindowText(canvas, L"nowhere.gif: The file does not exist.", 30000));
    // Long after its playback has ended the words are still there.
    ::Sleep(kProblemShowMs + 1000);
    CScreenShot shot(canvas);
    EXPECT_GT(shot.CountOtherThan(RGB(0, 0, 0), shot.Height() / 2 - 30, shot.Height() / 2 + 30), 100);
    // Well past the time a problem is shown, the title still names item 1 of 1, so the viewer
    // neither moves on nor clears the words when the missing file is the only item.
    EXPECT_EQ(WindowText(main), CString(L"nowhere.gif - 1/1"));
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 60000), WAIT_OBJECT_0);
}

TEST_F(SorvikRunTest, AUnixPathAsWineHandsItOverPlays)
{
    ASSERT_TRUE(WriteTestGif(Path("unix.gif"), 32, 32, ColourFrames(2, 10)));
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    // wine_get_unix_file_name is looked up in kernel32 and exists there only under Wine, so
    // elsewhere the ASSERT below stops the test.
    auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    ASSERT_NE(unixFileName, nullptr);
    char* unixPath = unixFileName(Path("unix.gif"));
    ASSERT_NE(unixPath, nullptr);
    CString argument = CString::FromUtf8(unixPath);
    ::HeapFree(::GetProcessHeap(), 0, unixPath);
    // A leading '/' shows that the argument really is a Unix path, not a drive path.
    ASSERT_EQ(argument[0], L'/');
    ASSERT_TRUE(Start(L"\"" + argument + L"\""));
    EXPECT_NE(WaitForSorvikWindow(L"unix.gif - 1/1", m_process.dwProcessId, 30000), nullptr);
    // The handle from the wait above is not kept, so the window is looked up again with an empty
    // title text and a short wait, to post WM_CLOSE.
    HWND main = WaitForSorvikWindow(L"", m_process.dwProcessId, 1000);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 60000), WAIT_OBJECT_0);
}

TEST_F(SorvikRunTest, RecentFilesOpenAndVanishedOnesAreDropped)
{
    ASSERT_TRUE(WriteTestGif(Path("recent.gif"), 32, 32, ColourFrames(2, 10)));
    HKEY key = nullptr;
    // Two entries are planted before the start: 01 names a file that was never written and 02 one
    // that exists. Each data size counts the terminating null, in bytes.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Sorvik\\Recent\\Files", 0, nullptr, 0,
                                KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    CString gone = Path("gone.gif"), recent = Path("recent.gif");
    ::RegSetValueExW(key, L"01", 0, REG_SZ, reinterpret_cast<const BYTE*>(gone.GetString()),
                     DWORD((gone.GetLength() + 1) * sizeof(wchar_t)));
    ::RegSetValueExW(key, L"02", 0, REG_SZ, reinterpret_cast<const BYTE*>(recent.GetString()),
                     DWORD((recent.GetLength() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);

    ASSERT_TRUE(Start(L""));
    HWND main = WaitForSorvikWindow(L"Sorvik", m_process.dwProcessId, 30000);
    ASSERT_NE(main, nullptr);
    ::PostMessageW(main, WM_COMMAND, 40001, 0);   // the vanished file: dropped from the list
    ::PostMessageW(main, WM_COMMAND, 40001, 0);   // now the first entry is the file that exists
    EXPECT_NE(WaitForSorvikWindow(L"recent.gif - 1/1", m_process.dwProcessId, 15000), nullptr);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 60000), WAIT_OBJECT_0);
    // After the close the list has been saved again: the existing file has moved up to 01 and no
    // 02 remains.
    wchar_t first[512] = L"";
    DWORD size = sizeof first;
    ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Sorvik\\Recent\\Files", L"01", RRF_RT_REG_SZ, nullptr,
                   first, &size);
    EXPECT_EQ(CString(first), recent);
    // Reset because RegGetValueW overwrote size with the byte count of the first read.
    size = sizeof first;
    EXPECT_NE(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Sorvik\\Recent\\Files", L"02", RRF_RT_REG_SZ,
                             nullptr, first, &size), ERROR_SUCCESS);
}

TEST_F(SorvikRunTest, SeveralPathsPlayInCommandLineOrder)
{
    ASSERT_TRUE(WriteTestGif(Path("first.gif"), 32, 32, ColourFrames(2, 10)));
    ASSERT_TRUE(WriteTestGif(Path("second.gif"), 32, 32, ColourFrames(2, 10)));
    // The leading switch must be skipped, not taken as a path. The title below shows that the
    // first real path is item 1.
    ASSERT_TRUE(Start(L"/ignored-switch " + Path("first.gif") + L" " + Path("second.gif")));
    // The first item plays as soon as it arrives, maybe before the second is in the list.
    HWND main = WaitForSorvikWindow(L"first.gif - 1/", m_process.dwProcessId, 30000);
    ASSERT_NE(main, nullptr);
    // The next item follows by itself when the first has played.
    EXPECT_NE(WaitForSorvikWindow(L"second.gif - 2/2", m_process.dwProcessId, 30000), nullptr);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 60000), WAIT_OBJECT_0);
}

TEST_F(SorvikRunTest, OnlySwitchesReloadTheLastPlaylistWithoutPlayingIt)
{
    // The per-user data folder of the viewer holds the playlist of the last run.
    wchar_t appData[MAX_PATH] = L"";
    ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
    std::filesystem::path folder = std::filesystem::path(appData) / L"Brenmoor" / L"Sorvik";
    std::filesystem::create_directories(folder);
    std::filesystem::path list = folder / L"Default.playlist";
    std::filesystem::path saved = folder / L"Default.playlist.before-test";
    std::error_code error;
    // Any playlist the user already has is moved aside and put back at the end. Errors go into
    // error_code, so a missing file is not a failure.
    std::filesystem::rename(list, saved, error);
    ASSERT_TRUE(WriteTestGif(Path("kept.gif"), 32, 32, ColourFrames(2, 10)));
    // A minimal playlist with one item and no frame count, so a FrameCount="2" found later shows
    // that the viewer read kept.gif and wrote the list itself.
    std::ofstream(list) << "<?xml version=\"1.0\"?><Playlists Version=\"1.2.0\"><Playlist><Item><File>"
                        << Path("kept.gif").ToUtf8() << "</File></Item></Playlist></Playlists>";
    // Overrides the 0 that SetUp wrote, so this run reloads the list.
    ASSERT_TRUE(WriteSorvikSetting(L"LoadLastPlaylist", 1));

    // Only switches and no path, so nothing is handed over to play.
    ASSERT_TRUE(Start(L"-a /b"));
    HWND main = WaitForSorvikWindow(L"Sorvik", m_process.dwProcessId, 30000);
    ASSERT_NE(main, nullptr);
    ::Sleep(1500);
    wchar_t title[256] = L"";
    ::GetWindowTextW(main, title, 256);
    // After the 1.5-second pause a playback that had started on its own would have changed the
    // title.
    EXPECT_STREQ(title, L"Sorvik");   // nothing plays by itself
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(m_process.hProcess, 60000), WAIT_OBJECT_0);
    // The reloaded list was written back at the end, with its item.
    std::ifstream in(list);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    EXPECT_NE(text.find("kept.gif"), std::string::npos);
    EXPECT_NE(text.find("FrameCount=\"2\""), std::string::npos);
    std::filesystem::remove(list, error);
    std::filesystem::rename(saved, list, error);
}

} // namespace
