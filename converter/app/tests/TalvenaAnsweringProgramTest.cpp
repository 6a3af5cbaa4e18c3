// Talvena.exe stays in the user's hands: it answers a click while it reads a large folder or
// converts, a read is cut short by Remove and Remove All, a row whose source goes bad meanwhile
// fails with its reason, the encoder's finish report outlasts a busy window, and a run with
// nobody there never waits for a click.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <shlobj.h>

#include "ConvertListItem.h"
#include "JobRowScreen.h"
#include "JobStates.h"
#include "TalvenaProgramRun.h"
#include "TalvenaRes.h"
#include "TalvenaTestSupport.h"

namespace {

int Rows(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

// A click, a key or a menu is answered within this time, judged from the moment it was given.
constexpr DWORD kAnswerMs = 1000;

// The GIFs of the large folder: reading them takes the program a few seconds.
constexpr int kFiles = 2000;

constexpr LONGLONG kHugeGifBytes = 1900000000;

// An open menu of the program, or null.
HWND OpenMenuOf(const ProgramRun& program)
{
    return FindTopWindow([&](HWND hwnd) {
        return WindowProcess(hwnd) == program.m_process.dwProcessId && IsWindowVisible(hwnd) &&
               WindowClass(hwnd) == L"#32768";
    });
}

// The share of a window's pixels on the screen that are black: what a window that is never
// painted shows.
double BlackShare(HWND window)
{
    RECT area{};
    GetWindowRect(window, &area);
    const ScreenShot shot(area);
    const int all = (area.right - area.left) * (area.bottom - area.top);
    return all > 0 ? static_cast<double>(shot.Count([](COLORREF c) { return c == RGB(0, 0, 0); })) / all : 1.0;
}

// The words of a message box of the program.
CString MessageText(HWND box)
{
    wchar_t text[1024] = L"";
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

CString CatalogueFile()
{
    wchar_t appData[MAX_PATH] = L"";
    SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE);
    return CString(appData) + L"\\Brenmoor\\Talvena\\MediaFormats.xml";
}

// Holds the thread of a window of another program still for as long as it lives: the window is
// as busy as can be meanwhile.
class WindowThreadHeld {
public:
    explicit WindowThreadHeld(HWND window)
        : m_thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(window, nullptr)))
    {
        m_held = m_thread && SuspendThread(m_thread) != static_cast<DWORD>(-1);
    }
    ~WindowThreadHeld()
    {
        if (m_held)
            ResumeThread(m_thread);
        if (m_thread)
            CloseHandle(m_thread);
    }
    WindowThreadHeld(const WindowThreadHeld&) = delete;
    WindowThreadHeld& operator=(const WindowThreadHeld&) = delete;
    bool IsHeld() const { return m_held; }

private:
    HANDLE m_thread;
    bool m_held = false;
};

