// Talvena.exe as a keyboard user and a user of a large or small screen meets it: where the focus
// is, how the list's columns share a maximised window, how small the window may be made, and the
// whole reason of a failed row, all read from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "JobRowLayout.h"
#include "TalvenaProgramRun.h"
#include "TalvenaRes.h"
#include "TalvenaTestSupport.h"

namespace {

RECT WindowRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

class TalvenaProgramLookTest : public ProgramProfileTest {
protected:
    // The program on the files, its window in front and the pointer away from it.
    HWND Open(ProgramRun& program) const
    {
        if (!program.m_started)
            return nullptr;
        const HWND window = program.FindWindowTitled(L"Talvena", 60000);
        if (!window)
            return nullptr;
        MoveMouseTo(0, GetSystemMetrics(SM_CYSCREEN) - 1);
        MakeForeground(window);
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

// The pixels of a control once the program has drawn it and the screen has stayed the same.
std::vector<COLORREF> SettledPixels(HWND control)
{
    std::vector<COLORREF> last;
    WaitForSettled(control, [&] { return Pixels(control); }, last);
    return last;
}

// The status text of a row as it shows: how many of its pixels are ink (set off from the row's
// fill) and on how many lines, over the cell's text band less the row's remove button.
struct ShownText {
    int ink = 0;
    int lines = 0;
    bool operator==(const ShownText& other) const { return ink == other.ink && lines == other.lines; }
};

ShownText StatusShown(const ProgramRun& program, HWND list, int row)
{
    const RECT cell = program.CellOnScreen(list, row, JOB_COLUMN_STATUS);
    const RowRect band = StatusTextRect(RowRect{cell.left, cell.top, cell.right, cell.bottom}, RowMetrics{});
    const RECT input = program.CellOnScreen(list, row, JOB_COLUMN_INPUT);
    const RowRect button = RemoveButtonRect(RowRect{input.left, cell.top, cell.right, cell.bottom});
    const ScreenShot shot(RECT{cell.left, cell.top, cell.right, cell.bottom});
    const COLORREF fill = shot.At(cell.left + 2, (cell.top + cell.bottom) / 2);
    ShownText shown;
    bool previousRowInked = false;
    for (int y = band.top; y < band.bottom; ++y) {
        bool inked = false;
        for (int x = band.left; x < band.right; ++x) {
            if (button.Contains(x, y) || NearColour(shot.At(x, y), fill, 24))
                continue;
            ++shown.ink;
            inked = true;
        }
        shown.lines += inked && !previousRowInked ? 1 : 0;
        previousRowInked = inked;
    }
    return shown;
}

// The status as it shows once the row holds its failure's reason and the program has drawn it,
// the screen the same for a while: a list still being drawn shows little or nothing of it.
bool SettledStatus(const ProgramRun& program, HWND list, int row, ShownText& shown)
{
    CString status;
    if (!WaitFor([&] { return (status = program.ListText(list, row, JOB_COLUMN_STATUS)).Left(7) == L"Failed:"; }, 30000)) {
        ADD_FAILURE() << "row " << row << " says \"" << status.ToUtf8() << "\", no failure";
        return false;
    }
    const bool settled = WaitForSettled(list, [&] { return StatusShown(program, list, row); }, shown);
    EXPECT_TRUE(settled) << "the status of row " << row << " kept changing; last seen " << shown.ink << " ink on "
                         << shown.lines << " lines";
    EXPECT_GT(shown.ink, 50) << "\"" << status.ToUtf8() << "\" shows no text";
    return settled && shown.ink > 50;
}

std::vector<int> ColumnWidths(HWND list)
{
    std::vector<int> widths;
    for (int column = 0; column < JOB_COLUMN_COUNT; ++column)
        widths.push_back(static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)));
    return widths;
}

// Double-clicks the window's caption, as a user maximises and restores it.
void DoubleClickCaption(HWND window)
{
    const RECT r = WindowRectOf(window);
    const int x = (r.left + r.right) / 2;
    const int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    ClickAt(x, y);
    ClickAt(x, y);
    MoveMouseTo(0, GetSystemMetrics(SM_CYSCREEN) - 1);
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
        for (int i = 0; i < 12 && GetDlgCtrlID(KeyboardFocusOf(window)) != IDC_FORMAT; ++i) {
            const HWND before = KeyboardFocusOf(window);
            PressKey(VK_TAB);
            WaitFor([&] { return KeyboardFocusOf(window) != before; }, 10000);
        }
        ASSERT_EQ(IDC_FORMAT, GetDlgCtrlID(KeyboardFocusOf(window)));
        // Taken once the screen has settled: a window that was there before may still be going.
        std::map<int, std::vector<COLORREF>> plain;
        for (int id : c.marked)
            plain[id] = SettledPixels(GetDlgItem(window, id));
        std::vector<int> seen;
        for (int stop = 0; stop < 11; ++stop) {
            const HWND before = KeyboardFocusOf(window);
            PressKey(VK_TAB);
            ASSERT_TRUE(WaitFor([&] { return KeyboardFocusOf(window) != before; }, 15000)) << "Tab moved nowhere";
            const int id = GetDlgCtrlID(KeyboardFocusOf(window));
            const int left = GetDlgCtrlID(before);
            if (plain.count(left)) {
                int differing = 0;
                EXPECT_TRUE(WaitFor([&] { return (differing = Differing(Pixels(GetDlgItem(window, left)), plain[left])) == 0; }, 15000))
                    << "the mark stays on " << left << " after the focus left it: " << differing << " pixels differ";
            }
            if (!plain.count(id))
                continue;
            seen.push_back(id);
            int differing = 0;
            EXPECT_TRUE(WaitFor([&] { return (differing = Differing(Pixels(GetDlgItem(window, id)), plain[id])) >= 40; }, 15000))
                << "no focus mark on " << id << ": " << differing << " pixels differ";
        }
        std::sort(seen.begin(), seen.end());
        std::vector<int> wanted = c.marked;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(wanted, seen) << "stops reached by Tab";
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.WaitExit(30000));
    }
}

