// The main dialog's layout in its bands and rows, its painted background and its dragging by
// the background.

#include "TalvenaDlg.h"

#include <algorithm>

#include "AppGlobals.h"
#include "AppPaths.h"
#include "CDC.h"
#include "TalvenaRes.h"

namespace {

// Fills the top and bottom bands; the two line colours draw one-pixel separators, one on each
// band's edge facing the list and one under the list.
constexpr COLORREF kBandColour = RGB(240, 240, 240);
constexpr COLORREF kBandLineColour = RGB(224, 224, 224);
constexpr COLORREF kListLineColour = RGB(232, 232, 232);

} // namespace

void CTalvenaDlg::OnSize(UINT type, int cx, int cy)
{
    // Default handling runs first. The layout is skipped when minimized, when there is no size,
    // and before the list's window exists, since LayOut reaches every control.
    Default();
    if (type != SIZE_MINIMIZED && cx > 0 && cy > 0 && m_list.m_hWnd)
        LayOut(cx, cy);
}

void CTalvenaDlg::LayOut(int cx, int cy)
{
    // Sizes are clamped to 400 by 280, the same floor as MinimumClientSize and PaintBackground.
    // Below that, controls keep their places and are clipped rather than overlapping.
    cx = std::max(cx, 400);
    cy = std::max(cy, 280);
    auto size = [this](int id) {
        CRect r;
        GetDlgItem(id)->GetWindowRect(&r);
        return CSize(r.Width(), r.Height());
    };
    // All moves are deferred and applied together at EndDeferWindowPos, so the window is redrawn
    // once. At most 17 windows are placed, within the hint of 20. Once a DeferWindowPos returns
    // null, `batch` stays null and the later `place` calls do nothing.
    HDWP batch = BeginDeferWindowPos(20);
    auto place = [&](HWND window, int x, int y, int w, int h) {
        if (batch)
            batch = DeferWindowPos(batch, window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // Top band: the menu button right-aligned, the list tools left of it.
    SIZE menuSize{}, listSize{};
    m_menuToolBar.SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&menuSize));
    m_listToolBar.SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&listSize));
    // With cx 600 and a menu toolbar 40 wide, the menu sits at x 550 with 10 pixels to spare. The
    // list toolbar runs from x 6 and is 538 wide, ending 6 pixels short of the menu.
    const int menuLeft = cx - 10 - menuSize.cx;
    place(m_menuToolBar.m_hWnd, menuLeft, (m_topBandHeight - menuSize.cy) / 2, menuSize.cx, menuSize.cy);
    place(m_listToolBar.m_hWnd, 6, (m_topBandHeight - listSize.cy) / 2, std::max(0, menuLeft - 12), listSize.cy);

    // Bottom band.
    const int bandTop = cy - m_bottomBandHeight;
    const CSize close = size(IDCANCEL), convert = size(IDC_CONVERT), check = size(IDC_CLOSE_WHEN_DONE);
    place(GetDlgItem(IDC_CLOSE_WHEN_DONE)->m_hWnd, 12, bandTop + (m_bottomBandHeight - check.cy) / 2, check.cx, check.cy);
    const int closeLeft = cx - 10 - close.cx;
    const int buttonTop = bandTop + (m_bottomBandHeight - close.cy) / 2;
    place(GetDlgItem(IDCANCEL)->m_hWnd, closeLeft, buttonTop, close.cx, close.cy);
    // Convert and Stop are given the same rectangle, sized as Convert.
    place(GetDlgItem(IDC_CONVERT)->m_hWnd, closeLeft - 6 - convert.cx, buttonTop, convert.cx, convert.cy);
    place(GetDlgItem(IDC_STOP)->m_hWnd, closeLeft - 6 - convert.cx, buttonTop, convert.cx, convert.cy);

    // From the bottom band up: the check boxes, the output row, the format row.
    const CSize label = size(IDC_SAVE_TO_LABEL);
    const int fieldLeft = 12 + label.cx + 6;
    // Controls are stacked upward from 10 pixels above the bottom band. Each visible check box
    // takes its height and a 10-pixel gap.
    int y = bandTop - 10;
    for (int id : {IDC_ADD_TO_ITUNES, IDC_SAME_AS_INPUT}) {
        CWnd* box = GetDlgItem(id);
        // Its own style, not what shows: the window is still hidden at its first layout.
        if (!(box->GetStyle() & WS_VISIBLE))
            continue;
        const CSize boxSize = size(id);
        y -= boxSize.cy;
        place(box->m_hWnd, fieldLeft, y, boxSize.cx, boxSize.cy);
        y -= 10;
    }
    const CSize open = size(IDC_OPEN_FOLDER), browse = size(IDC_BROWSE), combo = size(IDC_OUTPUT_FOLDER);
    y -= combo.cy;
    const int openLeft = cx - 10 - open.cx;
    const int browseLeft = openLeft - 4 - browse.cx;
    place(GetDlgItem(IDC_OPEN_FOLDER)->m_hWnd, openLeft, y, open.cx, open.cy);
    place(GetDlgItem(IDC_BROWSE)->m_hWnd, browseLeft, y, browse.cx, browse.cy);
    // A combo box's window height includes its drop-down, so 200 and 300 are the lists' heights,
    // not the fields'. The field is kept at least 40 wide.
    place(m_outputCombo.m_hWnd, fieldLeft, y, std::max(40, browseLeft - 16 - fieldLeft), 200);
    place(GetDlgItem(IDC_SAVE_TO_LABEL)->m_hWnd, 12, y + (combo.cy - label.cy) / 2, label.cx, label.cy);

    const CSize advanced = size(IDC_ADVANCED), format = size(IDC_FORMAT), formatLabel = size(IDC_FORMAT_LABEL);
    // The gap between the output row and the format row is 16 pixels.
    y -= 16 + format.cy;
    const int advancedLeft = cx - 10 - advanced.cx;
    place(GetDlgItem(IDC_ADVANCED)->m_hWnd, advancedLeft, y, advanced.cx, advanced.cy);
    place(m_formatCombo.m_hWnd, fieldLeft, y, format.cx, 300);
    const int presetLeft = fieldLeft + format.cx + 6;
    place(m_presetCombo.m_hWnd, presetLeft, y, std::max(40, advancedLeft - 6 - presetLeft), 300);
    place(GetDlgItem(IDC_FORMAT_LABEL)->m_hWnd, 12, y + (format.cy - formatLabel.cy) / 2, formatLabel.cx, formatLabel.cy);

    // The list fills from the top band down to 16 pixels above the format row, and never gets a
    // negative height.
    place(m_list.m_hWnd, 0, m_topBandHeight, cx, std::max(0, y - 16 - m_topBandHeight));
    if (batch)
        EndDeferWindowPos(batch);
    FitListColumns();
    Invalidate();
}

