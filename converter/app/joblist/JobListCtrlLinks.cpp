// The job list's in-row links and remove button: what lies under the mouse, the hand cursor
// over them, and their commands on the row's files.

#include "JobListCtrl.h"

#include <shellapi.h>

#include "ConvertListItem.h"
#include "FileShell.h"
#include "JobListCtrlHelpers.h"
#include "JobStates.h"
#include "ProgramMessage.h"

namespace {

// An empty path counts as missing without asking the file system; any path whose attributes can be
// read counts as present, so a folder passes as well as a file.
bool FileExists(const CString& path)
{
    return !path.IsEmpty() && ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// Explorer's /select switch takes the path as one argument only when it is quoted, so paths with
// spaces still select the right file.
CString Quoted(const CString& path) { return L"\"" + path + L"\""; }

} // namespace

// Returns -1 when the row has no item or its source cannot be found; otherwise hands that single
// source to PlayInputs and reports 0 whatever the player then does.
int CJobListCtrl::PlayInput(int row)
{
    const CConvertListItem* item = GetRowItem(row);
    if (!item || !FileExists(item->m_settings.m_source))
        return -1;
    CStringArray source;
    source.Add(item->m_settings.m_source);
    PlayInputs(m_hWnd, source);
    return 0;
}

// Only a completed row has an output to open: a row still converting or failed returns -1 even
// when a file already sits at its output path.
int CJobListCtrl::PlayOutput(int row)
{
    const CConvertListItem* item = GetRowItem(row);
    if (!item || item->m_state != JOB_COMPLETED || !FileExists(item->m_outputPath))
        return -1;
    CStringArray output;
    output.Add(item->m_outputPath);
    OpenFilesInTheirPrograms(m_hWnd, output);
    return 0;
}

// The message box is the only feedback for a missing path; explorer's own result is not checked,
// so 0 only means the path existed when asked.
int CJobListCtrl::ShowInFolder(const CString& path)
{
    if (!FileExists(path)) {
        ShowProgramMessage(m_hWnd, L"Folder/file does not exist!", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    ::ShellExecuteW(m_hWnd, nullptr, L"explorer.exe", L"/select," + Quoted(path), nullptr, SW_SHOWNORMAL);
    return 0;
}

// A row without an item returns -1 here with no message; an item whose source is gone gets the
// message from ShowInFolder.
int CJobListCtrl::OpenInputFolder(int row)
{
    const CConvertListItem* item = GetRowItem(row);
    return item ? ShowInFolder(item->m_settings.m_source) : -1;
}

int CJobListCtrl::OpenOutputFolder(int row)
{
    const CConvertListItem* item = GetRowItem(row);
    if (!item || item->m_state != JOB_COMPLETED)
        return -1;
    return ShowInFolder(item->m_outputPath);
}

// Remove reports 0 whatever RemoveRow does; a command this switch does not know gives -1.
int CJobListCtrl::RunLink(int command, int row)
{
    switch (command) {
    case JOB_LINK_REMOVE:
        RemoveRow(row);
        return 0;
    case JOB_LINK_PLAY_OUTPUT:
        return PlayOutput(row);
    case JOB_LINK_PLAY_INPUT:
        return PlayInput(row);
    case JOB_LINK_OPEN_INPUT_FOLDER:
        return OpenInputFolder(row);
    case JOB_LINK_OPEN_OUTPUT_FOLDER:
        return OpenOutputFolder(row);
    default:
        return -1;
    }
}

// The row is written out even when no link is found (-1 when the point is over no row), so callers
// learn the row of a plain click too. The row's completion is passed because output links exist
// only on completed rows.
int CJobListCtrl::LinkAt(CPoint point, int* row) const
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int hitRow = ListView_SubItemHitTest(m_hWnd, &hit);
    if (row)
        *row = hitRow;
    if (hitRow < 0 || hit.iSubItem < 0)
        return JOB_LINK_NONE;
    CRect bounds;
    GetItemRect(hitRow, &bounds, LVIR_BOUNDS);
    const std::vector<RowRect> cells = RowCells(bounds);
    if (static_cast<size_t>(hit.iSubItem) >= cells.size())
        return JOB_LINK_NONE;
    return ::LinkAt(hit.iSubItem, cells[static_cast<size_t>(hit.iSubItem)], ToRowRect(bounds), GetMetrics(),
                    IsCompleted(hitRow), point.x, point.y);
}

BOOL CJobListCtrl::OnClick(NMHDR* header, LRESULT*)
{
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    int row = -1;
    const int command = LinkAt(click->ptAction, &row);
    m_linkClicked = command != JOB_LINK_NONE;
    if (m_linkClicked) {
        ::SetCursor(AppCursor(CAppPaths::CURSOR_HAND));
        RunLink(command, row);
        return FALSE;
    }
    // The rename target is cleared on each non-link click and set only for a click on a column
    // after the first, on a row that is already selected, while no edit box is open; a click on
    // column 2 of selected row 3 leaves the target (3, 2) for StartEdit.
    m_editRow = m_editColumn = -1;
    LVHITTESTINFO hit{};
    hit.pt = click->ptAction;
    if (ListView_SubItemHitTest(m_hWnd, &hit) >= 0 && hit.iSubItem > 0 && (hit.flags & LVHT_ONITEM) &&
        IsItemSelected(hit.iItem) && GetSelectedCount() > 0 && !GetEditControl()) {
        m_editRow = hit.iItem;
        m_editColumn = hit.iSubItem;
    }
    return FALSE;
}

BOOL CJobListCtrl::OnSetCursor(CWnd*, UINT hitTest, UINT)
{
    // While dragging, DragTo chooses the cursor, so only the list's default handling runs here.
    if (hitTest == HTCLIENT && !m_dragImage) {
        // Where the mouse is now: the position of the last message read may be one move behind,
        // as the cursor is asked for before the move is handed out.
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        if (LinkAt(point) != JOB_LINK_NONE) {
            ::SetCursor(AppCursor(CAppPaths::CURSOR_HAND));
            return TRUE;
        }
    }
    return static_cast<BOOL>(Default());
}
