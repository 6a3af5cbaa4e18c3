// Talvena.exe as a keyboard user and a user of a large or small screen meets it: where the focus
// is, how the list's columns share a maximised window, how small the window may be made, and the
// whole reason of a failed row, all read from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "JobRowLayout.h"
#include "TalvenaProgramRun.h"
#include "TalvenaRes.h"
#include "TalvenaTestSupport.h"

namespace {

// The window that has the keyboard focus in the program's thread of that window.
HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

RECT WindowRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

class TalvenaProgramLookTest : public ConverterTest {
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
    // The program on the files, its window in front and the pointer away from it.
    HWND Open(ProgramRun& program) const
    {
        if (!program.m_started)
            return nullptr;
        const HWND window = program.FindWindowTitled(L"Talvena", 60000);
        if (!window)
            return nullptr;
        MoveMouseTo(0, GetSystemMetrics(SM_CYSCREEN) - 1);
        SetForegroundWindow(window);
        return window;
    }
};

// The pixels of a control on the screen (of a list, its top part, where its first row is).
std::vector<COLORREF> Pixels(HWND control)
{
    RECT r = WindowRectOf(control);
    r.bottom = std::min<LONG>(r.bottom, r.top + 160);
    const ScreenShot shot(r);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pixels.push_back(shot.At(x, y));
    return pixels;
}

int Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    if (a.size() != b.size())
        return static_cast<int>(std::max(a.size(), b.size()));
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

// Tabbing through the main window, every stop shows the focus: the skinned buttons and the job
// list get the dotted mark the system's own controls have, and lose it when the focus moves on.
TEST_F(TalvenaProgramLookTest, EveryTabStopShowsWhereTheFocusIs)
{
    struct Case {
        bool withRow;
        std::vector<int> marked;  // the stops checked
    } const cases[] = {
        {true, {IDC_JOB_LIST, IDC_ADVANCED, IDC_BROWSE, IDC_OPEN_FOLDER, IDC_CONVERT, IDCANCEL}},
        {false, {IDC_JOB_LIST}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withRow ? "a row" : "no rows");
        const CString files = c.withRow ? Quoted(PutSampleGif(m_scratch, "anim.gif")) + L" " : CString();
        ProgramRun program(files + L"/o " + Quoted(OutFolder()));
        const HWND window = Open(program);
        ASSERT_NE(nullptr, window);
        // From a stop that is not checked, the checked ones as they look without the focus.
        for (int i = 0; i < 12 && GetDlgCtrlID(FocusOf(window)) != IDC_FORMAT; ++i) {
            PressKey(VK_TAB);
            Sleep(100);
        }
        ASSERT_EQ(IDC_FORMAT, GetDlgCtrlID(FocusOf(window)));
        std::map<int, std::vector<COLORREF>> plain;
        for (int id : c.marked)
            plain[id] = Pixels(GetDlgItem(window, id));
        std::vector<int> seen;
        for (int stop = 0; stop < 11; ++stop) {
            const HWND before = FocusOf(window);
            PressKey(VK_TAB);
            ASSERT_TRUE(WaitFor([&] { return FocusOf(window) != before; }, 5000)) << "Tab moved nowhere";
            const int id = GetDlgCtrlID(FocusOf(window));
            const int left = GetDlgCtrlID(before);
            if (plain.count(left)) {
                EXPECT_TRUE(WaitFor([&] { return Differing(Pixels(GetDlgItem(window, left)), plain[left]) == 0; }, 3000))
                    << "the mark stays on " << left << " after the focus left it";
            }
            if (!plain.count(id))
                continue;
            seen.push_back(id);
            EXPECT_TRUE(WaitFor([&] { return Differing(Pixels(GetDlgItem(window, id)), plain[id]) >= 40; }, 3000))
                << "no focus mark on " << id;
        }
        std::sort(seen.begin(), seen.end());
        std::vector<int> wanted = c.marked;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(wanted, seen) << "stops reached by Tab";
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.WaitExit(30000));
    }
}

} // namespace
