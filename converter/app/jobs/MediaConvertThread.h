#pragma once
// The worker that runs one Convert press: the owner dialog's rows one after another. It posts
// 0x5B8 to the dialog when it ends; the dialog then waits for it and deletes it.
#include "CWinThread.h"
#include "StopFlag.h"

class CJobStatusSink;

constexpr UINT WM_CONVERT_FINISHED = WM_USER + 440;  // posted, both parameters 0
constexpr UINT WM_CONVERT_ROW_DONE = WM_USER + 441;  // sent: row index, the row's item
// Sent by the run as it goes to a row: the first or the next one / a record the window fills
// with the row, its item (set up for the run, the row shown busy) and the row after it. The
// window moves the current row on itself, on its own thread, where rows come and go: 1 when the
// row is converted, 0 when it is passed over, -1 when there is no row left.
constexpr UINT WM_ROW_BEGIN = WM_APP + 0x1C1;
enum : WPARAM { ROW_BEGIN_FIRST = 0, ROW_BEGIN_NEXT = 1 };
// Sent by the run with a job's new state: 0 / the row's item. The window shows it in one go.
constexpr UINT WM_ROW_STATUS = WM_APP + 0x1C2;
// Posted when an output thumbnail grabbed after its row is there, and sent by the run at its end.
constexpr UINT WM_LATE_THUMBNAILS = WM_APP + 0x1C3;

// The window whose rows the thread converts: it runs them on the thread and receives the
// thread's messages.
class CConvertThreadOwner {
public:
    virtual ~CConvertThreadOwner() = default;
    virtual HWND GetOwnerWindow() const = 0;
    // 1 when stopped, else 0.
    virtual int ConvertAll(CStopFlag* stop) = 0;
};

class CMediaConvertThread : public CWinThread {
public:
    CMediaConvertThread(CJobStatusSink* sink, CConvertThreadOwner* owner);

    int ExitInstance() override;
    // Asks the run to stop and dispatches this thread's messages until the finished message
    // has been handled; the object is gone afterwards.
    void Stop();

    CJobStatusSink* m_statusSink;
    CConvertThreadOwner* m_owner;
    CStopFlag m_stop{0};
};

class CMyMediaConvertThread : public CMediaConvertThread {
public:
    using CMediaConvertThread::CMediaConvertThread;
    BOOL InitInstance() override;
};
