// Every command of Talvena.exe the way a user reaches it: the toolbars' buttons, the entries of
// the Menu and More drop-downs (the Help submenu with them), of the window's, the list's and a
// row's right-click menus and of the system menu, the accelerators, the buttons, and the links
// and double clicks in the rows. Each is done with the mouse or the keyboard, and its effect is
// read where a user sees it: a dialog with its caption, rows added or removed, a tick in the
// menu, a message, a folder shown, a file or page opened by the program the shell has for it
// (a stand-in here, that notes what it was given).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ConverterInfo.h"
#include "JobRowLayout.h"
#include "JobStates.h"
#include "TalvenaApp.h"
#include "TalvenaProgramRun.h"
#include "TalvenaRes.h"
#include "TalvenaTestSupport.h"

namespace {

const wchar_t kSettingsKey[] = L"Software\\Brenmoor\\Talvena\\Settings";
// Nothing listens there: an update check fails at once.
const wchar_t kClosedSite[] = L"http://127.0.0.1:1";
constexpr DWORD kWaitMs = 20000;

void SetSettingNumber(const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name, REG_DWORD, &value, sizeof(value));
}

void SetSettingText(const wchar_t* name, const CString& value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name, REG_SZ, value.GetString(),
                    static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t)));
}

// ---- the program the shell has for a kind of file or link ----------------------------------------

// A default value of the shell's classes, or empty.
CString ClassValue(const wchar_t* key)
{
    wchar_t value[1024] = L"";
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return CString();
    return value;
}

void SetClassValue(const wchar_t* key, const CString& value)
{
    RegSetKeyValueW(HKEY_CLASSES_ROOT, key, nullptr, REG_SZ, value.GetString(),
                    static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t)));
}

// Kinds of file that have a program while a case runs (links always have one).
enum Programs { kNoPrograms = 0, kGifProgram = 1, kVideoProgram = 2 };

// Stands in, while it lives, for the programs that open web and mail links and, when asked, GIF
// files and MP4 videos: the stand-in notes each command line it is started with in a file.
class StandInPrograms {
public:
    StandInPrograms(const CString& record, int programs) : m_record(record)
    {
        const CString command = Quoted(WindowsPath(FAKE_SIBLING_PATH)) + L" -record " + Quoted(record) + L" \"%1\"";
        for (const wchar_t* scheme : {L"http", L"https", L"mailto"})
            Set(std::wstring(scheme) + L"\\shell\\open\\command", command);
        const std::pair<int, const wchar_t*> types[] = {{kGifProgram, L".gif"}, {kVideoProgram, L".mp4"}};
        for (const auto& [program, extension] : types) {
            if (!(programs & program))
                continue;
            const std::wstring type = std::wstring(L"TalvenaTest") + extension;
            Set(extension, type.c_str());
            Set(type + L"\\shell\\open\\command", command);
            m_types.push_back(type);
        }
    }
    // The shell's classes as they were.
    ~StandInPrograms()
    {
        for (auto change = m_previous.rbegin(); change != m_previous.rend(); ++change) {
            if (change->second.IsEmpty())
                RegDeleteTreeW(HKEY_CLASSES_ROOT, change->first.c_str());
            else
                SetClassValue(change->first.c_str(), change->second);
        }
        for (const std::wstring& type : m_types)
            RegDeleteTreeW(HKEY_CLASSES_ROOT, type.c_str());
    }
    // Whether a stand-in was started with an argument that begins with the text (quoted as the
    // shell hands it over; `whole`: the argument is the text).
    bool Opened(const CString& text, bool whole = true) const
    {
        const std::string wanted = (L"\"" + text + (whole ? L"\"" : L"")).ToUtf8();
        return WaitFor([&] { return ReadFileText(m_record).find(wanted) != std::string::npos; }, kWaitMs);
    }
    std::string Record() const { return ReadFileText(m_record); }

private:
    void Set(const std::wstring& key, const CString& value)
    {
        m_previous.emplace_back(key, ClassValue(key.c_str()));
        SetClassValue(key.c_str(), value);
    }

    CString m_record;
    std::vector<std::pair<std::wstring, CString>> m_previous;
    std::vector<std::wstring> m_types;
};

// ---- windows on the screen ---------------------------------------------------------------------

// A visible top-level window that passes the test, or null.
HWND FindVisible(const std::function<bool(HWND)>& match)
{
    return FindTopWindow([&](HWND hwnd) { return IsWindowVisible(hwnd) && match(hwnd); });
}

CString TitleOf(HWND hwnd)
{
    wchar_t title[256] = L"";
    GetWindowTextW(hwnd, title, 256);
    return title;
}

HWND OpenMenu() { return FindVisible([](HWND hwnd) { return WindowClass(hwnd) == L"#32768"; }); }

int OpenMenus()
{
    int count = 0;
    FindVisible([&](HWND hwnd) {
        count += WindowClass(hwnd) == L"#32768" ? 1 : 0;
        return false;
    });
    return count;
}