class TalvenaAnsweringTest : public ProgramProfileTest {
protected:
    void TearDown() override
    {
        // The catalogue lives beside the profile, in the user's data folder.
        DeleteFileW(CatalogueFile());
        DeleteFileW(CatalogueFile() + L".bak");
        ProgramProfileTest::TearDown();
    }
    // Runs the program unattended with the arguments: its message (a box without the main list)
    // says `words` and counts down, and the program then ends by itself within `limitMs` from its
    // start, nothing clicked. `meanwhile` acts on the running program before the message is looked for.
    void RunUnattended(const CString& arguments, const wchar_t* words, DWORD exitCode, DWORD limitMs,
                       const std::function<void(ProgramRun&)>& meanwhile = {})
    {
        SetUnattended(1, 1);
        const DWORD started = GetTickCount();
        ProgramRun program(arguments);
        ASSERT_TRUE(program.m_started);
        if (meanwhile)
            meanwhile(program);
        if (HasFatalFailure())
            return;
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            box = program.FindWindowTitled(L"Talvena", 0);
            return box && !GetDlgItem(box, IDC_JOB_LIST) && !MessageText(box).IsEmpty();
        }, 60000)) << "no message";
        const CString text = MessageText(box);
        EXPECT_NE(-1, text.Find(words)) << text.ToUtf8();
        EXPECT_NE(-1, text.Find(L"\n\nAuto close within 00:")) << text.ToUtf8();
        const DWORD gone = GetTickCount() - started;
        ASSERT_TRUE(program.WaitExit(gone < limitMs ? limitMs - gone : 0)) << "still waiting: " << MessageText(box).ToUtf8();
        EXPECT_EQ(exitCode, program.ExitCode());
    }
    // A folder of kFiles GIFs, copies of one animation of 320 x 240 pixels (each is read for its
    // row); empty when it cannot be made.
    CString LargeFolder() const
    {
        const CString gif = m_scratch.File("many.gif");
        if (!WriteStripesGif(gif, 320, 240, 2))
            return CString();
        std::filesystem::create_directories(m_scratch.Path("many"));
        for (int i = 0; i < kFiles; ++i)
            if (!CopyFileW(gif, m_scratch.File(("many\\" + std::to_string(i) + ".gif").c_str()), FALSE))
                return CString();
        return m_scratch.File("many");
    }
    // One small GIF under `count` names, a thousand to a subfolder of "linked" (hard links: every
    // new name in a folder costs Wine a look through the names already there). Row r of the folder
    // read with its subfolders is the file "<r, eight digits>.gif". Empty when it cannot be made.
    CString LinkedFolder(int count) const
    {
        const CString gif = m_scratch.File("small.gif");
        if (!WriteStripesGif(gif, 32, 24, 2))
            return CString();
        for (int i = 0; i < count; ++i) {
            const std::string part = "linked\\" + RowName(i / 1000, 5);
            if (i % 1000 == 0)
                std::filesystem::create_directories(m_scratch.Path(part.c_str()));
            if (!CreateHardLinkW(m_scratch.File((part + "\\" + RowName(i, 8) + ".gif").c_str()), gif, nullptr))
                return CString();
        }
        return m_scratch.File("linked");
    }
    static std::string RowName(int number, int digits)
    {
        std::string name = std::to_string(number);
        return std::string(name.size() < size_t(digits) ? size_t(digits) - name.size() : 0, '0') + name;
    }
    // A GIF of nearly 2 GB in a folder of its own, taking no room on disk: the sample animation
    // without its trailer, then a hole of zero bytes, which a reading of the GIF passes over one
    // by one. Reading it for its row takes seconds. Empty when it cannot be made.
    CString HugeGifFolder() const
    {
        std::filesystem::create_directories(m_scratch.Path("huge"));
        const CString gif = PutSampleGif(m_scratch, "huge\\huge.gif");
        HANDLE file = CreateFileW(gif, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return CString();
        LARGE_INTEGER at{};
        at.QuadPart = -1;   // over the trailer
        DWORD written = 0;
        const char zero = 0;
        bool made = SetFilePointerEx(file, at, nullptr, FILE_END) && WriteFile(file, &zero, 1, &written, nullptr);
        at.QuadPart = kHugeGifBytes;
        made = made && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
        CloseHandle(file);
        return made ? m_scratch.File("huge") : CString();
    }
    // The program's window and list, its one row converting: the Convert button pressed and the
    // row saying so.
    bool ConvertOneRow(ProgramRun& program, HWND& window, HWND& list)
    {
        if (!Open(program, window, list))
            return false;
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
        return WaitFor([&] { return program.ListText(list, 0, JOB_COLUMN_STATUS) == L"Converting..."; }, 60000);
    }
    // The program's main window and its list, once shown.
    bool Open(ProgramRun& program, HWND& window, HWND& list)
    {
        window = program.m_started ? program.FindWindowTitled(L"Talvena", 60000) : nullptr;
        list = window ? GetDlgItem(window, IDC_JOB_LIST) : nullptr;
        return list != nullptr;
    }
};

