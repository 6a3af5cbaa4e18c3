/*
 * Paints a push button itself: the style is switched to owner-drawn both when an existing control
 * is subclassed and when one is created, so each redraw comes to DrawItem. DrawItem turns the item
 * state, the enabled flag and m_hot into SKIN_* bits for Paint. Paint draws the parent's
 * background, then the frame chosen by draw mode, then the icon and text, then the focus mark. The
 * first mouse move sets m_hot and asks for WM_MOUSELEAVE, the leave clears it, and each change and
 * each setter repaints.
 */
#include "SkinButton.h"

#include <vssym32.h>

#include <algorithm>

#include "CDC.h"
#include "ControlDrawing.h"
#include "ControlRules.h"
#include "VisualTheme.h"

namespace {
// Where the system's push buttons draw their focus mark, inside the frame.
constexpr int kFocusMarkInset = 3;
}

FW_BEGIN_MESSAGE_MAP(CSkinButton, CButton)
    FwOnCreate(&ThisClass::OnCreate),
    FwOnEraseBkgnd(&ThisClass::OnEraseBkgnd),
    FwOnMouse(WM_MOUSEMOVE, &ThisClass::OnMouseMove),
    FwOnMessage(WM_MOUSELEAVE, &ThisClass::OnMouseLeave),
FW_END_MESSAGE_MAP()

void CSkinButton::PreSubclassWindow() { MakeOwnerDrawn(); }

int CSkinButton::OnCreate(LPCREATESTRUCTW)
{
    if (Default() == -1)
        return -1;
    // The style is changed after Default has created the window, for buttons created from code
    // rather than subclassed.
    MakeOwnerDrawn();
    return 0;
}

void CSkinButton::MakeOwnerDrawn()
{
    DWORD style = GetStyle();
    // Only the type bits are replaced; the alignment and other BS_ styles stay.
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW)
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | BS_OWNERDRAW));
}

void CSkinButton::Redraw()
{
    // No erase: OnEraseBkgnd does nothing, and Paint draws the parent's background itself.
    if (m_hWnd)
        Invalidate(FALSE);
}

void CSkinButton::SetImageList(CImageList* list, int layout)
{
    m_frameImages = list;
    m_imageLayout = layout;
    m_frameWidth = m_frameHeight = 0;
    IMAGEINFO info{};
    // The frame size comes from image 0; without a list or an image 0 it stays 0, and DrawStrip
    // then draws nothing.
    if (list && list->GetSafeHandle() && list->GetImageInfo(0, &info)) {
        m_frameWidth = info.rcImage.right - info.rcImage.left;
        m_frameHeight = info.rcImage.bottom - info.rcImage.top;
    }
    Redraw();
}

void CSkinButton::SetIconImage(CImageList* list, int index)
{
    m_iconImages = list;
    m_iconIndex = index;
    m_iconWidth = m_iconHeight = 0;
    if (list && list->GetSafeHandle())
        ImageList_GetIconSize(*list, &m_iconWidth, &m_iconHeight);
    Redraw();
}

void CSkinButton::OnMouseMove(UINT, CPoint)
{
    if (!m_hot) {
        m_hot = true;
        // The leave notice is one-shot, so tracking is asked for only on the first move after the
        // mouse enters.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        Redraw();
    }
    Default();
}

LRESULT CSkinButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_hot = false;
    Redraw();
    return Default();
}

bool CSkinButton::IsDefaultButton() const
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return false;
    LRESULT id = ::SendMessageW(parent, DM_GETDEFID, 0, 0);
    // The default push button's ID is in the low word only when the high word is DC_HASDEFID.
    return HIWORD(id) == DC_HASDEFID && LOWORD(id) == static_cast<WORD>(GetDlgCtrlID());
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    // Only the selected, disabled and focus bits are taken from the item state; Paint can also be
    // called directly with other bits, such as checked.
    UINT state = item->itemState & (SKIN_SELECTED | SKIN_DISABLED | SKIN_FOCUS);
    // As the system's buttons: no focus mark while the window hides them.
    if (item->itemState & ODS_NOFOCUSRECT)
        state &= ~SKIN_FOCUS;
    if (!IsWindowEnabled())
        state |= SKIN_DISABLED;
    if (m_hot)
        state |= SKIN_HOT;
    Paint(item->hDC, state);
}

void CSkinButton::Paint(HDC dc, UINT state)
{
    RECT client;
    GetClientRect(&client);
    PaintParentBackground(this, dc);
    DrawFrame(dc, client, state);
    RECT content = client;
    content.left += 4;
    content.right -= 4;
    // The text and icon keep 4 pixels from the sides and 1 from the bottom.
    content.bottom -= 1;
    DrawContent(dc, content, state);
    if (state & SKIN_FOCUS)
        DrawFocusMark(dc, client, kFocusMarkInset);
}

