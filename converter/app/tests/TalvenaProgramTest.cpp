// Talvena.exe itself: started with a GIF and "/o" an output folder, it converts the GIF through
// the stand-in encoder when its Convert command comes, shows the row's status, and leaves a
// playable video that the stand-in probe describes. A help switch shows the usage and ends it.
// Its output folder box offers the recent folders with their icons and forgets them on request;
// the folder chosen there takes the next video and is the history the program leaves. Read from
// the screen: a stopped row's image and status, the format list's whole names, Japanese names.
// Folders on its command line are read while the window shows and answers, each real folder once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <shlobj.h>

#include "JobRowLayout.h"
#include "JobStates.h"
#include "ControlRules.h"
#include "MediaInfo.h"
#include "JobRowScreen.h"
#include "TalvenaCommandLine.h"
#include "TalvenaRes.h"
#include "TalvenaProgramRun.h"
#include "TalvenaTestSupport.h"
#include "UnixLinks.h"

namespace {

// Pixels of the screen rectangle that differ from its top-left one (the background): text
// drawn there shows as such pixels.
int InkPixels(const RECT& area)
{
    if (area.right <= area.left || area.bottom <= area.top)
        return 0;
    const ScreenShot shot(area);
    const COLORREF ground = shot.At(area.left, area.top);
    return shot.Count([&](COLORREF c) { return c != ground; });
}

// The band of a file cell beside its thumbnail box, where the name, the links and the info line
// go (the box of a fresh profile).
RECT FileTextOnScreen(const RECT& cell)
{
    const RowRect area = FileTextArea({cell.left, cell.top, cell.right, cell.bottom}, RowMetrics{});
    return RECT{area.left, area.top, area.right, area.bottom};
}

class TalvenaProgramTest : public ProgramProfileTest {
protected:
    // A missing GIF and a text file named like one, quoted for a command line.
    CString BadFiles() const
    {
        WriteTextFile(m_scratch.Path("notes.gif"), "no picture in here");
        return Quoted(m_scratch.File("missing.gif")) + L" " + Quoted(m_scratch.File("notes.gif"));
    }
};

TEST_F(TalvenaProgramTest, ConvertsAGifFromItsCommandLineIntoAVideo)
{
    const CString gif = PutSampleGif(m_scratch, "anim.gif");
    ProgramRun program(Quoted(gif) + L" /o " + Quoted(OutFolder()));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window);
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1, static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
    EXPECT_EQ(CString(L"anim.gif"), program.ListText(list, 0, 1));

    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
    CString status;
    std::vector<CString> seen;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 120000) {
        status = program.ListText(list, 0, 3);
        if (seen.empty() || seen.back() != status)
            seen.push_back(status);
        if (status == L"Completed." || status.Left(7) == L"Failed:")
            break;
        Sleep(50);
    }
    EXPECT_EQ(CString(L"Completed."), status);
    EXPECT_NE(std::find(seen.begin(), seen.end(), CString(L"Converting...")), seen.end());
    EXPECT_EQ(CString(L"anim.mp4"), program.ListText(list, 0, 2));

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit(30000));

    const CString video = OutFile(L"anim.mp4");
    ASSERT_TRUE(FileExists(video));
    CMediaInfo info;
    ASSERT_EQ(0, info.Probe(video, nullptr));
    EXPECT_NE(-1, info.m_format.Find(L"mp4"));
    const CMediaStreamInfo* stream = info.GetFirstVideoStream();
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(CString(L"h264"), stream->m_format);
    EXPECT_EQ(20, stream->m_frames);
    EXPECT_EQ(nullptr, info.GetFirstAudioStream()) << "GIFs become videos without sound";
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ((std::vector<std::string>{}), FilesStartingWith(m_scratch.Path("out"), "[Converting] "));

    // At exit the catalogue went to the per-user data folder and the settings to the profile.
    wchar_t appData[MAX_PATH] = L"";
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
    EXPECT_TRUE(FileExists(CString(appData) + L"\\Brenmoor\\Talvena\\MediaFormats.xml"));
    DWORD overwrite = 99, size = sizeof(overwrite);
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Talvena\\Settings", L"Overwrite",
                                          RRF_RT_REG_DWORD, nullptr, &overwrite, &size));
    EXPECT_EQ(0u, overwrite);
}

