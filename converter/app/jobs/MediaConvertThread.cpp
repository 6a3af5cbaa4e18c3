#include "MediaConvertThread.h"

#include "SysHelpers.h"

CMediaConvertThread::CMediaConvertThread(CJobStatusSink* sink, CConvertThreadOwner* owner)
    : m_statusSink(sink), m_owner(owner)
{
    // The dialog waits for the thread and deletes it, so Stop can never meet a deleted object.
    m_bAutoDelete = FALSE;
    m_pMainWnd = nullptr;
    m_pThreadParams = nullptr;
}

int CMediaConvertThread::ExitInstance()
{
    ::PostMessageW(m_owner->GetOwnerWindow(), WM_CONVERT_FINISHED, 0, 0);
    return CWinThread::ExitInstance();
}

void CMediaConvertThread::Stop()
{
    const HWND owner = m_owner->GetOwnerWindow();
    m_stop = 2;
    SetThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    PumpMessagesUntil(owner, WM_CONVERT_FINISHED);
}

BOOL CMyMediaConvertThread::InitInstance()
{
    m_owner->ConvertAll(&m_stop);
    return FALSE;
}
