/*
 * FwOleInit starts OLE once per thread and gives the thread a message filter that COM consults
 * when an outgoing call is rejected or waits long. The filter retries quietly for a while, then
 * asks the user with a message box whether to keep waiting. FwOleTerm deletes the filter before
 * uninitialising OLE, and the per-thread state lives in t_ole.
 */
#include "COleMessageFilter.h"

#include <ole2.h>

namespace {

// Plain words only, freed by FwOleTerm: a thread's end once crashed under load in the destructor
// mingw's runtime runs late for a thread_local that has one.
struct ThreadOle {
    // Null when registration failed; FwOleGetMessageFilter hands this pointer out.
    COleMessageFilter* filter;
    bool started;
};

thread_local ThreadOle t_ole{nullptr, false};

} // namespace

HRESULT COleMessageFilter::QueryInterface(REFIID iid, void** object)
{
    if (iid == IID_IUnknown || iid == IID_IMessageFilter) {
        *object = static_cast<IMessageFilter*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

BOOL COleMessageFilter::Register()
{
    if (m_bRegistered)
        return TRUE;
    IMessageFilter* previous = nullptr;
    // COM hands back the filter it replaces with a reference, which is released below.
    if (FAILED(::CoRegisterMessageFilter(this, &previous)))
        return FALSE;
    if (previous)
        previous->Release();
    m_bRegistered = TRUE;
    return TRUE;
}

void COleMessageFilter::Revoke()
{
    if (!m_bRegistered)
        return;
    IMessageFilter* previous = nullptr;
    ::CoRegisterMessageFilter(nullptr, &previous);
    if (previous && previous != this)
        previous->Release();
    m_bRegistered = FALSE;
}

DWORD COleMessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) { return SERVERCALL_ISHANDLED; }

DWORD COleMessageFilter::RetryRejectedCall(HTASK, DWORD tickCount, DWORD rejectType)
{
    if (rejectType == SERVERCALL_REJECTED)
        return static_cast<DWORD>(-1);   // refused for good: cancel
    // Before m_nRetryReply ticks, or with the busy prompt off, the call is retried after
    // m_nRetryDelay; later the user decides, and -1 cancels.
    if (tickCount < m_nRetryReply || !m_bEnableBusy)
        return m_nRetryDelay;
    return AskToWait(FALSE) ? m_nRetryDelay : static_cast<DWORD>(-1);
}

DWORD COleMessageFilter::MessagePending(HTASK, DWORD tickCount, DWORD)
{
    // m_bAsking keeps a second prompt from opening while the first one is shown.
    if (tickCount >= m_nTimeout && m_bEnableNotResponding && !m_bAsking)
        AskToWait(TRUE);
    return PENDINGMSG_WAITDEFPROCESS;
}

BOOL COleMessageFilter::AskToWait(BOOL notResponding)
{
    m_bAsking = TRUE;
    const wchar_t* text = notResponding ? L"The other program is not responding. Wait for it?"
                                        : L"The other program is busy. Wait for it?";
    int answer = ::MessageBoxW(::GetActiveWindow(), text, nullptr, MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL);
    m_bAsking = FALSE;
    return answer == IDRETRY;
}

BOOL FwOleInit()
{
    if (t_ole.started)
        return TRUE;
    if (FAILED(::OleInitialize(nullptr)))
        return FALSE;
    t_ole.started = true;
    t_ole.filter = new COleMessageFilter;
    // When the filter cannot register, OLE stays started without a filter and TRUE is still
    // returned.
    if (!t_ole.filter->Register()) {
        delete t_ole.filter;
        t_ole.filter = nullptr;
    }
    return TRUE;
}

void FwOleTerm()
{
    if (!t_ole.started)
        return;
    delete t_ole.filter;
    t_ole.filter = nullptr;
    ::OleUninitialize();
    t_ole.started = false;
}

COleMessageFilter* FwOleGetMessageFilter() { return t_ole.filter; }
