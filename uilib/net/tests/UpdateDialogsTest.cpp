/*
 * Drives the update checker inside the test process against the loopback test server. Each test
 * builds a product whose descriptor address points at a server path, calls CheckForUpdates, then
 * polls for the dialog it should show or for what the checker handed on. The checker's shell call
 * and message boxes go through two function pointers: SetUp points them at recorders that write
 * into g_seen, and TearDown restores them, so no browser opens and no box waits for a click.
 * Dialogs are found by enumerating this process's visible top-level windows for one that holds a
 * given control, and buttons are pressed with real clicks.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "FwTestSupport.h"
#include "GuiDriving.h"
#include "HttpTestServer.h"
#include "HyperlinkButton.h"
#include "NetRes.h"
#include "UpdateChecker.h"

namespace {

// What the checker handed to the shell and said in message boxes, from its own thread.
struct Seen {
    // Guards the two strings. The counters are atomic, so the tests' wait conditions can read them
    // without taking this lock.
    std::mutex lock;
    std::wstring opened;
    std::wstring message;
    std::wstring caption;
    std::atomic<int> messages{0};
    std::atomic<int> opens{0};
} g_seen;

// Records the file the checker would open and counts the call. It returns 33 because ShellExecute
// reports success with any value above 32.
HINSTANCE WINAPI StandInShellExecute(HWND, const wchar_t*, const wchar_t* file, const wchar_t*, const wchar_t*, INT)
{
    std::lock_guard<std::mutex> hold(g_seen.lock);
    g_seen.opened = file ? file : L"";
    ++g_seen.opens;
    return reinterpret_cast<HINSTANCE>(33);
}

// Records the last text and caption and answers IDOK, as a click on OK would, so the checker goes
// on without a box on the screen.
int WINAPI StandInMessageBox(HWND, const wchar_t* text, const wchar_t* caption, UINT)
{
    std::lock_guard<std::mutex> hold(g_seen.lock);
    g_seen.message = text;
    g_seen.caption = caption;
    ++g_seen.messages;
    return IDOK;
}

// The dialogs live in this process, so GetDlgItemTextW reads any control's text directly. Texts
// longer than 1023 characters come back cut.
CString ItemText(HWND dialog, int id)
{
    wchar_t text[1024] = L"";
    ::GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

struct DialogSearch {
    int childId;
    HWND found;
};

// EnumWindows callback: returning FALSE stops the enumeration at the first visible window of this
// process that has the wanted child.
BOOL CALLBACK FindDialogWithChild(HWND wnd, LPARAM param)
{
    auto* search = reinterpret_cast<DialogSearch*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(wnd, &process);
    if (process == ::GetCurrentProcessId() && ::IsWindowVisible(wnd) && ::GetDlgItem(wnd, search->childId)) {
        search->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of this process that has the child `id`.
HWND WaitForDialogWith(int id, DWORD timeoutMs = 20000)
{
    // found stays null when nothing matches within the time, and callers test for that null.
    DialogSearch search{id, nullptr};
    WaitFor([&] {
        ::EnumWindows(FindDialogWithChild, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, timeoutMs);
    return search.found;
}

// Every button pressed here closes its dialog: one click, once the dialog is in front and ready
// for it.
void Press(HWND dialog, int button)
{
    // A window other programs left on the shared display must not take the click.
    ::SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // ClickToClose fills seen with what it observed, and that text is shown only when the click
    // did not close the dialog.
    std::string seen;
    EXPECT_TRUE(ClickToClose(dialog, button, seen)) << seen;
}

class UpdateDialogsTest : public FwProfileTest {
protected:
    int m_autoCheck = 1;

    void SetUp() override
    {
        FwProfileTest::SetUp();
        ASSERT_NE(HttpTestServer::Get().httpPort, 0) << "the test server is not running";
        g_pfnShellExecuteW = StandInShellExecute;
        g_pfnUpdateMessageBox = StandInMessageBox;
        g_seen.messages = 0;
        g_seen.opens = 0;
    }
    void TearDown() override
    {
        // Restored before the base TearDown, so later tests reach the real shell and message box.
        g_pfnShellExecuteW = ::ShellExecuteW;
        g_pfnUpdateMessageBox = ::MessageBoxW;
        FwProfileTest::TearDown();
    }
    CUpdateProduct Product(const wchar_t* site)
    {
        CUpdateProduct product;
        product.name = L"Sorvik";
        product.version = L"3.2.3";
        // For site "/v/3.3.0" the descriptor is .../v/3.3.0/sorvik/update.xml. The server puts
        // that version in the descriptor, and the checker compares it against 3.2.3 below.
        product.descriptorUrl = HttpTestServer::Url(site) + L"/sorvik/update.xml";
        product.productPage = L"http://www.brenmoor.example/sorvik/";
        // The dialog's checkbox follows this value, so a test can see the user's choice in
        // m_autoCheck.
        product.autoCheck = &m_autoCheck;
        return product;
    }
    std::wstring Message()
    {
        std::lock_guard<std::mutex> hold(g_seen.lock);
        return g_seen.message;
    }
};

TEST_F(UpdateDialogsTest, AManualCheckOffersTheNewerVersion)
{
    ASSERT_EQ(CheckForUpdates(Product(L"/v/3.3.0"), 0, 0), 0);
    HWND offer = WaitForDialogWith(IDC_NEW_VERSION_LINK);
    ASSERT_NE(offer, nullptr) << "no new-version dialog";
    wchar_t caption[256] = L"";
    ::GetWindowTextW(offer, caption, 256);
    EXPECT_STREQ(caption, L"Sorvik");
    EXPECT_EQ(ItemText(offer, IDC_UPDATE_LABEL), CString(L"A newer version of Sorvik is available:"));
    EXPECT_EQ(ItemText(offer, IDC_NEW_VERSION_LINK), CString(L"3.3.0"));
    EXPECT_EQ(ItemText(offer, IDC_NEW_VERSION_YOURS), CString(L"Your version is 3.2.3."));
    EXPECT_EQ(ItemText(offer, IDC_NEW_VERSION_DESCRIPTION), CString(L"sorvik 3.3.0 release notes\r\nFaster and smaller."));
    EXPECT_EQ(ItemText(offer, IDC_NEW_VERSION_LEARN_MORE), CString(L"Learn more about the new version"));
    EXPECT_EQ(ItemText(offer, IDOK), CString(L"Download New Version"));
    EXPECT_EQ(::IsDlgButtonChecked(offer, IDC_NEW_VERSION_AUTO_CHECK), UINT(BST_CHECKED));
    Press(offer, IDCANCEL);
    EXPECT_TRUE(WaitFor([offer] { return !::IsWindow(offer); }));
    ::Sleep(300);
    // The pause before these checks gives a late open or message time to show up. Cancelling must
    // produce neither.
    EXPECT_EQ(g_seen.opens.load(), 0);
    EXPECT_EQ(g_seen.messages.load(), 0);
}

TEST_F(UpdateDialogsTest, DownloadNewVersionOpensTheDescriptorsAddress)
{
    ASSERT_EQ(CheckForUpdates(Product(L"/v/4.0.0"), 0, 0), 0);
    HWND offer = WaitForDialogWith(IDC_NEW_VERSION_LINK);
    ASSERT_NE(offer, nullptr);
    // Untick the automatic check: the program's setting follows.
    ASSERT_TRUE(BringToFront(offer)) << "the dialog never came to the front";
    // A real click on the checkbox. Its state is then polled because the click arrives through the
    // input queue.
    ClickCentre(::GetDlgItem(offer, IDC_NEW_VERSION_AUTO_CHECK));
    EXPECT_TRUE(WaitFor([offer] { return ::IsDlgButtonChecked(offer, IDC_NEW_VERSION_AUTO_CHECK) == BST_UNCHECKED; }, 30000));
    Press(offer, IDOK);
    ASSERT_TRUE(WaitFor([] { return g_seen.opens.load() >= 1; }, 30000)) << "nothing was opened";
    // Exactly one open, and its address is the download named in the descriptor, not
    // product.productPage.
    EXPECT_EQ(g_seen.opens.load(), 1);
    // Held to the end of the test so that opened is not read while the checker writes it.
    std::lock_guard<std::mutex> hold(g_seen.lock);
    EXPECT_EQ(CString(g_seen.opened.c_str()), HttpTestServer::Url(L"/download/sorvik-4.0.0.exe"));
    EXPECT_EQ(m_autoCheck, 0);
}

TEST_F(UpdateDialogsTest, AManualCheckSaysWhenTheVersionIsTheNewest)
{
    ASSERT_EQ(CheckForUpdates(Product(L"/v/3.2.3"), 0, 0), 0);
    ASSERT_TRUE(WaitFor([] { return g_seen.messages.load() == 1; }, 30000));
    EXPECT_EQ(Message(), L"You are already using the newest version.\nPlease check again in future.");
    std::lock_guard<std::mutex> hold(g_seen.lock);
    EXPECT_EQ(g_seen.caption, L"Sorvik");
}

TEST_F(UpdateDialogsTest, AManualCheckSaysWhenTheDescriptorIsBroken)
{
    // Three ways a descriptor fails: empty, without an address, and a 404. The counter is reset
    // for each, so every site must produce its own single message.
    for (const wchar_t* site : {L"/v/empty", L"/v/nourl", L"/status/404"}) {
        g_seen.messages = 0;
        ASSERT_EQ(CheckForUpdates(Product(site), 0, 0), 0);
        ASSERT_TRUE(WaitFor([] { return g_seen.messages.load() == 1; }, 30000)) << CString(site).ToUtf8();
        EXPECT_EQ(Message(), L"Failed to get update information!\nPlease try again later.") << CString(site).ToUtf8();
    }
}

TEST_F(UpdateDialogsTest, TheProgressDialogShowsTheCheckAndCancelEndsItQuietly)
{
    ASSERT_EQ(CheckForUpdates(Product(L"/trickle/600/200"), 0, 0), 0);   // a minute of body
    HWND progress = WaitForDialogWith(IDC_UPDATE_PROGRESS);
    ASSERT_NE(progress, nullptr) << "no progress dialog";
    wchar_t caption[256] = L"";
    ::GetWindowTextW(progress, caption, 256);
    EXPECT_STREQ(caption, L"Sorvik");
    EXPECT_EQ(ItemText(progress, IDC_UPDATE_LABEL), CString(L"Checking for updates..."));
    EXPECT_EQ(ItemText(progress, IDC_UPDATE_AUTO_CHECK), CString(L"Auto check for updates"));
    // The bar moves while the check waits.
    HWND bar = ::GetDlgItem(progress, IDC_UPDATE_PROGRESS);
    // The bar must reach 10 while the slow body is still arriving, so it has to move on its own
    // rather than only at the end.
    EXPECT_TRUE(WaitFor([bar] { return ::SendMessageW(bar, PBM_GETPOS, 0, 0) >= 10; }, 30000));
    Press(progress, IDCANCEL);
    EXPECT_TRUE(WaitFor([progress] { return !::IsWindow(progress); }, 30000)) << "the dialog stayed after Cancel";
    ::Sleep(500);
    // Half a second after the dialog closes, a cancelled check has shown neither a failure box nor
    // an offer.
    EXPECT_EQ(g_seen.messages.load(), 0);
    EXPECT_EQ(WaitForDialogWith(IDC_NEW_VERSION_LINK, 500), nullptr);
}

TEST_F(UpdateDialogsTest, AnAutomaticCheckOnlyOffers)
{
    // With a third argument of 1, a newer version still brings up the offer dialog.
    ASSERT_EQ(CheckForUpdates(Product(L"/v/3.3.0"), 0, 1), 0);
    HWND offer = WaitForDialogWith(IDC_NEW_VERSION_LINK);
    ASSERT_NE(offer, nullptr);
    Press(offer, IDCANCEL);
    EXPECT_TRUE(WaitFor([offer] { return !::IsWindow(offer); }));
    // A broken descriptor says nothing when nobody asked.
    ASSERT_EQ(CheckForUpdates(Product(L"/v/empty"), 0, 1), 0);
    ::Sleep(2000);
    // Two seconds are allowed for any failure message to arrive; none may appear.
    EXPECT_EQ(g_seen.messages.load(), 0);
}

} // namespace
