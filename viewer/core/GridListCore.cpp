/*
 * Keeps the cells of a list or grid view (one CGridCell each, holding item data and flags) with
 * focus, hover and press state, and derives layout, scrolling, hit tests, selection and input
 * handling from them. Geometry starts from GetContentRect, the client area less the insets. In
 * grid mode cells flow across ComputeColumns columns and the scroll position is in pixels; in list
 * mode each item is one line and the scroll position counts lines. The window side is reached
 * through GetClientArea, SetScrollRange, SetScrollPosition, RedrawRect, NewCell and DeleteCell.
 */
#include "GridListCore.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

ViewRect IntersectRects(const ViewRect& a, const ViewRect& b)
{
    ViewRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // No overlap gives the all-zero rect rather than a reversed one.
    if (r.IsEmpty())
        return ViewRect{0, 0, 0, 0};
    return r;
}

CGridListCore::~CGridListCore()
{
    // The window deletes its cells (and their data) when it is destroyed; what is left is bare.
    for (CGridCell* cell : m_cells)
        delete cell;
}

CGridCell* CGridListCore::CellAt(int index) const
{
    // Out-of-range indices, including the -1 used for no focus or hover, give null, so callers can
    // pass them straight through.
    return index >= 0 && index < GetItemCount() ? m_cells[size_t(index)] : nullptr;
}

// ---- layout ----

void CGridListCore::GetContentRect(ViewRect& rect) const
{
    ViewRect client = GetClientArea();
    rect = ViewRect{client.left + m_nInsetLeft, client.top + m_nInsetTop, client.right - m_nInsetRight,
                    client.bottom - m_nInsetBottom};
}

int CGridListCore::ComputeColumns()
{
    if (!(m_nMode & GRID_MODE_FIXED_COLUMNS)) {
        ViewRect content;
        GetContentRect(content);
        // E.g. 500 pixels of content with a 110-pixel column step give 4 columns; there is at
        // least one even when the view is narrower than a column.
        m_nColumns = std::max(1, content.Width() / std::max(1, ColumnStep()));
    }
    return std::max(1, m_nColumns);
}

int CGridListCore::GetItemRect(int index, ViewRect& rect)
{
    rect = ViewRect{0, 0, 0, 0};
    if (index < 0 || index >= GetItemCount())
        return 0;
    ViewRect content;
    GetContentRect(content);
    if (IsGrid()) {
        const int columns = ComputeColumns();
        // Cell 7 of 4 columns sits in column 3 of row 1; the row's offset is reduced by the pixel
        // scroll position.
        const int left = content.left + m_nLeftMargin + (index % columns) * ColumnStep();
        const int top = content.top + m_nTopMargin + (index / columns) * RowStep() - GetScrollPosition();
        rect = ViewRect{left, top, left + m_nCellWidth, top + m_nCellHeight};
    } else {
        const int top = content.top + (index - GetScrollPosition()) * m_nLineHeight;
        rect = ViewRect{content.left, top, content.right, top + m_nLineHeight};
    }
    return 1;
}

void CGridListCore::MakeRect(int, int left, int top, int right, int bottom, ViewRect& rect)
{
    rect = ViewRect{left, top, right, bottom};
}

void CGridListCore::UpdateScrollBars()
{
    if (!HasWindow())
        return;
    ApplyScrollRange();
    RedrawAll();
}

void CGridListCore::ApplyScrollRange()
{
    ViewRect content;
    GetContentRect(content);
    const int count = GetItemCount();
    GridScrollRange range{0, 0};
    if (IsGrid()) {
        if (!(m_nMode & GRID_MODE_FIXED_COLUMNS))
            m_nColumns = std::max(1, (m_nHSpacing + content.Width() - 2 * m_nTopMargin) / std::max(1, ColumnStep()));
        const int columns = std::max(1, m_nColumns);
        // Rows are rounded up: 10 items in 4 columns take 3 rows.
        const int rows = count / columns + (count % columns ? 1 : 0);
        // Total pixel height: e.g. 3 rows of 100 with 10 between them and a margin of 5 give 20 +
        // 300 + 10 = 330.
        range.maximum = m_nVSpacing * (rows - 1) + rows * m_nCellHeight + 2 * m_nTopMargin;
        range.page = std::max(0, content.Height());
    } else {
        const int line = std::max(1, m_nLineHeight);
        range.maximum = count;
        // The list page is in whole lines, rounded up: 95 pixels at 20 per line make 5.
        range.page = std::max(0, (content.Height() + line - 1) / line);
    }
    m_scrollRange = range;
    SetScrollRange(range);
}

