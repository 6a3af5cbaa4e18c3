#pragma once
// The converter's window as the encoder reaches it. user32 is loaded only for a run that has a
// window to report to, and on a thread of its own while the run starts: under Wine loading it
// costs a process some 30 ms, which then pass beside ffmpeg's own start.
#include <windows.h>

class CCallbackWindow {
public:
    // Starts loading user32 when a window is given.
    explicit CCallbackWindow(HWND window);
    CCallbackWindow(const CCallbackWindow&) = delete;
    CCallbackWindow& operator=(const CCallbackWindow&) = delete;
    ~CCallbackWindow();

    // True while the window exists; false without one.
    bool Exists();
    // True when a window was named and is gone.
    bool IsGone();
    // True when a window was named, whether or not it exists.
    bool IsNamed() const { return m_window != nullptr; }
    // Sends the data as WM_COPYDATA and gives the window's answer; false when it did not answer
    // within the time, or there is no window.
    bool SendCopyData(const COPYDATASTRUCT& data, UINT timeoutMs, DWORD_PTR& answer);
    // The same, sent again until the window has answered it, for as long as the window exists
    // and `limitMs` have not passed: a window busy for longer than the time still gets it, and
    // one that never answers again is given up.
    bool SendCopyDataUntilAnswered(const COPYDATASTRUCT& data, UINT timeoutMs, DWORD limitMs, DWORD_PTR& answer);

private:
    // Waits for the loading; true when user32's calls are there.
    bool Loaded();
    static DWORD WINAPI Load(void* self);

    using IsWindowCall = BOOL(WINAPI*)(HWND);
    using SendMessageTimeoutCall = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM, UINT, UINT, PDWORD_PTR);

    HWND m_window;
    HANDLE m_loader = nullptr;
    IsWindowCall m_isWindow = nullptr;
    SendMessageTimeoutCall m_sendMessageTimeout = nullptr;
};
