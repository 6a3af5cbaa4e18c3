// The iTunes hand-over where there is no iTunes: plain answers, nothing left behind, and the
// thread's message filter as it was.
#include <gtest/gtest.h>

#include <thread>

#include "COleMessageFilter.h"
#include "FwTestSupport.h"
#include "ITunes.h"

namespace {

// Writes the first visible window of this process that has the dialog class through param;
// answering FALSE stops the enumeration.
BOOL CALLBACK MatchMessageBox(HWND hwnd, LPARAM param)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    // Sixteen characters hold the class name; longer names are cut off and simply do not match.
    wchar_t name[16] = L"";
    ::GetClassNameW(hwnd, name, 16);
    if (process == ::GetCurrentProcessId() && ::IsWindowVisible(hwnd) && ::lstrcmpW(name, L"#32770") == 0) {
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
    }
    return TRUE;
}

bool ComIsStarted()
{
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    // S_OK only when COM is initialized on the calling thread.
    return ::CoGetApartmentType(&type, &qualifier) == S_OK;
}

// A message box or other dialog of this process on the screen.
HWND FindOwnDialog()
{
    HWND found = nullptr;
    ::EnumWindows(MatchMessageBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(ITunes, NotInstalledAndNotRunningHere)
{
    EXPECT_FALSE(IsITunesInstalled());
    // Both checks expect a machine where the program is neither installed nor running.
    EXPECT_EQ(nullptr, FindITunesWindow());
}

TEST(ITunes, AWindowNamedAndClassedITunesIsTheRunningOne)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"iTunes";
    // Registering the class in this process lets the test make windows that FindITunesWindow can
    // see.
    ASSERT_TRUE(::RegisterClassW(&wc));
    HWND other = ::CreateWindowExW(0, L"iTunes", L"Not iTunes", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    EXPECT_EQ(nullptr, FindITunesWindow()) << "the title must match too";
    HWND fake = ::CreateWindowExW(0, L"iTunes", L"iTunes", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    EXPECT_EQ(fake, FindITunesWindow());
    ::DestroyWindow(fake);
    ::DestroyWindow(other);
    ::UnregisterClassW(L"iTunes", wc.hInstance);
}

TEST(ITunes, AThreadWithoutComEndsWithNone)
{
    // A new thread starts without COM; the call must fail and undo whatever initialization it did.
    std::thread([] {
        EXPECT_EQ(-1, AddFileToITunes(L"C:\\x.mp4", TRUE));
        EXPECT_FALSE(ComIsStarted()) << "COM was ended again";
    }).join();
}

TEST(ITunes, AddsAnswerMinusOneWithoutAMessageAndLeaveComAsItWas)
{
    struct Case {
        bool list;
        int files;
        BOOL quit;
    } cases[] = {{false, 1, FALSE}, {false, 1, TRUE}, {true, 0, TRUE}, {true, 3, FALSE}};
    // On the window thread, as the converter's commands run it.
    for (const Case& c : cases) {
        // COM and the OLE message filter are set up afresh for each case and torn down at its end,
        // so one case's state cannot carry into the next.
        ASSERT_TRUE(FwOleInit());
        COleMessageFilter* filter = FwOleGetMessageFilter();
        ASSERT_NE(nullptr, filter);
        CStringArray paths;
        for (int i = 0; i < c.files; i++)
            paths.Add(L"C:\\videos\\missing.mp4");
        // Single file, empty list and several files, with and without quitting, must all fail the
        // same quiet way.
        int result = c.list ? AddFilesToITunes(paths, c.quit) : AddFileToITunes(L"C:\\videos\\missing.mp4", c.quit);
        EXPECT_EQ(-1, result);
        EXPECT_TRUE(filter->IsBusyDialogEnabled()) << "the filter is given back as it was";
        EXPECT_TRUE(filter->IsNotRespondingDialogEnabled());
        // No dialog may be left on screen, since nobody is there to close it.
        EXPECT_EQ(nullptr, FindOwnDialog());
        EXPECT_TRUE(ComIsStarted()) << "COM is still this thread's own";
        FwOleTerm();
    }
}

} // namespace
