/*
 * The main frame window: it builds the control bar, the message window, a hidden welcome pane and
 * a two-pane layout holding the play view (pane 0) and the playlist view (pane 1), and publishes
 * the bar and message window through globals that OnDestroy clears again. Commands go to the
 * active view first, then the other view, the frame and the application. It also handles full
 * screen, translucency, always-on-top, layout changes, dropped files and shell opens over DDE.
 * Closing runs in stages: OnClose sets m_bClosing, which makes OnCmdMsg, OnDropFiles and
 * OnDdeExecute pass work over, puts itself off while a worker wait is open, and only then stops
 * playback and readies the playlist before the base close.
 */
#include "MainFrame.h"

#include <dde.h>

#include "AnimationWnd.h"
#include "FrameRules.h"
#include "LayeredWindow.h"
#include "PlayCommands.h"
#include "PlayView.h"
#include "PlaylistItem.h"
#include "PlaylistView.h"
#include "Settings.h"
#include "SorvikApp.h"
#include "UpdateCheck.h"
#include "UpdateCheck.h"
#include "ViewerGlobals.h"
#include "resource.h"

namespace {
constexpr int kMenuBarHeight = 24;
constexpr int kControlBarHeight = 38;
constexpr DWORD kControlBarStyle = 0x50008000;   // child, visible, along the bottom
} // namespace

FW_BEGIN_MESSAGE_MAP(CMainFrame, COVMBFrameWnd)
    FwOnCreate(&ThisClass::OnCreate),
    FwOnPlain(WM_CLOSE, &ThisClass::OnClose),
    FwOnPlain(WM_DESTROY, &ThisClass::OnDestroy),
    FwOnMessage(WM_DROPFILES, &ThisClass::OnDropFiles),
    FwOnMessage(WM_QUERYENDSESSION, &ThisClass::OnQueryEndSession),
    FwOnMessage(WM_GETMINMAXINFO, &ThisClass::OnGetMinMaxInfo),
    FwOnMessage(WM_WINDOWPOSCHANGING, &ThisClass::OnWindowPosChanging),
    FwOnMessage(WM_WINDOWPOSCHANGED, &ThisClass::OnWindowPosChanged),
    FwOnMessage(WM_LAYOUT_CHANGED, &ThisClass::OnLayoutChanged),
    FwOnMessage(WM_CHECK_UPDATE, &ThisClass::OnCheckUpdate),
    FwOnMessage(WM_SYSCOMMAND, &ThisClass::OnSysCommand),
    FwOnMessage(WM_DDE_INITIATE, &ThisClass::OnDdeInitiate),
    FwOnMessage(WM_DDE_EXECUTE, &ThisClass::OnDdeExecute),
    FwOnMessage(WM_DDE_TERMINATE, &ThisClass::OnDdeTerminate),
    FwOnCommand(ID_VIEW_DOCK_PLAYLIST, &ThisClass::OnDockPlaylist),
    FwOnUpdateCommand(ID_VIEW_DOCK_PLAYLIST, &ThisClass::OnUpdateDockPlaylist),
    FwOnCommand(ID_VIEW_FULL_SCREEN, &ThisClass::OnFullScreen),
    FwOnUpdateCommand(ID_VIEW_FULL_SCREEN, &ThisClass::OnUpdateFullScreen),
    FwOnCommand(ID_VIEW_ALWAYS_ON_TOP, &ThisClass::OnAlwaysOnTop),
    FwOnUpdateCommand(ID_VIEW_ALWAYS_ON_TOP, &ThisClass::OnUpdateAlwaysOnTop),
    FwOnCommand(ID_VIEW_TRANSPARENT, &ThisClass::OnTransparent),
    FwOnUpdateCommand(ID_VIEW_TRANSPARENT, &ThisClass::OnUpdateTransparent),
    FwOnCommand(ID_VIEW_CONTROL_BAR, &ThisClass::OnControlBar),
    FwOnUpdateCommand(ID_VIEW_CONTROL_BAR, &ThisClass::OnUpdateControlBar),
    FwOnCommand(ID_VIEW_RESTORE_OR_MINIMISE, &ThisClass::OnRestoreOrMinimise),
