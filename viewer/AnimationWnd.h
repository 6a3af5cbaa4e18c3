#pragma once
// The canvas: paints the current frame of the current playlist item on a themed background,
// fitted or zoomed and centred, and owns the play thread that runs the play loop.
#include <atomic>

#include "CDC.h"
#include "CWinThread.h"
#include "CWnd.h"
#include "PlayLoop.h"
#include "PreparedFrame.h"

class CPlaylistItem;
class CrImage;
class CAnimationWnd;

// Posted by the play thread to the canvas: wParam the frame to have ready next.
constexpr UINT WM_CANVAS_PREPARE = WM_APP + 0x5BD;
// Sent by the play thread to the canvas before a playback's first frame: the window's commands
// and everything waiting to be painted are brought up to date.
constexpr UINT WM_CANVAS_SETTLE = WM_APP + 0x5BE;

class CGIFPlayThread : public CWinThread {
public:
    explicit CGIFPlayThread(CAnimationWnd* canvas) : m_pCanvas(canvas) { m_bAutoDelete = FALSE; }

    std::atomic<int> m_nStop{STOP_RUN};

    BOOL InitInstance() override;
    virtual void Stop() { StopWith(STOP_PAUSE); }
    virtual void StopWith(int code);
    // Returns when the thread has ended: its 0x5BD was handled by the play view, or, without a
    // play view, the thread itself was seen to end.
    virtual void WaitFinished();

private:
    CAnimationWnd* m_pCanvas;
};

class CAnimationWnd : public CWnd, private IPlayLoopHost {
    FW_DECLARE_MESSAGE_MAP()
public:
    // The background colour and the brush made from it.
    class CBackground {
    public:
        virtual ~CBackground() = default;
        COLORREF m_color = 0;
        CBrush m_brush;
    };

    CAnimationWnd();
    ~CAnimationWnd() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetBackground(COLORREF color);
    int SetItem(CPlaylistItem* item);
    int Close();
    int StartPlayThread();
    int PausePlayThread();
    int StopPlayThread(int code);
    int WaitPlayThread();
    int SeekFrame(int index, bool force);
    void SetZoom(int percent);
    int SetPlayState(int state);
    int Redraw();
    int Play(std::atomic<int>& stop);

    CPlaylistItem* GetItem() const { return m_pItem; }
    int GetPlayState() const { return m_position.playState; }
    int GetFrameIndex() const { return m_position.frameIndex; }
    int GetRepeatCount() const { return m_position.repeatCounter; }
    int GetZoom() const { return m_nZoom; }
    bool HasPlayThread() const { return m_pPlayThread != nullptr; }
    // What the play thread was last asked (its stop word), STOP_RUN without one.
    int GetPlayThreadStopWord() const { return m_pPlayThread ? m_pPlayThread->m_nStop.load() : STOP_RUN; }
    COLORREF GetBackgroundColor() const { return m_background.m_color; }
    // The frame at `index` has been drawn ahead, as it would be drawn now.
    bool IsPrepared(int index) const;

    void DrawCurrentFrame(CDC* dc);
    void DrawFrame(CDC* dc, CrImage* image, const CRect& client);
    void FillBackground(CDC* dc, const CRect& rect);
    // What the canvas says about an item that cannot be played: its file name and why.
    static CString ProblemMessage(const CPlaylistItem& item);

protected:
    void OnPaint();
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    LRESULT OnPrepareFrame(WPARAM wParam, LPARAM);
    LRESULT OnSettle(WPARAM, LPARAM);
    void OnTimer(UINT_PTR id);
    // The canvas covers its view: the view's double click and middle click reach it from here.
    void OnLButtonDblClk(UINT flags, CPoint point) { ForwardToParent(WM_LBUTTONDBLCLK, flags, point); }
    void OnMButtonUp(UINT flags, CPoint point) { ForwardToParent(WM_MBUTTONUP, flags, point); }

private:
    // The play loop's view of the canvas (on the play thread).
    void ShowFrame(int index) override;
    // The play position on the control bar.
    void ShowPosition(int index) override;
    void PrepareFrame(int index) override;
    void ShowProblem() override;
    // The window comes up (when hidden) with the loop's first picture, not before it.
    void ComeUp();
    void SetPositionRange(int last, int position) override;
    void ReportPlayState(int state) override { SetPlayState(state); }
    void SeekFirstFrame() override { SeekFrame(0, true); }
    void Sleep(int milliseconds) override { ::Sleep(DWORD(milliseconds)); }
    uint32_t TickCount() override;
    int RepeatMode() override;

    void DrawProblem(CDC* dc, const CRect& client, const CPlaylistItem& item);
    void ForwardToParent(UINT message, UINT flags, CPoint point);
    // Paints the frame the loop shows now where the last one was and where this one goes.
    void RedrawPicture(int index);
    // Where the frame at `index` goes in the client rectangle, by its size, turns and the zoom.
    CRect PictureRect(int index, const CRect& client) const;
    // Draws the frame at `index` ahead, when it is decoded and not drawn yet.
    void PrepareNow(int index);
    CPreparedFrame::Key FrameKey(int index, const CRect& client) const;
    // The frame at `index` of the current item is there to be drawn.
    bool IsDecoded(int index) const;
    // The picture made ready for the frame at `index` as it would be drawn now, or null.
    const CPreparedFrame* PreparedFor(int index, const CRect& client) const;

    // On the window's thread: the frame shown and the one made ready for next (the play thread
    // asks for it while the one before shows), drawn ahead by PrepareFrame.
    CPreparedFrame m_prepared[2];
    static constexpr UINT_PTR kPrepareTimer = 1;
    int m_nPrepareNext = -1;

    CBackground m_background;
    CPlayPosition m_position;
    CPlaylistItem* m_pItem = nullptr;
    int m_nZoom = 100;
    CGIFPlayThread* m_pPlayThread = nullptr;
    unsigned m_nPlayThreadSerial = 0;
    CRect m_rcLoopPicture;   // the play thread's own: where its last frame went, empty at its start
    // The play thread has shown its first frame: before, a paint shows no frame (it would show
    // the first one before its time starts).
    std::atomic<bool> m_bLoopShowing{false};
};