TEST_F(TalvenaProgramTest, FilesThatAreNoGifsSayWhyInTheirRows)
{
    SetUnattended(1, 0);
    ProgramRun program(BadFiles() + L" /o " + Quoted(OutFolder()));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window);
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    ASSERT_EQ(2, static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
    const CString expected[][2] = {{L"missing.gif", L"Failed: source file not exists."},
                                   {L"notes.gif", L"Failed: source file not supported."}};
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(expected[row][0], program.ListText(list, row, 1));
        EXPECT_EQ(expected[row][1], program.ListText(list, row, 3));
    }
    // The automatic run passes over both and ends; the window stays, as it was not asked to close.
    EXPECT_TRUE(WaitForIdle(window)) << "the run ended";
    EXPECT_FALSE(program.WaitExit(500));
    EXPECT_EQ(expected[1][1], program.ListText(list, 1, 3)) << "the run keeps the reason";

    MakeForeground(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WaitFor([&] { return InkPixels(program.CellOnScreen(list, 0, 3)) > 20; }, 30000);
    EXPECT_GT(InkPixels(program.CellOnScreen(list, 0, 3)), 20) << "the reason is on the screen";
    // The output cell keeps its empty thumbnail box, with nothing beside it.
    EXPECT_TRUE(program.ListText(list, 0, 2).IsEmpty());
    EXPECT_EQ(0, InkPixels(FileTextOnScreen(program.CellOnScreen(list, 0, 2)))) << "no output";
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit(30000));
    EXPECT_EQ(0u, program.ExitCode()) << "closed by the user";
}

TEST_F(TalvenaProgramTest, AnUnattendedRunEndsAndTellsWhetherEveryFileWasConverted)
{
    SetUnattended(1, 1);
    struct Case {
        const char* good;  // a GIF besides the bad files, or none
        DWORD exitCode;
    } const cases[] = {{nullptr, 1}, {"good.gif", 1}};
    for (const Case& c : cases) {
        CString arguments = BadFiles();
        if (c.good)
            arguments += L" " + Quoted(PutSampleGif(m_scratch, c.good));
        ProgramRun program(arguments + L" /o " + Quoted(OutFolder()));
        ASSERT_TRUE(program.m_started);
        ASSERT_TRUE(program.WaitExit(90000)) << "still running: " << (c.good ? c.good : "bad files only");
        EXPECT_EQ(c.exitCode, program.ExitCode());
        EXPECT_EQ(c.good != nullptr, FileExists(OutFile(L"good.mp4")));
    }
    // Every file converted: success.
    DeleteFileW(OutFile(L"good.mp4"));
    ProgramRun program(Quoted(PutSampleGif(m_scratch, "good.gif")) + L" /o " + Quoted(OutFolder()));
    ASSERT_TRUE(program.WaitExit(90000));
    EXPECT_EQ(0u, program.ExitCode());
    EXPECT_TRUE(FileExists(OutFile(L"good.mp4")));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(TalvenaProgramTest, AFolderThatLinksBackToItselfGivesEachFileOneRow)
{
    std::filesystem::create_directories(m_scratch.Path("cyc") / "sub");
    std::filesystem::create_directories(m_scratch.Path("after"));
    const CString cyc = m_scratch.File("cyc"), after = m_scratch.File("after");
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
    ASSERT_TRUE(WaitFor([&] { return program.ListText(list, 1, 1) == L"z.gif"; }, 30000));
    EXPECT_EQ(2, static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
    EXPECT_EQ(CString(L"c.gif"), program.ListText(list, 0, 1));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

TEST_F(TalvenaProgramTest, ALargeTreeBeingReadLeavesTheWindowAnsweringAndEndsWithIt)
{
    constexpr int kFolders = 40, kFiles = 50;
    const CString gif = PutSampleGif(m_scratch, "one.gif");
    for (int f = 0; f < kFolders; ++f) {
        const std::string folder = "tree\\" + std::to_string(f);
        std::filesystem::create_directories(m_scratch.Path(folder.c_str()));
        for (int i = 0; i < kFiles; ++i)
            ASSERT_TRUE(CopyFileW(gif, m_scratch.File((folder + "\\" + std::to_string(i) + ".gif").c_str()), FALSE));
    }
    ProgramRun program(Quoted(m_scratch.File("tree")) + L" /s /o " + Quoted(OutFolder()));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window) << "the window never showed";
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    auto rows = [&] { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); };
    ASSERT_TRUE(WaitFor([&] { return rows() > 0; }, 30000));
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "the window does not answer";
    EXPECT_LT(rows(), kFolders * kFiles) << "the window showed only once the whole tree was read";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitExit(30000)) << "closing did not end the reading";
}

