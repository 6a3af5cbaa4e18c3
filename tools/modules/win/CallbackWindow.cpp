/*
 * Resolves IsWindow and SendMessageTimeoutW from user32 on a thread that the constructor starts,
 * and stores them in member pointers. Each call that needs them goes through Loaded first, which
 * joins that thread once, so the pointers are read only after the thread has written them. Without
 * a window no thread starts, the pointers stay null and every query answers false.
 */
#include "CallbackWindow.h"

#include <algorithm>

CCallbackWindow::CCallbackWindow(HWND window) : m_window(window)
{
    // With no window, m_loader stays null, so Loaded never waits and reports false.
    if (m_window)
        m_loader = CreateThread(nullptr, 0, Load, this, 0, nullptr);
}

CCallbackWindow::~CCallbackWindow()
{
    // Load writes into this object, so the thread must be joined before the object is gone.
    Loaded();
}

DWORD WINAPI CCallbackWindow::Load(void* self)
{
    CCallbackWindow& window = *static_cast<CCallbackWindow*>(self);
    // Kept loaded for the rest of the process, as an import would be.
    if (const HMODULE user32 = LoadLibraryW(L"user32.dll")) {
        window.m_isWindow = reinterpret_cast<IsWindowCall>(reinterpret_cast<void*>(GetProcAddress(user32, "IsWindow")));
        window.m_sendMessageTimeout = reinterpret_cast<SendMessageTimeoutCall>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SendMessageTimeoutW")));
    }
    return 0;
}

bool CCallbackWindow::Loaded()
{
    if (m_loader) {
        // Joining is what makes the thread's writes to the pointers visible here; clearing the
        // handle lets later calls skip the wait.
        WaitForSingleObject(m_loader, INFINITE);
        CloseHandle(m_loader);
        m_loader = nullptr;
    }
    return m_isWindow && m_sendMessageTimeout;
}

bool CCallbackWindow::Exists()
{
    return m_window && Loaded() && m_isWindow(m_window);
}

bool CCallbackWindow::IsGone()
{
    return m_window && Loaded() && !m_isWindow(m_window);
}

bool CCallbackWindow::SendCopyData(const COPYDATASTRUCT& data, UINT timeoutMs, DWORD_PTR& answer)
{
    answer = 0;
    return m_window && Loaded() &&
           m_sendMessageTimeout(m_window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG,
                                timeoutMs, &answer);
}

bool CCallbackWindow::SendCopyDataUntilAnswered(const COPYDATASTRUCT& data, UINT timeoutMs, DWORD limitMs,
                                                DWORD_PTR& answer)
{
    // A window the system takes for hung is refused at once: the next try comes a moment later.
    constexpr DWORD kRetryPause = 100;
    const DWORD start = GetTickCount();
    while (Exists()) {
        // DWORD subtraction stays right across a GetTickCount wrap.
        const DWORD spent = GetTickCount() - start;
        if (spent >= limitMs)
            break;
        // The timeout is capped by what is left of the limit: with timeoutMs 5000, limitMs 1000
        // and 300 spent, this send waits at most 700 ms.
        if (SendCopyData(data, std::min<DWORD>(timeoutMs, limitMs - spent), answer))
            return true;
        Sleep(kRetryPause);
    }
    return false;
}
