/*
 * Painting helpers shared by owner-drawn controls: the parent erases its background into a
 * control's DC so the control looks transparent, and the others draw single-line ellipsized text
 * and the dotted focus rectangle, read the visual-styles flag and tell whether a window shows
 * focus marks now.
 */
#include "ControlDrawing.h"

#include "AppGlobals.h"
#include "AppPaths.h"
#include "CWnd.h"

void PaintParentBackground(CWnd* control, HDC dc)
{
    HWND parent = ::GetParent(control->m_hWnd);
    if (!parent)
        return;
    RECT r;
    ::GetWindowRect(control->m_hWnd, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    POINT old;
    ::OffsetWindowOrgEx(dc, r.left, r.top, &old);
    ::SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ::SetWindowOrgEx(dc, old.x, old.y, nullptr);
}

bool AppUsesVisualStyles() { return g_pAppPaths && g_pAppPaths->m_visualStyles != 0; }

void DrawLineText(HDC dc, const wchar_t* text, int length, RECT rect, UINT align, COLORREF colour)
{
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(dc, colour);
    ::DrawTextW(dc, text, length, &rect, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

void DrawFocusMark(HDC dc, RECT rect, int inset)
{
    ::InflateRect(&rect, -inset, -inset);
    // An inset of half the width or height or more leaves an empty rectangle, and nothing is
    // drawn.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // The mark inverts a dotted pattern whose two colours are the text and background colours.
    const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF back = ::SetBkColor(dc, RGB(255, 255, 255));
    ::DrawFocusRect(dc, &rect);
    ::SetTextColor(dc, text);
    ::SetBkColor(dc, back);
}

bool ShowsFocusMarks(HWND window)
{
    return (::SendMessageW(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}