// This repeats LayOut's vertical arithmetic: band plus 10, each visible box plus 10, output row,
// 16, format row, 16. If one changes without the other, the minimum size no longer leaves the list
// a whole row.
int CTalvenaDlg::BelowListHeight()
{
    auto height = [this](int id) {
        CRect r;
        GetDlgItem(id)->GetWindowRect(&r);
        return r.Height();
    };
    // As LayOut stacks them: the bottom band, the check boxes, the output row, the format row.
    int below = m_bottomBandHeight + 10;
    for (int id : {IDC_ADD_TO_ITUNES, IDC_SAME_AS_INPUT})
        if (GetDlgItem(id)->GetStyle() & WS_VISIBLE)
            below += height(id) + 10;
    return below + height(IDC_OUTPUT_FOLDER) + 16 + height(IDC_FORMAT) + 16;
}

// The client size at which LayOut still fits everything. Widths are the largest of the two
// toolbars with LayOut's margins, the bottom band's controls side by side, and the least column
// widths with scroll bar and edges. The height is the top band, a list with header and one row,
// and BelowListHeight.
CSize CTalvenaDlg::MinimumClientSize()
{
    auto width = [this](int id) {
        CRect r;
        GetDlgItem(id)->GetWindowRect(&r);
        return r.Width();
    };
    SIZE menuSize{}, listSize{};
    m_menuToolBar.SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&menuSize));
    m_listToolBar.SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&listSize));
    // Every tool, the bottom band's controls side by side, and the list's columns at their least.
    const int tools = 6 + listSize.cx + 12 + menuSize.cx + 10;
    const int bottom = 12 + width(IDC_CLOSE_WHEN_DONE) + 16 + width(IDC_CONVERT) + 6 + width(IDCANCEL) + 10;
    const int columns = kStateColumnWidth + 2 * kFileColumnLeast + kStatusColumnLeast + GetSystemMetrics(SM_CXVSCROLL) +
                        2 * GetSystemMetrics(SM_CXEDGE);
    // The list shows its header and one whole row (as high as the row-height images, and a pixel).
    int iconWidth = 0, rowHeight = 0;
    ImageList_GetIconSize(m_rowHeightImages, &iconWidth, &rowHeight);
    CRect header;
    ::GetWindowRect(m_list.GetHeaderCtrl(), &header);
    const int list = header.Height() + rowHeight + 1 + 2 * GetSystemMetrics(SM_CYEDGE);
    return CSize(std::max({400, tools, bottom, columns}), std::max(280, m_topBandHeight + list + BelowListHeight()));
}