TEST_F(TalvenaAnsweringTest, ARowWhoseSourceGoesBadBeforeItsTurnFailsWithItsReason)
{
    ASSERT_TRUE(WriteStripesGif(m_scratch.File("a.gif"), 640, 480, 150));
    std::vector<CString> files = {m_scratch.File("a.gif")};
    for (const char* name : {"b.gif", "c.gif", "d.gif", "e.gif"})
        files.push_back(PutSampleGif(m_scratch, name));
    ProgramRun program(CommandLine(files));
    HWND window = nullptr, list = nullptr;
    ASSERT_TRUE(Open(program, window, list));
    ASSERT_EQ(5, Rows(list));

    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([&] { return program.ListText(list, 0, JOB_COLUMN_STATUS) == L"Converting..."; }, 60000));
    // While the first converts, one becomes a text file and one an empty file.
    WriteTextFile(m_scratch.Path("c.gif"), "no picture in here");
    WriteTextFile(m_scratch.Path("d.gif"), "");
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(window, IDC_CONVERT)) != FALSE; }, 120000));

    const struct {
        int row;
        int state;
    } expected[] = {
        {0, JOB_COMPLETED}, {1, JOB_COMPLETED}, {2, JOB_SOURCE_UNSUPPORTED}, {3, JOB_SOURCE_UNREADABLE}, {4, JOB_COMPLETED},
    };
    for (const auto& e : expected)
        EXPECT_EQ(CString(GetJobStateLook(e.state).text), program.ListText(list, e.row, JOB_COLUMN_STATUS)) << "row " << e.row;
    EXPECT_FALSE(FileExists(OutFile(L"c.mp4")));
    EXPECT_FALSE(FileExists(OutFile(L"d.mp4")));
    // What the screen shows of the rows in view, as the program left it: their end states, not
    // the busy image of a row whose drawing was held back.
    const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    const int shown = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    for (const auto& e : expected) {
        if (e.row < top || e.row >= top + shown)
            continue;
        const int image = GetJobStateLook(e.state).image;
        EXPECT_TRUE(WaitFor([&] { return StateImageShown(StateImageOnScreen(program, list, e.row), image) > 0.9; }, 30000))
            << "row " << e.row << " shows " << StateImageShown(StateImageOnScreen(program, list, e.row), image);
    }
    EXPECT_TRUE(Leftovers().empty());
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

TEST_F(TalvenaAnsweringTest, WhileALargeFolderIsReadTheWindowAnswersWithinASecond)
{
    const CString folder = LargeFolder();
    ASSERT_FALSE(folder.IsEmpty());
    struct Case {
        const char* how;
        void (*close)(HWND window);
    } const cases[] = {
        {"the Close button", [](HWND window) { ClickCentre(GetDlgItem(window, IDCANCEL)); }},
        {"Alt+F4", [](HWND) { PressKeyWith(VK_MENU, VK_F4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ProgramRun program(Quoted(folder) + L" /o " + Quoted(OutFolder()));
        HWND window = nullptr, list = nullptr;
        ASSERT_TRUE(Open(program, window, list));
        ASSERT_TRUE(WaitFor([&] { return Rows(list) > 0; }, 60000));

        // While the rows come: the toolbar follows them, the controls below the list are drawn.
        const HWND tools = GetDlgItem(window, IDW_LIST_TOOLBAR);
        EXPECT_TRUE(WaitFor([&] { return SendMessageW(tools, TB_ISBUTTONENABLED, ID_REMOVE_ALL, 0) != 0; }, kAnswerMs))
            << "Remove All stays grey";
        for (int id : {IDCANCEL, IDC_OUTPUT_FOLDER})
            EXPECT_TRUE(WaitFor([&] { return BlackShare(GetDlgItem(window, id)) < 0.5; }, kAnswerMs))
                << "control " << id << " is not drawn";

        // The Menu button opens its menu.
        DWORD given = program.ClickToolButton(GetDlgItem(window, IDW_MENU_TOOLBAR), ID_MENU);
        EXPECT_TRUE(WaitFor([&] { return OpenMenuOf(program) != nullptr; }, 30000));
        EXPECT_LT(GetTickCount() - given, kAnswerMs) << "the menu opened late";
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return OpenMenuOf(program) == nullptr; }, 30000));

        // Closed while the rows still come: the window goes at once, and the program with it.
        EXPECT_LT(Rows(list), kFiles) << "the reading was over before the window was closed";
        MakeForeground(window);
        WaitFor([&] { return GetForegroundWindow() == window; }, 30000);
        given = GetTickCount();
        c.close(window);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, 30000));
        EXPECT_LT(GetTickCount() - given, kAnswerMs) << "the window went late";
        EXPECT_TRUE(program.WaitExit(30000)) << "the program did not end";
    }
}

