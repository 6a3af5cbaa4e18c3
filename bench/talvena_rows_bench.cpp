// Talvena with a long list: Talvena.exe under Wine is given a folder of one small GIF linked under
// as many names as rows, and once every row is in, the commands a user gives it are timed from
// outside, as the user notices them: from the moment the command is given to the moment the list
// shows its result and the window answers again (a message sent to it comes back, and nothing of
// the list waits to be drawn). Timed: Select All, dragging a row to a new place, Remove of a
// selection of half the rows, starting a run (until its first row is under way), the states of a
// few rows during the run (the longest the window took to answer meanwhile, and each row's time),
// Stop, Remove All and closing the window. Sizes: 1,000, 5,000 and 20,000 rows.
//
// The peer in the same run: a plain report list view of this program with as many rows and the
// same four columns, given the same commands by the plainest means (selecting, deleting and
// moving rows one message at a time with its drawing off, deleting all rows in one message).
// Where the ratio stays flat as the rows grow, Talvena's cost grows as the list's own does.
//
//   talvena_rows_bench [--quick | --rows N]     (a quick run has 1,000 rows; --rows one size)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "GuiDriving.h"
#include "TalvenaRes.h"
#include "TestGif.h"
#include "WineClock.h"

namespace {

const wchar_t kSettingsKey[] = L"Software\\Brenmoor\\Talvena\\Settings";
const wchar_t kWineAppKey[] = L"Software\\Wine\\AppDefaults\\Talvena.exe\\X11 Driver";
// A command that takes longer is reported as not finished: it is far from answering at once.
constexpr double kGiveUpMs = 60000;

void WriteSetting(const wchar_t* name, DWORD value)
{
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name, REG_DWORD, &value, sizeof value);
}

std::wstring WindowsPath(const std::filesystem::path& path)
{
    return path.wstring();
}

// The program the build made, as a Windows path (Wine gives the Unix root the drive Z:).
std::wstring TalvenaPath()
{
    std::wstring path = L"Z:" TALVENA_EXE;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// Talvena.exe started with a command line, its main window and list, ended with the object.
class TalvenaProcess {
public:
    bool Start(const std::wstring& arguments)
    {
        std::wstring line = L"\"" + TalvenaPath() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        m_started = ::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_info) != FALSE;
        if (!m_started)
            return false;
        const double start = NowMs();
        while (NowMs() - start < 60000 && !m_list) {
            m_window = FindProcessWindow(m_info.dwProcessId, L"Talvena", TitleMatch::Prefix);
            m_list = m_window ? ::GetDlgItem(m_window, IDC_JOB_LIST) : nullptr;
            ::Sleep(20);
        }
        return m_list != nullptr;
    }
    ~TalvenaProcess()
    {
        if (!m_started)
            return;
        if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(m_info.hProcess, 1);
            ::WaitForSingleObject(m_info.hProcess, 10000);
        }
        ::CloseHandle(m_info.hThread);
        ::CloseHandle(m_info.hProcess);
    }
    bool Ended(DWORD waitMs = 0) const { return ::WaitForSingleObject(m_info.hProcess, waitMs) == WAIT_OBJECT_0; }

    // A message sent to a window of the program, answered within the time; false when not.
    static bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer, UINT timeoutMs)
    {
        DWORD_PTR result = 0;
        const bool sent = ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result) != 0;
        answer = static_cast<LRESULT>(result);
        return sent;
    }
    int Rows() const
    {
        LRESULT rows = -1;
        return Send(m_list, LVM_GETITEMCOUNT, 0, 0, rows, 600000) ? static_cast<int>(rows) : -1;
    }
    int SelectedRows() const
    {
        LRESULT rows = -1;
        return Send(m_list, LVM_GETSELECTEDCOUNT, 0, 0, rows, 600000) ? static_cast<int>(rows) : -1;
    }
    // A cell's text, read through the program's memory.
    std::wstring Text(int row, int column) const
    {
        struct Request {
            LVITEMW item;
            wchar_t text[256];
        } request{};
        request.item.iSubItem = column;
        request.item.cchTextMax = 255;
        if (!Remote(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), request, offsetof(Request, text), &request.item.pszText))
            return L"";
        return request.text;
    }
    // The row's state bits set to `state` within `mask`.
    bool SetState(int row, UINT state, UINT mask) const
    {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        return Remote(LVM_SETITEMSTATE, static_cast<WPARAM>(row), item, 0, static_cast<wchar_t**>(nullptr));
    }
    bool CellRect(int row, int column, RECT& cell) const
    {
        cell = RECT{};
        cell.left = LVIR_LABEL;
        cell.top = column;
        if (!Remote(LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), cell, 0, static_cast<wchar_t**>(nullptr)))
            return false;
        ::MapWindowPoints(m_list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
        return true;
    }
    // The window answers a message sent now, and its list has nothing left to draw.
    bool Answers(UINT timeoutMs) const
    {
        LRESULT ignored = 0;
        if (!Send(m_window, WM_NULL, 0, 0, ignored, timeoutMs))
            return false;
        return ::GetUpdateRect(m_list, nullptr, FALSE) == FALSE;
    }
    void Command(UINT id) const { ::PostMessageW(m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    HWND m_window = nullptr;
    HWND m_list = nullptr;
    PROCESS_INFORMATION m_info{};

private:
    // Sends a message whose lParam points at `data`, copied into the program and back; the
    // pointer at `fix` (inside `data`) is set to `offset` bytes into the copy.
    template <class T>
    bool Remote(UINT message, WPARAM wParam, T& data, size_t offset, wchar_t** fix) const
    {
        HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, m_info.dwProcessId);
        if (!process)
            return false;
        auto* remote = static_cast<char*>(::VirtualAllocEx(process, nullptr, sizeof(T), MEM_COMMIT, PAGE_READWRITE));
        bool done = false;
        if (remote) {
            if (fix)
                *fix = reinterpret_cast<wchar_t*>(remote + offset);
            LRESULT answer = 0;
            done = ::WriteProcessMemory(process, remote, &data, sizeof(T), nullptr) &&
                   Send(m_list, message, wParam, reinterpret_cast<LPARAM>(remote), answer, 600000) && answer &&
                   ::ReadProcessMemory(process, remote, &data, sizeof(T), nullptr);
            ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        }
        ::CloseHandle(process);
        return done;
    }

    bool m_started = false;
};