void CSkinButton::DrawFrame(HDC dc, const RECT& r, UINT state)
{
    int mode = m_drawMode;
    if (mode == DRAW_AUTO)
        mode = AppUsesVisualStyles() ? DRAW_THEME_BUTTON : DRAW_IMAGES;
    if (mode == DRAW_IMAGES || mode == DRAW_IMAGES_TOO) {
        const bool focused = ::GetFocus() == m_hWnd;
        // The strip index uses the real focus and check state, not only the item state.
        const bool checked = SendMessage(BM_GETCHECK) == BST_CHECKED;
        DrawStrip(dc, r, SkinStripIndex(state, focused, checked));
        return;
    }
    RECT frame = r;
    if (mode == DRAW_THEME_BUTTON) {
        CVisualTheme theme(m_hWnd, L"Button");
        if (theme.IsOpen()) {
            theme.DrawBackground(dc, BP_PUSHBUTTON, PushButtonThemeState(state, IsDefaultButton()), &frame);
            return;
        }
        // Without an open theme, the classic push frame is drawn from the same state bits.
        UINT classic = DFCS_BUTTONPUSH;
        if (state & SKIN_DISABLED)
            classic |= DFCS_INACTIVE;
        if (state & SKIN_SELECTED)
            classic |= DFCS_PUSHED;
        if (state & SKIN_CHECKED)
            classic |= DFCS_CHECKED;
        ::DrawFrameControl(dc, &frame, DFC_BUTTON, classic);
        return;
    }
    // DRAW_THEME_TOOLBAR, and any mode not handled above, draws a toolbar-style frame.
    CVisualTheme theme(m_hWnd, L"Toolbar");
    if (theme.IsOpen()) {
        theme.DrawBackground(dc, TP_BUTTON, ToolbarButtonThemeState(state), &frame);
        return;
    }
    CDC* target = CDC::FromHandle(dc);
    // Classic toolbar fallback: sunken while pressed, raised while hot and not checked, otherwise
    // no frame at all.
    if (state & SKIN_SELECTED)
        target->Draw3dRect(frame, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    else if ((state & SKIN_HOT) && !(state & SKIN_CHECKED))
        target->Draw3dRect(frame, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

void CSkinButton::DrawStrip(HDC dc, const RECT& r, int index)
{
    if (!m_frameImages || !m_frameImages->GetSafeHandle() || m_frameWidth <= 0)
        return;
    HIMAGELIST images = *m_frameImages;
    if (m_imageLayout == LAYOUT_SINGLE) {
        ImageList_Draw(images, index, dc, r.left, r.top, ILD_NORMAL);
        return;
    }
    // Three pieces per state (start, a repeated middle, end), so state index 1 uses images 3, 4
    // and 5.
    const int first = 3 * index;
    if (m_imageLayout == LAYOUT_HORIZONTAL) {
        ImageList_Draw(images, first, dc, r.left, r.top, ILD_NORMAL);
        // Middle tiles fill the space between the end pieces, and the last one is clipped: a width
        // of 95 with 10-pixel pieces tiles at 10 to 80, the tile at 80 only 5 wide, and the end
        // piece goes at 85.
        for (int x = r.left + m_frameWidth; x < r.right - m_frameWidth; x += m_frameWidth)
            ImageList_DrawEx(images, first + 1, dc, x, r.top, std::min<int>(m_frameWidth, r.right - m_frameWidth - x), 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
        ImageList_Draw(images, first + 2, dc, r.right - m_frameWidth, r.top, ILD_NORMAL);
        return;
    }
    // Any other layout stacks the pieces vertically, tiled the same way by height.
    ImageList_Draw(images, first, dc, r.left, r.top, ILD_NORMAL);
    for (int y = r.top + m_frameHeight; y < r.bottom - m_frameHeight; y += m_frameHeight)
        ImageList_DrawEx(images, first + 1, dc, r.left, y, 0, std::min<int>(m_frameHeight, r.bottom - m_frameHeight - y), CLR_NONE, CLR_NONE, ILD_NORMAL);
    ImageList_Draw(images, first + 2, dc, r.left, r.bottom - m_frameHeight, ILD_NORMAL);
}

void CSkinButton::DrawContent(HDC dc, RECT r, UINT state)
{
    if (!m_flat && (state & SKIN_SELECTED))
        ::OffsetRect(&r, 1, 1);
    CString text = GetWindowText();
    COLORREF colour = m_textColour;
    if (colour == static_cast<COLORREF>(-1))
        colour = ::GetSysColor((state & SKIN_DISABLED) ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
    HGDIOBJ oldFont = ::SelectObject(dc, GetFont() ? static_cast<HGDIOBJ>(GetFont()) : ::GetStockObject(DEFAULT_GUI_FONT));
    const bool hasIcon = m_iconImages && m_iconImages->GetSafeHandle() && m_iconIndex >= 0;
    if (!hasIcon) {
        const DWORD style = GetStyle();
        UINT align = DT_CENTER;
        // BS_CENTER is BS_LEFT | BS_RIGHT, so the masked style is left, right, both (centre) or
        // neither (also centre).
        if ((style & BS_CENTER) == BS_LEFT)
            align = DT_LEFT;
        else if ((style & BS_CENTER) == BS_RIGHT)
            align = DT_RIGHT;
        DrawLineText(dc, text, text.GetLength(), r, align, colour);
    } else {
        SIZE extent{0, 0};
        if (!text.IsEmpty())
            ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
        const int gap = text.IsEmpty() ? 0 : 4;
        const int whole = m_iconWidth + gap + extent.cx;
        // The icon, gap and text are centred as one block: a width of 100, a 16-pixel icon, a gap
        // of 4 and 40-pixel text give x = left + 20.
        int x = r.left + ((r.right - r.left) - whole) / 2;
        const int y = r.top + ((r.bottom - r.top) - m_iconHeight) / 2;
        ImageList_Draw(*m_iconImages, m_iconIndex, dc, x, y, ILD_NORMAL);
        if (!text.IsEmpty()) {
            RECT textRect = r;
            textRect.left = x + m_iconWidth + gap;
            DrawLineText(dc, text, text.GetLength(), textRect, DT_LEFT, colour);
        }
    }
    ::SelectObject(dc, oldFont);
}
