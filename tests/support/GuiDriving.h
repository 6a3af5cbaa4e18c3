#pragma once
// Window tests that act as a user: keyboard and mouse through SendInput, pixels read back from
// the screen, and a wait for a window of this process. Windows only.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A copy of a screen area, 32 bits a pixel, taken at once.
class ScreenShot {
public:
    explicit ScreenShot(const RECT& area) : m_area(area), m_width(area.right - area.left), m_height(area.bottom - area.top)
    {
        m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, m_width, m_height, screen, area.left, area.top, SRCCOPY);
        ::GdiFlush();
        const auto* quads = static_cast<const RGBQUAD*>(bits);
        for (size_t i = 0; i < m_pixels.size(); i++)
            m_pixels[i] = RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
    }

    // In screen coordinates.
    COLORREF At(int x, int y) const
    {
        return m_pixels[static_cast<size_t>(y - m_area.top) * static_cast<size_t>(m_width) + static_cast<size_t>(x - m_area.left)];
    }
    const std::vector<COLORREF>& Pixels() const { return m_pixels; }
    int Count(const std::function<bool(COLORREF)>& match) const
    {
        int n = 0;
        for (COLORREF c : m_pixels)
            n += match(c) ? 1 : 0;
        return n;
    }

private:
    RECT m_area;
    int m_width;
    int m_height;
    std::vector<COLORREF> m_pixels;
};

inline bool NearColour(COLORREF a, COLORREF b, int tolerance = 8)
{
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

// Text pixels of a colour on a light background: clearly that colour's hue, whatever the
// smoothing of the glyph edges.
inline bool Bluish(COLORREF c) { return GetBValue(c) > 150 && GetBValue(c) > GetRValue(c) + 60 && GetBValue(c) > GetGValue(c) + 60; }
inline bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetRValue(c) > GetGValue(c) + 60 && GetRValue(c) > GetBValue(c) + 60; }

// Where the test last put the pointer.
inline POINT& TestPointer()
{
    static POINT pointer{-1, -1};
    return pointer;
}

// A press or release without a point of its own goes where the test last put the pointer: under
// Wine the X server reports every move of the pointer back to the window below it, and a report
// that comes late (its program kept waiting by a busy machine) moves the pointer back to where it
// was; a press sent without its point would then land there.
inline void SendMouse(DWORD flags, int x = 0, int y = 0)
{
    constexpr DWORD kButtons = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP |
                               MOUSEEVENTF_MIDDLEDOWN | MOUSEEVENTF_MIDDLEUP;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        TestPointer() = POINT{x, y};
    } else if ((flags & kButtons) && TestPointer().x >= 0) {
        flags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        x = TestPointer().x;
        y = TestPointer().y;
    }
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        input.mi.dx = static_cast<LONG>((x * 65535LL + ::GetSystemMetrics(SM_CXSCREEN) / 2) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
        input.mi.dy = static_cast<LONG>((y * 65535LL + ::GetSystemMetrics(SM_CYSCREEN) / 2) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    }
    ::SendInput(1, &input, sizeof(input));
}

inline void MoveMouseTo(int x, int y) { SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y); }

inline void ClickAt(int x, int y)
{
    MoveMouseTo(x, y);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

inline void ClickCentre(HWND hwnd)
{
    RECT r;
    ::GetWindowRect(hwnd, &r);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline void SendKey(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof(input));
}

inline void PressKey(WORD key)
{
    SendKey(key, false);
    SendKey(key, true);
}

// The key with Shift (or another modifier) held.
inline void PressKeyWith(WORD modifier, WORD key)
{
    SendKey(modifier, false);
    PressKey(key);
    SendKey(modifier, true);
}

inline void TypeText(const wchar_t* text)
{
    for (; *text; text++) {
        INPUT input[2]{};
        for (INPUT& i : input) {
            i.type = INPUT_KEYBOARD;
            i.ki.wScan = *text;
            i.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        ::SendInput(2, input, sizeof(INPUT));
    }
}

// Polls until `done` answers true (true) or `timeoutMs` passed (false). For threads that do
// not pump messages themselves (a driver beside a modal loop).
inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 30000)
{
    DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(20);
    }
    return true;
}