int CGridListCore::GetScrollLimit() const
{
    // The highest position that still fills a page: maximum 330 with page 200 gives 131, and never
    // below 0.
    return std::max(0, m_scrollRange.maximum - std::max(m_scrollRange.page, 1) + 1);
}

void CGridListCore::ScrollTo(int position)
{
    SetScrollPosition(position);
    RedrawAll();
}

int CGridListCore::FirstGridCandidate() const
{
    // Index of the first cell in the row at the top of the view, so hit tests skip rows scrolled
    // away; a negative result from the margin becomes 0.
    const int first = (GetScrollPosition() - m_nTopMargin) / std::max(1, RowStep()) * std::max(1, m_nColumns);
    return std::max(0, first);
}

void CGridListCore::EnsureVisible(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    ViewRect content;
    GetContentRect(content);
    const int position = GetScrollPosition();
    if (IsGrid()) {
        ViewRect cell;
        GetItemRect(index, cell);
        // Scrolls by just the pixels the cell lies outside the content, up or down.
        if (cell.top < content.top)
            ScrollTo(position - (content.top - cell.top));
        else if (cell.bottom > content.bottom)
            ScrollTo(position + (cell.bottom - content.bottom));
        return;
    }
    // Lines shown whole; an item past them is scrolled to sit on the last whole line.
    const int lines = content.Height() / std::max(1, m_nLineHeight);
    if (index < position)
        ScrollTo(index);
    else if (index >= position + lines)
        ScrollTo(index - std::max(lines, 1) + 1);
}

// ---- hit tests ----

int CGridListCore::HitTestGrid(int x, int y)
{
    ViewRect content;
    GetContentRect(content);
    ComputeColumns();
    for (int i = FirstGridCandidate(); i < GetItemCount(); i++) {
        ViewRect box, hit;
        GetItemRect(i, box);
        // Cells are laid out in index order, so the first one below the content ends the search.
        if (box.top >= content.bottom)
            break;
        // MakeRect gives the part of a cell that takes hits, here the whole cell.
        MakeRect(i, box.left, box.top, box.right, box.bottom, hit);
        if (RectContains(hit, x, y))
            return i;
    }
    return -1;
}

int CGridListCore::HitTestList(int x, int y)
{
    ViewRect content;
    GetContentRect(content);
    for (int i = FirstListLine(); i < GetItemCount(); i++) {
        ViewRect row, hit;
        GetItemRect(i, row);
        if (row.top >= content.bottom)
            break;
        MakeRect(i, row.left, row.top, row.right, row.bottom, hit);
        if (RectContains(hit, x, y))
            return i;
    }
    return -1;
}

// ---- cells ----

int CGridListCore::SelectItem(int index, bool select, bool clearOthers, bool redraw)
{
    if (clearOthers)
        SelectAll(false, redraw);
    CGridCell* cell = CellAt(index);
    // Returns 1 when nothing changed (no such cell, or already in that state) and 0 after a
    // change.
    if (!cell || ((cell->m_nFlags & CELL_SELECTED) != 0) == select)
        return 1;
    if (select)
        cell->m_nFlags |= CELL_SELECTED;
    else
        cell->m_nFlags &= ~CELL_SELECTED;
    if (redraw)
        RedrawItem(index);
    return 0;
}

void CGridListCore::SelectRange(int first, int last, bool select, bool redraw)
{
    // The range replaces the selection: every cell is cleared first.
    SelectAll(false, redraw);
    last = std::min(last, GetItemCount() - 1);
    for (int i = std::max(first, 0); i <= last; i++)
        SelectItem(i, select, false, redraw);
}

