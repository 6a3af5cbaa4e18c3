#include "AnimationWnd.h"

#include <mmsystem.h>

#include <iterator>
#include <utility>

#include "CWinApp.h"
#include "CrImage.h"
#include "MainFrame.h"
#include "OffscreenDC.h"
#include "PlayControlBar.h"
#include "PlayView.h"
#include "PlaylistItem.h"
#include "Settings.h"
#include "SysHelpers.h"
#include "ViewGeometry.h"
#include "ViewerFiles.h"
#include "ViewerGlobals.h"
#include "resource.h"

// ---- CGIFPlayThread ----

BOOL CGIFPlayThread::InitInstance()
{
    m_pCanvas->Play(m_nStop);
    if (g_pPlayView && g_pPlayView->GetSafeHwnd())
        g_pPlayView->PostMessage(WM_PLAY_FINISHED, WPARAM(m_nStop.load()), 0);
    return FALSE;
}

void CGIFPlayThread::StopWith(int code)
{
    m_nStop = code;
    WaitFinished();
}

void CGIFPlayThread::WaitFinished()
{
    SetThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    CWorkerWait wait;
    if (g_pPlayView && g_pPlayView->GetSafeHwnd())
        PumpMessagesUntil(nullptr, WM_PLAY_FINISHED);
    else
        PumpUntilThreadEnds(m_hThread);
}

// ---- CAnimationWnd ----

FW_BEGIN_MESSAGE_MAP(CAnimationWnd, CWnd)
    FwOnPlain(WM_PAINT, &ThisClass::OnPaint),
    FwOnPlain(WM_DESTROY, &ThisClass::OnDestroy),
    FwOnSize(&ThisClass::OnSize),
    FwOnMouse(WM_LBUTTONDBLCLK, &ThisClass::OnLButtonDblClk),
    FwOnMouse(WM_MBUTTONUP, &ThisClass::OnMButtonUp),
    FwOnEraseBkgnd(&ThisClass::OnEraseBkgnd),
    FwOnMessage(WM_CANVAS_PREPARE, &ThisClass::OnPrepareFrame),
    FwOnMessage(WM_CANVAS_SETTLE, &ThisClass::OnSettle),
    FwOnTimer(&ThisClass::OnTimer),
FW_END_MESSAGE_MAP()

CAnimationWnd::CAnimationWnd()
{
    g_pCanvas = this;
}

CAnimationWnd::~CAnimationWnd()
{
    if (g_pCanvas == this)
        g_pCanvas = nullptr;
}

BOOL CAnimationWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(nullptr, nullptr, style, rect, parent, id))
        return FALSE;
    SetBackground(COLORREF(ViewerSettings().BackgroundColor));
    return TRUE;
}

void CAnimationWnd::SetBackground(COLORREF color)
{
    CSettingsValues& settings = ViewerSettings();
    COLORREF hatchColor = 0xFFFFFF;
    UINT pattern = IDB_PATTERN_LIGHT;
    switch (settings.BackgroundTheme) {
    case 0:
        m_background.m_color = color;
        settings.BackgroundHatch = 0;
        settings.BackgroundColor = int(color);
        break;
    case 1:
        m_background.m_color = 0xFFFFFF;
        hatchColor = 0xE0E0E0;
        break;
    case 2:
        m_background.m_color = 0;
        hatchColor = 0x202020;
        pattern = IDB_PATTERN_DARK;
        break;
    default:
        break;
    }
    m_background.m_brush.DeleteObject();
    if (settings.BackgroundHatch == 1) {
        CBitmap bitmap;
        if (bitmap.LoadBitmap(pattern))
            m_background.m_brush.CreatePatternBrush(bitmap);
    } else if (settings.BackgroundHatch >= 2) {
        m_background.m_brush.CreateHatchBrush(settings.BackgroundHatch - 2, hatchColor);
    }
    if (!m_background.m_brush.GetSafeHandle())
        m_background.m_brush.CreateSolidBrush(m_background.m_color);
}