LRESULT CTalvenaDlg::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    Default();
    if (!m_list.m_hWnd)
        return 0;
    // The client minimum is turned into a window size with the frame's style. The larger of it and
    // the system's own minimum is kept.
    const CSize least = MinimumClientSize();
    RECT frame{0, 0, least.cx, least.cy};
    ::AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, frame.right - frame.left);
    info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, frame.bottom - frame.top);
    return 0;
}

void CTalvenaDlg::FitListColumns()
{
    // The layout runs until the header has every job column. Before that, column widths are left
    // alone.
    if (!m_list.m_hWnd || Header_GetItemCount(m_list.GetHeaderCtrl()) != JOB_COLUMN_COUNT)
        return;
    CRect client;
    m_list.GetClientRect(&client);
    // Room is kept for the scroll bar that more rows bring.
    const bool scrolls = (m_list.GetStyle() & WS_VSCROLL) != 0;
    // Without a scroll bar its width is still held back. The columns then keep their widths when
    // enough rows arrive to show one.
    const int rowWidth = client.Width() - (scrolls ? 0 : GetSystemMetrics(SM_CXVSCROLL));
    const std::vector<int> widths = JobColumnWidths(rowWidth);
    // Only widths that differ are set, so repeated layouts do not resize the header.
    for (int column = 0; column < JOB_COLUMN_COUNT; ++column)
        if (m_list.GetColumnWidth(column) != widths[static_cast<size_t>(column)])
            m_list.SetColumnWidth(column, widths[static_cast<size_t>(column)]);
}

BOOL CTalvenaDlg::OnEraseBkgnd(CDC* dc)
{
    PaintBackground(*dc);
    // Returning TRUE marks the background as erased, so default erasing does not paint over the
    // bands.
    return TRUE;
}

void CTalvenaDlg::PaintBackground(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    // The height is clamped like LayOut's, so the bottom band is painted where LayOut put the
    // controls in a very short window.
    client.bottom = std::max(client.bottom, client.top + 280);
    dc.FillSolidRect(client, m_backgroundColour);
    CRect top(client.left, client.top, client.right, client.top + m_topBandHeight);
    dc.FillSolidRect(top, kBandColour);
    dc.FillSolidRect(CRect(top.left, top.bottom - 1, top.right, top.bottom), kBandLineColour);
    CRect bottom(client.left, client.bottom - m_bottomBandHeight, client.right, client.bottom);
    dc.FillSolidRect(bottom, kBandColour);
    dc.FillSolidRect(CRect(bottom.left, bottom.top, bottom.right, bottom.top + 1), kBandLineColour);
    if (m_list.m_hWnd) {
        CRect list;
        m_list.GetWindowRect(&list);
        ScreenToClient(&list);
        dc.FillSolidRect(CRect(list.left, list.bottom, list.right, list.bottom + 1), kListLineColour);
    }
    for (int id : {IDC_FORMAT_LABEL, IDC_SAVE_TO_LABEL}) {
        CRect label;
        GetDlgItem(id)->GetWindowRect(&label);
        ScreenToClient(&label);
        m_labelIcons.Draw(&dc, 0, CPoint(label.left - 8 - 12, label.top + (label.Height() - 12) / 2),
                          ILD_TRANSPARENT);
    }
    // Before Vista a 12-pixel corner image is drawn. The same 12-by-12 corner is where
    // OnLButtonDown starts a bottom-right resize.
    if (g_pAppPaths && !g_pAppPaths->m_osVersion.IsVistaOrLater())
        g_pAppPaths->m_images12.Draw(&dc, 0, CPoint(client.right - 12, client.bottom - 12), ILD_TRANSPARENT);
}

LRESULT CTalvenaDlg::OnCtlColor(WPARAM wParam, LPARAM)
{
    const HDC dc = reinterpret_cast<HDC>(wParam);
    // Static and check-box text draws without its own background. The control's background comes
    // from m_backgroundBrush.
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, m_backgroundColour);
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_backgroundBrush));
}

void CTalvenaDlg::OnLButtonDown(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // A press on the background is passed on as a non-client press. It acts as a caption press,
    // moving the window, or in the bottom-right 12 pixels as a resize. Capture is released first
    // so the system's move or size loop can take the mouse.
    const bool corner = point.x >= client.right - 12 && point.y >= client.bottom - 12;
    ReleaseCapture();
    SendMessage(WM_NCLBUTTONDOWN, corner ? HTBOTTOMRIGHT : HTCAPTION, MAKELPARAM(point.x, point.y));
}
