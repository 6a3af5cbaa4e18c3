/*
 * Tests the about box end to end. Each case runs it modally while a DialogDriver thread reads its
 * items' texts and fonts, measures the web link against its text, counts the icon's and the link's
 * colours on screen, clicks both links and presses Enter. RecordShellExecute replaces the shell
 * call, so a click on the web site is counted instead of opening anything. The mail link is
 * counted by CTestAboutDlg's command handler. Results travel through Seen and the globals and are
 * checked only after DoModal has returned and the driver thread has been joined.
 */
#include <atomic>

#include "AboutDlg.h"
#include "DialogTestSupport.h"
#include "DialogsRes.h"

namespace {

constexpr UINT kMailCommand = 32825;
const wchar_t kHomePage[] = L"https://www.brenmoor.example/";
const wchar_t kAddress[] = L"support@brenmoor.example";

// Atomic because the dialog's thread raises it inside the shell call while the driver thread polls
// it in WaitFor. g_openedTarget is read only after the driver is joined.
std::atomic<int> g_opened{0};
CString g_openedTarget;

HINSTANCE WINAPI RecordShellExecute(HWND, const wchar_t*, const wchar_t* file, const wchar_t*, const wchar_t*, INT)
{
    g_openedTarget = file;
    g_opened++;
    // ShellExecuteW's callers read any value above 32 as success, so the dialog treats the
    // recorded click as an opened page.
    return reinterpret_cast<HINSTANCE>(33);
}

// The box as a program runs it, with the program's mail command.
class CTestAboutDlg : public CAboutDlg {
    FW_DECLARE_MESSAGE_MAP()
public:
    // Counted on the dialog's thread and polled from the driver thread, hence atomic.
    std::atomic<int> m_mails{0};

protected:
    void OnMail() { m_mails++; }
};

// The about box gets kMailCommand as its emailCommand, so a click on the address arrives here as
// that command.
FW_BEGIN_MESSAGE_MAP(CTestAboutDlg, CAboutDlg)
    FwOnCommand(kMailCommand, &ThisClass::OnMail),
FW_END_MESSAGE_MAP()

// What the driver saw of the open box.
struct Seen {
    CString title, version, description, rights, webSite, email;
    HFONT titleFont = nullptr, linkFont = nullptr, mailFont = nullptr;
    int iconPixels = 0, linkPixels = 0;
    int webWidth = 0, webTextWidth = 0;
    int openedByClick = 0, mailsByClick = 0;
    bool closedByEnter = false;
};

CString ItemText(HWND dialog, int id)
{
    wchar_t text[256] = L"";
    ::GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

HFONT ItemFont(HWND dialog, int id) { return reinterpret_cast<HFONT>(::SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0)); }

LOGFONTW FontInfo(HFONT font)
{
    // Zeroed first, so a font that GetObjectW cannot read reports weight 0 and no underline, and
    // the checks fail.
    LOGFONTW lf{};
    ::GetObjectW(font, sizeof(lf), &lf);
    return lf;
}

void Drive(HWND dialog, CTestAboutDlg& about, Seen& seen)
{
    seen.title = ItemText(dialog, IDC_ABOUT_TITLE);
    seen.version = ItemText(dialog, IDC_ABOUT_VERSION);
    seen.description = ItemText(dialog, IDC_ABOUT_DESCRIPTION);
    seen.rights = ItemText(dialog, IDC_ABOUT_RIGHTS);
    seen.webSite = ItemText(dialog, IDC_ABOUT_WEB_SITE);
    seen.email = ItemText(dialog, IDC_ABOUT_EMAIL);
    seen.titleFont = ItemFont(dialog, IDC_ABOUT_TITLE);
    seen.linkFont = ItemFont(dialog, IDC_ABOUT_WEB_SITE);
    seen.mailFont = ItemFont(dialog, IDC_ABOUT_EMAIL);

    HWND web = ::GetDlgItem(dialog, IDC_ABOUT_WEB_SITE);
    RECT r;
    ::GetWindowRect(web, &r);
    seen.webWidth = r.right - r.left;
    HDC dc = ::GetDC(web);
    HGDIOBJ old = ::SelectObject(dc, seen.linkFont);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, seen.webSite, seen.webSite.GetLength(), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(web, dc);
    seen.webTextWidth = extent.cx;

    // The program's icon (a magenta tile) and the blue link are on the screen, once it is drawn.
    RECT whole;
    ::GetWindowRect(dialog, &whole);
    std::pair<int, int> shown;
    // The magenta count covers the whole dialog rectangle. The bluish count covers only the link's
    // rectangle r, so blue elsewhere cannot satisfy it.
    WaitForSettled(dialog, [&] {
        return std::make_pair(ScreenShot(whole).Count([](COLORREF c) { return NearColour(c, RGB(200, 0, 200)); }),
                              ScreenShot(r).Count(Bluish));
    }, shown);
    seen.iconPixels = shown.first;
    seen.linkPixels = shown.second;

    ClickCentre(web);
    // Reads the count only after the click has reached the shell call, or after 30 seconds.
    WaitFor([] { return g_opened > 0; }, 30000);
    seen.openedByClick = g_opened;
    ::Sleep(::GetDoubleClickTime() + 100);   // two clicks, not a double click
    ClickCentre(::GetDlgItem(dialog, IDC_ABOUT_EMAIL));
    WaitFor([&] { return about.m_mails > 0; }, 30000);
    seen.mailsByClick = about.m_mails;

    // Enter goes to the foreground window, so the box is raised first.
    BringToFront(dialog);
    PressKey(VK_RETURN);
    // True only if Enter closed the box within 30 seconds. Otherwise DialogDriver posts IDCANCEL,
    // and DoModal's result then fails the IDOK check.
    seen.closedByEnter = WaitFor([dialog] { return !::IsWindow(dialog); }, 30000);
}

} // namespace