// The ms from `given` until `reached` holds and the window answers with its list drawn; -1 when
// that takes longer than the bench waits.
double Until(double given, const std::function<bool()>& reached, const TalvenaProcess& program)
{
    while (NowMs() - given < kGiveUpMs) {
        if (reached() && program.Answers(static_cast<UINT>(kGiveUpMs)))
            return NowMs() - given;
        ::Sleep(1);
    }
    return -1;
}

// What one size measured, in ms (-1: not measured).
struct Timings {
    double selectAll = -1, move = -1, removeSelection = -1, startRun = -1, runAnswer = -1, rowMs = -1, stop = -1,
           removeAll = -1, close = -1;
};

// Drags the row from the middle of its input cell to the lower half of the row after it, with
// the mouse; the ms from the release until the row stands at its new place.
double DragRowDown(const TalvenaProcess& program, int row)
{
    const std::wstring moved = program.Text(row, 1);
    LRESULT ignored = 0;
    TalvenaProcess::Send(program.m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE, ignored, 60000);
    RECT from{}, to{};
    if (!program.CellRect(row, 1, from) || !program.CellRect(row + 1, 1, to))
        return -1;
    ::SetForegroundWindow(program.m_window);
    const int x = (from.left + from.right) / 2;
    MoveMouseTo(x, (from.top + from.bottom) / 2);
    ::Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    ::Sleep(100);
    const int target = to.bottom - (to.bottom - to.top) / 4;
    for (int y = (from.top + from.bottom) / 2 + 4; y < target; y += 8) {
        MoveMouseTo(x, y);
        ::Sleep(10);
    }
    MoveMouseTo(x, target);
    ::Sleep(200);
    const double given = NowMs();
    SendMouse(MOUSEEVENTF_LEFTUP);
    return Until(given, [&] { return program.Text(row + 1, 1) == moved; }, program);
}

// Polls the window with a message while `running`, noting the longest wait for its answer.
class AnswerWatch {
public:
    explicit AnswerWatch(HWND window)
        : m_thread([this, window] {
              while (m_running) {
                  const double sent = NowMs();
                  LRESULT ignored = 0;
                  TalvenaProcess::Send(window, WM_NULL, 0, 0, ignored, static_cast<UINT>(kGiveUpMs));
                  m_longest = std::max(m_longest.load(), NowMs() - sent);
                  ::Sleep(20);
              }
          })
    {
    }
    double Stop()
    {
        m_running = false;
        m_thread.join();
        return m_longest;
    }

private:
    std::atomic<bool> m_running{true};
    std::atomic<double> m_longest{0};
    std::thread m_thread;
};

constexpr int kRunRows = 3;