TEST_F(TalvenaProgramTest, AnUnattendedRunWaitsForTheFoldersOfItsCommandLine)
{
    SetUnattended(1, 1);
    std::filesystem::create_directories(m_scratch.Path("gifs"));
    PutSampleGif(m_scratch, "gifs\\good.gif");
    ProgramRun program(Quoted(m_scratch.File("gifs")) + L" /o " + Quoted(OutFolder()));
    ASSERT_TRUE(program.m_started);
    ASSERT_TRUE(program.WaitExit(90000)) << "still running";
    EXPECT_EQ(0u, program.ExitCode()) << "the folder's GIF was not converted";
    EXPECT_TRUE(FileExists(OutFile(L"good.mp4")));
}

TEST_F(TalvenaProgramTest, AHelpSwitchShowsTheUsageAndEnds)
{
    ProgramRun program(L"clip.gif /?");
    ASSERT_TRUE(program.m_started);
    const HWND box = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(nullptr, GetDlgItem(box, IDC_JOB_LIST)) << "no main window, only the message";
    wchar_t text[512] = L"";
    struct Visit {
        static BOOL CALLBACK Child(HWND child, LPARAM data)
        {
            wchar_t found[512] = L"";
            GetWindowTextW(child, found, 512);
            if (wcsncmp(found, L"Usage:", 6) == 0)
                lstrcpynW(reinterpret_cast<wchar_t*>(data), found, 512);
            return TRUE;
        }
    };
    EnumChildWindows(box, &Visit::Child, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(CTalvenaCommandLine::UsageText(), text);
    EXPECT_NE(nullptr, wcsstr(text, L"[/s] [/?]")) << "every switch is named";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(program.WaitExit(30000));
}

// ---- the output folder box ----------------------------------------------------------------------

const wchar_t kRecentFoldersKey[] = L"Software\\Brenmoor\\Talvena\\Recent\\Folders";

CString RecentFolder(const wchar_t* entry)
{
    wchar_t value[MAX_PATH] = L"";
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kRecentFoldersKey, entry, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return CString();
    return CString(value);
}

CString EditText(HWND edit)
{
    // Asked of the edit itself: the window text another process sees is not an edit's.
    wchar_t text[MAX_PATH] = L"";
    SendMessageW(edit, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text));
    return CString(text);
}

