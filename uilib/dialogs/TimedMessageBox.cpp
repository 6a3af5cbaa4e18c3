#include "TimedMessageBox.h"

namespace {

// The static that holds a message box's text.
constexpr int kMessageTextId = 0xFFFF;
constexpr UINT_PTR kCountdownTimer = 0x7D1;

// The box being counted down on this thread; a box opened from inside another's countdown keeps
// the outer one aside until it closes.
struct Countdown {
    HHOOK hook = nullptr;
    HWND box = nullptr;
    CString text;
    int left = 0;
};
thread_local Countdown* t_countdown = nullptr;

// The button drawn as the default one (the dialog's own default id is IDOK even where it has none).
HWND DefaultButton(HWND box)
{
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if ((::SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0)
            return child;
    return ::GetDlgItem(box, IDOK);
}

void PressDefaultButton(HWND box)
{
    const HWND button = DefaultButton(box);
    const int id = button ? ::GetDlgCtrlID(button) : IDOK;
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void CALLBACK OnCountdownTick(HWND box, UINT, UINT_PTR, DWORD)
{
    Countdown* countdown = t_countdown;
    if (!countdown || countdown->box != box)
        return;
    --countdown->left;
    ::SetDlgItemTextW(box, kMessageTextId, TimedMessageText(countdown->text, countdown->left));
    if (countdown->left <= 0) {
        ::KillTimer(box, kCountdownTimer);
        PressDefaultButton(box);
    }
}

// The box is the first dialog this thread activates once the countdown is set up.
LRESULT CALLBACK OnBoxActivated(int code, WPARAM wParam, LPARAM lParam)
{
    Countdown* countdown = t_countdown;
    const HHOOK hook = countdown ? countdown->hook : nullptr;
    if (countdown && code == HCBT_ACTIVATE && !countdown->box) {
        countdown->box = reinterpret_cast<HWND>(wParam);
        ::SetTimer(countdown->box, kCountdownTimer, 1000, OnCountdownTick);
        ::UnhookWindowsHookEx(countdown->hook);
        countdown->hook = nullptr;
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

} // namespace

CString CountdownLine(int secondsLeft)
{
    CString line;
    line.Format(L"Auto close within %02d:%02d", secondsLeft > 0 ? secondsLeft / 60 : 0, secondsLeft > 0 ? secondsLeft % 60 : 0);
    return line;
}

CString TimedMessageText(const CString& text, int secondsLeft)
{
    return text + L"\n\n" + CountdownLine(secondsLeft);
}

int TimedMessageBox(HWND owner, const CString& text, const CString& caption, UINT type, int seconds)
{
    if (seconds <= 0)
        return ::MessageBoxW(owner, text, caption, type);
    Countdown countdown;
    countdown.text = text;
    countdown.left = seconds;
    Countdown* outer = t_countdown;
    t_countdown = &countdown;
    countdown.hook = ::SetWindowsHookExW(WH_CBT, OnBoxActivated, nullptr, ::GetCurrentThreadId());
    // Measured with the longest countdown line it will show.
    const int answer = ::MessageBoxW(owner, TimedMessageText(text, seconds), caption, type);
    if (countdown.hook)
        ::UnhookWindowsHookEx(countdown.hook);
    t_countdown = outer;
    return answer;
}