FW_END_MESSAGE_MAP()

int CurrentLayoutMode()
{
    // The live layout window wins once it exists; before that the saved setting, and without
    // settings LAYOUT_SINGLE.
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_wndLayout.GetSafeHwnd())
        return frame->m_wndLayout.GetLayout();
    return g_pSettings ? g_pSettings->ViewLayout : LAYOUT_SINGLE;
}

CMainFrame::CMainFrame()
{
    m_pMenuBar = &m_wndMenuBar;
    m_nMenuBarHeight = kMenuBarHeight;
}

// ---- creation ----

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!COVMBFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // No sunken edge is drawn around the client area.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    // Topmost from the start: set on the hidden window later, Wine loses it when the window shows.
    if (g_pSettings && g_pSettings->AlwaysOnTop)
        cs.dwExStyle |= WS_EX_TOPMOST;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCTW cs)
{
    if (COVMBFrameWnd::OnCreate(cs) == -1)
        return -1;
    CenterWindow();
    SetFrame(this);
    // The rectangle is only a starting size; RecalcLayout at the end of OnCreate lays the frame
    // out once the bar and message window both exist.
    if (!m_wndPlayBar.Create(kControlBarStyle, CRect(0, 0, kControlBarHeight, kControlBarHeight), this,
                             IDW_PLAY_CONTROL_BAR))
        return -1;
    // The global is published only after creation succeeded, so other code never reaches a bar
    // without a window.
    g_pPlayControlBar = &m_wndPlayBar;
    if (g_pSettings && g_pSettings->Transparent)
        SetTransparent(TRUE);
    m_wndPlayBar.SetSplitButton(m_wndLayout.GetLayout() == LAYOUT_DOCKED);
    if (!m_wndMessage.Create(this))
        return -1;
    g_pMessageWnd = &m_wndMessage;
    RecalcLayout();
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCTW, CCreateContext* context)
{
    // Created without WS_VISIBLE: ShowPlaylistStatus shows it in place of the layout while the
    // playlist is empty.
    if (!m_wndWelcome.Create(WS_CHILD, CRect(0, 0, 0, 0), this, IDW_WELCOME))
        return FALSE;
    if (!m_wndLayout.Create(2, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDW_LAYOUT))
        return FALSE;
    // Pane 0 holds the play view and pane 1 the playlist view; if either fails, the layout window
    // is destroyed and client creation fails.
    if (!m_wndLayout.CreatePane(0, RuntimeClassOf<CPlayView>(), context) ||
        !m_wndLayout.CreatePane(1, RuntimeClassOf<CPlaylistView>(), context)) {
        m_wndLayout.DestroyWindow();
        return FALSE;
    }
    m_wndLayout.SetLayout(g_pSettings ? g_pSettings->ViewLayout : LAYOUT_SINGLE);
    CSorvikApp* app = GetSorvikApp();
    // At startup the playlist pane is active, otherwise the play pane.
    m_wndLayout.ActivatePane(app && app->m_bStartup ? 1 : 0);
    return TRUE;
}

void CMainFrame::OnClose()
{
    // Another close while this one waits for a worker (a window manager may send two at once) is
    // the same wish: the first one ends the window, and once only.
    if (m_bEnding)
        return;
    // From here on commands, keys and drops are passed over, before anything waits.
    m_bClosing = true;
    // The playlist view learns of the close before the check below, so it knows even when the
    // close is put off.
    if (g_pPlaylistView)
        g_pPlaylistView->NoteClosing();
    // A command waiting for a worker still runs on these windows: they go once it has finished.
    if (CWorkerWait::IsOpen()) {
        CWorkerWait::PutOffClose(m_hWnd);
        return;
    }
    // m_bEnding is set only past the deferral, so a close put off above can come back later and
    // get through, while m_bClosing stays set in the meantime.
    m_bEnding = true;
    // Everything that waits for a worker runs while the windows are whole and shown.
    if (g_pPlayView)
        g_pPlayView->StopPlayback(STOP_CLOSE);
    if (g_pPlaylistView)
        g_pPlaylistView->PrepareToClose();
    COVMBFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    // Both globals are cleared before the base destroy, so nothing reaches the bar or message
    // window through them once they are being torn down.
    g_pMessageWnd = nullptr;
    g_pPlayControlBar = nullptr;
    COVMBFrameWnd::OnDestroy();
}