// A click of the left button at a screen point of the program's window: it sees the mouse
// arrive before the button goes down.
void ClickOnScreen(int x, int y)
{
    MoveMouseTo(x, y);
    Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

// The part of a row from `left` to `right` pixels in, less a pixel above and below.
RECT RowPart(const RECT& row, int left, int right) { return RECT{row.left + left, row.top + 2, row.left + right, row.bottom - 2}; }

// The visible drop-down list of a process, or null.
HWND DroppedList(DWORD process)
{
    struct Search {
        DWORD process;
        HWND found;
        static BOOL CALLBACK Visit(HWND window, LPARAM data)
        {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t name[32] = L"";
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            GetClassNameW(window, name, 32);
            if (owner == search->process && IsWindowVisible(window) && wcscmp(name, L"ComboLBox") == 0) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        }
    } search{process, nullptr};
    EnumWindows(&Search::Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The list of a combo box (a plain one, or the inner one of an extended box), dropped down with a
// click on its arrow; null when it does not open.
HWND OpenDropDown(const ProgramRun& program, HWND combo)
{
    RECT field{};
    GetWindowRect(combo, &field);
    // A window only just shown on the screen may miss the first click.
    HWND list = nullptr;
    for (int attempt = 0; attempt < 3 && !list; ++attempt) {
        ClickOnScreen(field.right - 6, (field.top + field.bottom) / 2);
        const DWORD start = GetTickCount();
        while (!(list = DroppedList(program.m_process.dwProcessId)) && GetTickCount() - start < 2000)
            Sleep(50);
    }
    return list;
}

// The rows of a dropped list on the screen, one a row, from its top row on.
std::vector<RECT> ListRows(HWND list, HWND combo, int count)
{
    RECT client{};
    GetClientRect(list, &client);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int height = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    std::vector<RECT> rows;
    for (int row = 0; row < count && height > 0; ++row)
        rows.push_back(RECT{client.left, client.top + row * height, client.right, client.top + (row + 1) * height});
    return rows;
}

// The box dropped down with a click on its arrow; the list's rows on the screen, one a row.
std::vector<RECT> DropDown(const ProgramRun& program, HWND box)
{
    const HWND combo = reinterpret_cast<HWND>(SendMessageW(box, CBEM_GETCOMBOCONTROL, 0, 0));
    const HWND list = OpenDropDown(program, combo);
    if (!list)
        return {};
    const std::vector<RECT> rows = ListRows(list, combo, static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0)));
    // The program paints the list in its own time: every row shows its text first.
    WaitFor([&] {
        for (const RECT& row : rows)
            if (InkPixels(RowPart(row, 22, 140)) <= 20)
                return false;
        return true;
    }, 30000);
    return rows;
}

void ClickRow(const RECT& row) { ClickOnScreen(row.left + 60, (row.top + row.bottom) / 2); }

TEST_F(TalvenaProgramTest, TheOutputFolderBoxOffersTheRecentFoldersAndForgetsThemOnRequest)
{
    const CString first = m_scratch.File("first"), second = m_scratch.File("second");
    ASSERT_TRUE(CreateDirectoryW(first, nullptr) && CreateDirectoryW(second, nullptr));
    RegSetKeyValueW(HKEY_CURRENT_USER, kRecentFoldersKey, L"01", REG_SZ, first.GetString(),
                    static_cast<DWORD>((first.GetLength() + 1) * sizeof(wchar_t)));
    RegSetKeyValueW(HKEY_CURRENT_USER, kRecentFoldersKey, L"02", REG_SZ, second.GetString(),
                    static_cast<DWORD>((second.GetLength() + 1) * sizeof(wchar_t)));
    SetUnattended(0, 1);
    ProgramRun program(Quoted(PutSampleGif(m_scratch, "anim.gif")));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window);
    const HWND box = GetDlgItem(window, IDC_OUTPUT_FOLDER);
    const HWND edit = reinterpret_cast<HWND>(SendMessageW(box, CBEM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(first, EditText(edit)) << "the latest folder";

    // Both folders with their icons, then the entry that clears them, which has none.
    std::vector<RECT> rows = DropDown(program, box);
    ASSERT_EQ(3u, rows.size());
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_GT(InkPixels(RowPart(rows[row], 22, 140)), 20) << "its text";
        if (row < 2)
            EXPECT_GT(InkPixels(RowPart(rows[row], 0, 20)), 40) << "the folder's icon";
        else
            EXPECT_EQ(0, InkPixels(RowPart(rows[row], 0, 20))) << "no icon";
    }
    ClickRow(rows[1]);
    EXPECT_TRUE(PumpUntil([&] { return !DroppedList(program.m_process.dwProcessId); }, 30000)) << "chosen, the list closes";
    EXPECT_EQ(second, EditText(edit));

    // "Clear Recent List": nothing left in the box, the chosen folder stays.
    rows = DropDown(program, box);
    ASSERT_EQ(3u, rows.size());
    ClickRow(rows[2]);
    const auto entries = [&] { return static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0)); };
    EXPECT_TRUE(PumpUntil([&] { return entries() == 0; }, 30000)) << entries();
    EXPECT_TRUE(PumpUntil([&] { return EditText(edit) == second; }, 30000)) << EditText(edit).ToUtf8();
    EXPECT_EQ(nullptr, DroppedList(program.m_process.dwProcessId));

    // The next conversion goes there, and at the end that folder alone is the history.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
    ASSERT_TRUE(program.WaitExit(120000)) << "closes itself when completed";
    EXPECT_TRUE(FileExists(second + L"\\anim.mp4"));
    EXPECT_FALSE(FileExists(first + L"\\anim.mp4"));
    EXPECT_EQ(second, RecentFolder(L"01"));
    EXPECT_EQ(CString(), RecentFolder(L"02"));
}