// A child of the window whose text begins with the text.
bool HasChildSaying(HWND window, const CString& text)
{
    struct Search {
        const CString* text;
        bool found;
        static BOOL CALLBACK Visit(HWND child, LPARAM data)
        {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t shown[1024] = L"";
            GetWindowTextW(child, shown, 1024);
            search->found = CString(shown).Left(search->text->GetLength()) == *search->text;
            return !search->found;
        }
    } search{&text, false};
    EnumChildWindows(window, &Search::Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The visible windows, for a failure's message.
std::string VisibleWindows()
{
    std::string list;
    FindVisible([&](HWND hwnd) {
        list += "\n  \"" + TitleOf(hwnd).ToUtf8() + "\" (" + CString(WindowClass(hwnd).c_str()).ToUtf8() + ")";
        return false;
    });
    return list;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The mouse arrives before its button goes down, as a hand moves it.
void Press(POINT at, DWORD down, DWORD up, int times = 1)
{
    MoveMouseTo(at.x, at.y);
    Sleep(150);
    for (int i = 0; i < times; ++i) {
        SendMouse(down);
        SendMouse(up);
    }
}

void LeftClick(POINT at) { Press(at, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }
void RightClick(POINT at) { Press(at, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }
void DoubleClick(POINT at) { Press(at, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2); }

// ---- one run of the program ----------------------------------------------------------------------

// How the program is when the command comes.
enum class Start {
    Empty,       // no rows
    Waiting,     // two GIFs waiting
    Completed,   // one GIF converted
    Converting,  // a large GIF being converted
};

class TalvenaCommandsTest;

struct Session {
    TalvenaCommandsTest& test;
    ProgramRun& program;
    HWND window;
    HWND list;
    const StandInPrograms& programs;

    int Rows() const { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
    CString Status(int row) const { return program.ListText(list, row, JOB_COLUMN_STATUS); }
    // A window of the program whose caption begins with the text.
    HWND Window(const wchar_t* caption) const { return program.FindWindowTitled(caption, kWaitMs); }
    // A window of the program (a message, a folder browser) that says the text.
    HWND WindowSaying(const CString& text) const
    {
        HWND found = nullptr;
        WaitFor([&] {
            found = FindVisible([&](HWND hwnd) {
                return WindowProcess(hwnd) == program.m_process.dwProcessId && HasChildSaying(hwnd, text);
            });
            return found != nullptr;
        }, kWaitMs);
        return found;
    }
};

struct CommandCase {
    const char* name;
    Start start;
    int programs;
    std::function<void(Session&)> act;     // what the user does
    std::function<void(Session&)> effect;  // what then shows
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class TalvenaCommandsTest : public ConverterTest, public ::testing::WithParamInterface<CommandCase> {
protected:
    void SetUp() override
    {
        ConverterTest::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
        SetSettingNumber(L"AutoCheckUpdate", 0);
        SetSettingText(L"UpdateSite", kClosedSite);
        // The folder dialog starts in the folder of GIFs, as after an earlier pick.
        SetSettingText(L"FolderDialog.LastFolder", InFolder());
        std::filesystem::create_directories(m_scratch.Path("in/sub"));
        PutSampleGif(m_scratch, "in/anim.gif");
        PutSampleGif(m_scratch, "in/second.gif");
        PutSampleGif(m_scratch, "in/sub/deeper.gif");
        WriteTextFile(m_scratch.Path("in/notes.txt"), "no picture");
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
        ConverterTest::TearDown();
    }

public:
    CString InFolder() const { return m_scratch.File("in"); }
    CString InFile(const wchar_t* name) const { return InFolder() + L"\\" + name; }
    using ConverterTest::OutFile;
    using ConverterTest::OutFolder;

    // The program as the case needs it, or a failure saying why not.
    void Run(const CommandCase& c)
    {
        CString arguments = L"/o " + Quoted(OutFolder());
        if (c.start == Start::Waiting)
            arguments = Quoted(InFile(L"anim.gif")) + L" " + Quoted(InFile(L"second.gif")) + L" " + arguments;
        if (c.start == Start::Completed)
            arguments = Quoted(InFile(L"anim.gif")) + L" " + arguments;
        if (c.start == Start::Converting) {
            ASSERT_TRUE(WriteStripesGif(m_scratch.File("big.gif"), 800, 600, 200));
            arguments = Quoted(m_scratch.File("big.gif")) + L" " + arguments;
        }
        // Converted (or converting) as the program starts, as "AutoStart" asks.
        SetSettingNumber(L"AutoStart", c.start == Start::Completed || c.start == Start::Converting ? 1 : 0);
        const StandInPrograms programs(m_scratch.File("opened.txt"), c.programs);
        ProgramRun program(arguments);
        ASSERT_TRUE(program.m_started);
        const HWND window = program.FindWindowTitled(L"Talvena", 60000);
        ASSERT_NE(nullptr, window);
        Session session{*this, program, window, GetDlgItem(window, IDC_JOB_LIST), programs};
        ASSERT_NO_FATAL_FAILURE(ReachStart(session, c.start));
        ASSERT_TRUE(BringToFront(window));
        ASSERT_NO_FATAL_FAILURE(c.act(session));
        c.effect(session);
        CloseOthers(program.m_process.dwProcessId);
        if (IsWindow(window)) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            if (program.WaitExit(30000))
                return;
            // A window the case left open keeps the program; it goes with the run.
            ADD_FAILURE() << "the program did not end on closing; windows:" << VisibleWindows();
        }
    }

private:
    static void ReachStart(const Session& s, Start start)
    {
        switch (start) {
        case Start::Empty:
            ASSERT_EQ(0, s.Rows());
            break;
        case Start::Waiting:
            ASSERT_EQ(2, s.Rows());
            break;
        case Start::Completed:
            ASSERT_TRUE(WaitFor([&] { return s.Status(0) == L"Completed."; }, 60000)) << s.Status(0).ToUtf8();
            ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(s.window, IDC_CONVERT)) != FALSE; }, 30000));
            break;
        case Start::Converting:
            ASSERT_TRUE(WaitFor([&] { return s.Status(0) == L"Converting..."; }, 60000)) << s.Status(0).ToUtf8();
            break;
        }
    }
    // Windows the case opened outside the program (folders shown, a second Talvena) go.
    static void CloseOthers(DWORD process)
    {
        const DWORD start = GetTickCount();
        while (HWND other = FindVisible([&](HWND hwnd) {
                   return WindowProcess(hwnd) != process && WindowProcess(hwnd) != GetCurrentProcessId() &&
                          (WindowClass(hwnd) == L"ExplorerWClass" || TitleOf(hwnd) == L"Talvena");
               })) {
            PostMessageW(other, WM_CLOSE, 0, 0);
            WaitFor([&] { return !IsWindowVisible(other); }, 30000);
            if (GetTickCount() - start > 20000)
                break;
        }
    }
};

// ---- reaching a command -------------------------------------------------------------------------

// The popups of the dialog's menu resource, in its order.
enum Popup { kMainPopup, kMorePopup, kDialogPopup, kListPopup, kRowPopup };

// Where a command sits: its place among the entries the keyboard stops at (separators are passed
// over, iTunes' entries are gone without iTunes), and in a submenu the submenu's place first.
std::vector<int> MenuPlaces(HMENU menu, UINT command)
{
    int place = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
        if ((item.fType & MFT_SEPARATOR) || item.wID == ID_ADD_ALL_TO_ITUNES || item.wID == ID_ADD_TO_ITUNES_ROW)
            continue;
        if (item.hSubMenu) {
            std::vector<int> inner = MenuPlaces(item.hSubMenu, command);
            if (!inner.empty()) {
                inner.insert(inner.begin(), place);
                return inner;
            }
        } else if (item.wID == command) {
            return {place};
        }
        ++place;
    }
    return {};
}

std::vector<int> CommandPlaces(Popup popup, UINT command)
{
    HMENU menus = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_DIALOG_MENUS));
    std::vector<int> places = MenuPlaces(GetSubMenu(menus, popup), command);
    DestroyMenu(menus);
    return places;
}