TEST_F(TalvenaAnsweringTest, CloseDuringAConversionAsksAtOnceAndEndsTheRunSoon)
{
    ASSERT_TRUE(WriteStripesGif(m_scratch.File("big.gif"), 800, 600, 300));
    ProgramRun program(CommandLine({m_scratch.File("big.gif")}));
    HWND window = nullptr, list = nullptr;
    ASSERT_TRUE(Open(program, window, list));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([&] { return program.ListText(list, 0, JOB_COLUMN_STATUS) == L"Converting..."; }, 60000));
    ASSERT_TRUE(WaitFor([&] { return ProcessCount(L"Tollwick.exe") > 0; }, 30000)) << "the encoder never ran";

    DWORD given = GetTickCount();
    ClickCentre(GetDlgItem(window, IDCANCEL));
    HWND question = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        question = FindProcessWindow(program.m_process.dwProcessId, L"Talvena");
        return question && question != window;
    }, 30000));
    EXPECT_LT(GetTickCount() - given, kAnswerMs) << "the question came late";
    ASSERT_NE(-1, MessageText(question).Find(L"Stop converting and close this window?"));

    // Yes: the encoder has a second to end, then the window and the program go.
    given = GetTickCount();
    ClickCentre(GetDlgItem(question, IDYES));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, 30000));
    EXPECT_LT(GetTickCount() - given, 1000 + kAnswerMs) << "the window went late";
    EXPECT_TRUE(program.WaitExit(30000));
    EXPECT_TRUE(WaitFor([] { return ProcessCount(L"Tollwick.exe") == 0; }, 30000));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(TalvenaAnsweringTest, RowsComeAsFastAsTheirGifsAreRead)
{
    const CString folder = LargeFolder();
    ASSERT_FALSE(folder.IsEmpty());
    // The peer, measured here and now: reading a GIF of the folder for a row, as the program does.
    constexpr int kPeerFiles = 100;
    const DWORD peerStart = GetTickCount();
    for (int i = 0; i < kPeerFiles; ++i) {
        CConvertListItem item;
        ASSERT_EQ(0, item.SetSource(folder + L"\\" + CString::FromUtf8(std::to_string(i).c_str()) + L".gif"));
    }
    const double readMs = static_cast<double>(GetTickCount() - peerStart) / kPeerFiles;

    const DWORD started = GetTickCount();
    ProgramRun program(Quoted(folder) + L" /o " + Quoted(OutFolder()));
    HWND window = nullptr, list = nullptr;
    ASSERT_TRUE(Open(program, window, list));
    // Twice the reading, and time for the program to start, from the start: a row that waits for
    // the window's drawing of the one before (tens of milliseconds each) is far behind that.
    const DWORD bound = static_cast<DWORD>(kFiles * readMs * 2) + 5000;
    const DWORD gone = GetTickCount() - started;
    EXPECT_TRUE(WaitFor([&] { return Rows(list) == kFiles; }, gone < bound ? bound - gone : 0))
        << Rows(list) << " rows after " << bound << " ms; one GIF is read in " << readMs << " ms";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

TEST_F(TalvenaAnsweringTest, RemoveAndRemoveAllCutAFolderReadShort)
{
    const CString folder = LargeFolder();
    ASSERT_FALSE(folder.IsEmpty());
    ProgramRun program(Quoted(folder) + L" /o " + Quoted(OutFolder()));
    HWND window = nullptr, list = nullptr;
    ASSERT_TRUE(Open(program, window, list));
    const HWND tools = GetDlgItem(window, IDW_LIST_TOOLBAR);
    // The list as the user left it stays so: no row of the reading comes after.
    auto staysAt = [&](int rows) {
        Sleep(2000);
        return Rows(list) == rows;
    };

    ASSERT_TRUE(WaitFor([&] { return Rows(list) >= 50; }, 60000));
    program.ClickToolButton(tools, ID_REMOVE_ALL);
    EXPECT_TRUE(WaitFor([&] { return Rows(list) == 0; }, kAnswerMs));
    EXPECT_TRUE(staysAt(0)) << Rows(list) << " rows came back";

    // A folder given again is read again; Remove of one row then stops that reading too.
    ASSERT_TRUE(program.Drop(window, {folder}));
    ASSERT_TRUE(WaitFor([&] { return Rows(list) >= 50; }, 60000));
    ASSERT_TRUE(program.SelectOnlyRow(list, 0));
    program.ClickToolButton(tools, ID_REMOVE);
    int left = -1;
    EXPECT_TRUE(WaitFor([&] { return program.ListText(list, 0, JOB_COLUMN_INPUT) != L"0.gif"; }, kAnswerMs));
    left = Rows(list);
    EXPECT_LT(left, kFiles - 1) << "the reading was over before Remove";
    EXPECT_TRUE(staysAt(left)) << Rows(list) << " rows where " << left << " were left";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

TEST_F(TalvenaAnsweringTest, AVeryLargeGifBeingReadHoldsUpNoCommandNorTheEnd)
{
    const CString folder = HugeGifFolder();
    ASSERT_FALSE(folder.IsEmpty());
    // The peer, here and now: reading the GIF for its row, as the program does.
    const DWORD peerStart = GetTickCount();
    {
        CConvertListItem item;
        item.SetSource(folder + L"\\huge.gif");
    }
    const DWORD readMs = GetTickCount() - peerStart;
    ASSERT_GT(readMs, 2 * kAnswerMs) << "the GIF is read too soon to show anything";

    struct Case {
        const char* how;
        UINT first;   // a command before the close, or 0
    } const cases[] = {{"closed", 0}, {"Remove All, then closed", ID_REMOVE_ALL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ProgramRun program(Quoted(folder) + L" /o " + Quoted(OutFolder()));
        HWND window = nullptr, list = nullptr;
        ASSERT_TRUE(Open(program, window, list));
        // The folder's reading began as the window opened; it lasts the time measured above.
        DWORD given = GetTickCount();
        if (c.first) {
            program.ClickToolButton(GetDlgItem(window, IDW_LIST_TOOLBAR), c.first);
            DWORD_PTR answer = 0;
            EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer));
            EXPECT_LT(GetTickCount() - given, kAnswerMs) << "the window answered late after the command";
            given = GetTickCount();
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.WaitExit(readMs + 30000));
        EXPECT_LT(GetTickCount() - given, 2 * kAnswerMs) << "the program ended late; the GIF is read in " << readMs << " ms";
    }
}

// Thousands of rows, chosen, removed and cleared with the keys: each command's result is in the
// list, row by row, and the window answers again well within the time allowed (the list takes
// tenths of a second; a list that did its work row by row took tens of seconds).
TEST_F(TalvenaAnsweringTest, ThousandsOfRowsAreChosenAndRemovedWithTheKeysAtOnce)
{
    constexpr int kRows = 5000;
    constexpr DWORD kCommandMs = 5000;
    const CString folder = LinkedFolder(kRows);
    ASSERT_FALSE(folder.IsEmpty());
    ProgramRun program(L"/s " + Quoted(folder) + L" /o " + Quoted(OutFolder()));
    HWND window = nullptr, list = nullptr;
    ASSERT_TRUE(Open(program, window, list));
    ASSERT_TRUE(WaitFor([&] { return Rows(list) == kRows; }, 120000)) << Rows(list) << " rows";
    auto answersWithin = [&](DWORD given, const std::function<bool()>& done) {
        const bool reached = WaitFor(done, kCommandMs);
        DWORD_PTR ignored = 0;
        return reached && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored) &&
               GetTickCount() - given < kCommandMs;
    };
    auto selected = [&] { return static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)); };

    // Ctrl+A chooses every row.
    ASSERT_TRUE(program.SelectOnlyRow(list, 0));
    ASSERT_TRUE(BringToFront(window)) << "in front: " << DescribeWindow(GetForegroundWindow());
    DWORD given = GetTickCount();
    PressKeyWith(VK_CONTROL, 'A');
    EXPECT_TRUE(answersWithin(given, [&] { return selected() == kRows; })) << selected() << " rows chosen";

    // From the middle row Shift+End chooses the second half; Delete removes it.
    constexpr int kKept = kRows / 2;
    ASSERT_TRUE(program.SelectOnlyRow(list, kKept));
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, kKept);
    PressKeyWith(VK_SHIFT, VK_END);
    ASSERT_TRUE(WaitFor([&] { return selected() == kRows - kKept; }, kCommandMs)) << selected() << " rows chosen";
    given = GetTickCount();
    PressKey(VK_DELETE);
    EXPECT_TRUE(answersWithin(given, [&] { return Rows(list) == kKept; })) << Rows(list) << " rows left";
    for (int row = 0; row < Rows(list); row += 97)
        EXPECT_EQ(CString::FromUtf8((RowName(row, 8) + ".gif").c_str()), program.ListText(list, row, JOB_COLUMN_INPUT)) << row;
    EXPECT_EQ(CString::FromUtf8((RowName(kKept - 1, 8) + ".gif").c_str()), program.ListText(list, kKept - 1, JOB_COLUMN_INPUT));

    // Ctrl+Delete removes the rest.
    given = GetTickCount();
    PressKeyWith(VK_CONTROL, VK_DELETE);
    EXPECT_TRUE(answersWithin(given, [&] { return Rows(list) == 0; })) << Rows(list) << " rows left";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