// Text as the program's dialogs draw it (8-point "MS Shell Dlg"), drawn here to be compared with
// the screen.
class DialogText {
public:
    explicit DialogText(bool bold)
    {
        HDC screen = GetDC(nullptr);
        const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(nullptr, screen);
        m_font = CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg");
        m_dc = CreateCompatibleDC(nullptr);
        m_old = SelectObject(m_dc, m_font);
    }
    ~DialogText()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_font);
    }
    DialogText(const DialogText&) = delete;
    DialogText& operator=(const DialogText&) = delete;

    SIZE Extent(const CString& text) const
    {
        SIZE size{};
        GetTextExtentPoint32W(m_dc, text.GetString(), text.GetLength(), &size);
        return size;
    }
    // The pixels the text colours when drawn whole on white.
    int Ink(const CString& text) const
    {
        const SIZE size = Extent(text);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size.cx + 4;
        info.bmiHeader.biHeight = -(size.cy + 4);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP canvas = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!canvas)
            return 0;
        const HGDIOBJ old = SelectObject(m_dc, canvas);
        RECT all{0, 0, size.cx + 4, size.cy + 4};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(m_dc, 0x404040);
        SetBkMode(m_dc, TRANSPARENT);
        TextOutW(m_dc, 2, 2, text.GetString(), text.GetLength());
        GdiFlush();
        int ink = 0;
        const auto* pixels = static_cast<const uint32_t*>(bits);
        for (int i = 0; i < (size.cx + 4) * (size.cy + 4); ++i)
            ink += NearColour(RGB((pixels[i] >> 16) & 0xFF, (pixels[i] >> 8) & 0xFF, pixels[i] & 0xFF), RGB(255, 255, 255), 24) ? 0 : 1;
        SelectObject(m_dc, old);
        DeleteObject(canvas);
        return ink;
    }

private:
    HFONT m_font;
    HDC m_dc;
    HGDIOBJ m_old;
};

TEST_F(TalvenaProgramTest, TheFormatListIsWideEnoughForItsWholeNames)
{
    ProgramRun program(L"/o " + Quoted(OutFolder()));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window);
    const HWND formats = GetDlgItem(window, IDC_FORMAT);
    const int count = static_cast<int>(SendMessageW(formats, CB_GETCOUNT, 0, 0));
    ASSERT_GT(count, 10);

    // What the formats need side by side: the icon's place, the widest name, a gap and the widest
    // short name after it.
    const DialogText text(false);
    int widestLeft = 0, widestRight = 0;
    for (int i = 0; i < count; ++i) {
        const ColumnTexts parts = SplitColumns(ComboText(formats, i), false);
        if (!parts.hasRight)
            continue;   // a group's heading
        widestLeft = std::max<int>(widestLeft, text.Extent(parts.left).cx);
        widestRight = std::max<int>(widestRight, text.Extent(parts.right).cx);
    }
    ASSERT_GT(widestRight, 0);
    RECT box{};
    GetWindowRect(formats, &box);

    const HWND list = OpenDropDown(program, formats);
    ASSERT_NE(nullptr, list) << "the list opens";
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_GE(client.right, 20 + widestLeft + 4 + widestRight) << "the box is " << box.right - box.left << " wide";
    RECT dropped{};
    GetWindowRect(list, &dropped);
    EXPECT_LE(dropped.right, GetSystemMetrics(SM_CXSCREEN)) << "on the screen";

    // Every format row in view shows both its texts whole: as many pixels as drawn whole here.
    const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    const int selected = static_cast<int>(SendMessageW(formats, CB_GETCURSEL, 0, 0));
    const std::vector<RECT> rows = ListRows(list, formats, count - top);
    int checked = 0;
    for (size_t row = 0; row < rows.size() && rows[row].bottom <= client.bottom + rows[0].top - client.top; ++row) {
        const int index = top + static_cast<int>(row);
        const ColumnTexts parts = SplitColumns(ComboText(formats, index), false);
        if (!parts.hasRight || index == selected)
            continue;
        SCOPED_TRACE(parts.left.ToUtf8() + " | " + parts.right.ToUtf8());
        const RECT& r = rows[row];
        const RECT right{r.right - text.Extent(parts.right).cx - 6, r.top, r.right, r.bottom};
        const RECT left{r.left + 20, r.top, r.left + 24 + text.Extent(parts.left).cx, r.bottom};
        EXPECT_TRUE(WaitFor([&] { return ScreenInk(right) * 10 >= text.Ink(parts.right) * 8; }, 30000))
            << ScreenInk(right) << " of " << text.Ink(parts.right) << " pixels of the short name";
        EXPECT_GE(ScreenInk(left) * 10, text.Ink(parts.left) * 8) << ScreenInk(left) << " of " << text.Ink(parts.left);
        ++checked;
    }
    EXPECT_GT(checked, 5);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !DroppedList(program.m_process.dwProcessId); }, 30000));
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit(30000));
}

} // namespace