RECT ToolButton(const Session& s, UINT bar, UINT command)
{
    return s.program.ToolButtonOnScreen(GetDlgItem(s.window, static_cast<int>(bar)), command);
}

// A point of the window's body that no control covers: the top band's left end.
POINT BodyPoint(HWND window)
{
    POINT point{12, 12};
    ClientToScreen(window, &point);
    return point;
}

POINT ListBackgroundPoint(HWND list)
{
    RECT client{};
    GetClientRect(list, &client);
    POINT point{40, client.bottom - 12};
    ClientToScreen(list, &point);
    return point;
}

POINT CellPoint(const Session& s, int row, int column) { return Centre(s.program.CellOnScreen(s.list, row, column)); }

// A menu opened under the pointer takes the pointer's arrival as a move off its entries, which
// lets go of the entry chosen so far; on a busy machine that move may come between the keys that
// step down. So the menu is let be seen whole, the pointer is taken away from it at once, and the
// keys come after.
void SettlePointer(HWND menu)
{
    RECT area{};
    GetWindowRect(menu, &area);
    const COLORREF back = GetSysColor(COLOR_MENU), bar = GetSysColor(COLOR_MENUBAR);
    const int half = (area.right - area.left) * (area.bottom - area.top) / 2;
    WaitFor([&] { return ScreenShot(area).Count([&](COLORREF c) { return c == back || c == bar; }) > half; }, 30000);
    MoveMouseTo(area.left >= 40 ? area.left - 40 : area.right + 40, area.top);
    Sleep(150);
}

// Opens the popup the way a user does: the Menu button, the More button, a right click on the
// window, on the list below its rows or on the first row.
::testing::AssertionResult OpenPopup(const Session& s, Popup popup)
{
    switch (popup) {
    case kMainPopup:
        LeftClick(Centre(ToolButton(s, IDW_MENU_TOOLBAR, ID_MENU)));
        break;
    case kMorePopup:
        LeftClick(Centre(ToolButton(s, IDW_LIST_TOOLBAR, ID_MORE)));
        break;
    case kDialogPopup:
        RightClick(BodyPoint(s.window));
        break;
    case kListPopup:
        RightClick(ListBackgroundPoint(s.list));
        break;
    case kRowPopup:
        RightClick(CellPoint(s, 0, JOB_COLUMN_STATUS));
        break;
    }
    if (!WaitFor([] { return OpenMenu() != nullptr; }, 30000))
        return ::testing::AssertionFailure() << "no menu opened; windows:" << VisibleWindows();
    SettlePointer(OpenMenu());
    return ::testing::AssertionSuccess();
}

// Steps down to the entry in an open menu whose first entry is not yet highlighted.
void StepDown(int place)
{
    for (int i = 0; i <= place; ++i) {
        PressKey(VK_DOWN);
        Sleep(30);
    }
}

// The entry chosen with the keyboard: down to it and Enter.
std::function<void(Session&)> Menu(Popup popup, UINT command)
{
    return [popup, command](Session& s) {
        const std::vector<int> places = CommandPlaces(popup, command);
        ASSERT_EQ(1u, places.size()) << "no entry " << command << " in popup " << popup;
        ASSERT_TRUE(OpenPopup(s, popup));
        StepDown(places[0]);
        PressKey(VK_RETURN);
    };
}

// An entry of the Help submenu of Menu: Up to Help, the last entry, then Right; or with the
// pointer resting on Help until its submenu opens. Either way the submenu stays open.
enum class HelpWay { UpRight, Pointer };

std::function<void(Session&)> HelpMenu(UINT command, HelpWay way)
{
    return [command, way](Session& s) {
        const std::vector<int> places = CommandPlaces(kMainPopup, command);
        ASSERT_EQ(2u, places.size()) << "not in a submenu: " << command;
        ASSERT_TRUE(OpenPopup(s, kMainPopup));
        const HWND main = OpenMenu();
        if (way == HelpWay::UpRight) {
            PressKey(VK_UP);
            Sleep(100);
            PressKey(VK_RIGHT);
        } else {
            RECT menu{};
            GetWindowRect(main, &menu);
            // The last entry lies just above the menu's lower border.
            MoveMouseTo(menu.left + 40, menu.bottom - 10);
        }
        HWND help = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (help = FindVisible([&](HWND hwnd) { return hwnd != main && WindowClass(hwnd) == L"#32768"; })) != nullptr; }, 30000))
            << "the Help submenu did not open";
        // It stays open while the user reads it.
        Sleep(1000);
        ASSERT_TRUE(IsWindowVisible(help) && IsWindowVisible(main)) << "the menu closed";
        if (way == HelpWay::Pointer) {
            // Over into the submenu, onto its first entry.
            RECT submenu{};
            GetWindowRect(help, &submenu);
            MoveMouseTo(submenu.left + 30, (submenu.top + submenu.bottom) / 2);
            Sleep(100);
            MoveMouseTo(submenu.left + 30, submenu.top + 10);
            Sleep(300);
        }
        // A submenu entered from the keyboard, or by the pointer, has its first entry highlighted.
        for (int i = 0; i < places[1]; ++i)
            PressKey(VK_DOWN);
        PressKey(VK_RETURN);
    };
}

std::function<void(Session&)> Keys(WORD key, WORD modifier = 0)
{
    return [key, modifier](Session&) {
        if (modifier)
            PressKeyWith(modifier, key);
        else
            PressKey(key);
    };
}

std::function<void(Session&)> Tool(UINT command)
{
    return [command](Session& s) {
        const RECT button = ToolButton(s, IDW_LIST_TOOLBAR, command);
        ASSERT_LT(button.left, button.right) << "no button " << command;
        LeftClick(Centre(button));
    };
}