// The run: started, then watched over its first rows, then stopped.
void MeasureRun(const TalvenaProcess& program, Timings& t)
{
    const HWND stopButton = ::GetDlgItem(program.m_window, IDC_STOP);
    const HWND convertButton = ::GetDlgItem(program.m_window, IDC_CONVERT);
    double given = NowMs();
    program.Command(IDC_CONVERT);
    t.startRun = Until(given, [&] { return ::IsWindowVisible(stopButton) && !program.Text(0, 3).empty(); }, program);
    AnswerWatch watch(program.m_window);
    const double first = NowMs();
    const double done = Until(first, [&] { return program.Text(kRunRows - 1, 3) == L"Completed."; }, program);
    t.runAnswer = watch.Stop();
    if (done >= 0)
        t.rowMs = done / kRunRows;
    given = NowMs();
    program.Command(IDC_STOP);
    t.stop = Until(given, [&] { return ::IsWindowVisible(convertButton) != FALSE; }, program);
}

// Talvena with `rows` names of the GIF: every command above; false when the program did not
// take the rows.
bool MeasureTalvena(const std::filesystem::path& folder, int rows, Timings& t)
{
    TalvenaProcess program;
    const double started = NowMs();
    if (!program.Start(L"/s \"" + WindowsPath(folder / L"rows") + L"\" /o \"" + WindowsPath(folder / L"out") + L"\"")) {
        std::printf("Talvena did not start\n");
        return false;
    }
    while (program.Rows() != rows && NowMs() - started < 900000 && !program.Ended())
        ::Sleep(100);
    if (program.Rows() != rows) {
        std::printf("Talvena took %d of %d rows\n", program.Rows(), rows);
        return false;
    }
    std::printf("%6d rows came in in %.1f s\n", rows, (NowMs() - started) / 1000);

    double given = NowMs();
    program.Command(ID_SELECT_ALL_ROWS);
    t.selectAll = Until(given, [&] { return program.SelectedRows() == rows; }, program);

    program.SetState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    t.move = DragRowDown(program, 0);

    // Half the rows, from a quarter on, the focus on the last of them (as Shift and the arrows
    // leave it): the rows after them move up.
    const int first = rows / 4, count = rows / 2;
    program.SetState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row = first; row < first + count; ++row)
        program.SetState(row, LVIS_SELECTED, LVIS_SELECTED);
    program.SetState(first + count - 1, LVIS_FOCUSED, LVIS_FOCUSED);
    given = NowMs();
    program.Command(ID_REMOVE);
    t.removeSelection = Until(given, [&] { return program.Rows() == rows - count; }, program);

    MeasureRun(program, t);

    given = NowMs();
    program.Command(ID_REMOVE_ALL);
    t.removeAll = Until(given, [&] { return program.Rows() == 0; }, program);

    given = NowMs();
    ::PostMessageW(program.m_window, WM_CLOSE, 0, 0);
    if (program.Ended(static_cast<DWORD>(kGiveUpMs)))
        t.close = NowMs() - given;
    return true;
}

// The peer: a plain report list of this program with the rows, given the same commands.
Timings MeasurePlainList(int rows)
{
    Timings t;
    HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                                  0, 0, 880, 400, nullptr, nullptr, nullptr, nullptr);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    const wchar_t* titles[] = {L"", L"Input", L"Output", L"Status"};
    for (int column = 0; column < 4; ++column) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.pszText = const_cast<wchar_t*>(titles[column]);
        c.cx = column == 0 ? 36 : 200;
        ListView_InsertColumn(list, column, &c);
    }
    auto draw = [&] {
        ::UpdateWindow(list);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    };
    auto insert = [&](int row, const wchar_t* name) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row;
        item.pszText = const_cast<wchar_t*>(L"");
        const int at = ListView_InsertItem(list, &item);
        ListView_SetItemState(list, at, 0xF000, LVIS_STATEIMAGEMASK);
        ListView_SetItemText(list, at, 1, const_cast<wchar_t*>(name));
        return at;
    };
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (int row = 0; row < rows; ++row)
        insert(row, L"00000000.gif");
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    draw();

    double given = NowMs();
    ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
    draw();
    t.selectAll = NowMs() - given;
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);

    given = NowMs();
    const int moved = insert(2, L"moved.gif");
    ListView_DeleteItem(list, 0);
    ListView_SetItemState(list, moved - 1, LVIS_SELECTED, LVIS_SELECTED);
    draw();
    t.move = NowMs() - given;

    const int first = rows / 4, count = rows / 2;
    for (int row = first; row < first + count; ++row)
        ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    given = NowMs();
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (int row = ListView_GetItemCount(list) - 1; row >= 0; --row)
        if (ListView_GetItemState(list, row, LVIS_SELECTED))
            ListView_DeleteItem(list, row);
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
    draw();
    t.removeSelection = NowMs() - given;

    given = NowMs();
    ListView_DeleteAllItems(list);
    draw();
    t.removeAll = NowMs() - given;
    ::DestroyWindow(list);
    return t;
}