// A missing file and one that is no GIF, in rows that say why.
class FailedRowsTest : public TalvenaProgramLookTest {
protected:
    CString BadFiles() const
    {
        WriteTextFile(m_scratch.Path("notes.gif"), "no picture in here");
        return Quoted(m_scratch.File("missing.gif")) + L" " + Quoted(m_scratch.File("notes.gif")) + L" /o " +
               Quoted(OutFolder());
    }
    // The program with its rows, the focus off the list (its mark is no text).
    HWND OpenWithRows(ProgramRun& program) const
    {
        const HWND window = Open(program);
        if (!window)
            return nullptr;
        const HWND list = GetDlgItem(window, IDC_JOB_LIST);
        if (!WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2; }, 30000))
            return nullptr;
        PressKey(VK_TAB);
        WaitFor([&] { return KeyboardFocusOf(window) != list; }, 15000);
        return window;
    }
    static bool Maximise(HWND window, bool on)
    {
        DoubleClickCaption(window);
        return WaitFor([&] { return (IsZoomed(window) != FALSE) == on; }, 15000);
    }
};

// Maximised, the list's columns fill its width, and the status takes the first of the spare
// width; restored, they are as they were.
TEST_F(FailedRowsTest, AMaximisedWindowGivesItsWidthToTheColumnsTheStatusFirst)
{
    ProgramRun program(BadFiles());
    const HWND window = OpenWithRows(program);
    ASSERT_NE(nullptr, window);
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    const std::vector<int> normal = ColumnWidths(list);
    ASSERT_TRUE(Maximise(window, true)) << "the caption's double click did not maximise";
    RECT client{};
    ASSERT_TRUE(WaitFor([&] {
        GetClientRect(list, &client);
        return client.right > 1100;
    }, 15000));
    std::vector<int> wide;
    int sum = 0;
    ASSERT_TRUE(WaitFor([&] {
        wide = ColumnWidths(list);
        sum = 0;
        for (int width : wide)
            sum += width;
        return sum >= client.right - GetSystemMetrics(SM_CXVSCROLL);
    }, 15000)) << "the columns leave " << client.right - sum << " pixels of the list empty";
    EXPECT_LE(sum, client.right) << "wider than the list";
    EXPECT_EQ(normal[JOB_COLUMN_STATE], wide[JOB_COLUMN_STATE]);
    const int grown = wide[JOB_COLUMN_STATUS] - normal[JOB_COLUMN_STATUS];
    EXPECT_GE(grown, 180) << "the status first";
    for (int column : {JOB_COLUMN_INPUT, JOB_COLUMN_OUTPUT}) {
        EXPECT_GT(wide[column], normal[column]);
        EXPECT_LE(wide[column] - normal[column], grown);
    }
    // A reason that took two lines takes one.
    ShownText reason;
    ASSERT_TRUE(SettledStatus(program, list, 0, reason));
    EXPECT_EQ(1, reason.lines);
    ASSERT_TRUE(Maximise(window, false));
    EXPECT_TRUE(WaitFor([&] { return ColumnWidths(list) == normal; }, 15000));
}