TEST_F(TalvenaAnsweringTest, AnUnattendedRunWhoseRowsAreRemovedWhileTheyComeEndsByItself)
{
    const CString folder = LargeFolder();
    ASSERT_FALSE(folder.IsEmpty());
    SetUnattended(1, 1);
    ProgramRun program(Quoted(folder) + L" /o " + Quoted(OutFolder()));
    HWND window = nullptr, list = nullptr;
    ASSERT_TRUE(Open(program, window, list));
    ASSERT_TRUE(WaitFor([&] { return Rows(list) >= 50; }, 60000));
    ASSERT_LT(Rows(list), kFiles) << "the reading was over before Remove All";
    program.ClickToolButton(GetDlgItem(window, IDW_LIST_TOOLBAR), ID_REMOVE_ALL);
    // Nothing is left to convert: the window closes itself, and the exit status says so.
    EXPECT_TRUE(program.WaitExit(30000)) << Rows(list) << " rows; the window "
                                         << (IsWindowVisible(window) ? "is still open" : "is hidden");
    EXPECT_EQ(1u, program.ExitCode());
    EXPECT_TRUE(std::filesystem::is_empty(m_scratch.Path("out")));
}

TEST_F(TalvenaAnsweringTest, AFileDroppedWhileAFolderIsReadComesAfterTheFoldersRows)
{
    const CString folder = LargeFolder();
    ASSERT_FALSE(folder.IsEmpty());
    const CString gif = PutSampleGif(m_scratch, "anim.gif");
    ProgramRun program(Quoted(folder) + L" /o " + Quoted(OutFolder()));
    HWND window = nullptr, list = nullptr;
    ASSERT_TRUE(Open(program, window, list));
    ASSERT_TRUE(WaitFor([&] { return Rows(list) > 0; }, 60000));
    ASSERT_LT(Rows(list), kFiles / 2) << "the reading was nearly over before the drop";
    ASSERT_TRUE(program.Drop(window, {gif}));
    ASSERT_TRUE(WaitFor([&] { return Rows(list) == kFiles + 1; }, 120000)) << Rows(list) << " rows";
    EXPECT_EQ(CString(L"anim.gif"), program.ListText(list, kFiles, JOB_COLUMN_INPUT));
    EXPECT_EQ(CString(L"0.gif"), program.ListText(list, 0, JOB_COLUMN_INPUT));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

// The milliseconds from the encoder's output being whole to its last offer of the finish report,
// as its note of the run says (MODULES_TIMES_LOG); -1 when there is no such note.
double FinishReportOffered(const CString& timesLog)
{
    std::ifstream log(timesLog.ToUtf8());
    for (std::string line; std::getline(log, line);) {
        const size_t from = line.find(" report="), to = line.find(" reported=");
        if (line.rfind("Tollwick encode ", 0) == 0 && from != std::string::npos && to != std::string::npos)
            return std::stod(line.substr(to + 10)) - std::stod(line.substr(from + 8));
    }
    return -1;
}

// The encoder's finish report while the window is held still (as busy as can be): held longer than
// the encoder waits for the answer to a report (ten seconds), and taken for hung (after five) so
// that its later reports are refused at once, the window still gets it when it is free again; held
// for good, the encoder offers it for a minute at most and then ends, its output with it. The
// minute is judged from the encoder's own note of the moment its output was whole: on a busy
// machine the encoding before it takes long.
TEST_F(TalvenaAnsweringTest, TheEncodersFinishReportOutlastsABusyWindowButNotForEver)
{
    struct Case {
        const char* how;
        bool (*hold)();   // while the window is held; false when the encoder was still there
        int state;
        bool output;
    } const cases[] = {
        {"busy for thirty seconds", [] { Sleep(30000); return true; }, JOB_COMPLETED, true},
        {"never answering", [] { return WaitFor([] { return ProcessCount(L"Tollwick.exe") == 0; }, 300000); },
         JOB_ENCODE_FAILED, false},
    };
    // The minute, after the last progress report and the start's (when none went before), each
    // let go after ten seconds; and a few seconds that a busy machine may add.
    constexpr double kOfferedAtMostMs = 60000 + 2 * 10000 + 5000;
    const CString timesLog = m_scratch.File("times.log");
    ASSERT_TRUE(SetEnvironmentVariableW(L"MODULES_TIMES_LOG", timesLog));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        DeleteFileW(OutFile(L"anim.mp4"));
        DeleteFileW(timesLog);
        ProgramRun program(CommandLine({PutSampleGif(m_scratch, "anim.gif")}));
        HWND window = nullptr, list = nullptr;
        ASSERT_TRUE(ConvertOneRow(program, window, list));
        ASSERT_TRUE(WaitFor([] { return ProcessCount(L"Tollwick.exe") > 0; }, 30000)) << "the encoder never ran";
        {
            WindowThreadHeld held(window);
            ASSERT_TRUE(held.IsHeld());
            EXPECT_TRUE(c.hold()) << "the encoder still waits";
        }
        if (!c.output) {
            const double offered = FinishReportOffered(timesLog);
            EXPECT_GE(offered, 0) << "the encoder noted no finish report";
            EXPECT_LE(offered, kOfferedAtMostMs) << "the finish report was offered for " << offered << " ms";
        }
        EXPECT_EQ(CString(GetJobStateLook(c.state).text), WaitForEnd(program, list, 0));
        EXPECT_EQ(c.output, FileExists(OutFile(L"anim.mp4")));
        // The run ends once the row's thumbnail, grabbed after the row, is in; output that was
        // never taken leaves nothing behind.
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(window, IDC_CONVERT)) != FALSE; }, 60000));
        EXPECT_TRUE(Leftovers().empty());
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.WaitExit(30000));
    }
    SetEnvironmentVariableW(L"MODULES_TIMES_LOG", nullptr);
}

