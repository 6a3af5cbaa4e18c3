// The main dialog's menus: the toolbars' drop-downs, the right-click menus of the window, the
// list and a row, and the system menu's "Always On Top" tick.

#include "TalvenaDlg.h"

#include "CMenu.h"
#include "ConvertListItem.h"
#include "JobStates.h"
#include "TalvenaDlgHelpers.h"
#include "TalvenaRes.h"

namespace {

// Each value is a sub-menu's position in IDR_DIALOG_MENUS, because ShowMenu passes it straight to
// GetSubMenu, so the order here must match the resource's.
enum Popup { POPUP_MAIN, POPUP_MORE, POPUP_DIALOG, POPUP_LIST, POPUP_ROW };

} // namespace

LRESULT CTalvenaDlg::OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam)
{
    // The base handler runs first, and its result is what this handler returns.
    const LRESULT result = CFrameDlg::OnInitMenuPopup(wParam, lParam);
    // A nonzero high word marks the window's system menu; only that menu gets the Always On Top
    // tick, taken from m_alwaysOnTop.
    if (HIWORD(lParam))
        CheckMenuItem(reinterpret_cast<HMENU>(wParam), kSystemAlwaysOnTop, m_alwaysOnTop ? MF_CHECKED : MF_UNCHECKED);
    return result;
}

void CTalvenaDlg::ShowMenu(int popup, UINT flags, CPoint point, UINT defaultCommand, const RECT* exclude)
{
    CMenu menus;
    if (!menus.LoadMenu(IDR_DIALOG_MENUS))
        return;
    CMenu* menu = menus.GetSubMenu(popup);
    if (!menu)
        return;
    // The iTunes commands are deleted from whichever popup was loaded; a popup without them is
    // left as it was.
    if (!HasITunes()) {
        menu->DeleteMenu(ID_ADD_ALL_TO_ITUNES, MF_BYCOMMAND);
        menu->DeleteMenu(ID_ADD_TO_ITUNES_ROW, MF_BYCOMMAND);
    }
    if (defaultCommand)
        menu->SetDefaultItem(defaultCommand);
    TPMPARAMS params{};
    params.cbSize = sizeof(params);
    // With an excluded rectangle, the menu is placed so that it does not cover that area, here the
    // toolbar button.
    if (exclude)
        params.rcExclude = *exclude;
    menu->TrackPopupMenuEx(flags | TPM_RIGHTBUTTON, point.x, point.y, this, exclude ? &params : nullptr);
}

void CTalvenaDlg::OnToolbarDropDown(UINT id, NMHDR* header, LRESULT* result)
{
    const auto* drop = reinterpret_cast<const NMTOOLBARW*>(header);
    // Any id other than the menu toolbar's is taken to be the list toolbar.
    CToolBar& bar = id == IDW_MENU_TOOLBAR ? m_menuToolBar : m_listToolBar;
    CRect button;
    bar.GetItemRect(bar.CommandToIndex(static_cast<UINT>(drop->iItem)), &button);
    bar.ClientToScreen(&button);
    if (drop->iItem == ID_MORE) {
        ShowMenu(POPUP_MORE, TPM_LEFTALIGN | TPM_VERTICAL, CPoint(button.left, button.bottom), 0, &button);
    } else if (drop->iItem == ID_MENU) {
        // The popup tracks until it closes, so the button stays pressed for as long as the menu is
        // open.
        bar.PressButton(ID_MENU, TRUE);
        ShowMenu(POPUP_MAIN, TPM_RIGHTALIGN | TPM_VERTICAL, CPoint(button.right, button.bottom), 0, &button);
        bar.PressButton(ID_MENU, FALSE);
    }
    *result = 0;
}

void CTalvenaDlg::OnContextMenu(CWnd* wnd, CPoint point)
{
    // A point of (-1, -1) means the menu was asked for from the keyboard rather than by a click.
    const bool keyboard = point.x == -1 && point.y == -1;
    if (FwHwnd(wnd) != m_list.m_hWnd) {
        if (keyboard) {
            // From the keyboard, the window menu opens at the dialog's client top-left corner.
            point = CPoint(0, 0);
            ClientToScreen(&point);
        }
        ShowMenu(POPUP_DIALOG, TPM_LEFTALIGN, point, 0, nullptr);
        return;
    }
    int row = -1;
    if (keyboard) {
        row = m_list.GetFirstSelected();
        CRect list;
        m_list.GetClientRect(&list);
        CRect bounds;
        // The selected row's centre is used only if it lies within the list's client area; a
        // scrolled-off or missing row puts the menu at the list's top-left.
        if (row >= 0 && m_list.GetItemRect(row, &bounds, LVIR_BOUNDS) && list.PtInRect(bounds.CenterPoint()))
            point = bounds.CenterPoint();
        else
            point = CPoint(0, 0);
        m_list.ClientToScreen(&point);
    } else {
        CPoint inList = point;
        m_list.ScreenToClient(&inList);
        row = m_list.HitTest(inList);
        // A right click on an unselected row selects it, while a click on a row already selected
        // keeps the whole selection.
        if (row >= 0 && !IsRowSelected(row))
            m_list.SelectItem(row, TRUE, TRUE);
        // The menu holds the window until it closes: the toolbar beside it shows the row chosen.
        OnIdleUpdate(0, 0);
    }
    // Empty space in the list gives the list menu, with Add as its default.
    if (row < 0) {
        ShowMenu(POPUP_LIST, TPM_LEFTALIGN, point, ID_ADD_GIF, nullptr);
        return;
    }
    const CConvertListItem* item = GetItem(row);
    // A completed row defaults to Play; any other row, or a missing item, defaults to the advanced
    // options.
    const bool completed = item && item->m_state == JOB_COMPLETED;
    ShowMenu(POPUP_ROW, TPM_LEFTALIGN, point, completed ? ID_PLAY_OUTPUT : ID_ADVANCED_OPTIONS, nullptr);
}