namespace {

int ProgramRows(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

CString RegistryText(const wchar_t* name)
{
    wchar_t value[256] = L"";
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Talvena\\Settings", name, RRF_RT_REG_SZ, nullptr, value, &size);
    return CString(value);
}

TEST_F(TalvenaProgramTest, ADroppedGifInTheChosenFormatBecomesThatVideo)
{
    const CString gif = PutSampleGif(m_scratch, "anim.gif");
    ProgramRun program(L"/o " + Quoted(OutFolder()));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window);
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    EXPECT_EQ(0, ProgramRows(list));
    ASSERT_TRUE(program.Drop(window, {gif}));
    ASSERT_EQ(1, ProgramRows(list));
    EXPECT_EQ(CString(L"anim.gif"), program.ListText(list, 0, 1));

    const HWND formats = GetDlgItem(window, IDC_FORMAT);
    const int webm = static_cast<int>(SendMessageW(formats, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(L"WEBM\t")));
    ASSERT_GE(webm, 0);
    ChooseInCombo(window, IDC_FORMAT, webm);
    EXPECT_EQ(webm, static_cast<int>(SendMessageW(formats, CB_GETCURSEL, 0, 0)));
    const HWND presets = GetDlgItem(window, IDC_PRESET);
    ASSERT_GT(static_cast<int>(SendMessageW(presets, CB_GETCOUNT, 0, 0)), 0);
    ChooseInCombo(window, IDC_PRESET, 0);

    PostMessageW(window, WM_COMMAND, MAKEWPARAM(ID_CONVERT_MENU, 0), 0);
    std::vector<CString> seen;
    EXPECT_EQ(CString(L"Completed."), WaitForEnd(program, list, 0, &seen));
    EXPECT_NE(std::find(seen.begin(), seen.end(), CString(L"Converting...")), seen.end());
    EXPECT_EQ(CString(L"anim.webm"), program.ListText(list, 0, 2));

    // Again, with the file there: the prompt's Overwrite, then Save as New Name.
    struct Answer {
        int button;
        const wchar_t* output;
    } const answers[] = {{IDC_EXISTS_OVERWRITE, L"anim.webm"}, {IDC_EXISTS_SAVE_AS_NEW, L"anim (1).webm"}};
    for (const Answer& answer : answers) {
        // The row shows its end before the run has finished with it: Convert is back only then.
        ASSERT_TRUE(WaitForIdle(window));
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
        const HWND prompt = program.FindWindowTitled(L"Rename, Overwrite, or Cancel?", 30000);
        ASSERT_NE(nullptr, prompt);
        PostMessageW(prompt, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED), 0);
        EXPECT_EQ(CString(L"Completed."), WaitForEnd(program, list, 0));
        EXPECT_EQ(CString(answer.output), program.ListText(list, 0, 2));
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit(30000));

