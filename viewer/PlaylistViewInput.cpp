// The playlist's keyboard, context menu and mouse: type-ahead, the cells' buttons, clicks, the
// canvas playing in a cell, and the tooltips.
#include "PlaylistView.h"

#include <vector>

#include "AnimationWnd.h"
#include "CMenu.h"
#include "MainFrame.h"
#include "PlayView.h"
#include "PlaylistItem.h"
#include "SysHelpers.h"
#include "Settings.h"
#include "ViewerGlobals.h"
#include "resource.h"

// ---- keyboard and context menu ----

void CPlaylistView::OnChar(UINT ch, UINT, UINT)
{
    // Control characters such as backspace, tab, enter and escape go to default handling, not to
    // type-ahead.
    if (ch < L' ') {
        Default();
        return;
    }
    // The names are gathered again on each keystroke, so type-ahead always matches the current
    // order.
    std::vector<CString> names;
    for (int i = 0; i < GetItemCount(); i++)
        names.push_back(GetItem(i)->m_strName);
    const int found = m_typeAhead.Type(names, wchar_t(ch), ::GetTickCount());
    // A negative result means no name matched, and the selection is left as it is.
    if (found < 0)
        return;
    EnsureVisible(found);
    SelectItem(found, true, true, true);
    SetFocusItem(found, true);
}

void CPlaylistView::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return;
    const int first = GetNextSelected(0);
    // (-1,-1) marks a menu opened from the keyboard. The menu then appears on the first selected
    // cell if it is visible, otherwise at the client centre.
    if (point.x == -1 && point.y == -1) {
        CRect client;
        GetClientRect(&client);
        point = client.CenterPoint();
        CRect cell = ItemRect(first);
        CRect visible;
        if (first >= 0 && visible.IntersectRect(cell, client))
            point = IsGrid() ? cell.CenterPoint() : CPoint(cell.left + 64, cell.CenterPoint().y);
        ClientToScreen(&point);
    }
    // Submenu 2 is for a selection and submenu 1 for empty space.
    CMenu* popup = menu.GetSubMenu(first >= 0 ? 2 : 1);
    if (!popup || !popup->GetSafeHmenu())
        return;
    if (CurrentLayoutMode() == 2)
        popup->SetDefaultItem(ID_NEXT_PANE);
    CWnd* owner = GetTopLevelParent();
    // The top-level window owns the menu, so its commands go there; this view is used only if
    // there is none.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, owner ? owner : this);
}

// ---- mouse ----

CellButtons CPlaylistView::HoverButtonAreas()
{
    const ViewRect cell = ToViewRect(ItemRect(m_nHover));
    // Hit areas are used for testing and HoverButtonRects for redrawing; in the grid the two can
    // differ.
    return IsGrid() ? GridButtonHitAreas(cell, ViewerSettings().ThumbnailCy) : ListButtons(cell);
}

CellButtons CPlaylistView::HoverButtonRects()
{
    const ViewRect cell = ToViewRect(ItemRect(m_nHover));
    return IsGrid() ? GridButtons(cell, ViewerSettings().ThumbnailCy) : ListButtons(cell);
}

int CPlaylistView::ButtonUnder(CPoint point)
{
    if (m_nHover < 0)
        return -1;
    switch (ButtonAt(HoverButtonAreas(), point.x, point.y)) {
    case CellButton::Play:
        // The play button gives no command while its item is already playing.
        return IsPlaying(GetItem(m_nHover)) ? -1 : int(ID_PLAYLIST_PLAY);
    case CellButton::Remove:
        return ID_EDIT_REMOVE;
    default:
        return -1;
    }
}

// state is either m_nHoverButton or m_nPressedButton. On a change both buttons of the hovered cell
// are redrawn, since either may show the old state.
void CPlaylistView::SetButtonState(int& state, int command)
{
    if (command == state)
        return;
    state = command;
    CellButtons rects = HoverButtonRects();
    RedrawRect(rects.play);
    RedrawRect(rects.remove);
}

void CPlaylistView::RunButton(int command, int index)
{
    if (m_bClosing)
        return;   // the playlist is being kept as it is
    if (command == int(ID_EDIT_REMOVE)) {
        RemoveOne(index);
    } else if (command == int(ID_PLAYLIST_PLAY)) {
        PlayIndex(index, g_pPlayView);
    }
}