void CGridListCore::SelectAll(bool select, bool redraw)
{
    for (int i = 0; i < GetItemCount(); i++)
        SelectItem(i, select, false, redraw);
}

int CGridListCore::SetFocusItem(int index, bool redraw)
{
    // Both the cell losing the focus and the one gaining it are redrawn; for -1, GetItemRect fails
    // and nothing is drawn.
    if (index == m_nFocus)
        return 0;
    const int old = m_nFocus;
    m_nFocus = index;
    if (redraw) {
        RedrawItem(old);
        RedrawItem(index);
    }
    return 1;
}

int CGridListCore::SetHotItem(int index, bool redraw)
{
    if (index == m_nHover)
        return 0;
    const int old = m_nHover;
    m_nHover = index;
    if (redraw) {
        RedrawItem(old);
        RedrawItem(index);
    }
    return 1;
}

int CGridListCore::AddItem(void* data, bool update) { return InsertItem(GetItemCount(), data, update); }

int CGridListCore::InsertItem(int index, void* data, bool update)
{
    // Any index is clamped: -5 inserts at the front, and anything past the end appends.
    index = std::clamp(index, 0, GetItemCount());
    CGridCell* cell = NewCell();
    cell->m_pData = data;
    m_cells.insert(m_cells.begin() + index, cell);
    if (update)
        UpdateScrollBars();
    return index;
}

int CGridListCore::AppendCells(const std::vector<void*>& data)
{
    const int first = GetItemCount();
    if (data.empty())
        return first;
    // Room first: when a cell cannot be had, those before it are in and none is lost.
    const size_t needed = m_cells.size() + data.size();
    if (m_cells.capacity() < needed)
        m_cells.reserve(std::max(needed, 2 * m_cells.size()));
    for (void* item : data) {
        CGridCell* cell = NewCell();
        cell->m_pData = item;
        m_cells.push_back(cell);
    }
    if (!HasWindow())
        return first;
    const int columns = m_nColumns;
    ApplyScrollRange();
    // A change in the column count moves every cell, so the whole view is redrawn.
    if (IsGrid() && m_nColumns != columns) {
        RedrawAll();
        return first;
    }
    // What the view shows already stays as it is: only from the first new cell down changes.
    ViewRect content, cell;
    GetContentRect(content);
    GetItemRect(first, cell);
    // In a grid, the spacing above the first new cell is redrawn with it.
    const int top = std::max(content.top, IsGrid() ? cell.top - m_nVSpacing : cell.top);
    if (top < content.bottom)
        RedrawRect(ViewRect{content.left, top, content.right, content.bottom});
    return first;
}

int CGridListCore::DeleteItem(int index, bool update)
{
    CGridCell* cell = CellAt(index);
    if (!cell)
        return 0;
    // Focus or hover on the deleted cell is cleared; the erase then moves every later cell down
    // one index.
    if (m_nFocus == index)
        m_nFocus = -1;
    if (m_nHover == index)
        m_nHover = -1;
    m_cells.erase(m_cells.begin() + index);
    DeleteCell(cell);
    if (update)
        UpdateScrollBars();
    return 1;
}

void CGridListCore::DeleteAllItems(bool update)
{
    m_nFocus = m_nHover = -1;
    // Taken out all at once, then deleted in order: one by one from the front would move every
    // cell behind each time, which for a long list costs more than the deleting.
    std::vector<CGridCell*> cells;
    cells.swap(m_cells);
    for (CGridCell* cell : cells)
        DeleteCell(cell);
    if (update)
        UpdateScrollBars();
}

void CGridListCore::SwapItems(int a, int b)
{
    // Whole cells swap, so flags and data travel together; an out-of-range index does nothing.
    if (CellAt(a) && CellAt(b))
        std::swap(m_cells[size_t(a)], m_cells[size_t(b)]);
}

int CGridListCore::GetSelectedCount() const
{
    int count = 0;
    for (const CGridCell* cell : m_cells)
        count += (cell->m_nFlags & CELL_SELECTED) != 0;
    return count;
}