TEST_F(TalvenaAnsweringTest, ARowChosenWithARightClickCanBeRemovedFromTheToolbar)
{
    const CString gif = PutSampleGif(m_scratch, "anim.gif");
    ProgramRun program(CommandLine({gif}));
    HWND window = nullptr, list = nullptr;
    ASSERT_TRUE(Open(program, window, list));
    ASSERT_TRUE(program.SelectOnlyRow(list, -1));
    const HWND tools = GetDlgItem(window, IDW_LIST_TOOLBAR);
    auto removeEnabled = [&] { return SendMessageW(tools, TB_ISBUTTONENABLED, ID_REMOVE, 0) != 0; };
    ASSERT_TRUE(WaitFor([&] { return !removeEnabled(); }, 30000)) << "nothing chosen yet";

    MakeForeground(window);
    const RECT status = program.CellOnScreen(list, 0, JOB_COLUMN_STATUS);
    MoveMouseTo(status.left + 20, (status.top + status.bottom) / 2);
    Sleep(100);
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(WaitFor([&] { return OpenMenuOf(program) != nullptr; }, 30000)) << "no menu for the row";
    // The row's menu and the toolbar beside it agree: the chosen row can be removed.
    EXPECT_TRUE(WaitFor(removeEnabled, kAnswerMs)) << "Remove is grey while the row's menu is open";
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return OpenMenuOf(program) == nullptr; }, 30000));
    EXPECT_TRUE(WaitFor(removeEnabled, kAnswerMs)) << "Remove stays grey with the row chosen";

    program.ClickToolButton(tools, ID_REMOVE);
    EXPECT_TRUE(WaitFor([&] { return Rows(list) == 0; }, kAnswerMs));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