    for (const wchar_t* name : {L"anim.webm", L"anim (1).webm"}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        CMediaInfo info;
        ASSERT_EQ(0, info.Probe(OutFile(name), nullptr));
        const CMediaStreamInfo* stream = info.GetFirstVideoStream();
        ASSERT_NE(nullptr, stream);
        EXPECT_TRUE(stream->m_format == L"vp8" || stream->m_format == L"vp9") << stream->m_format.ToUtf8();
        EXPECT_EQ(66, stream->m_width) << "65 x 49 padded to even sizes";
        EXPECT_EQ(50, stream->m_height);
        EXPECT_NEAR(2000000, static_cast<double>(info.m_duration), 200000);
    }
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(CString(L"MC_webm"), RegistryText(L"Media.Codec"));
    EXPECT_FALSE(RegistryText(L"Media.Format").IsEmpty());
}

TEST_F(TalvenaProgramTest, StopHalfWayLeavesNoEncoderAndNoPartialOutput)
{
    const CString gif = m_scratch.File("long.gif");
    CopyFileW(CString::FromUtf8(SourcePath("tools/modules/tests/data/long.gif").c_str()), gif, FALSE);
    std::vector<CString> files = {gif};
    for (const char* name : {"long2.gif", "long3.gif"}) {
        files.push_back(m_scratch.File(name));
        CopyFileW(gif, files.back(), FALSE);
    }
    ProgramRun program(CommandLine(files));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window);
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    ASSERT_EQ(3, ProgramRows(list));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
    const DWORD start = GetTickCount();
    while (program.ListText(list, 0, 3) != L"Converting..." && GetTickCount() - start < 60000)
        Sleep(20);
    ASSERT_EQ(CString(L"Converting..."), program.ListText(list, 0, 3));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, IDC_STOP)));

    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_STOP, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForIdle(window));
    const CString first = program.ListText(list, 0, 3);
    EXPECT_TRUE(first == L"Canceled." || first == L"Completed.") << first.ToUtf8();
    EXPECT_TRUE(program.ListText(list, 2, 3).IsEmpty()) << "the rows after keep their state";
    EXPECT_EQ((std::vector<std::string>{}), FilesStartingWith(m_scratch.Path("out"), "[Converting] "));
    if (first == L"Canceled.") {
        EXPECT_FALSE(FileExists(OutFile(L"long.mp4")));
    }
    const DWORD stopped = GetTickCount();
    while (ProcessCount(L"Tollwick.exe") > 0 && GetTickCount() - stopped < 10000)
        Sleep(100);
    EXPECT_EQ(0, ProcessCount(L"Tollwick.exe")) << "the encoder was ended with the run";
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit(30000));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(TalvenaProgramTest, AStoppedRowShowsItWasCanceledAndTheRowsAfterItWait)
{
    // As a user met it: a GIF cut in half, a text file named like one, a large animation that is
    // stopped while it converts, and one after it that never starts.
    const std::string sample = ReadFileText(SampleGif());
    WriteTextFile(m_scratch.Path("broken.gif"), sample.substr(0, sample.size() / 2));
    WriteTextFile(m_scratch.Path("text.gif"), "no picture in here");
    ASSERT_TRUE(WriteStripesGif(m_scratch.File("big.gif"), 800, 600, 200));
    PutSampleGif(m_scratch, "later.gif");
    std::vector<CString> files;
    for (const char* name : {"broken.gif", "text.gif", "big.gif", "later.gif"})
        files.push_back(m_scratch.File(name));
    ProgramRun program(CommandLine(files));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window);
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    constexpr int kBig = 2, kLater = 3;
    ASSERT_EQ(4, ProgramRows(list));

    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([&] { return program.ListText(list, kBig, JOB_COLUMN_STATUS) == L"Converting..."; }, 60000));
    // Stopped once the encoder tells how far it is: the output's size and time show.
    ASSERT_TRUE(WaitFor([&] { return InkPixels(InfoLineOnScreen(program.CellOnScreen(list, kBig, JOB_COLUMN_OUTPUT))) > 20; },
                        30000));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_STOP, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForIdle(window));
    EXPECT_EQ(CString(L"Canceled."), program.ListText(list, kBig, JOB_COLUMN_STATUS));
    EXPECT_TRUE(program.ListText(list, kLater, JOB_COLUMN_STATUS).IsEmpty());
    EXPECT_FALSE(FileExists(OutFile(L"big.mp4")));
    EXPECT_TRUE(Leftovers().empty());

    // The screen, with both rows in view: the canceled image and text, and nothing of the partial
    // output that went; the row after it still waits, with no image and no status.
    SendMessageW(list, LVM_ENSUREVISIBLE, kLater, FALSE);
    MakeForeground(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const int canceled = GetJobStateLook(JOB_CANCELED).image;
    EXPECT_TRUE(WaitFor([&] { return StateImageShown(StateImageOnScreen(program, list, kBig), canceled) > 0.9; }, 30000))
        << "the canceled image: " << StateImageShown(StateImageOnScreen(program, list, kBig), canceled);
    EXPECT_GT(InkPixels(StatusTextOnScreen(program.CellOnScreen(list, kBig, JOB_COLUMN_STATUS))), 20) << "its status";
    EXPECT_EQ(0, InkPixels(InfoLineOnScreen(program.CellOnScreen(list, kBig, JOB_COLUMN_OUTPUT))))
        << "no size or time of the removed output";
    EXPECT_EQ(0, InkPixels(StateImageOnScreen(program, list, kLater))) << "waiting: no image";
    EXPECT_EQ(0, InkPixels(StatusTextOnScreen(program.CellOnScreen(list, kLater, JOB_COLUMN_STATUS)))) << "nor status";
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit(30000));
}


