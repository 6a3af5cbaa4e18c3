#include "TimedMessageBox.h"

#include <algorithm>
#include <vector>

namespace {

// The static that holds a message box's text.
constexpr int kMessageTextId = 0xFFFF;

// A box being counted down on this thread. Its ticks come from a timer of the thread, which the
// box's own message loop runs like any other: nothing has to be set up on the box before it
// shows, so the countdown runs whatever else this thread is doing. A box opened from inside
// another's countdown keeps the outer one aside until it closes.
struct Countdown {
    UINT_PTR timer = 0;
    std::vector<HWND> before;   // this thread's windows when the box was asked for
    CString shown;              // the box's first text, by which it is found
    HWND box = nullptr;
    CString text;
    int left = 0;
};
thread_local Countdown* t_countdown = nullptr;

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM windows)
{
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(hwnd);
    return TRUE;
}

std::vector<HWND> ThreadWindows()
{
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

CString MessageText(HWND box)
{
    wchar_t text[2048] = L"";
    ::GetDlgItemTextW(box, kMessageTextId, text, 2048);
    return text;
}

// The countdown's box: a dialog of this thread that was not there before and shows its text.
HWND FindBox(const Countdown& countdown)
{
    for (HWND hwnd : ThreadWindows()) {
        wchar_t kind[16] = L"";
        ::GetClassNameW(hwnd, kind, 16);
        if (std::find(countdown.before.begin(), countdown.before.end(), hwnd) == countdown.before.end() &&
            CString(kind) == L"#32770" && MessageText(hwnd) == countdown.shown)
            return hwnd;
    }
    return nullptr;
}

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

void CALLBACK OnCountdownTick(HWND, UINT, UINT_PTR timer, DWORD)
{
    Countdown* countdown = t_countdown;
    if (!countdown || countdown->timer != timer)
        return;
    if (!countdown->box)
        countdown->box = FindBox(*countdown);
    --countdown->left;
    if (!countdown->box)
        return;   // not up yet: it is pressed at the first tick that finds it
    ::SetDlgItemTextW(countdown->box, kMessageTextId, TimedMessageText(countdown->text, countdown->left));
    if (countdown->left <= 0) {
        ::KillTimer(nullptr, countdown->timer);
        PressDefaultButton(countdown->box);
    }
}

} // namespace

int DefaultButtonAnswer(UINT type)
{
    static const struct {
        UINT kind;
        std::vector<int> buttons;
    } kinds[] = {
        {MB_OK, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
        {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
    };
    const size_t which = (type & MB_DEFMASK) >> 8;
    for (const auto& kind : kinds)
        if ((type & MB_TYPEMASK) == kind.kind)
            return kind.buttons[which < kind.buttons.size() ? which : 0];
    return IDOK;
}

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
    // Measured with the longest countdown line it will show.
    countdown.shown = TimedMessageText(text, seconds);
    countdown.before = ThreadWindows();
    countdown.timer = ::SetTimer(nullptr, 0, 1000, OnCountdownTick);
    // Nobody may be there to click: without a countdown the box is not shown, and its default
    // button is the answer.
    if (!countdown.timer)
        return DefaultButtonAnswer(type);
    Countdown* outer = t_countdown;
    t_countdown = &countdown;
    const int answer = ::MessageBoxW(owner, countdown.shown, caption, type);
    ::KillTimer(nullptr, countdown.timer);
    t_countdown = outer;
    return answer;
}