void CMainFrame::RecalcLayout(BOOL notify)
{
    COVMBFrameWnd::RecalcLayout(notify);
    // RecalcLayout also runs from OnCreate and from the base class; until both windows exist there
    // is nothing to align.
    if (!m_wndLayout.GetSafeHwnd() || !m_wndWelcome.GetSafeHwnd())
        return;
    CRect rect;
    // The welcome window is laid exactly over the layout window: the layout's screen rectangle is
    // converted to frame client coordinates.
    m_wndLayout.GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_wndWelcome.SetWindowPos(HWND(nullptr), rect.left, rect.top, rect.Width(), rect.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- routing and keys ----

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, bool probe)
{
    // Commands that come while the window closes (dispatched as it waits for a worker) are not
    // carried out: the playlist is being kept as it is.
    if (m_bClosing)
        return !probe && code == CN_COMMAND;
    // Order: the active view, then whichever of the two views is not active, then the frame's own
    // map, then the application. With the playlist active, for example, the play view is asked
    // second.
    CView* active = GetActiveView();
    if (active && active->OnCmdMsg(id, code, extra, probe))
        return TRUE;
    // view != active keeps the active view from being asked twice.
    for (CView* view : {static_cast<CView*>(g_pPlayView), static_cast<CView*>(g_pPlaylistView)})
        if (view && view != active && view->OnCmdMsg(id, code, extra, probe))
            return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, probe))
        return TRUE;
    CWinApp* app = FwGetApp();
    return app && app->OnCmdMsg(id, code, extra, probe);
}

bool CMainFrame::IsGridKey(const MSG* msg) const
{
    // Only key-downs count, and only while the playlist view has a window.
    if (msg->message != WM_KEYDOWN || !g_pPlaylistView || !g_pPlaylistView->GetSafeHwnd())
        return false;
    HWND focus = ::GetFocus();
    // Focus counts as in the playlist when it is on the view itself or on any window below it.
    const bool inPlaylist = focus && (focus == g_pPlaylistView->m_hWnd || ::IsChild(g_pPlaylistView->m_hWnd, focus));
    return ArrowKeyBelongsToPlaylist(unsigned(msg->wParam), ::GetKeyState(VK_CONTROL) < 0, ::GetKeyState(VK_MENU) < 0,
                                     inPlaylist);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    // Esc leaves full screen and is consumed; outside full screen it passes on as usual.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && m_nState == FullScreen) {
        ToggleFullScreen();
        return TRUE;
    }
    // Returning FALSE skips the base translation (its accelerators), so the key reaches the
    // focused window untranslated.
    if (IsGridKey(msg))
        return FALSE;
    return COVMBFrameWnd::PreTranslateMessage(msg);
}

// ---- views, canvas, title, hint ----

void CMainFrame::ShowPlayView()
{
    // No-op when pane 0 is already active; the canvas is resized after the pane switch so it fits
    // the view now shown.
    if (!g_pPlayView || !g_pPlaylistView || m_wndLayout.GetActivePaneIndex() == 0)
        return;
    ShowHint(nullptr);
    m_wndLayout.ActivatePane(0);
    g_pPlayView->ResizeCanvas();
}

void CMainFrame::ShowPlaylistView()
{
    if (!g_pPlaylistView || m_wndLayout.GetActivePaneIndex() == 1)
        return;
    ShowHint(nullptr);
    m_wndLayout.ActivatePane(1);
}