int CAnimationWnd::SetItem(CPlaylistItem* item)
{
    if (!item)
        return -1;
    Close();
    m_pItem = item;
    if (item->m_nLoadStatus == LOAD_DONE) {
        if (g_pPlayControlBar) {
            g_pPlayControlBar->SetFrameRange(0, item->FrameCount - 1);
            g_pPlayControlBar->SetFramePos(0, item->FrameCount - 1, TRUE);
        }
    } else {
        item->StartLoadThread();
    }
    if (CMainFrame* frame = GetMainFrame())
        frame->UpdateWindowTitle();
    return 0;
}

int CAnimationWnd::Close()
{
    StopPlayThread(STOP_CLOSE);
    if (m_pItem)
        m_pItem->StopLoading();
    m_pItem = nullptr;
    for (CPreparedFrame& prepared : m_prepared)
        prepared.Free();
    m_position.frameIndex = 0;
    m_position.repeatCounter = 0;
    if (GetSafeHwnd() && GetWindowTextLength() > 0)
        SetWindowText(L"");
    Redraw();
    if (g_pPlayControlBar) {
        for (int track : {0, 1}) {
            g_pPlayControlBar->SetFrameRange(track, -1);
            g_pPlayControlBar->SetFramePos(track, -1, TRUE);
        }
    }
    if (CMainFrame* frame = GetMainFrame())
        frame->UpdateWindowTitle();
    return 0;
}

int CAnimationWnd::StartPlayThread()
{
    if (m_pPlayThread)
        return 1;
    // An item that cannot be played still "plays": the loop shows why, then playback moves on.
    if (!m_pItem || (m_pItem->FrameCount <= 0 && !m_pItem->IsUnplayable()))
        return -1;
    m_nPlayThreadSerial++;
    return StartWorker(m_pPlayThread, new CGIFPlayThread(this));
}

int CAnimationWnd::PausePlayThread() { return StopPlayThread(STOP_PAUSE); }

int CAnimationWnd::StopPlayThread(int code)
{
    if (!m_pPlayThread)
        return 1;
    const unsigned serial = m_nPlayThreadSerial;
    m_pPlayThread->StopWith(code);
    // Without a play view nobody handled 0x5BD: the thread has ended, delete it here. A thread
    // started meanwhile (the next item) is not the one that was stopped.
    if (m_pPlayThread && serial == m_nPlayThreadSerial)
        WaitPlayThread();
    return 0;
}

int CAnimationWnd::WaitPlayThread()
{
    EndWorker(m_pPlayThread);
    return 0;
}

int CAnimationWnd::SeekFrame(int index, bool force)
{
    if (!m_pItem || index < 0 || index >= m_pItem->FrameCount)
        return -1;
    if (index == m_position.frameIndex && !force)
        return 1;
    m_position.frameIndex.exchange(index);
    Redraw();
    if (g_pPlayControlBar)
        g_pPlayControlBar->SetFramePos(1, index, TRUE);
    return 0;
}

void CAnimationWnd::SetZoom(int percent)
{
    m_nZoom = percent;
    if (m_position.playState != PLAY_PLAYING)
        Redraw();
}

int CAnimationWnd::SetPlayState(int state)
{
    m_position.playState = state;
    if (g_pPlayControlBar)
        g_pPlayControlBar->SetPlayState(state);
    if (g_pPlayView)
        g_pPlayView->OnPlayStateChanged(state);
    return state;
}

void CAnimationWnd::SetPositionRange(int last, int position)
{
    if (!g_pPlayControlBar)
        return;
    g_pPlayControlBar->SetFrameRange(1, last);
    g_pPlayControlBar->SetFramePos(1, position, TRUE);
}

void CAnimationWnd::ShowPosition(int index)
{
    if (g_pPlayControlBar)
        g_pPlayControlBar->SetFramePos(1, index, TRUE);
}

int CAnimationWnd::Redraw()
{
    if (GetSafeHwnd()) {
        InvalidateRect(nullptr, FALSE);
        UpdateWindow();
    }
    return 0;
}