// The first top-level window for which `match` answers true; null if none.
inline BOOL CALLBACK MatchTopWindow(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<std::pair<const std::function<bool(HWND)>*, HWND>*>(param);
    if (!(*search->first)(hwnd))
        return TRUE;
    search->second = hwnd;
    return FALSE;
}

inline HWND FindTopWindow(const std::function<bool(HWND)>& match)
{
    std::pair<const std::function<bool(HWND)>*, HWND> search{&match, nullptr};
    ::EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

inline DWORD WindowProcess(HWND hwnd)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    return process;
}

inline std::wstring WindowClass(HWND hwnd)
{
    wchar_t name[64] = L"";
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

enum class TitleMatch { Exact, Prefix };

// A visible top-level window of the process with that title (or one that begins with it); null
// if none.
inline HWND FindProcessWindow(DWORD process, const wchar_t* title, TitleMatch match = TitleMatch::Exact)
{
    const std::wstring wanted(title);
    return FindTopWindow([&](HWND hwnd) {
        wchar_t text[256] = L"";
        ::GetWindowTextW(hwnd, text, 256);
        const std::wstring shown(text);
        const bool titled = match == TitleMatch::Exact ? shown == wanted : shown.compare(0, wanted.size(), wanted) == 0;
        return WindowProcess(hwnd) == process && ::IsWindowVisible(hwnd) && titled;
    });
}

// The same of this process.
inline HWND FindOwnWindow(const wchar_t* title, TitleMatch match = TitleMatch::Exact)
{
    return FindProcessWindow(::GetCurrentProcessId(), title, match);
}

inline HWND WaitForOwnWindow(const wchar_t* title, DWORD timeoutMs = 15000)
{
    HWND found = nullptr;
    WaitFor([&] { return (found = FindOwnWindow(title)) != nullptr; }, timeoutMs);
    return found;
}

// A hidden window is never drawn, whatever it was asked to draw.
inline BOOL CALLBACK NoteChildToDraw(HWND child, LPARAM toDraw)
{
    if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE))
        *reinterpret_cast<bool*>(toDraw) = true;
    return TRUE;
}

// True while the thread of a window of another thread is between two messages with nothing of the
// window left to draw: it answered a message (so it is not inside a paint), and no part of the
// window or of the windows in it waits for one.
inline bool DrawnAndIdle(HWND window)
{
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) ||
        ::GetUpdateRect(window, nullptr, FALSE))
        return false;
    bool toDraw = false;
    ::EnumChildWindows(window, NoteChildToDraw, reinterpret_cast<LPARAM>(&toDraw));
    return !toDraw;
}

// The window that has the keyboard focus in the thread of `window`.
inline HWND KeyboardFocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// True when the keyboard is in the box: on it, in a window inside it (a combo box's edit), or on
// the control it is part of.
inline bool HasKeyboard(HWND box)
{
    const HWND focus = KeyboardFocusOf(box);
    return focus && (focus == box || ::IsChild(box, focus) || ::IsChild(focus, box));
}

// Puts a window of another thread on top and in front (asking again while another window keeps
// the foreground); false when it is not there within `timeoutMs`.
inline bool MakeForeground(HWND window, DWORD timeoutMs = 30000)
{
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return WaitFor([window] {
        if (::GetForegroundWindow() == window)
            return true;
        ::SetForegroundWindow(window);
        return false;
    }, timeoutMs);
}

