/*
 * An owner-drawn button that shows link text and opens its target with the shell "open" verb when
 * clicked. The first mouse move asks for WM_MOUSELEAVE and sets the hover state, which switches to
 * the hover colour and, when set, the hover font; leaving clears it. The background is either a
 * solid colour or the parent's own erase drawn under the button. SizeToText widens a single-line
 * link to the pixels its text really covers, measured by DrawnTextWidth.
 */
#include "HyperlinkButton.h"

#include <shellapi.h>

#include <algorithm>

#include "CDC.h"
#include "LibResources.h"

namespace {

// How far the text reaches when drawn from x = 0: its advance, or further where glyphs are drawn
// past it (Wine draws Tahoma's digits a pixel wider than their advance), so that a link sized to
// its text clips none of it.
int DrawnTextWidth(HDC reference, HFONT font, const CString& text)
{
    HDC dc = ::CreateCompatibleDC(reference);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    int width = extent.cx;
    // The canvas is wider than the advance by the text height to leave room for glyphs drawn past
    // it.
    const int canvasWidth = extent.cx + extent.cy, canvasHeight = extent.cy;
    void* bits = nullptr;
    HBITMAP canvas = CreateTopDownDib32(dc, canvasWidth, canvasHeight, &bits);
    if (canvas) {
        HGDIOBJ oldBitmap = ::SelectObject(dc, canvas);
        const auto* pixels = static_cast<const DWORD*>(bits);
        std::fill_n(static_cast<DWORD*>(bits), size_t(canvasWidth) * size_t(canvasHeight), 0xFFFFFFu);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::TextOutW(dc, 0, 0, text, text.GetLength());
        ::GdiFlush();
        // Each row is scanned from the right down to the current width; the rightmost non-white
        // pixel widens it. Advance 40 with a dark pixel at x = 40 gives 41, and later rows only
        // widen further. Without a canvas the advance stands.
        for (int y = 0; y < canvasHeight; ++y)
            for (int x = canvasWidth - 1; x >= width; --x)
                if ((pixels[size_t(y) * size_t(canvasWidth) + size_t(x)] & 0xFFFFFFu) != 0xFFFFFFu) {
                    width = x + 1;
                    break;
                }
        ::SelectObject(dc, oldBitmap);
        ::DeleteObject(canvas);
    }
    ::SelectObject(dc, oldFont);
    ::DeleteDC(dc);
    return width;
}

} // namespace

// Called through a pointer, so the function used for opening links can be replaced at run time.
HINSTANCE(WINAPI* g_pfnShellExecuteW)(HWND, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, INT) = ::ShellExecuteW;

UINT HyperlinkTextFormat(DWORD style)
{
    const bool multiline = (style & BS_MULTILINE) != 0;
    // Multiline wraps at words; a single line is centred vertically. Either way overflow ends in
    // an ellipsis.
    const UINT lines = DT_END_ELLIPSIS | (multiline ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    // BS_CENTER is both alignment bits, so it is asked for first.
    if ((style & BS_CENTER) == BS_CENTER)
        return lines | DT_CENTER;
    if (style & BS_RIGHT)
        return lines | DT_RIGHT;
    if (style & BS_LEFT)
        return lines | DT_LEFT;
    // No alignment bit centres, as does BS_CENTER; BS_RIGHT alone gives DT_RIGHT.
    return lines | DT_CENTER;
}

FW_BEGIN_MESSAGE_MAP(CHyperlinkButton, CButton)
    FwOnSetCursor(&ThisClass::OnSetCursor),
    FwOnEraseBkgnd(&ThisClass::OnEraseBkgnd),
    FwOnReflectControl(BN_CLICKED, &ThisClass::OnClicked),
    FwOnMouse(WM_MOUSEMOVE, &ThisClass::OnMouseMove),
    FwOnMessage(WM_MOUSELEAVE, &ThisClass::OnMouseLeave),
FW_END_MESSAGE_MAP()

void CHyperlinkButton::SetLink(const wchar_t* target, const wchar_t* text)
{
    m_strLink = target;
    // Before the window exists only the target is kept and the text is ignored; a null text keeps
    // the current caption.
    if (!m_hWnd)
        return;
    if (text)
        SetWindowText(text);
    Invalidate(TRUE);
}

void CHyperlinkButton::SizeToText()
{
    // Multiline links keep their size, since wrapping sets no single width.
    if (GetStyle() & BS_MULTILINE)
        return;
    CClientDC dc(this);
    const int width = DrawnTextWidth(dc.m_hDC, GetFont(), GetWindowText());
    CRect r;
    GetWindowRect(&r);
    // The 2 extra pixels match the one pixel DrawItem takes off each side; the height stays.
    SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, width + 2, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHyperlinkButton::PaintBackground(CDC& dc, const RECT& item)
{
    if (!m_bTransparent) {
        dc.FillSolidRect(item, m_crBackground);
        return;
    }
    // The parent erases into our context, shifted so that its drawing lands where we stand.
    CWnd* parent = GetParent();
    CRect here;
    GetWindowRect(&here);
    parent->ScreenToClient(&here);
    int mode = dc.GetBkMode();
    COLORREF back = dc.GetBkColor();
    COLORREF text = dc.GetTextColor();
    // The window origin is moved to the button's place in the parent's client area, and mode and
    // colours are saved and restored because the parent's erase may change them.
    CPoint origin = dc.SetWindowOrg(here.left, here.top);
    parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC));
    dc.SetWindowOrg(origin);
    dc.SetBkMode(mode);
    dc.SetBkColor(back);
    dc.SetTextColor(text);
}

void CHyperlinkButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    PaintBackground(*dc, item->rcItem);
    CString text = GetWindowText();
    if (!text.IsEmpty()) {
        CRect r = item->rcItem;
        r.DeflateRect(1, 0);
        int mode = dc->SetBkMode(TRANSPARENT);
        // The hover font is used only when one is set; otherwise the button's own font.
        HFONT font = m_bHover && m_pHoverFont ? static_cast<HFONT>(m_pHoverFont->m_hObject) : GetFont();
        COLORREF colour = dc->SetTextColor(m_bHover ? m_crHover : m_crLink);
        HGDIOBJ oldFont = dc->SelectObject(font);
        dc->DrawText(text, &r, HyperlinkTextFormat(GetStyle()));
        dc->SelectObject(oldFont);
        dc->SetTextColor(colour);
        dc->SetBkMode(mode);
    }
    if (item->itemState & ODS_FOCUS)
        dc->DrawFocusRect(item->rcItem);
}

BOOL CHyperlinkButton::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(GetLibHandCursor());
    // TRUE keeps the default handling from setting another cursor.
    return TRUE;
}

BOOL CHyperlinkButton::OnClicked()
{
    // With no target the click is not handled.
    if (m_strLink.IsEmpty())
        return FALSE;
    g_pfnShellExecuteW(nullptr, L"open", m_strLink, nullptr, nullptr, SW_SHOWNORMAL);
    return TRUE;
}

void CHyperlinkButton::OnMouseMove(UINT, CPoint)
{
    if (!m_bHover) {
        // Leave tracking is asked for once per hover, on the first move.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        m_bHover = TRUE;
        Invalidate(FALSE);
    }
    Default();
}

LRESULT CHyperlinkButton::OnMouseLeave(WPARAM, LPARAM)
{
    if (m_bHover) {
        m_bHover = FALSE;
        Invalidate(FALSE);
    }
    return 0;
}
