// The main dialog's rows: removing them, the list's keys and double clicks, the row under
// conversion as rows come and go, and renaming an output in place.

#include "TalvenaDlg.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "AppGlobals.h"
#include "ConvertListItem.h"
#include "ConverterPaths.h"
#include "FileShell.h"
#include "JobStates.h"
#include "SysHelpers.h"
#include "TalvenaDlgHelpers.h"
#include "TalvenaRes.h"

void CTalvenaDlg::RemoveRow(int row)
{
    RemoveRows({row});
}

void CTalvenaDlg::RemoveRows(const std::vector<int>& rows)
{
    const bool converting = IsConverting();
    std::vector<int> removed;
    for (int row : rows)
        if (row >= 0 && IsRowRemovable(row, g_nConvertRow, converting))
            removed.push_back(row);
    if (removed.empty())
        return;
    // From the last up, so the rows still to go keep their places.
    std::sort(removed.begin(), removed.end(), std::greater<int>());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    std::vector<CConvertListItem*> items;
    items.reserve(removed.size());
    {
        ListLockGuard lock;
        const int count = m_list.GetItemCount();
        // The list is drawn once, when every row has gone: a list that draws itself and its
        // scroll bar again after each of thousands of rows keeps the window from answering.
        m_list.SetRedraw(FALSE);
        if (static_cast<int>(removed.size()) == count) {
            for (int row : removed)
                items.push_back(GetItem(row));
            m_list.DeleteAllItems();
        } else {
            // A focused row that goes would hand the focus on, and bring it into view, at every
            // row removed: the focus goes first and comes back once, where the rows were.
            const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
            const bool focusGoes = std::find(removed.begin(), removed.end(), focused) != removed.end();
            if (focusGoes)
                m_list.SetItemState(focused, 0, LVIS_FOCUSED);
            for (int row : removed) {
                if (row >= count)
                    continue;
                items.push_back(GetItem(row));
                m_list.DeleteItem(row);
            }
            if (focusGoes && m_list.GetItemCount() > 0)
                m_list.SetItemState(std::min(removed.back(), m_list.GetItemCount() - 1), LVIS_FOCUSED, LVIS_FOCUSED);
        }
        m_list.SetRedraw(TRUE);
    }
    for (CConvertListItem* item : items)
        delete item;
    m_list.Invalidate();
    ShowRowCount();
}

void CTalvenaDlg::OnRemove()
{
    // The list stays as the user leaves it: a reading still going on stops.
    CancelScan();
    std::vector<int> selected;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        selected.push_back(row);
    RemoveRows(selected);
}

void CTalvenaDlg::OnRemoveAll()
{
    CancelScan();
    std::vector<int> rows(static_cast<size_t>(m_list.GetItemCount()));
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row] = static_cast<int>(row);
    RemoveRows(rows);
}

void CTalvenaDlg::OnListItemInserted(NMHDR* header, LRESULT*)
{
    const auto* view = reinterpret_cast<const NMLISTVIEW*>(header);
    if (IsConverting() && g_nConvertRow >= 0 && view->iItem <= g_nConvertRow)
        ++g_nConvertRow;
}

void CTalvenaDlg::OnListItemDeleted(NMHDR* header, LRESULT*)
{
    const auto* view = reinterpret_cast<const NMLISTVIEW*>(header);
    if (IsConverting() && g_nConvertRow > 0 && view->iItem <= g_nConvertRow)
        --g_nConvertRow;
}

void CTalvenaDlg::OnListKeyDown(NMHDR* header, LRESULT*)
{
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    if (key->wVKey == VK_DELETE)
        PostMessage(WM_COMMAND, (GetKeyState(VK_CONTROL) & 0x8000) ? ID_REMOVE_ALL : ID_REMOVE);
}

void CTalvenaDlg::OnListDoubleClick(NMHDR* header, LRESULT*)
{
    // The double click plays or opens: the rename its first click asked for is off.
    KillTimer(kRenameTimer);
    m_list.SetEditTarget(-1, -1);
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
    LVHITTESTINFO hit{};
    hit.pt = activate->ptAction;
    m_list.SubItemHitTest(&hit);
    if (hit.iItem < 0) {
        PostMessage(WM_COMMAND, ID_ADD_GIF);
        return;
    }
    const CConvertListItem* item = GetItem(hit.iItem);
    UINT command = ID_ADVANCED_OPTIONS;
    if (hit.iSubItem == JOB_COLUMN_INPUT)
        command = ID_PLAY_INPUT;
    else if (hit.iSubItem == JOB_COLUMN_OUTPUT && item && item->m_state == JOB_COMPLETED)
        command = ID_PLAY_OUTPUT;
    PostMessage(WM_COMMAND, command);
}

void CTalvenaDlg::OnListClick(NMHDR*, LRESULT*)
{
    // As a list view waits before it edits a label: a double click on the output is Play.
    if (m_list.GetEditRow() >= 0 && m_list.GetEditColumn() == JOB_COLUMN_OUTPUT)
        SetTimer(kRenameTimer, GetDoubleClickTime());
}

void CTalvenaDlg::OnRenameTimer()
{
    KillTimer(kRenameTimer);
    const int row = m_list.GetEditRow();
    if (row >= 0 && m_list.GetEditColumn() == JOB_COLUMN_OUTPUT)
        StartRename(row);
}

void CTalvenaDlg::OnRenameOutput()
{
    StartRename(m_list.GetFirstSelected());
}

void CTalvenaDlg::StartRename(int row)
{
    const CConvertListItem* item = row >= 0 ? GetItem(row) : nullptr;
    // The row under conversion keeps its name until its run has ended.
    if (!item || (IsConverting() && row == g_nConvertRow) || !PathExists(item->m_outputPath))
        return;
    m_list.SetEditTarget(row, JOB_COLUMN_OUTPUT);
    m_list.StartEdit();
}

void CTalvenaDlg::OnListBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    const auto* edit = reinterpret_cast<const NMLVDISPINFOW*>(header);
    const bool running = IsConverting() && edit->item.iItem == g_nConvertRow;
    *result = running || !m_list.BeginRenameEdit() ? TRUE : FALSE;
}

void CTalvenaDlg::OnListEndLabelEdit(NMHDR* header, LRESULT* result)
{
    const auto* edit = reinterpret_cast<const NMLVDISPINFOW*>(header);
    *result = FALSE;
    CConvertListItem* item = edit->item.iItem >= 0 ? GetItem(edit->item.iItem) : nullptr;
    if (item && edit->item.pszText && m_list.GetEditColumn() == JOB_COLUMN_OUTPUT) {
        const CString entered(edit->item.pszText);
        if (!entered.IsEmpty() && entered.CompareNoCase(GetFileNamePart(item->m_outputPath)) != 0) {
            const CString renamed = GetFileDirectory(item->m_outputPath) + L"\\" + entered;
            if (RenameFileShell(item->m_outputPath, renamed, FOF_ALLOWUNDO, m_hWnd)) {
                item->m_outputPath = renamed;
                m_list.SetItemText(edit->item.iItem, JOB_COLUMN_OUTPUT, entered);
                *result = TRUE;
            }
        }
    }
    m_list.EndRenameEdit();
}