TEST_F(TalvenaProgramTest, JapaneseNamesAreDrawnInTheirOwnGlyphsAndNameTheirVideos)
{
    // The same two letters in either order: drawn as glyphs the names differ, drawn as the boxes
    // of a font without them they look the same.
    const CString names[] = {L"\u65E5\u672C", L"\u672C\u65E5"};
    std::vector<CString> files;
    for (const CString& name : names) {
        files.push_back(FromFsPath(m_scratch.Root()) + L"\\" + name + L".gif");
        ASSERT_TRUE(CopyFileW(SampleGif(), files.back(), FALSE));
    }
    ProgramRun program(CommandLine(files));
    ASSERT_TRUE(program.m_started);
    const HWND window = program.FindWindowTitled(L"Talvena", 60000);
    ASSERT_NE(nullptr, window);
    const HWND list = GetDlgItem(window, IDC_JOB_LIST);
    ASSERT_EQ(2, ProgramRows(list));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), 0);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(CString(L"Completed."), WaitForEnd(program, list, row));
    ASSERT_TRUE(WaitForIdle(window));
    for (const CString& name : names)
        EXPECT_TRUE(FileExists(OutFile((name + L".mp4").GetString()))) << "the video keeps the name";

    // Both rows in view, their input and output names compared on the screen.
    SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
    MakeForeground(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (int column : {JOB_COLUMN_INPUT, JOB_COLUMN_OUTPUT}) {
        SCOPED_TRACE(column);
        const auto name = [&](int row) {
            const RowRect area = FileTextArea(ToRowRect(program.CellOnScreen(list, row, column)), RowMetrics{});
            return InkMask(ToRect(NameRect(area, RowMetrics{})));
        };
        const auto inked = [](const std::vector<bool>& ink) { return std::count(ink.begin(), ink.end(), true); };
        EXPECT_TRUE(WaitFor([&] { return inked(name(1)) > 40; }, 30000)) << "a name in the second row";
        const std::vector<bool> first = name(0), second = name(1);
        ASSERT_EQ(first.size(), second.size());
        size_t different = 0;
        for (size_t i = 0; i < first.size(); ++i)
            different += first[i] != second[i] ? 1 : 0;
        EXPECT_GT(inked(first), 40) << "a name in the first row";
        EXPECT_GT(different, 40u) << "the two names look the same: boxes instead of glyphs";
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitExit(30000));
}

} // namespace
