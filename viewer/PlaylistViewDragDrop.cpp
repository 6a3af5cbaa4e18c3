// Files dropped on the playlist, and an item dragged to another place, onto the play view or out of
// the window.
#include "PlaylistView.h"

#include <shellapi.h>

#include "PlayView.h"
#include "ViewerGlobals.h"

namespace {

// GetKeyState sets its high-order bit when the key was down as of the message now being handled,
// not as of this instant.
bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

} // namespace

// ---- drops ----

void CPlaylistView::TakeDrop(HDROP drop, bool replace)
{
    CStringArray paths;
    // Passing 0xFFFFFFFF as the index asks only for the number of dropped files; no name is
    // copied.
    UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; i++) {
        wchar_t path[1025] = L"";
        // DragQueryFileW returns the count of characters copied, so a name it cannot give (result
        // 0) is skipped instead of adding an empty path.
        if (::DragQueryFileW(drop, i, path, 1025))
            paths.Add(path);
    }
    ::DragFinish(drop);
    // DragFinish has already released the handle, so the handle is freed whether or not the drop
    // is then ignored.
    if (m_bClosing)
        return;   // dropped while the window saves its playlist to close
    if (replace)
        ReplaceWithPaths(paths, true);
    else
        AppendPaths(paths);
}

// A plain drop appends and a Shift drop replaces the list. An append is refused while the queue
// thread runs, but the handle is still finished.
LRESULT CPlaylistView::OnDropFiles(WPARAM wParam, LPARAM)
{
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    bool replace = KeyDown(VK_SHIFT);
    if (!replace && m_pQueueThread) {
        ::DragFinish(drop);
        return 0;
    }
    TakeDrop(drop, replace);
    return 0;
}

// A drop passed on from elsewhere works the other way round: plain replaces and Shift appends.
// Only a replacing drop restores and raises the frame.
LRESULT CPlaylistView::OnDropForwarded(WPARAM wParam, LPARAM)
{
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    bool append = KeyDown(VK_SHIFT);
    if (append && m_pQueueThread) {
        ::DragFinish(drop);
        return 0;
    }
    TakeDrop(drop, !append);
    if (!append) {
        if (CWnd* frame = GetTopLevelParent()) {
            if (frame->IsIconic()) {
                frame->ShowWindow(SW_RESTORE);
                // Runs only after a restore; with no-move, no-size and no-z-order flags it leaves
                // the frame's place and size as they are.
                frame->SetWindowPos(HWND(nullptr), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
            }
            frame->SetForegroundWindow();
        }
    }
    return 0;
}

// lParam names the window taking the capture. If another window takes it mid-drag, the drag ends
// as cancelled; our own SetCapture does not end it.
LRESULT CPlaylistView::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    if (m_nDragIndex >= 0 && reinterpret_cast<HWND>(lParam) != m_hWnd)
        EndItemDrag(CPoint(-1, -1), true);
    return Default();
}

// ---- drag reordering ----

bool CPlaylistView::PointInFrame(CPoint screenPoint) const
{
    CWnd* frame = GetTopLevelParent();
    if (!frame)
        return false;
    CRect rect;
    frame->GetWindowRect(&rect);
    // The frame's whole window rectangle in screen coordinates, non-client area included, so the
    // title bar counts as inside.
    return rect.PtInRect(screenPoint) != FALSE;
}

HWND CPlaylistView::DragImageWindow() const
{
    CWnd* frame = GetTopLevelParent();
    return frame ? frame->GetSafeHwnd() : nullptr;
}

CPoint CPlaylistView::DragImagePoint(CPoint point) const
{
    ClientToScreen(&point);
    CRect frame;
    ::GetWindowRect(DragImageWindow(), &frame);
    // The drag image is placed relative to the frame's window rectangle. Example: client (10,20)
    // at screen (310,220) with the frame at (250,150) gives (60,70).
    return CPoint(point.x - frame.left, point.y - frame.top);
}

void CPlaylistView::ShowDragImage(bool show)
{
    // Only after DragEnter succeeded, so no show or hide is sent for an image that was never
    // entered.
    if (m_bDragImageEntered)
        CImageList::DragShowNolock(show ? TRUE : FALSE);
}