std::function<void(Session&)> Button(int id)
{
    return [id](Session& s) { LeftClick(Centre([&] {
                                  RECT r{};
                                  GetWindowRect(GetDlgItem(s.window, id), &r);
                                  return r;
                              }())); };
}

// The blue links drawn on the bottom line of a file cell, left to right, as screen rectangles.
std::vector<RECT> LinksOf(const Session& s, int column)
{
    const RECT cell = s.program.CellOnScreen(s.list, 0, column);
    const RowRect area = FileTextArea(RowRect{cell.left, cell.top, cell.right, cell.bottom}, RowMetrics{});
    const RECT line{area.left, area.bottom - 16, area.right, area.bottom};
    const ScreenShot shot(line);
    std::vector<RECT> links;
    int gap = 99;
    for (int x = line.left; x < line.right; ++x) {
        bool blue = false;
        for (int y = line.top; y < line.bottom && !blue; ++y)
            blue = Bluish(shot.At(x, y));
        if (blue && gap > 5)
            links.push_back(RECT{x, line.top, x + 1, line.bottom});
        if (blue)
            links.back().right = x + 1;
        gap = blue ? 0 : gap + 1;
    }
    return links;
}

std::function<void(Session&)> Link(int column, size_t index)
{
    return [column, index](Session& s) {
        std::vector<RECT> links;
        ASSERT_TRUE(WaitFor([&] { return (links = LinksOf(s, column)).size() == 2; }, 30000))
            << links.size() << " links in column " << column;
        LeftClick(Centre(links[index]));
    };
}

// The remove button at the first row's top right.
std::function<void(Session&)> RemoveButton()
{
    return [](Session& s) {
        const RECT input = s.program.CellOnScreen(s.list, 0, JOB_COLUMN_INPUT);
        const RECT status = s.program.CellOnScreen(s.list, 0, JOB_COLUMN_STATUS);
        const RowRect button = RemoveButtonRect(RowRect{input.left, status.top, status.right, status.bottom});
        LeftClick(Centre(RECT{button.left, button.top, button.right, button.bottom}));
    };
}

std::function<void(Session&)> DoubleClickCell(int column)
{
    return [column](Session& s) { DoubleClick(CellPoint(s, 0, column)); };
}

// On the first row once it is selected (a click on its status), as a user picks a row first.
std::function<void(Session&)> OnSelectedRow(std::function<void(Session&)> act)
{
    return [act](Session& s) {
        LeftClick(CellPoint(s, 0, JOB_COLUMN_STATUS));
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(s.list, LVM_GETSELECTEDCOUNT, 0, 0) == 1; }, 30000));
        // Not a double click with the next one.
        Sleep(GetDoubleClickTime() + 200);
        act(s);
    };
}

std::function<void(Session&)> ClickCell(int column)
{
    return [column](Session& s) { LeftClick(CellPoint(s, 0, column)); };
}

std::function<void(Session&)> DoubleClickEmptyList()
{
    return [](Session& s) { DoubleClick(ListBackgroundPoint(s.list)); };
}

// Alt+Space and Enter: the system menu opens on its first entry, "Always On Top".
std::function<void(Session&)> SystemMenuFirstEntry()
{
    return [](Session&) {
        PressKeyWith(VK_MENU, VK_SPACE);
        ASSERT_TRUE(WaitFor([] { return OpenMenu() != nullptr; }, 30000)) << "no system menu";
        Sleep(200);
        PressKey(VK_RETURN);
    };
}

// ---- what shows --------------------------------------------------------------------------------

void CloseDialog(HWND dialog)
{
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 30000)) << "the dialog stays";
}

// A dialog of the program with the caption; closed again.
std::function<void(Session&)> OpensDialog(const wchar_t* caption)
{
    return [caption](Session& s) {
        const HWND dialog = s.Window(caption);
        ASSERT_NE(nullptr, dialog) << "no window \"" << CString(caption).ToUtf8() << "\"; windows:" << VisibleWindows();
        CloseDialog(dialog);
    };
}

// A window of the program (a folder browser, a message) that says the text; closed again.
std::function<void(Session&)> Says(const CString& text)
{
    return [text](Session& s) {
        const HWND window = s.WindowSaying(text);
        ASSERT_NE(nullptr, window) << "nothing says \"" << text.ToUtf8() << "\"; windows:" << VisibleWindows();
        CloseDialog(window);
    };
}

// Says the text, naming the first row's input or output file after it on a line of its own.
std::function<void(Session&)> SaysOfFile(const wchar_t* text, bool output)
{
    return [text, output](Session& s) {
        const CString file = output ? s.test.OutFile(L"anim.mp4") : s.test.InFile(L"anim.gif");
        Says(CString(text) + L"\n" + file)(s);
    };
}

// The GIF typed into the file dialog becomes a row.
std::function<void(Session&)> AddsThroughFileDialog()
{
    return [](Session& s) {
        const HWND dialog = s.Window(L"Add GIF Files");
        ASSERT_NE(nullptr, dialog) << "no file dialog; windows:" << VisibleWindows();
        ASSERT_TRUE(BringToFront(dialog));
        Sleep(300);
        TypeText(s.test.InFile(L"anim.gif"));
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return s.Rows() == 1; }, kWaitMs)) << s.Rows() << " rows";
        EXPECT_EQ(CString(L"anim.gif"), s.program.ListText(s.list, 0, JOB_COLUMN_INPUT));
    };
}