// A reason is read whole in the narrow status column: over two lines or more, with as much ink
// as it has on one line of a maximised window.
TEST_F(FailedRowsTest, AFailedRowShowsItsWholeReason)
{
    ProgramRun program(BadFiles());
    const HWND window = OpenWithRows(program);
    ASSERT_NE(nullptr, window);
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    ShownText narrow[2];
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(SettledStatus(program, list, row, narrow[row]));
        EXPECT_GE(narrow[row].lines, 2) << "the reason keeps to one line";
    }
    ASSERT_TRUE(Maximise(window, true));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        ShownText wide;
        ASSERT_TRUE(SettledStatus(program, list, row, wide));
        EXPECT_EQ(1, wide.lines);
        EXPECT_NEAR(narrow[row].ink, wide.ink, wide.ink / 30) << "the narrow column shows less of it";
    }
}

// Dragged by its corner as small as it goes, the window keeps every control in view and apart,
// every tool of its toolbars, and one whole row of its list.
TEST_F(FailedRowsTest, TheSmallestWindowKeepsItsControlsAndARowInView)
{
    ProgramRun program(BadFiles());
    const HWND window = OpenWithRows(program);
    ASSERT_NE(nullptr, window);
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT before = WindowRectOf(window);
    // The dialog's body within 12 pixels of its bottom-right corner sizes the window.
    MoveMouseTo(client.right - 4, client.bottom - 4);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 10; ++step) {
        Sleep(30);
        MoveMouseTo(client.right - 4 - step * (client.right - client.left) / 10,
                    client.bottom - 4 - step * (client.bottom - client.top) / 10);
    }
    Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTUP);
    MoveMouseTo(0, GetSystemMetrics(SM_CYSCREEN) - 1);
    // The size the drag ended at, once the program has taken every move of it.
    std::array<LONG, 4> after{};
    ASSERT_TRUE(WaitForSettled(window, [&] {
        const RECT r = WindowRectOf(window);
        return std::array<LONG, 4>{r.left, r.top, r.right, r.bottom};
    }, after)) << "the window kept changing its size";
    ASSERT_LT(after[2] - after[0], before.right - before.left) << "the drag did not size the window";

    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int ids[] = {IDW_LIST_TOOLBAR, IDW_MENU_TOOLBAR, IDC_JOB_LIST, IDC_FORMAT_LABEL, IDC_FORMAT, IDC_PRESET,
                       IDC_ADVANCED, IDC_SAVE_TO_LABEL, IDC_OUTPUT_FOLDER, IDC_BROWSE, IDC_OPEN_FOLDER,
                       IDC_SAME_AS_INPUT, IDC_CLOSE_WHEN_DONE, IDC_CONVERT, IDCANCEL};
    std::vector<RECT> placed;
    for (int id : ids) {
        SCOPED_TRACE(id);
        const HWND control = GetDlgItem(window, id);
        ASSERT_NE(nullptr, control);
        RECT r = WindowRectOf(control);
        if (id == IDC_FORMAT || id == IDC_PRESET || id == IDC_OUTPUT_FOLDER) {
            // Its closed box, not the drop-down height. 64-bit Wine names no combo window in the
            // answer: the combo box itself is then the closed box.
            const HWND combo = id == IDC_OUTPUT_FOLDER ? GetWindow(control, GW_CHILD) : control;
            COMBOBOXINFO info{};
            info.cbSize = sizeof(info);
            if (GetComboBoxInfo(combo, &info))
                r = WindowRectOf(info.hwndCombo ? info.hwndCombo : combo);
        }
        EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom)
            << "out of the window: " << r.left << "," << r.top << "," << r.right << "," << r.bottom << " in " << client.left << "," << client.top << "," << client.right << "," << client.bottom;
        for (const RECT& other : placed) {
            RECT both{};
            EXPECT_FALSE(IntersectRect(&both, &r, &other)) << "on top of another control";
        }
        placed.push_back(r);
    }
    for (int id : {IDW_LIST_TOOLBAR, IDW_MENU_TOOLBAR}) {
        const HWND bar = GetDlgItem(window, id);
        SIZE whole{};
        SendMessageW(bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&whole));
        const RECT r = WindowRectOf(bar);
        EXPECT_GE(r.right - r.left, whole.cx) << "tools cut off " << id;
    }
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    RECT listClient{};
    GetClientRect(list, &listClient);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&listClient), 2);
    const RECT row = program.CellOnScreen(list, 0, JOB_COLUMN_STATUS);
    EXPECT_LE(row.bottom, listClient.bottom) << "the first row is cut";
    EXPECT_LE(row.right, listClient.right) << "the status is out of view";
}

} // namespace