int CGridListCore::GetNextSelected(int from) const
{
    for (int i = std::max(from, 0); i < GetItemCount(); i++)
        if (m_cells[size_t(i)]->m_nFlags & CELL_SELECTED)
            return i;
    return -1;
}

void* CGridListCore::GetItemData(int index) const
{
    CGridCell* cell = CellAt(index);
    return cell ? cell->m_pData : nullptr;
}

void CGridListCore::SetItemData(int index, void* data)
{
    if (CGridCell* cell = CellAt(index))
        cell->m_pData = data;
}

int CGridListCore::GetItemFlags(int index) const
{
    CGridCell* cell = CellAt(index);
    return cell ? cell->m_nFlags : 0;
}

void CGridListCore::SetItemFlags(int index, int clearMask, int setMask, bool redraw)
{
    CGridCell* cell = CellAt(index);
    if (!cell)
        return;
    cell->m_nFlags = (cell->m_nFlags & ~clearMask) | setMask;
    if (redraw)
        RedrawItem(index);
}

void CGridListCore::RedrawItem(int index)
{
    ViewRect rect;
    if (GetItemRect(index, rect))
        RedrawRect(rect);
}

// ---- input ----

void CGridListCore::OnLeftButtonDown(int x, int y, bool shift, bool ctrl)
{
    const int hit = HitTest(x, y);
    if (hit < 0) {
        SelectAll(false, true);
        SetFocusItem(-1, true);
        // A press on empty space records where it began, so OnMouseMove can tell when a drag
        // starts.
        m_nPressX = x;
        m_nPressY = y;
        return;
    }
    if (shift) {
        // Shift selects from the focus cell (or the first cell when none) to the hit one, in
        // either order.
        const int anchor = m_nFocus < 0 ? 0 : m_nFocus;
        SelectRange(std::min(hit, anchor), std::max(hit, anchor), true, true);
    } else if (ctrl) {
        SelectItem(hit, !IsSelected(hit), false, true);
    } else {
        SelectItem(hit, true, true, true);
    }
    SetFocusItem(hit, true);
}

void CGridListCore::OnRightButtonDown(int x, int y, bool ctrl)
{
    if (ctrl)
        return;
    const int hit = HitTest(x, y);
    if (hit < 0) {
        SelectAll(false, true);
        SetFocusItem(-1, true);
        return;
    }
    // A right click on an unselected cell makes it the only selection; on a selected one the
    // selection stays.
    SelectItem(hit, true, !IsSelected(hit), true);
    SetFocusItem(hit, true);
}

bool CGridListCore::OnMouseMove(int x, int y, bool leftHeld)
{
    SetHotItem(HitTest(x, y), true);
    if (!leftHeld || m_nPressX < 0 || m_nPressY < 0 || GetItemCount() == 0)
        return false;
    const int dx = std::abs(x - m_nPressX), dy = std::abs(y - m_nPressY);
    // A drag starts only past 3 pixels on one axis with some movement on the other: moving 5 right
    // and 0 down does not start it.
    if (!((dx > 3 && dy >= 1) || (dy > 3 && dx >= 1)))
        return false;
    // The press point is spent, so a drag is reported once.
    m_nPressX = m_nPressY = -1;
    return true;
}

void CGridListCore::OnMouseWheel(int delta)
{
    // One wheel notch (120) scrolls a cell height in a grid and one line in a list.
    if (IsGrid())
        ScrollTo(GetScrollPosition() - delta * m_nCellHeight / 120);
    else
        ScrollTo(GetScrollPosition() - delta / 120);
}

