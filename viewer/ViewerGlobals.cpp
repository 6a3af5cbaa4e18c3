/*
 * Defines the viewer's program-wide pointers, all null at start, and the helpers that let the
 * window thread wait for a worker while still handling messages. PumpUntilThreadEnds dispatches
 * every message inside a CWorkerWait, so a WM_CLOSE handled during the wait can be put off and
 * posted again when the outermost wait's destructor runs. WaitServingSentMessages lets only sent
 * messages through.
 */
#include "ViewerGlobals.h"

#include "CWinApp.h"
#include "MainFrame.h"

CSettings* g_pSettings = nullptr;
CUIResources* g_pUIResources = nullptr;
CPlayView* g_pPlayView = nullptr;
CPlaylistView* g_pPlaylistView = nullptr;
CAnimationWnd* g_pCanvas = nullptr;
CPlayControlBar* g_pPlayControlBar = nullptr;
CMessageWnd* g_pMessageWnd = nullptr;

CMainFrame* GetMainFrame() { return dynamic_cast<CMainFrame*>(FwGetMainWnd()); }

int CWorkerWait::s_nOpen = 0;
HWND CWorkerWait::s_closeTo = nullptr;

CWorkerWait::~CWorkerWait()
{
    // Only the outermost wait posts, when the count drops back to zero, and only if a close was
    // put off.
    if (--s_nOpen > 0 || !s_closeTo)
        return;
    // Posted: the command that waited finishes first. A window gone meanwhile takes nothing.
    const HWND frame = s_closeTo;
    s_closeTo = nullptr;
    ::PostMessageW(frame, WM_CLOSE, 0, 0);
}

void PumpUntilThreadEnds(HANDLE thread)
{
    if (!thread)
        return;
    CWorkerWait wait;
    bool quit = false;
    int quitCode = 0;
    // The loop goes on only while input arrives (WAIT_OBJECT_0 + 1); the thread's handle being
    // signalled, or a failed wait, ends it.
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Kept for the outer loop; messages the worker sends are still served meanwhile.
                quit = true;
                quitCode = static_cast<int>(msg.wParam);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (quit)
        ::PostQuitMessage(quitCode);
}

void WaitServingSentMessages(HANDLE thread)
{
    while (thread && ::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