int CAnimationWnd::Play(std::atomic<int>& stop)
{
    m_rcLoopPicture.SetRectEmpty();
    m_bLoopShowing = false;
    // The frames are timed to the millisecond: the system's default timer would wake sleeps late.
    ::timeBeginPeriod(1);
    RunPlayLoop(m_pItem, m_position, stop, *this);
    ::timeEndPeriod(1);
    // The loop is over: a paint shows the current frame again, also one the loop was paused
    // before it could show it.
    const bool shown = m_bLoopShowing.exchange(true);
    // A paused frame stays on the screen, and so does the word about a file that could not play.
    if (m_position.playState == PLAY_PAUSED) {
        if (!shown) {
            ComeUp();
            Redraw();
        }
    } else if (!(m_pItem && m_pItem->IsUnplayable())) {
        ShowWindow(SW_HIDE);
    }
    return 0;
}

void CAnimationWnd::ShowFrame(int index)
{
    // The loop has made it the current frame.
    ComeUp();
    RedrawPicture(index);
    ShowPosition(index);
}

void CAnimationWnd::RedrawPicture(int index)
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const CRect picture = PictureRect(index, client);
    // Only the picture changes from frame to frame: the ground around it stays as painted, and
    // painting all of a large window many times a second would hold up the frames. The first
    // frame of a playback paints the whole window.
    if (m_rcLoopPicture.IsRectEmpty() || picture.IsRectEmpty()) {
        // What the start of the playback changed around the canvas (the bars' commands, the
        // playlist's row) is brought up to date first: after it, it would hold the first frame
        // off the screen.
        SendMessage(WM_CANVAS_SETTLE);
        m_rcLoopPicture = picture;
        m_bLoopShowing = true;
        Redraw();
        return;
    }
    CRect area;
    area.UnionRect(picture, m_rcLoopPicture);   // a picture of another size leaves nothing behind
    m_rcLoopPicture = picture;
    InvalidateRect(area, FALSE);
    UpdateWindow();
}

void CAnimationWnd::ComeUp()
{
    // Shown without a paint of its own: the loop's paint that follows is the one the frame's
    // time starts from, and the ground around the picture comes with it.
    if (GetSafeHwnd() && !IsWindowVisible()) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        m_rcLoopPicture.SetRectEmpty();
    }
}