TEST(CAboutDlg, ShowsTheProgramAndItsLinksAndClosesWithEnter)
{
    TestApp();
    // Installed before any box opens and put back at the end, so no click in either case reaches
    // the real shell.
    g_pfnShellExecuteW = RecordShellExecute;
    CFont title, link;
    LOGFONTW lf{};
    lf.lfHeight = -14;
    lf.lfWeight = FW_BOLD;
    ::lstrcpyW(lf.lfFaceName, L"Tahoma");
    title.CreateFontIndirect(&lf);
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    lf.lfUnderline = TRUE;
    link.CreateFontIndirect(&lf);

    struct Case {
        const char* what;
        HFONT titleFont, linkFont;
    };
    const Case cases[] = {{"the program's fonts", title, link}, {"fonts of its own", nullptr, nullptr}};
    for (const Case& c : cases) {
        // Reset per case so each case expects exactly one shell call.
        g_opened = 0;
        CTestOwner owner;
        ASSERT_TRUE(owner.Make(CRect(50, 50, 650, 500)));
        CTestAboutDlg about;
        about.m_pParentWnd = &owner;
        about.m_info.version = L"3.2.3";
        about.m_info.homePage = kHomePage;
        about.m_info.email = kAddress;
        about.m_info.emailCommand = kMailCommand;
        about.m_info.titleFont = c.titleFont;
        about.m_info.linkFont = c.linkFont;
        Seen seen;
        INT_PTR result = 0;
        {
            // The driver lives only in this block, and its destructor joins the thread, so
            // everything in seen is final before the checks below.
            DialogDriver driver(L"About FwTests", [&](HWND dialog) { Drive(dialog, about, seen); });
            result = about.DoModal();
        }
        EXPECT_EQ(result, IDOK) << c.what;
        EXPECT_TRUE(seen.closedByEnter) << c.what;
        EXPECT_EQ(seen.title, L"FwTests 3") << c.what;
        EXPECT_EQ(seen.version, L"Version 3.2.3") << c.what;
        EXPECT_EQ(seen.description, L"Play animated GIF files.") << c.what;
        EXPECT_EQ(seen.rights, L"Copyright (C) Brenmoor. All rights reserved.") << c.what;
        EXPECT_EQ(seen.webSite, kHomePage) << c.what;
        EXPECT_EQ(seen.email, kAddress) << c.what;
        EXPECT_EQ(seen.webWidth, seen.webTextWidth + 2) << c.what;   // sized to its text
        EXPECT_GT(seen.iconPixels, 300) << c.what;
        EXPECT_GT(seen.linkPixels, 20) << c.what;
        // The web site opens with the shell; the address runs the program's mail command.
        EXPECT_EQ(seen.openedByClick, 1) << c.what;
        EXPECT_EQ(g_openedTarget, kHomePage) << c.what;
        EXPECT_EQ(seen.mailsByClick, 1) << c.what;
        EXPECT_EQ(g_opened, 1) << c.what;
        if (c.titleFont) {
            EXPECT_EQ(seen.titleFont, c.titleFont);
            EXPECT_EQ(seen.linkFont, c.linkFont);
        } else {
            EXPECT_EQ(FontInfo(seen.titleFont).lfWeight, FW_BOLD);
            EXPECT_TRUE(FontInfo(seen.linkFont).lfUnderline);
        }
        // In both cases the address uses the same font handle as the web link.
        EXPECT_EQ(seen.mailFont, seen.linkFont) << c.what;
    }
    g_pfnShellExecuteW = ::ShellExecuteW;
}