void CPlaylistView::BeginItemDrag(CPoint point)
{
    // The first selected item is dragged; OnMouseMove starts a drag only when exactly one item is
    // selected.
    m_nDragIndex = GetNextSelected(0);
    m_dropTarget = DropPlace{-1, false};
    const CRect cell = ItemRect(m_nDragIndex);
    // The cell as it looks selected, on the mask colour, becomes the image under the pointer.
    delete m_pDragImage;
    m_pDragImage = new CImageList;
    if (m_pDragImage->Create(cell.Width(), cell.Height(), ILC_COLOR24 | ILC_MASK, 1, 1)) {
        CClientDC screen(this);
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(screen.m_hDC, cell.Width(), cell.Height());
        HGDIOBJ old = memory.SelectObject(&bitmap);
        // Shifts the origin so the cell's client coordinates land at the bitmap's (0,0).
        memory.SetWindowOrg(cell.left, cell.top);
        // Every pixel left in this colour becomes transparent when the bitmap is added with the
        // same colour as mask.
        memory.FillSolidRect(cell, kDragMask);
        m_bPaintingDragImage = true;
        {
            // The queue thread fills in item data under this lock, so the cell is drawn from a
            // consistent item.
            CSectionLock lock(m_itemLock);
            if (IsGrid())
                DrawGridCell(&memory, m_nDragIndex, cell);
            else
                DrawListRow(&memory, m_nDragIndex, cell);
        }
        m_bPaintingDragImage = false;
        // The old object is put back first, so the bitmap is no longer selected into the memory DC
        // when the image list copies it.
        memory.SelectObject(old);
        m_pDragImage->Add(&bitmap, kDragMask);
        // The hotspot keeps the pointer where it grabbed the cell. Example: point (50,130) in a
        // cell at (0,120) gives (50,10).
        m_pDragImage->BeginDrag(0, CPoint(point.x - cell.left, point.y - cell.top));
    }
    // Capture keeps mouse messages coming outside the view, which the outcomes "play" (in the
    // frame) and "remove" (outside it) rely on.
    SetCapture();
    SetHotItem(-1, true);
    // The cell is blanked on the screen before the image keeps what lies under it. The image
    // lives in the frame's own drawing, not on the desktop: what the desktop gives back for the
    // places it passed over is not the windows that were there.
    RedrawItem(m_nDragIndex);
    UpdateWindow();
    if (m_pDragImage)
        m_bDragImageEntered = CImageList::DragEnter(DragImageWindow(), DragImagePoint(point)) != FALSE;
    MoveItemDrag(point);
}

void CPlaylistView::DrawDropBar(const DropPlace& place)
{
    // Index -1 means no bar. Only the area is invalidated; what gets painted there depends on
    // m_dropTarget at paint time.
    if (place.index >= 0)
        RedrawRect(DropBarRect(*this, place));
}

void CPlaylistView::MoveItemDrag(CPoint point)
{
    CPoint screenPoint = point;
    ClientToScreen(&screenPoint);
    CImageList::DragMove(DragImagePoint(point));
    const DropPlace place = FindDropTarget(*this, point.x, point.y, m_nDragIndex);
    // The bar is redrawn only when the place changes. The old area is invalidated before
    // m_dropTarget changes, so its repaint shows no bar there.
    if (place.index != m_dropTarget.index || place.after != m_dropTarget.after) {
        DrawDropBar(m_dropTarget);   // the old bar goes
        m_dropTarget = place;
        DrawDropBar(m_dropTarget);
        UpdateWindow();
    }
    CRect client;
    GetClientRect(&client);
    // Each cursor announces what EndItemDrag will do: move at a place, nothing inside the client,
    // play inside the frame, remove outside it.
    if (place.index >= 0)
        m_hLastCursor = IsGrid() && ComputeColumns() > 1 ? m_hDragGridCursor : m_hDragListCursor;
    else if (client.PtInRect(point))
        m_hLastCursor = m_hArrowCursor;
    else
        m_hLastCursor = PointInFrame(screenPoint) ? m_hDragPlayCursor : m_hDragRemoveCursor;
    ::SetCursor(m_hLastCursor);
}

void CPlaylistView::EndItemDrag(CPoint point, bool cancelled)
{
    // Drag state is cleared before ReleaseCapture. The resulting capture change then finds
    // m_nDragIndex at -1 and does not end the drag a second time.
    const int dragged = m_nDragIndex;
    const DropPlace place = m_dropTarget;
    m_nDragIndex = -1;
    m_dropTarget = DropPlace{-1, false};
    m_hLastCursor = nullptr;
    if (m_pDragImage) {
        // Cleared first, so ShowDragImage does nothing once the image has left.
        m_bDragImageEntered = false;
        CImageList::DragLeave(DragImageWindow());
        CImageList::EndDrag();
        delete m_pDragImage;
        m_pDragImage = nullptr;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Repaints everything, which removes the bar and brings the blanked cell back.
    Invalidate(FALSE);
    if (cancelled || dragged < 0)
        return;
    CRect client;
    GetClientRect(&client);
    CPoint screenPoint = point;
    ClientToScreen(&screenPoint);
    if (place.index >= 0) {
        // A place after an item inserts one further on. Example: {3, after} moves the item to 4.
        MoveItem(dragged, place.index + (place.after ? 1 : 0));
        return;
    }
    // Inside the view but on no drop place, the drop changes nothing.
    if (client.PtInRect(point))
        return;
    if (PointInFrame(screenPoint)) {
        PlayIndex(dragged, g_pPlayView);
    } else {
        RemoveOne(dragged);
    }
}