bool CGridListCore::OnKeyDown(unsigned key, bool shift, bool ctrl)
{
    const int count = GetItemCount();
    if (count == 0)
        return false;
    const int focus = m_nFocus;
    int target;
    if (IsGrid()) {
        const int columns = ComputeColumns();
        const int lastRow = (count - 1) / columns;
        switch (key) {
        case GRID_KEY_LEFT:
            if (focus == 0)
                return false;
            target = focus - 1;
            break;
        case GRID_KEY_RIGHT:
            if (focus == count - 1)
                return false;
            target = focus + 1;
            break;
        case GRID_KEY_UP:
            // With no focus (-1) the edge checks are skipped, and the target is then replaced by
            // the first cell.
            if (focus >= 0 && focus / columns == 0)
                return false;
            target = focus - columns;
            break;
        case GRID_KEY_DOWN:
            if (focus >= 0 && focus / columns == lastRow)
                return false;
            target = focus + columns;
            break;
        default:
            return false;
        }
    } else {
        switch (key) {
        case GRID_KEY_UP:
            if (focus == 0)
                return false;
            target = focus - 1;
            break;
        case GRID_KEY_DOWN:
            if (focus == count - 1)
                return false;
            target = focus + 1;
            break;
        default:
            return false;
        }
    }
    // Without a focus cell the first key starts at the first cell.
    target = focus < 0 ? 0 : std::clamp(target, 0, count - 1);
    // Shift adds the target to the selection, Ctrl moves only the focus, and a plain key selects
    // the target alone.
    if (shift)
        SelectItem(target, true, false, true);
    else if (!ctrl)
        SelectItem(target, true, true, true);
    SetFocusItem(target, true);
    EnsureVisible(target);
    return true;
}

void CGridListCore::OnVScroll(int code, int thumbPosition)
{
    ViewRect content;
    GetContentRect(content);
    const int position = GetScrollPosition();
    const int line = IsGrid() ? m_nCellHeight : 1;
    // A page is the content height in a grid and its whole lines in a list, at least one.
    const int page = IsGrid() ? content.Height() : std::max(1, content.Height() / std::max(1, m_nLineHeight));
    switch (code) {
    case GRID_SB_LINEUP: ScrollTo(position - line); break;
    case GRID_SB_LINEDOWN: ScrollTo(position + line); break;
    case GRID_SB_PAGEUP: ScrollTo(position - page); break;
    case GRID_SB_PAGEDOWN: ScrollTo(position + page); break;
    case GRID_SB_THUMBPOSITION:
    case GRID_SB_THUMBTRACK: ScrollTo(thumbPosition); break;
    case GRID_SB_TOP: ScrollTo(0); break;
    case GRID_SB_BOTTOM: ScrollTo(INT_MAX); break;
    default: break;
    }
}

bool CGridListCore::BandTakesCell(const ViewRect& cell, const ViewRect& band) const
{
    ViewRect overlap = IntersectRects(cell, band);
    if (overlap.IsEmpty())
        return false;
    if (IsGrid())
        return overlap.Width() >= m_nCellWidth / 4 || overlap.Height() >= m_nCellHeight / 4;
    return overlap.Width() >= m_nLineHeight || overlap.Height() >= m_nLineHeight / 2;
}

int CGridListCore::OnBandChanged(const ViewRect& band, int pointerY)
{
    // A grid tests every cell; a list starts at the first shown line, leaving the selection of
    // earlier rows as it was.
    for (int i = IsGrid() ? 0 : FirstListLine(); i < GetItemCount(); i++) {
        ViewRect cell;
        GetItemRect(i, cell);
        SelectItem(i, BandTakesCell(cell, band), false, true);
    }
    ViewRect content;
    GetContentRect(content);
    const int position = GetScrollPosition();
    const int limit = GetScrollLimit();
    if (limit <= 0)
        return 0;
    int step = 0;
    // Autoscroll starts only when the pointer is 9 or more pixels beyond the content, above or
    // below; a grid scrolls by that distance, a list by one line.
    if (pointerY < content.top - 8 && position > 0)
        step = IsGrid() ? pointerY - content.top : -1;
    else if (pointerY >= content.bottom + 9 && position < limit)
        step = IsGrid() ? pointerY - content.bottom : 1;
    if (step == 0)
        return 0;
    ScrollTo(position + step);
    const int moved = GetScrollPosition() - position;
    // The amount moved is returned in pixels either way: in a list, lines moved times the line
    // height.
    return IsGrid() ? moved : moved * m_nLineHeight;
}