// The folder dialog opens on the folder of GIFs; with or without its subfolder, its GIFs become
// rows.
std::function<void(Session&)> AddsThroughFolderDialog(bool subfolders)
{
    return [subfolders](Session& s) {
        const HWND dialog = s.Window(L"Add Folder");
        ASSERT_NE(nullptr, dialog) << "no folder dialog; windows:" << VisibleWindows();
        EXPECT_TRUE(HasChildSaying(dialog, L"Select a folder to convert"));
        const HWND tree = GetDlgItem(dialog, 1019);
        ASSERT_TRUE(WaitFor([&] {
            const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            return item && s.program.TreeText(tree, item) == L"in";
        }, kWaitMs)) << "the folder is not picked";
        const HWND scan = GetDlgItem(dialog, 1025);
        if ((SendMessageW(scan, BM_GETCHECK, 0, 0) == BST_CHECKED) != subfolders)
            LeftClick(Centre([&] {
                RECT r{};
                GetWindowRect(scan, &r);
                return RECT{r.left, r.top, r.left + 16, r.bottom};
            }()));
        ASSERT_TRUE(WaitFor([&] { return (SendMessageW(scan, BM_GETCHECK, 0, 0) == BST_CHECKED) == subfolders; }, 30000));
        RECT ok{};
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        LeftClick(Centre(ok));
        const int expected = subfolders ? 3 : 2;
        ASSERT_TRUE(WaitFor([&] { return s.Rows() == expected; }, kWaitMs)) << s.Rows() << " rows";
        std::vector<CString> names;
        for (int row = 0; row < expected; ++row)
            names.push_back(s.program.ListText(s.list, row, JOB_COLUMN_INPUT));
        std::vector<CString> wanted = {L"anim.gif", L"second.gif"};
        if (subfolders)
            wanted.push_back(L"deeper.gif");
        std::sort(names.begin(), names.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(wanted, names);
    };
}

std::function<void(Session&)> RowsBecome(int rows)
{
    return [rows](Session& s) { EXPECT_TRUE(WaitFor([&] { return s.Rows() == rows; }, kWaitMs)) << s.Rows() << " rows"; };
}

std::function<void(Session&)> SelectsAllRows()
{
    return [](Session& s) {
        EXPECT_TRUE(WaitFor([&] { return SendMessageW(s.list, LVM_GETSELECTEDCOUNT, 0, 0) == s.Rows(); }, kWaitMs));
    };
}

// The stand-in got the first row's input GIF or output video.
std::function<void(Session&)> OpensFile(bool output)
{
    return [output](Session& s) {
        const CString file = output ? s.test.OutFile(L"anim.mp4") : s.test.InFile(L"anim.gif");
        EXPECT_TRUE(s.programs.Opened(file)) << "opened: " << s.programs.Record();
    };
}

std::function<void(Session&)> OpensLink(const CString& link)
{
    return [link](Session& s) { EXPECT_TRUE(s.programs.Opened(link)) << "opened: " << s.programs.Record(); };
}

std::function<void(Session&)> OpensLinkStartingWith(const CString& prefix)
{
    return [prefix](Session& s) { EXPECT_TRUE(s.programs.Opened(prefix, false)) << "opened: " << s.programs.Record(); };
}

// A folder window shows the folder (by its name, in its caption).
std::function<void(Session&)> ShowsFolder(const wchar_t* name)
{
    return [name](Session& s) {
        HWND shown = nullptr;
        WaitFor([&] {
            shown = FindVisible([&](HWND hwnd) { return WindowClass(hwnd) == L"ExplorerWClass" && TitleOf(hwnd) == name; });
            return shown != nullptr;
        }, kWaitMs);
        EXPECT_NE(nullptr, shown) << "no folder \"" << CString(name).ToUtf8() << "\" shown; windows:" << VisibleWindows();
    };
}

// How much of a tick the highlighted entry of the open menu shows at its left end.
// A row of the highlighted entry: mostly highlight, whatever its text.
bool HighlightedRow(const ScreenShot& shot, const RECT& menu, int y)
{
    const COLORREF highlight = GetSysColor(COLOR_MENUHILIGHT);
    int lit = 0;
    for (int x = menu.left; x < menu.right; ++x)
        lit += NearColour(shot.At(x, y), highlight) ? 1 : 0;
    return lit * 2 >= menu.right - menu.left;
}

// The top of the open menu's highlighted entry on the screen, -1 for none.
int HighlightTop()
{
    RECT menu{};
    GetWindowRect(OpenMenu(), &menu);
    const ScreenShot shot(menu);
    for (int y = menu.top; y < menu.bottom; ++y)
        if (HighlightedRow(shot, menu, y))
            return y;
    return -1;
}

int TickInHighlightedEntry()
{
    RECT menu{};
    GetWindowRect(OpenMenu(), &menu);
    const ScreenShot shot(menu);
    const COLORREF highlight = GetSysColor(COLOR_MENUHILIGHT);
    int ink = 0;
    for (int y = menu.top; y < menu.bottom; ++y) {
        if (!HighlightedRow(shot, menu, y))
            continue;
        // From the highlight's left end to just before where the entries' texts begin.
        int left = menu.left;
        while (left < menu.right && !NearColour(shot.At(left, y), highlight))
            ++left;
        for (int x = left; x < left + 14 && x < menu.right; ++x)
            ink += NearColour(shot.At(x, y), highlight, 40) ? 0 : 1;
    }
    return ink;
}

// The entry carries a tick when its menu opens again (and another one does not).
std::function<void(Session&)> Ticks(Popup popup, UINT command)
{
    return [popup, command](Session& s) {
        const std::vector<int> places = CommandPlaces(popup, command);
        ASSERT_EQ(1u, places.size());
        Sleep(300);
        ASSERT_TRUE(BringToFront(s.window));
        ASSERT_TRUE(OpenPopup(s, popup));
        StepDown(places[0]);
        int ticked = 0;
        WaitFor([&] { return (ticked = TickInHighlightedEntry()) > 10; }, 30000);
        EXPECT_GT(ticked, 10) << "no tick";
        // The entry above it in the same group, never ticked here, read once the highlight is on it.
        const int tickedTop = HighlightTop();
        PressKey(VK_UP);
        EXPECT_TRUE(WaitFor([&] { return HighlightTop() != tickedTop; }, 30000)) << "Up did not move";
        int above = 0;
        WaitForSettled(OpenMenu(), [] { return TickInHighlightedEntry(); }, above);
        EXPECT_LT(above, 3) << "the entry above is ticked too";
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitFor([] { return OpenMenus() == 0; }, 30000));
    };
}

std::function<void(Session&)> Minimizes()
{
    return [](Session& s) { EXPECT_TRUE(WaitFor([&] { return IsIconic(s.window) != FALSE; }, kWaitMs)); };
}