void CMainFrame::MoveCanvasTo(CView* view)
{
    if (!g_pPlayView || !g_pPlaylistView || !g_pCanvas || !g_pCanvas->GetSafeHwnd() || !view)
        return;
    // Already a child of that view: nothing to move, and the hint is left alone.
    if (::GetParent(g_pCanvas->m_hWnd) == view->m_hWnd)
        return;
    ShowHint(nullptr);
    ::SetParent(g_pCanvas->m_hWnd, view->m_hWnd);
    // After reparenting, both views lay the canvas out again, the playlist view placing it and the
    // play view sizing it.
    g_pPlaylistView->PlaceCanvas();
    g_pPlayView->ResizeCanvas();
}

void CMainFrame::ShowHint(const wchar_t* text)
{
    if (!g_pMessageWnd)
        return;
    g_pMessageWnd->ShowMessage(text);
}

void CMainFrame::UpdateWindowTitle()
{
    if (!g_pPlayView || !g_pPlaylistView || !g_pCanvas)
        return;
    CPlaylistItem* item = g_pCanvas->GetItem();
    // The position is 1-based; without an item both name and position are empty (null and 0).
    const CString title = WindowTitle(FwGetApp()->m_strAppName, item ? &item->m_strName : nullptr,
                                      item ? g_pPlaylistView->FindItem(item) + 1 : 0,
                                      g_pPlaylistView->GetItemCount());
    SetWindowText(title);
}

void CMainFrame::ShowPlaylistStatus(int count)
{
    m_wndMenuBar.SetFileCount(count);
    // The title's "position/count" follows the list as it grows behind the playing item.
    UpdateWindowTitle();
    if (!m_wndWelcome.GetSafeHwnd())
        return;
    // A count of zero or less shows the welcome window instead of the layout.
    const bool empty = count <= 0;
    m_wndWelcome.ShowWindow(empty ? SW_SHOW : SW_HIDE);
    m_wndLayout.ShowWindow(empty ? SW_HIDE : SW_SHOW);
}

// ---- full screen, translucency ----

void CMainFrame::ToggleFullScreen()
{
    const bool keepBar = g_pSettings && g_pSettings->AlwaysShowControlBar;
    // Margins are worked out before the toggle: with the control bar kept nothing is reserved;
    // otherwise the docked playlist's width on the right and the bar's height at the bottom, that
    // height counting only while the bar is visible.
    m_rcMargin.top = 0;
    if (keepBar) {
        m_rcMargin.right = 0;
        m_rcMargin.bottom = 0;
    } else {
        if (m_wndLayout.GetLayout() == LAYOUT_DOCKED && g_pPlaylistView) {
            CRect list;
            g_pPlaylistView->GetWindowRect(&list);
            m_rcMargin.right = list.Width();
        }
        CRect bar;
        m_wndPlayBar.GetWindowRect(&bar);
        m_rcMargin.bottom = m_wndPlayBar.IsWindowVisible() ? bar.Height() : 0;
    }
    CFullScreenHandler::Toggle();
    m_wndPlayBar.SetFullScreenButton(m_nState == FullScreen);
    if (m_nState == FullScreen) {
        // The hint shows only while the EscToExitFullScreen counter is positive and each showing
        // lowers it: starting at 3, the next three entries into full screen with the play pane
        // active and the bar not kept show it, and later ones do not.
        if (g_pSettings && g_pSettings->EscToExitFullScreen > 0 && m_wndLayout.GetActivePaneIndex() == 0 && !keepBar) {
            g_pSettings->EscToExitFullScreen--;
            ShowHint(L"Press Esc or F11 to exit full screen.");
        }
    } else {
        ShowHint(nullptr);
    }
}

void CMainFrame::SetTransparent(BOOL on)
{
    // The setting is written whether or not the alpha call succeeds; OnCreate reads it back at the
    // next start.
    if (g_pSettings)
        g_pSettings->Transparent = on ? 1 : 0;
    if (on)
        SetWindowAlpha(m_hWnd, 127);
    else
        RemoveWindowAlpha(m_hWnd);
}

// ---- commands ----