LRESULT CAnimationWnd::OnSettle(WPARAM, LPARAM)
{
    if (CWinApp* app = FwGetApp())
        app->UpdateMainWindowCommands();
    ::RedrawWindow(::GetAncestor(m_hWnd, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return 0;
}

void CAnimationWnd::PrepareFrame(int index)
{
    if (GetSafeHwnd())
        PostMessage(WM_CANVAS_PREPARE, WPARAM(index), 0);
}

LRESULT CAnimationWnd::OnPrepareFrame(WPARAM wParam, LPARAM)
{
    // Once the window has been idle: the frame just painted reaches the screen first (the system
    // puts what windows have painted on the screen when their thread waits).
    m_nPrepareNext = int(wParam);
    SetTimer(kPrepareTimer, USER_TIMER_MINIMUM, nullptr);
    return 0;
}

void CAnimationWnd::OnTimer(UINT_PTR id)
{
    if (id != kPrepareTimer) {
        Default();
        return;
    }
    KillTimer(kPrepareTimer);
    PrepareNow(m_nPrepareNext);
}

void CAnimationWnd::PrepareNow(int index)
{
    if (!IsDecoded(index))
        return;
    CRect client;
    GetClientRect(&client);
    if (PreparedFor(index, client))
        return;
    // Into the picture not on the screen now: that one may still be painted again.
    const CPreparedFrame* shown = PreparedFor(m_position.frameIndex, client);
    CPreparedFrame& target = shown == &m_prepared[0] ? m_prepared[1] : m_prepared[0];
    if (const CrImage* frame = m_pItem->GetFrame(index))
        target.Prepare(FrameKey(index, client), *frame);
}

CPreparedFrame::Key CAnimationWnd::FrameKey(int index, const CRect& client) const
{
    CPreparedFrame::Key key;
    key.item = m_pItem;
    key.index = index;
    key.source = m_pItem ? m_pItem->GetSourceFrame(index) : nullptr;
    if (m_pItem) {
        const int flags[] = {m_pItem->FlipHorz,   m_pItem->FlipVert,  m_pItem->RotateLeft, m_pItem->RotateRight,
                             m_pItem->GrayScale, m_pItem->Negate};
        for (int bit = 0; bit < int(std::size(flags)); bit++)
            key.filters |= flags[bit] ? 1 << bit : 0;
    }
    key.rect = PictureRect(index, client);
    return key;
}

const CPreparedFrame* CAnimationWnd::PreparedFor(int index, const CRect& client) const
{
    const CPreparedFrame::Key key = FrameKey(index, client);
    for (const CPreparedFrame& prepared : m_prepared)
        if (key.source && prepared.Holds(key))
            return &prepared;
    return nullptr;
}

bool CAnimationWnd::IsPrepared(int index) const
{
    CRect client;
    GetClientRect(&client);
    return PreparedFor(index, client) != nullptr;
}

CRect CAnimationWnd::PictureRect(int index, const CRect& client) const
{
    const CrImage* frame = m_pItem ? m_pItem->GetSourceFrame(index) : nullptr;
    if (!frame)
        return CRect(0, 0, 0, 0);
    ViewSize size{frame->GetWidth(), frame->GetHeight()};
    if ((m_pItem->RotateLeft != 0) != (m_pItem->RotateRight != 0))
        std::swap(size.cx, size.cy);
    const ViewRect r = FrameRect(m_nZoom, size, ViewRect{client.left, client.top, client.right, client.bottom});
    return CRect(r.left, r.top, r.right, r.bottom);
}

void CAnimationWnd::ShowProblem()
{
    // The window text carries the same words, for whoever reads windows rather than pixels.
    if (m_pItem)
        SetWindowText(ProblemMessage(*m_pItem));
    ComeUp();
    Redraw();
}

CString CAnimationWnd::ProblemMessage(const CPlaylistItem& item)
{
    return ViewerFiles::FileNamePart(item.m_strPath) + L": " + item.GetProblemText();
}

uint32_t CAnimationWnd::TickCount()
{
    // GetTickCount moves in steps of about 16 ms under some systems: too coarse for frame times.
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return int64_t(f.QuadPart);
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    const int64_t ticks = now.QuadPart;
    return uint32_t(ticks / frequency * 1000 + ticks % frequency * 1000 / frequency);
}

int CAnimationWnd::RepeatMode() { return ViewerSettings().Repeat; }

void CAnimationWnd::OnPaint()
{
    CPaintDC paint(this);
    // A frame of the play loop goes where the one before was: when it was made ready, it is
    // copied in one go, with nothing around it to paint.
    CRect client;
    GetClientRect(&client);
    const CRect& area = paint.m_ps.rcPaint;
    const int index = m_position.frameIndex;
    const CPreparedFrame* prepared = IsDecoded(index) ? PreparedFor(index, client) : nullptr;
    CRect inside;
    if (prepared && inside.IntersectRect(area, prepared->Rect()) && inside == area) {
        prepared->Show(paint.m_hDC, area);
        return;
    }
    COffscreenDC dc(&paint);
    DrawCurrentFrame(&dc);
}

void CAnimationWnd::OnSize(UINT, int, int)
{
    Default();
    // The picture is centred (or fitted) in the whole window: a new size places all of it anew,
    // also while nothing plays to paint the next frame.
    InvalidateRect(nullptr, FALSE);
}

void CAnimationWnd::ForwardToParent(UINT message, UINT flags, CPoint point)
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return;
    ::MapWindowPoints(m_hWnd, parent, &point, 1);
    ::PostMessageW(parent, message, flags, MAKELPARAM(point.x, point.y));
}

void CAnimationWnd::OnDestroy()
{
    StopPlayThread(STOP_DESTROY);
    Default();
}

void CAnimationWnd::DrawCurrentFrame(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    FillBackground(dc, client);
    CPlaylistItem* item = m_pItem;
    if (item && item->IsUnplayable()) {
        DrawProblem(dc, client, *item);
        return;
    }
    const int index = m_position.frameIndex;
    if (!IsDecoded(index) || (HasPlayThread() && !m_bLoopShowing))
        return;
    if (const CPreparedFrame* prepared = PreparedFor(index, client))
        prepared->Show(dc->GetSafeHdc(), prepared->Rect());
    else if (CrImage* frame = item->GetFrame(index))
        DrawFrame(dc, frame, client);
}

bool CAnimationWnd::IsDecoded(int index) const
{
    const CPlaylistItem* item = m_pItem;
    if (!item || item->IsUnplayable() || index < 0 || index >= item->FrameCount)
        return false;
    // Only a decoded frame is drawn: any other slot may be changing on the load thread.
    const CFrameSlot* slot = item->m_slots.GetAt(index);
    return slot && slot->m_nState == SLOT_DECODED;
}

void CAnimationWnd::DrawFrame(CDC* dc, CrImage* image, const CRect& client)
{
    ViewRect r = FrameRect(m_nZoom, ViewSize{image->GetWidth(), image->GetHeight()},
                           ViewRect{client.left, client.top, client.right, client.bottom});
    if (r.IsEmpty())
        return;
    image->Draw(dc->GetSafeHdc(), r.left, r.top, r.Width(), r.Height(), nullptr, false, false);
}

void CAnimationWnd::FillBackground(CDC* dc, const CRect& rect)
{
    HGDIOBJ oldBrush = dc->SelectObject(&m_background.m_brush);
    COLORREF oldColor = dc->SetBkColor(m_background.m_color);
    CPoint origin(0, 0);
    dc->LPtoDP(&origin);
    dc->SetBrushOrg(((origin.x % 16) + 16) % 16, ((origin.y % 16) + 16) % 16);
    dc->FillSolidRect(rect, m_background.m_color);
    dc->SetBkColor(m_background.m_color);
    dc->FillRect(rect, &m_background.m_brush);
    dc->SetBkColor(oldColor);
    dc->SelectObject(oldBrush);
}

void CAnimationWnd::DrawProblem(CDC* dc, const CRect& client, const CPlaylistItem& item)
{
    auto fontOf = [](CFont* font) {
        return font && font->GetSafeHandle() ? font->GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT);
    };
    HGDIOBJ nameFont = fontOf(g_pUIResources ? &g_pUIResources->m_fontLargeBold : nullptr);
    HGDIOBJ reasonFont = fontOf(g_pUIResources ? &g_pUIResources->m_fontNormal : nullptr);
    const CString name = ViewerFiles::FileNamePart(item.m_strPath);
    const CString reason = item.GetProblemText();
    // Light words on the dark backgrounds, dark ones on the light.
    const COLORREF back = m_background.m_color;
    const int luma = (GetRValue(back) * 299 + GetGValue(back) * 587 + GetBValue(back) * 114) / 1000;
    const COLORREF oldColor = dc->SetTextColor(luma < 128 ? RGB(224, 224, 224) : RGB(32, 32, 32));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = dc->SelectObject(nameFont);
    const int nameHeight = dc->GetTextExtent(L"Ag", 2).cy;
    dc->SelectObject(reasonFont);
    const int reasonHeight = dc->GetTextExtent(L"Ag", 2).cy;
    const int gap = reasonHeight / 2;
    const UINT format = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    CRect line(client.left + 8, client.top + (client.Height() - nameHeight - gap - reasonHeight) / 2, client.right - 8, 0);
    line.bottom = line.top + nameHeight;
    dc->SelectObject(nameFont);
    dc->DrawText(name, &line, format);
    line.top = line.bottom + gap;
    line.bottom = line.top + reasonHeight;
    dc->SelectObject(reasonFont);
    dc->DrawText(reason, &line, format);
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
}