// "Always On Top" is ticked when the system menu opens again, and not after a second choice. (Wine
// without a window manager keeps no topmost style to read.)
std::function<void(Session&)> TicksAlwaysOnTop()
{
    return [](Session& s) {
        for (const bool on : {true, false}) {
            Sleep(300);
            ASSERT_TRUE(BringToFront(s.window));
            PressKeyWith(VK_MENU, VK_SPACE);
            ASSERT_TRUE(WaitFor([] { return OpenMenu() != nullptr; }, 30000)) << "no system menu";
            int ticked = 0;
            WaitFor([&] { return ((ticked = TickInHighlightedEntry()) > 10) == on; }, 30000);
            EXPECT_EQ(on, ticked > 10) << ticked;
            PressKey(VK_RETURN);
            ASSERT_TRUE(WaitFor([] { return OpenMenus() == 0; }, 30000));
        }
    };
}

std::function<void(Session&)> EndsProgram()
{
    return [](Session& s) { EXPECT_TRUE(s.program.WaitExit(kWaitMs)) << "still running"; };
}

std::function<void(Session&)> OpensAnotherWindow()
{
    return [](Session& s) {
        HWND other = nullptr;
        WaitFor([&] {
            other = FindVisible([&](HWND hwnd) {
                return TitleOf(hwnd) == L"Talvena" && WindowProcess(hwnd) != s.program.m_process.dwProcessId;
            });
            return other != nullptr;
        }, 60000);
        ASSERT_NE(nullptr, other) << "no second window";
        EXPECT_NE(nullptr, GetDlgItem(other, IDC_JOB_LIST)) << "a main window of its own";
    };
}

// Every row converted, the window idle again.
std::function<void(Session&)> ConvertsEveryRow()
{
    return [](Session& s) {
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(s.window, IDC_STOP)) != FALSE; }, kWaitMs))
            << "no run started";
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(s.window, IDC_CONVERT)) != FALSE; }, 120000));
        for (int row = 0; row < s.Rows(); ++row)
            EXPECT_EQ(CString(L"Completed."), s.Status(row)) << "row " << row;
    };
}

std::function<void(Session&)> StatusBecomes(const wchar_t* status)
{
    return [status](Session& s) {
        EXPECT_TRUE(WaitFor([&] { return s.Status(0) == status; }, 60000)) << s.Status(0).ToUtf8();
    };
}

// The output's name is edited in its cell; the file takes the typed name.
std::function<void(Session&)> RenamesOutput()
{
    return [](Session& s) {
        HWND edit = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (edit = FindWindowExW(s.list, nullptr, L"Edit", nullptr)) != nullptr; }, kWaitMs))
            << "no edit box";
        Sleep(200);
        TypeText(L"renamed.mp4");
        PressKey(VK_RETURN);
        EXPECT_TRUE(WaitFor([&] { return FileExists(s.test.OutFile(L"renamed.mp4")); }, kWaitMs));
        EXPECT_FALSE(FileExists(s.test.OutFile(L"anim.mp4")));
        EXPECT_EQ(CString(L"renamed.mp4"), s.program.ListText(s.list, 0, JOB_COLUMN_OUTPUT));
    };
}

// Text on the clipboard (as another program puts it there), then Ctrl+V or the list's Paste.
std::function<void(Session&)> PasteLinks(std::function<void(Session&)> paste)
{
    return [paste](Session& s) {
        // The GIFs by their Unix paths, as a Linux file manager or shell gives them.
        using UnixName = char*(CDECL*)(const wchar_t*);
        const auto unixName = reinterpret_cast<UnixName>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        ASSERT_NE(nullptr, unixName);
        auto unix = [&](const wchar_t* name) {
            char* path = unixName(s.test.InFile(name));
            const CString text = CString::FromUtf8(path);
            HeapFree(GetProcessHeap(), 0, path);
            return text;
        };
        CString windows = s.test.InFile(L"sub\\deeper.gif");
        windows.Replace(L'\\', L'/');
        const CString text = L"file://" + unix(L"anim.gif") + L"\r\nfile://localhost" + unix(L"second.gif") + L"\r\n" +
                             unix(L"sub\\deeper.gif") + L"\r\nfile:///" + windows + L"\r\n";
        ASSERT_TRUE(PutTextOnClipboard(nullptr, text));
        paste(s);
    };
}

std::function<void(Session&)> AddsPastedLinks()
{
    return [](Session& s) {
        ASSERT_TRUE(WaitFor([&] { return s.Rows() == 4; }, kWaitMs)) << s.Rows() << " rows";
        const wchar_t* names[] = {L"anim.gif", L"second.gif", L"deeper.gif", L"deeper.gif"};
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(CString(names[row]), s.program.ListText(s.list, row, JOB_COLUMN_INPUT));
            EXPECT_TRUE(s.Status(row).IsEmpty()) << names[row] << ": " << s.Status(row).ToUtf8();
        }
    };
}

// ---- the table ---------------------------------------------------------------------------------

const wchar_t kNoProgram[] = L"No program is set to open this file:";