void CMainFrame::OnDockPlaylist()
{
    // Maps each of two layout values that add up to 3 onto the other, so repeating the command
    // swaps back and forth.
    const int mode = 3 - m_wndLayout.GetLayout();
    m_wndLayout.SetLayout(mode);
    // With a play thread running, the play pane is activated, otherwise the playlist pane.
    m_wndLayout.ActivatePane(g_pCanvas && g_pCanvas->HasPlayThread() ? 0 : 1);
    m_wndPlayBar.SetSplitButton(mode == LAYOUT_DOCKED);
}

void CMainFrame::OnUpdateDockPlaylist(CCmdUI* ui) { ui->SetCheck(m_wndLayout.GetLayout() == LAYOUT_DOCKED); }

void CMainFrame::OnUpdateFullScreen(CCmdUI* ui) { ui->SetCheck(m_nState == FullScreen); }

void CMainFrame::OnAlwaysOnTop()
{
    if (!g_pSettings)
        return;
    g_pSettings->AlwaysOnTop = !g_pSettings->AlwaysOnTop;
    SetWindowPos(g_pSettings->AlwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CMainFrame::OnUpdateAlwaysOnTop(CCmdUI* ui) { ui->SetCheck(g_pSettings && g_pSettings->AlwaysOnTop); }

void CMainFrame::OnTransparent() { SetTransparent(!(g_pSettings && g_pSettings->Transparent)); }

void CMainFrame::OnUpdateTransparent(CCmdUI* ui) { ui->SetCheck(g_pSettings && g_pSettings->Transparent); }

void CMainFrame::OnControlBar()
{
    m_wndPlayBar.ShowWindow(m_wndPlayBar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
    // Hiding or showing the bar changes the space left for the layout, so the frame is laid out
    // again.
    RecalcLayout();
}

void CMainFrame::OnUpdateControlBar(CCmdUI* ui) { ui->SetCheck(m_wndPlayBar.IsWindowVisible()); }

void CMainFrame::OnRestoreOrMinimise()
{
    if (IsIconic()) {
        ShowWindow(SW_RESTORE);
        ShowWindow(SW_SHOW);
    } else {
        ShowWindow(SW_MINIMIZE);
    }
}

// ---- messages ----

LRESULT CMainFrame::OnLayoutChanged(WPARAM wParam, LPARAM lParam)
{
    if (!g_pPlayView || !g_pPlaylistView)
        return 0;
    // Play state 1 is passed as "playing". Each field of the reaction is negative when that part
    // stays as it is.
    const LayoutReaction reaction =
        ReactToLayout(int(wParam), lParam != 0, g_pCanvas && g_pCanvas->GetPlayState() == 1);
    if (reaction.switchOffers >= 0)
        m_wndPlayBar.SetSwitchTooltip(reaction.switchOffers == 1);
    // Pane 1 moves the canvas into the playlist view; any other value into the play view.
    if (reaction.canvasPane >= 0)
        MoveCanvasTo(reaction.canvasPane == 1 ? static_cast<CView*>(g_pPlaylistView) : static_cast<CView*>(g_pPlayView));
    if (reaction.menuBar >= 0)
        m_wndMenuBar.ShowWindow(reaction.menuBar ? SW_SHOW : SW_HIDE);
    RecalcLayout();
    return 0;
}

LRESULT CMainFrame::OnCheckUpdate(WPARAM wParam, LPARAM lParam)
{
    // Only wParam 0 starts a check; lParam is passed on as a flag.
    if (wParam == 0)
        SorvikCheckForUpdates(lParam != 0);
    return 0;
}

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM)
{
    if (m_bClosing) {
        ::DragFinish(reinterpret_cast<HDROP>(wParam));   // the playlist is being kept as it is
        return 0;
    }
    ::SetActiveWindow(m_hWnd);
    SetForegroundWindow();
    if (g_pPlaylistView)
        g_pPlaylistView->SendMessage(WM_DROP_FORWARDED, wParam, 0);
    else
        ::DragFinish(reinterpret_cast<HDROP>(wParam));
    return 0;
}

LRESULT CMainFrame::OnQueryEndSession(WPARAM, LPARAM)
{
    // Settings are saved only when default handling agrees the session may end; otherwise FALSE is
    // returned and nothing is saved.
    if (!Default())
        return FALSE;
    if (g_pSettings)
        g_pSettings->Save();
    return TRUE;
}

LRESULT CMainFrame::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    // The full-screen handler adjusts the limits first, so default processing sees the full-screen
    // size.
    CFullScreenHandler::OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
    return Default();
}

LRESULT CMainFrame::OnWindowPosChanging(WPARAM, LPARAM lParam)
{
    if (m_nState == FullScreen)
        reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOMOVE;
    return Default();
}

LRESULT CMainFrame::OnWindowPosChanged(WPARAM, LPARAM)
{
    LRESULT result = Default();
    // After the frame moves, a visible hint window is repositioned to follow it.
    if (g_pMessageWnd && g_pMessageWnd->GetSafeHwnd() && g_pMessageWnd->IsWindowVisible())
        g_pMessageWnd->Reposition();
    return result;
}

LRESULT CMainFrame::OnSysCommand(WPARAM wParam, LPARAM lParam)
{
    // The system sends the screen saver's start to the active window; it never passes the queue.
    if ((wParam & 0xFFF0) == SC_SCREENSAVE && g_pSettings && g_pSettings->DisableScreenSaver && g_pCanvas &&
        g_pCanvas->GetPlayState() == 1)
        return 0;
    // The SC_SCREENSAVE command is swallowed only when the setting is on and the canvas is playing
    // (state 1); every other case goes to the base class.
    return COVMBFrameWnd::OnSysCommand(wParam, lParam);
}

// ---- shell open (DDE) ----

LRESULT CMainFrame::OnDdeInitiate(WPARAM wParam, LPARAM lParam)
{
    CSorvikApp* app = GetSorvikApp();
    // Answers only a conversation that names this application's service atom and the system topic;
    // wParam is the client's window.
    if (!app || !app->m_atomApp || LOWORD(lParam) != app->m_atomApp || HIWORD(lParam) != app->m_atomSystemTopic)
        return 0;
    // The client deletes the atoms it is given.
    ATOM service = ::GlobalAddAtomW(app->m_strAppName);
    ATOM topic = ::GlobalAddAtomW(L"system");
    ::SendMessageW(reinterpret_cast<HWND>(wParam), WM_DDE_ACK, reinterpret_cast<WPARAM>(m_hWnd),
                   MAKELPARAM(service, topic));
    return 0;
}

LRESULT CMainFrame::OnDdeExecute(WPARAM wParam, LPARAM lParam)
{
    UINT_PTR unused = 0;
    UINT_PTR data = 0;
    ::UnpackDDElParam(WM_DDE_EXECUTE, lParam, &unused, &data);
    CString command;
    auto global = reinterpret_cast<HGLOBAL>(data);
    if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(global))) {
        // The block may lack its terminator: read no further than its size.
        const SIZE_T chars = ::GlobalSize(global) / sizeof(wchar_t);
        command = CString(text, int(wcsnlen(text, chars)));
        ::GlobalUnlock(global);
    }
    // 0x8000 is the fAck bit of a DDE acknowledgement; ReuseDDElParam repacks lParam with it and
    // the same memory handle.
    const UINT_PTR positiveAck = 0x8000;
    ::PostMessageW(reinterpret_cast<HWND>(wParam), WM_DDE_ACK, reinterpret_cast<WPARAM>(m_hWnd),
                   ::ReuseDDElParam(lParam, WM_DDE_EXECUTE, WM_DDE_ACK, positiveAck, data));
    // The acknowledgement is posted before any path is opened.
    const CStringArray paths = DdeOpenPaths(command);
    // The loop stops as soon as a close begins, even partway through the list.
    for (int i = 0; i < paths.GetSize() && !m_bClosing; i++)
        FwGetApp()->OpenDocumentFile(paths[i]);
    return 0;
}

LRESULT CMainFrame::OnDdeTerminate(WPARAM wParam, LPARAM lParam)
{
    ::PostMessageW(reinterpret_cast<HWND>(wParam), WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(m_hWnd), lParam);
    return 0;
}