void CPlaylistView::OnMouseMove(UINT flags, CPoint point)
{
    if (m_nDragIndex >= 0) {
        MoveItemDrag(point);
        return;
    }
    // A drag starts on any movement away from the press point. It needs the left button, a
    // recorded start, no button pressed, one selected item and a hovered item.
    if ((flags & MK_LBUTTON) && m_dragStart.x >= 0 && m_nPressedButton < 0 && GetSelectedCount() == 1 &&
        m_nHover >= 0 && (point.x != m_dragStart.x || point.y != m_dragStart.y)) {
        BeginItemDrag(point);
        return;
    }
    const int oldHover = m_nHover;
    CGridListView::OnMouseMove(flags, point);
    if (m_nHover != oldHover) {
        // A new hover item starts with no hovered button and a tooltip for its own cell.
        m_nHoverButton = -1;
        UpdateToolTip();
    }
    SetButtonState(m_nHoverButton, ButtonUnder(point));
}

LRESULT CPlaylistView::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
    CGridListView::OnMouseLeave(wParam, lParam);
    // Onto the canvas playing in a cell the pointer stays on that cell.
    HoverUnderPointer();
    return 0;
}

// ---- the canvas playing in a cell ----

bool CPlaylistView::IsCanvasInPlace(HWND hwnd) const
{
    // The canvas counts as in place only when it is the shared canvas and is a child of this view.
    return hwnd && g_pCanvas && hwnd == g_pCanvas->GetSafeHwnd() && ::GetParent(hwnd) == m_hWnd;
}

void CPlaylistView::SetHover(int index)
{
    const int oldHover = m_nHover;
    SetHotItem(index, true);
    if (m_nHover != oldHover) {
        m_nHoverButton = -1;
        UpdateToolTip();
    }
}

void CPlaylistView::HoverCanvas()
{
    // The hover follows the item the canvas shows. Leave-tracking is set on the canvas, so leaving
    // it sends WM_MOUSELEAVE through OnCanvasMouse.
    SetHover(FindItem(g_pCanvas->GetItem()));
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, g_pCanvas->m_hWnd, 0};
    ::TrackMouseEvent(&track);
}

void CPlaylistView::HoverUnderPointer()
{
    CPoint point;
    ::GetCursorPos(&point);
    // The window under the pointer decides the hover: the in-place canvas, an item of this view,
    // or nothing.
    HWND under = ::WindowFromPoint(point);
    if (IsCanvasInPlace(under)) {
        HoverCanvas();
    } else if (under == m_hWnd) {
        ScreenToClient(&point);
        SetHover(HitTest(point.x, point.y));
        // Leave-tracking is needed only while an item is hovered.
        if (m_nHover >= 0)
            TrackMouseLeave();
    } else {
        SetHover(-1);
    }
}

bool CPlaylistView::OnCanvasMouse(const MSG& msg)
{
    // Returning true means the canvas should not handle the message itself.
    switch (msg.message) {
    case WM_MOUSEMOVE:
        HoverCanvas();
        return false;
    case WM_MOUSELEAVE:
        HoverUnderPointer();
        return true;
    case WM_LBUTTONDBLCLK:
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowPlayView();
        return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return false;   // screen coordinates; the canvas's default handling passes them up
    default:
        break;
    }
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST)
        return false;
    // The canvas covers the cell's thumbnail: clicks on it are clicks on the cell.
    CPoint point(msg.lParam);
    ::MapWindowPoints(msg.hwnd, m_hWnd, &point, 1);
    // Coordinates are mapped from the canvas to this view. Example: a canvas at (8,8) in the view
    // turns a click at (10,5) into (18,13). The message is posted, so it is handled after this
    // one.
    PostMessage(msg.message, msg.wParam, MAKELPARAM(point.x, point.y));
    return true;
}