std::vector<CommandCase> Cases()
{
    const auto browser = [](const wchar_t* title) { return Says(title); };
    return {
        // Adding GIFs.
        {"ToolbarAddGif", Start::Empty, kNoPrograms, Tool(ID_ADD_GIF), AddsThroughFileDialog()},
        {"InsertKey", Start::Empty, kNoPrograms, Keys(VK_INSERT), AddsThroughFileDialog()},
        {"CtrlN", Start::Empty, kNoPrograms, Keys('N', VK_CONTROL), AddsThroughFileDialog()},
        {"MenuAddGif", Start::Empty, kNoPrograms, Menu(kMainPopup, ID_ADD_GIF), AddsThroughFileDialog()},
        {"WindowMenuAddGif", Start::Empty, kNoPrograms, Menu(kDialogPopup, ID_ADD_GIF), AddsThroughFileDialog()},
        {"ListMenuAddGif", Start::Empty, kNoPrograms, Menu(kListPopup, ID_ADD_GIF), AddsThroughFileDialog()},
        {"DoubleClickOnTheEmptyList", Start::Empty, kNoPrograms, DoubleClickEmptyList(), AddsThroughFileDialog()},
        // Adding folders.
        {"ToolbarAddFolder", Start::Empty, kNoPrograms, Tool(ID_ADD_FOLDER), AddsThroughFolderDialog(false)},
        {"CtrlInsert", Start::Empty, kNoPrograms, Keys(VK_INSERT, VK_CONTROL), AddsThroughFolderDialog(true)},
        {"MenuAddFolder", Start::Empty, kNoPrograms, Menu(kMainPopup, ID_ADD_FOLDER), AddsThroughFolderDialog(true)},
        {"WindowMenuAddFolder", Start::Empty, kNoPrograms, Menu(kDialogPopup, ID_ADD_FOLDER), AddsThroughFolderDialog(false)},
        {"ListMenuAddFolder", Start::Empty, kNoPrograms, Menu(kListPopup, ID_ADD_FOLDER), AddsThroughFolderDialog(true)},
        // Pasting file links and Unix paths.
        {"CtrlV", Start::Empty, kNoPrograms, PasteLinks(Keys('V', VK_CONTROL)), AddsPastedLinks()},
        {"ListMenuPasteFiles", Start::Empty, kNoPrograms, PasteLinks(Menu(kListPopup, ID_EDIT_PASTE_FILES)), AddsPastedLinks()},
        // Dialogs and options of the Menu button and the More button.
        {"MenuFormats", Start::Empty, kNoPrograms, Menu(kMainPopup, ID_FORMAT_MANAGER), OpensDialog(L"Video/Audio Format Settings")},
        {"MenuSettings", Start::Empty, kNoPrograms, Menu(kMainPopup, ID_SETTINGS), OpensDialog(L"Settings")},
        {"MenuAutoPlay", Start::Empty, kNoPrograms, Menu(kMainPopup, ID_AUTO_PLAY), Ticks(kMainPopup, ID_AUTO_PLAY)},
        {"MenuAutoOpen", Start::Empty, kNoPrograms, Menu(kMainPopup, ID_AUTO_OPEN), Ticks(kMainPopup, ID_AUTO_OPEN)},
        {"MenuShutDown", Start::Empty, kNoPrograms, Menu(kMainPopup, ID_SHUTDOWN_WHEN_DONE), Ticks(kMainPopup, ID_SHUTDOWN_WHEN_DONE)},
        {"MoreAutoPlay", Start::Empty, kNoPrograms, Menu(kMorePopup, ID_AUTO_PLAY), Ticks(kMorePopup, ID_AUTO_PLAY)},
        {"MoreAutoOpen", Start::Empty, kNoPrograms, Menu(kMorePopup, ID_AUTO_OPEN), Ticks(kMorePopup, ID_AUTO_OPEN)},
        {"MoreShutDown", Start::Empty, kNoPrograms, Menu(kMorePopup, ID_SHUTDOWN_WHEN_DONE), Ticks(kMorePopup, ID_SHUTDOWN_WHEN_DONE)},
        {"MenuOpenNewWindow", Start::Empty, kNoPrograms, Menu(kMainPopup, ID_OPEN_NEW_WINDOW), OpensAnotherWindow()},
        // The Help submenu, reached with the keys and with the pointer.
        {"HelpHowToUse", Start::Empty, kNoPrograms, HelpMenu(ID_HELP_PAGE, HelpWay::UpRight),
         OpensLink(MakerPageUrl(L"/talvena/how-to-use.html"))},
        {"HelpCheckForUpdates", Start::Empty, kNoPrograms, HelpMenu(ID_CHECK_UPDATES, HelpWay::UpRight),
         Says(L"Failed to get update information!")},
        {"HelpWebSite", Start::Empty, kNoPrograms, HelpMenu(ID_WEB_SITE, HelpWay::Pointer), OpensLink(MakerPageUrl(L""))},
        {"HelpEmailUs", Start::Empty, kNoPrograms, HelpMenu(ID_EMAIL_US, HelpWay::UpRight),
         OpensLinkStartingWith(CString(L"mailto:") + kSupportAddress + L"?subject=About%20Talvena%203.0.3")},
        {"HelpTellAFriend", Start::Empty, kNoPrograms, HelpMenu(ID_RECOMMEND, HelpWay::Pointer),
         OpensLinkStartingWith(L"mailto:?subject=Talvena%20-%20very%20cool%20app")},
        {"HelpAbout", Start::Empty, kNoPrograms, HelpMenu(ID_APP_ABOUT, HelpWay::Pointer), OpensDialog(L"About")},
        // The window's own menus.
        {"WindowMenuAbout", Start::Empty, kNoPrograms, Menu(kDialogPopup, ID_APP_ABOUT), OpensDialog(L"About")},
        {"WindowMenuMinimize", Start::Empty, kNoPrograms, Menu(kDialogPopup, ID_MINIMIZE_RESTORE), Minimizes()},
        {"SystemMenuAlwaysOnTop", Start::Empty, kNoPrograms, SystemMenuFirstEntry(), TicksAlwaysOnTop()},
        // The buttons.
        {"ButtonOpen", Start::Empty, kNoPrograms, Button(IDC_OPEN_FOLDER), ShowsFolder(L"out")},
        {"ButtonChooseOutputFolder", Start::Empty, kNoPrograms, Button(IDC_BROWSE), browser(L"Select output folder")},
        {"ButtonAdvanced", Start::Empty, kNoPrograms, Button(IDC_ADVANCED), OpensDialog(L"Format Settings")},
        {"ButtonClose", Start::Empty, kNoPrograms, Button(IDCANCEL), EndsProgram()},
        // Converting and stopping.
        {"ButtonConvert", Start::Waiting, kNoPrograms, Button(IDC_CONVERT), ConvertsEveryRow()},
        {"MenuConvert", Start::Waiting, kNoPrograms, Menu(kMainPopup, ID_CONVERT_MENU), ConvertsEveryRow()},
        {"WindowMenuConvert", Start::Waiting, kNoPrograms, Menu(kDialogPopup, ID_CONVERT_MENU), ConvertsEveryRow()},
        {"ButtonStop", Start::Converting, kNoPrograms, Button(IDC_STOP), StatusBecomes(L"Canceled.")},
        {"MenuStop", Start::Converting, kNoPrograms, Menu(kMainPopup, ID_STOP_MENU), StatusBecomes(L"Canceled.")},
        {"WindowMenuStop", Start::Converting, kNoPrograms, Menu(kDialogPopup, ID_STOP_MENU), StatusBecomes(L"Canceled.")},
        // A row's input.
        {"RowMenuPlayInput", Start::Waiting, kGifProgram, Menu(kRowPopup, ID_PLAY_INPUT), OpensFile(false)},
        {"InputPlayLink", Start::Waiting, kGifProgram, Link(JOB_COLUMN_INPUT, 0), OpensFile(false)},
        {"DoubleClickOnTheInput", Start::Waiting, kGifProgram, DoubleClickCell(JOB_COLUMN_INPUT), OpensFile(false)},
        {"RowMenuPlayInputWithoutAProgram", Start::Waiting, kNoPrograms, Menu(kRowPopup, ID_PLAY_INPUT),
         SaysOfFile(kNoProgram, false)},
        {"InputPlayLinkWithoutAProgram", Start::Waiting, kNoPrograms, Link(JOB_COLUMN_INPUT, 0), SaysOfFile(kNoProgram, false)},
        {"RowMenuOpenInputFolder", Start::Waiting, kNoPrograms, Menu(kRowPopup, ID_OPEN_INPUT_FOLDER), ShowsFolder(L"in")},
        {"InputOpenFolderLink", Start::Waiting, kNoPrograms, Link(JOB_COLUMN_INPUT, 1), ShowsFolder(L"in")},
        {"RowMenuAdvancedOptions", Start::Waiting, kNoPrograms, Menu(kRowPopup, ID_ADVANCED_OPTIONS),
         OpensDialog(L"Advanced Conversion Options")},
        {"DoubleClickOnTheStatus", Start::Waiting, kNoPrograms, DoubleClickCell(JOB_COLUMN_STATUS),
         OpensDialog(L"Advanced Conversion Options")},
        {"RowMenuMediaInfo", Start::Waiting, kNoPrograms, Menu(kRowPopup, ID_MEDIA_INFO), OpensDialog(L"Media Info")},
        // Selecting and removing rows.
        {"CtrlA", Start::Waiting, kNoPrograms, Keys('A', VK_CONTROL), SelectsAllRows()},
        {"ListMenuSelectAll", Start::Waiting, kNoPrograms, Menu(kListPopup, ID_SELECT_ALL_ROWS), SelectsAllRows()},
        {"DeleteKey", Start::Waiting, kNoPrograms, OnSelectedRow(Keys(VK_DELETE)), RowsBecome(1)},
        {"ToolbarRemove", Start::Waiting, kNoPrograms, OnSelectedRow(Tool(ID_REMOVE)), RowsBecome(1)},
        {"RowMenuRemove", Start::Waiting, kNoPrograms, Menu(kRowPopup, ID_REMOVE), RowsBecome(1)},
        {"RowRemoveButton", Start::Waiting, kNoPrograms, RemoveButton(), RowsBecome(1)},
        {"CtrlDelete", Start::Waiting, kNoPrograms, OnSelectedRow(Keys(VK_DELETE, VK_CONTROL)), RowsBecome(0)},
        {"ToolbarRemoveAll", Start::Waiting, kNoPrograms, Tool(ID_REMOVE_ALL), RowsBecome(0)},
        {"RowMenuRemoveAll", Start::Waiting, kNoPrograms, Menu(kRowPopup, ID_REMOVE_ALL), RowsBecome(0)},
        {"ListMenuRemoveAll", Start::Waiting, kNoPrograms, Menu(kListPopup, ID_REMOVE_ALL), RowsBecome(0)},
        // A row's output.
        {"CtrlP", Start::Completed, kVideoProgram, OnSelectedRow(Keys('P', VK_CONTROL)), OpensFile(true)},
        {"RowMenuPlayOutput", Start::Completed, kVideoProgram, Menu(kRowPopup, ID_PLAY_OUTPUT), OpensFile(true)},
        {"OutputPlayLink", Start::Completed, kVideoProgram, Link(JOB_COLUMN_OUTPUT, 0), OpensFile(true)},
        {"DoubleClickOnTheOutput", Start::Completed, kVideoProgram, DoubleClickCell(JOB_COLUMN_OUTPUT), OpensFile(true)},
        {"DoubleClickOnTheSelectedOutput", Start::Completed, kVideoProgram, OnSelectedRow(DoubleClickCell(JOB_COLUMN_OUTPUT)),
         OpensFile(true)},
        {"MorePlayAll", Start::Completed, kVideoProgram, Menu(kMorePopup, ID_PLAY_ALL_OUTPUTS), OpensFile(true)},
        {"ListMenuPlayAll", Start::Completed, kVideoProgram, Menu(kListPopup, ID_PLAY_ALL_OUTPUTS), OpensFile(true)},
        {"CtrlPWithoutAProgram", Start::Completed, kNoPrograms, OnSelectedRow(Keys('P', VK_CONTROL)), SaysOfFile(kNoProgram, true)},
        {"RowMenuPlayOutputWithoutAProgram", Start::Completed, kNoPrograms, Menu(kRowPopup, ID_PLAY_OUTPUT),
         SaysOfFile(kNoProgram, true)},
        {"OutputPlayLinkWithoutAProgram", Start::Completed, kNoPrograms, Link(JOB_COLUMN_OUTPUT, 0),
         SaysOfFile(kNoProgram, true)},
        {"RowMenuOpenOutputFolder", Start::Completed, kNoPrograms, Menu(kRowPopup, ID_OPEN_OUTPUT_FOLDER), ShowsFolder(L"out")},
        {"OutputOpenFolderLink", Start::Completed, kNoPrograms, Link(JOB_COLUMN_OUTPUT, 1), ShowsFolder(L"out")},
        {"RowMenuRename", Start::Completed, kNoPrograms, Menu(kRowPopup, ID_RENAME_OUTPUT), RenamesOutput()},
        {"ClickOnTheSelectedOutput", Start::Completed, kNoPrograms, OnSelectedRow(ClickCell(JOB_COLUMN_OUTPUT)), RenamesOutput()},
        {"RowMenuCopyOutput", Start::Completed, kNoPrograms, Menu(kRowPopup, ID_COPY_OUTPUT), browser(L"Select Destination Folder")},
        {"MoreCopyAll", Start::Completed, kNoPrograms, Menu(kMorePopup, ID_COPY_ALL_OUTPUTS), browser(L"Select Destination Folder")},
        {"ListMenuCopyAll", Start::Completed, kNoPrograms, Menu(kListPopup, ID_COPY_ALL_OUTPUTS),
         browser(L"Select Destination Folder")},
    };
}

TEST_P(TalvenaCommandsTest, DoesWhatItSays)
{
    Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryWay, TalvenaCommandsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

} // namespace