TEST_F(TalvenaAnsweringTest, TheAddFolderDialogOpensOverTheWindow)
{
    ProgramRun program(L"/o " + Quoted(OutFolder()));
    HWND window = nullptr, list = nullptr;
    ASSERT_TRUE(Open(program, window, list));
    // Away from the screen's corner, where a dialog left to itself would show.
    SetWindowPos(window, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    MakeForeground(window);
    program.ClickToolButton(GetDlgItem(window, IDW_LIST_TOOLBAR), ID_ADD_FOLDER);
    const HWND dialog = program.FindWindowTitled(L"Add Folder", 30000);
    ASSERT_NE(nullptr, dialog);
    RECT main{}, shown{};
    GetWindowRect(window, &main);
    GetWindowRect(dialog, &shown);
    // Its middle on the window's middle.
    EXPECT_NEAR((main.left + main.right) / 2, (shown.left + shown.right) / 2, 2);
    EXPECT_NEAR((main.top + main.bottom) / 2, (shown.top + shown.bottom) / 2, 2);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

// Nobody to click: the countdown of the message, and the run.
constexpr DWORD kUnattendedLimitMs = 20000 + 60000;

TEST_F(TalvenaAnsweringTest, AnUnattendedRunGoesOnPastTheMessageOfAnUnreadableCatalogue)
{
    CreateDirectoryW(CatalogueFile().Left(CatalogueFile().ReverseFind(L'\\')), nullptr);
    WriteTextFile(std::filesystem::path(CatalogueFile().str()), "<MediaFormats Version=\"2.3.0\"><broken");
    const CString gif = PutSampleGif(m_scratch, "anim.gif");
    RunUnattended(CommandLine({gif}), L"MediaFormats.xml.bak", 0, kUnattendedLimitMs);
    EXPECT_TRUE(FileExists(OutFile(L"anim.mp4"))) << "converted with the catalogue rebuilt";
    EXPECT_NE(std::string::npos, ReadFileText(CatalogueFile()).find("MCG_Video"));
    EXPECT_EQ("<MediaFormats Version=\"2.3.0\"><broken", ReadFileText(CatalogueFile() + L".bak"));
}

TEST_F(TalvenaAnsweringTest, AnUnattendedRunGoesOnPastAnUnknownSwitch)
{
    const CString gif = PutSampleGif(m_scratch, "anim.gif");
    RunUnattended(L"/q " + CommandLine({gif}), L"[/o <output folder>] [/s] [/?]", 0, kUnattendedLimitMs);
    EXPECT_TRUE(FileExists(OutFile(L"anim.mp4")));
}

TEST_F(TalvenaAnsweringTest, AnUnattendedRunToldToCloseMidConversionGoesOnPastTheQuestion)
{
    ASSERT_TRUE(WriteStripesGif(m_scratch.File("big.gif"), 800, 600, 300));
    // The question's countdown takes its default, No: the run goes on to its end, which ends the
    // program with every row converted.
    RunUnattended(CommandLine({m_scratch.File("big.gif")}), L"Stop converting and close this window?", 0,
                  kUnattendedLimitMs, [&](ProgramRun& program) {
                      HWND window = nullptr, list = nullptr;
                      ASSERT_TRUE(Open(program, window, list));
                      ASSERT_TRUE(WaitFor([&] { return program.ListText(list, 0, JOB_COLUMN_STATUS) == L"Converting..."; },
                                          60000));
                      ASSERT_TRUE(WaitFor([&] { return ProcessCount(L"Tollwick.exe") > 0; }, 30000)) << "the encoder never ran";
                      PostMessageW(window, WM_CLOSE, 0, 0);
                  });
    EXPECT_TRUE(FileExists(OutFile(L"big.mp4")));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(TalvenaAnsweringTest, AnUnattendedRunThatCannotStartEndsWithAFailure)
{
    // An output folder below a file cannot be made.
    WriteTextFile(m_scratch.Path("file.txt"), "a file, no folder");
    const CString gif = PutSampleGif(m_scratch, "anim.gif");
    RunUnattended(Quoted(gif) + L" /o " + Quoted(m_scratch.File("file.txt\\out")), L"Cannot find or create folder:", 1,
                  kUnattendedLimitMs);
}

} // namespace