// The same, and waits until the window's thread has taken that in and has nothing left to draw,
// the window staying in front meanwhile, so that the input that follows meets a window ready for
// it: a click that comes while the window is still being activated can lose its press to the
// focus moving, and a program that activates another of its windows late (its main window as it
// starts) puts that one over it.
inline bool BringToFront(HWND window, DWORD timeoutMs = 30000)
{
    if (!MakeForeground(window, timeoutMs))
        return false;
    DWORD frontSince = ::GetTickCount();
    return WaitFor([&] {
        const DWORD now = ::GetTickCount();
        if (::GetForegroundWindow() != window || !DrawnAndIdle(window)) {
            MakeForeground(window, 0);
            frontSince = now;
        }
        return now - frontSince >= 300;
    }, timeoutMs);
}

// A window as a failure's message names it: its handle, class, caption and process.
inline std::string DescribeWindow(HWND window)
{
    if (!window)
        return "no window";
    wchar_t caption[128] = L"";
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(caption), SMTO_ABORTIFHUNG, 1000, &copied);
    const std::wstring wide = L"\"" + std::wstring(caption) + L"\" (" + WindowClass(window) + L")";
    std::string text(static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &text[0], static_cast<int>(text.size()), nullptr, nullptr);
    text.resize(text.size() - 1);
    char handle[64];
    std::snprintf(handle, sizeof handle, "%p of process %lu ", static_cast<void*>(window), WindowProcess(window));
    return handle + text;
}

// Clicks a button of a dialog of another thread, in front and ready, once, as a user does, and
// waits for the dialog to go; when it stays, `seen` says what was at the click and in front.
inline bool ClickToClose(HWND dialog, int button, std::string& seen, DWORD timeoutMs = 30000)
{
    const HWND target = ::GetDlgItem(dialog, button);
    RECT r{};
    ::GetWindowRect(target, &r);
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const bool ready = WaitFor([&] { return BringToFront(dialog) && ::WindowFromPoint(centre) == target; }, timeoutMs);
    const std::string under = DescribeWindow(::WindowFromPoint(centre));
    ClickAt(centre.x, centre.y);
    if (WaitFor([dialog] { return !::IsWindow(dialog); }, timeoutMs))
        return true;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &thread);
    seen = "the dialog " + DescribeWindow(dialog) + " stayed after a click at " + std::to_string(centre.x) + "," +
           std::to_string(centre.y) + " on " + DescribeWindow(target) + (ready ? "" : ", never in front and idle") +
           "; under the click before it: " + under + "; the pointer now at " + std::to_string(cursor.x) + "," +
           std::to_string(cursor.y) + " over " + DescribeWindow(::WindowFromPoint(cursor)) +
           "; in front: " + DescribeWindow(::GetForegroundWindow()) + "; its thread's active window: " +
           DescribeWindow(thread.hwndActive) + ", focus: " + DescribeWindow(thread.hwndFocus) + ", capture: " +
           DescribeWindow(thread.hwndCapture) + ", flags " + std::to_string(thread.flags) + ", button state " +
           std::to_string(::SendMessageW(target, BM_GETSTATE, 0, 0)) + ", enabled " +
           std::to_string(::IsWindowEnabled(target));
    return false;
}

// Reads what a window of another thread shows until the reading stays the same for `spanMs`,
// the window drawn and idle at every reading: a drawing half done, or not yet put on the screen,
// is never taken for the settled one, however long the machine keeps that thread waiting.
// `last` holds the last reading, also when it did not settle within `timeoutMs` (false).
template <class Reading, class Read>
bool WaitForSettled(HWND window, Read read, Reading& last, DWORD spanMs = 400, DWORD timeoutMs = 30000)
{
    const DWORD start = ::GetTickCount();
    DWORD sameSince = start;
    bool haveReading = false;
    for (;;) {
        const DWORD before = ::GetTickCount();
        const bool idle = DrawnAndIdle(window);
        Reading now = read();
        const bool drawn = idle && DrawnAndIdle(window);
        if (!drawn || !haveReading || !(now == last))
            sameSince = before;
        else if (before - sameSince >= spanMs)
            return true;
        last = std::move(now);
        haveReading = drawn;
        if (before - start > timeoutMs)
            return false;
        ::Sleep(50);
    }
}