void CPlaylistView::OnLButtonDown(UINT flags, CPoint point)
{
    const int button = ButtonUnder(point);
    if (button >= 0) {
        SetButtonState(m_nPressedButton, button);
        // Capture makes sure the release arrives even outside the view, where it then runs no
        // button.
        SetCapture();
        return;
    }
    if (GetItemCount() == 0) {
        if (CWnd* frame = GetTopLevelParent()) {
            CPoint screen = point;
            ClientToScreen(&screen);
            // With an empty list, a press drags the frame as if on its caption, using screen
            // coordinates.
            frame->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    CGridListView::OnLButtonDown(flags, point);
    // The press point is kept only when a drag could start; otherwise (-1,-1) disables dragging.
    m_dragStart = GetSelectedCount() == 1 && m_nHover >= 0 ? point : CPoint(-1, -1);
}

void CPlaylistView::OnLButtonUp(UINT flags, CPoint point)
{
    // Cleared first, so no drag can start after the button is released.
    m_dragStart = CPoint(-1, -1);
    if (m_nDragIndex >= 0) {
        EndItemDrag(point, false);
        return;
    }
    const int pressed = m_nPressedButton;
    if (pressed >= 0) {
        SetButtonState(m_nPressedButton, -1);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        const int under = ButtonUnder(point);
        // Whatever button is under the pointer at release runs, for the hovered item.
        if (under >= 0)
            RunButton(under, m_nHover);
    }
    // The base class still gets the release after a button was handled.
    CGridListView::OnLButtonUp(flags, point);
}

void CPlaylistView::OnLButtonDblClk(UINT flags, CPoint point)
{
    CMainFrame* frame = GetMainFrame();
    const int hit = HitTest(point.x, point.y);
    if (hit >= 0) {
        // Double-clicking an item that is already playing only brings up the play view; any other
        // item starts playing.
        if (IsPlaying(GetItem(hit))) {
            if (frame)
                frame->ShowPlayView();
        } else {
            PlayIndex(hit, g_pPlayView);
        }
        return;
    }
    // On empty space, layout mode 2 without Shift or Ctrl shows the play view; otherwise full
    // screen is toggled.
    if (CurrentLayoutMode() == 2 && !(flags & (MK_SHIFT | MK_CONTROL))) {
        if (frame)
            frame->ShowPlayView();
    } else if (CWnd* top = GetTopLevelParent()) {
        top->PostMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN);
    }
}

void CPlaylistView::OnRButtonUp(UINT, CPoint point)
{
    if (ButtonUnder(point) == int(ID_PLAYLIST_PLAY)) {
        // Plays in place in the grid, unless the play view stands beside the playlist anyway.
        CView* host = CurrentLayoutMode() == 1 || !IsGrid() ? static_cast<CView*>(g_pPlayView) : this;
        PlayIndex(m_nHover, host);
        return;
    }
    Default();
}

void CPlaylistView::OnMButtonUp(UINT, CPoint)
{
    if (CWnd* top = GetTopLevelParent())
        top->PostMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN);
}

BOOL CPlaylistView::OnSetCursor(CWnd* wnd, UINT hit, UINT message)
{
    // MoveItemDrag picked this cursor, and it is held here so the default WM_SETCURSOR handling
    // does not replace it during a drag.
    if (m_nDragIndex >= 0 && m_hLastCursor) {
        ::SetCursor(m_hLastCursor);
        return TRUE;
    }
    if (hit == HTCLIENT && m_nHoverButton >= 0 && g_pUIResources && g_pUIResources->m_hHandCursor) {
        ::SetCursor(g_pUIResources->m_hHandCursor);
        return TRUE;
    }
    return BOOL(Default());
}

// ---- tooltips ----

void CPlaylistView::UpdateToolTip()
{
    if (!m_toolTip.GetSafeHwnd())
        return;
    // The tip item is fixed when the hover changes, so the text matches the rectangle set below.
    m_nTipItem = m_nHover;
    m_toolTip.Pop();
    // Tool 1 covers the hovered cell; an empty rectangle gives no tip when nothing is hovered.
    m_toolTip.SetToolRect(this, 1, m_nHover >= 0 ? ItemRect(m_nHover) : CRect(0, 0, 0, 0));
}

void CPlaylistView::OnToolTipText(NMHDR* header, LRESULT* result)
{
    const LPARAM lParam = reinterpret_cast<LPARAM>(header);
    CPlaylistItem* item = GetItem(m_nTipItem);
    // The path cut to 80 characters, in buffers of our own: no name can overrun the record's.
    m_strTip = item ? CutText(item->m_strPath, 80) : CString();
    if (header->code == TTN_NEEDTEXTW) {
        reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = const_cast<wchar_t*>(m_strTip.GetString());
    } else {
        // With -1 as the source length, the result includes the terminator. Example: "abc" gives 4
        // and index 3 is zeroed. A result of 0 from a failed conversion leaves an empty string.
        int length = ::WideCharToMultiByte(CP_ACP, 0, m_strTip, -1, m_szTipA, int(sizeof m_szTipA), nullptr, nullptr);
        m_szTipA[length > 0 ? length - 1 : 0] = '\0';
        reinterpret_cast<NMTTDISPINFOA*>(lParam)->lpszText = m_szTipA;
    }
    ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    *result = 0;
}