// The GIF under `rows` names in the folder "rows", a thousand to a subfolder (hard links: under
// Wine every new name in a folder costs a look through the names already there).
bool LinkRows(const std::filesystem::path& folder, int rows)
{
    std::error_code error;
    std::filesystem::remove_all(folder / L"rows", error);
    std::filesystem::remove_all(folder / L"out", error);
    for (int i = 0; i < rows; i++) {
        wchar_t part[16], name[32];
        std::swprintf(part, 16, L"%05d", i / 1000);
        std::swprintf(name, 32, L"%08d.gif", i);
        const std::filesystem::path sub = folder / L"rows" / part;
        if (i % 1000 == 0)
            std::filesystem::create_directories(sub, error);
        if (!::CreateHardLinkW((sub / name).c_str(), (folder / L"a.gif").c_str(), nullptr))
            return false;
    }
    return true;
}

void PrintLine(const char* what, int rows, double talvena, double plain)
{
    if (talvena < 0) {
        std::printf("  %-34s did not finish within %.0f s\n", what, kGiveUpMs / 1000);
        return;
    }
    std::printf("  %-34s %9.1f ms  (%7.3f ms per 1,000 rows)", what, talvena, talvena * 1000 / rows);
    if (plain > 0)
        std::printf("   plain list %8.1f ms, ratio %6.2f", plain, talvena / plain);
    std::printf("\n");
}

bool Measure(const std::filesystem::path& folder, int rows)
{
    if (!LinkRows(folder, rows)) {
        std::printf("could not link the GIF %d times\n", rows);
        return false;
    }
    Timings talvena;
    const bool ran = MeasureTalvena(folder, rows, talvena);
    const Timings plain = MeasurePlainList(rows);
    if (!ran)
        return false;
    PrintLine("Select All", rows, talvena.selectAll, plain.selectAll);
    PrintLine("a row dragged down", rows, talvena.move, plain.move);
    PrintLine("Remove of half the rows", rows, talvena.removeSelection, plain.removeSelection);
    PrintLine("Convert, to its first row", rows - rows / 2, talvena.startRun, -1);
    PrintLine("longest answer during the run", rows - rows / 2, talvena.runAnswer, -1);
    PrintLine("a row converted (tiny GIF)", rows - rows / 2, talvena.rowMs, -1);
    PrintLine("Stop", rows - rows / 2, talvena.stop, -1);
    PrintLine("Remove All", rows - rows / 2, talvena.removeAll, plain.removeAll);
    PrintLine("Close, to the end of the process", rows, talvena.close, -1);
    const double all[] = {talvena.selectAll, talvena.move, talvena.removeSelection, talvena.startRun, talvena.runAnswer,
                          talvena.rowMs, talvena.stop, talvena.removeAll, talvena.close};
    return std::none_of(std::begin(all), std::end(all), [](double ms) { return ms < 0; });
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    std::vector<int> sizes = quick ? std::vector<int>{1000} : std::vector<int>{1000, 5000, 20000};
    if (argc > 2 && std::strcmp(argv[1], "--rows") == 0)
        sizes = {std::max(10, std::atoi(argv[2]))};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"talvena-rows-bench";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    if (!WriteTestGif((folder / L"a.gif").c_str(), 32, 24, ColourFrames(4, 10))) {
        std::printf("could not write the GIF\n");
        return 1;
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Talvena");
    // Xvfb has no window manager, and Wine waits two seconds for one when a managed window hides:
    // the program's windows are Wine's own to place, as on a desktop whose manager answers at once.
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kWineAppKey, L"Managed", REG_SZ, L"N", 2 * sizeof(wchar_t));
    WriteSetting(L"AutoCheckUpdate", 0);
    WriteSetting(L"Overwrite", 12);

    std::printf("Talvena's commands on a list of rows, timed from outside until the list shows their result and the "
                "window answers, against a plain list view given the same commands (%s run)\n",
                quick ? "quick" : "full");
    int failed = 0;
    for (int rows : sizes) {
        failed |= Measure(folder, rows) ? 0 : 1;
        std::fflush(stdout);
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Talvena");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Talvena.exe");
    std::filesystem::remove_all(folder, error);
    return failed;
}
