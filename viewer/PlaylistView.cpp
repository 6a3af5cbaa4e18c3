// The playlist view's window, its items and their order, the current item and the canvas in a cell.
// Its painting, input, drag and drop, job queue, playlist files and commands have files of their own
// (PlaylistView*.cpp).
#include "PlaylistView.h"

#include "AnimationWnd.h"
#include "MainFrame.h"
#include "NumberFormat.h"
#include "PlayView.h"
#include "PlaylistFiles.h"
#include "PlaylistItem.h"
#include "Settings.h"
#include "SlowWorkNotice.h"
#include "SorvikApp.h"
#include "ViewerGlobals.h"
#include "resource.h"

// ---- CPlaylistView ----

FW_BEGIN_MESSAGE_MAP(CPlaylistView, CGridListView)
    FwOnCreate(&ThisClass::OnCreate),
    FwOnPlain(WM_DESTROY, &ThisClass::OnDestroy),
    FwOnSize(&ThisClass::OnSize),
    FwOnContextMenu(&ThisClass::OnContextMenu),
    FwOnKey(WM_CHAR, &ThisClass::OnChar),
    FwOnMouse(WM_MOUSEMOVE, &ThisClass::OnMouseMove),
    FwOnMessage(WM_MOUSELEAVE, &ThisClass::OnMouseLeave),
    FwOnMouse(WM_LBUTTONDOWN, &ThisClass::OnLButtonDown),
    FwOnMouse(WM_LBUTTONUP, &ThisClass::OnLButtonUp),
    FwOnMouse(WM_LBUTTONDBLCLK, &ThisClass::OnLButtonDblClk),
    FwOnMouse(WM_RBUTTONUP, &ThisClass::OnRButtonUp),
    FwOnMouse(WM_MBUTTONUP, &ThisClass::OnMButtonUp),
    FwOnSetCursor(&ThisClass::OnSetCursor),
    FwOnMessage(WM_CAPTURECHANGED, &ThisClass::OnCaptureChanged),
    FwOnNotify(TTN_NEEDTEXTW, 1, &ThisClass::OnToolTipText),
    FwOnNotify(TTN_NEEDTEXTA, 1, &ThisClass::OnToolTipText),
    FwOnMessage(WM_QUEUE_FINISHED, &ThisClass::OnQueueFinished),
    FwOnMessage(WM_QUEUE_ITEMS_ARRIVED, &ThisClass::OnItemsArrived),
    FwOnTimer(&ThisClass::OnTimer),
    FwOnMessage(WM_QUEUE_ITEM_ADDED, &ThisClass::OnItemAdded),
    FwOnMessage(WM_QUEUE_ITEM_INFO, &ThisClass::OnItemsArrived),
    FwOnMessage(WM_LOAD_FINISHED, &ThisClass::OnLoadFinished),
    FwOnMessage(WM_OUT_OF_MEMORY, &ThisClass::OnOutOfMemory),
    FwOnMessage(WM_DROPFILES, &ThisClass::OnDropFiles),
    FwOnMessage(WM_DROP_FORWARDED, &ThisClass::OnDropForwarded),

    FwOnCommand(ID_FILE_OPEN_FILES, &ThisClass::OnOpenFile),
    FwOnUpdateCommand(ID_FILE_OPEN_FILES, &ThisClass::OnUpdateNoQueue),
    FwOnCommand(ID_FILE_ADD_FILES, &ThisClass::OnAddFile),
    FwOnUpdateCommand(ID_FILE_ADD_FILES, &ThisClass::OnUpdateNoQueue),
    FwOnCommand(ID_FILE_ADD_PLAYLIST, &ThisClass::OnAddPlaylist),
    FwOnUpdateCommand(ID_FILE_ADD_PLAYLIST, &ThisClass::OnUpdateNoQueue),
    FwOnCommand(ID_FILE_OPEN_FOLDER, &ThisClass::OnOpenFolder),
    FwOnUpdateCommand(ID_FILE_OPEN_FOLDER, &ThisClass::OnUpdateNoQueue),
    FwOnCommand(ID_FILE_ADD_FOLDER, &ThisClass::OnAddFolder),
    FwOnUpdateCommand(ID_FILE_ADD_FOLDER, &ThisClass::OnUpdateNoQueue),
    FwOnCommand(ID_FILE_OPEN_PLAYLIST, &ThisClass::OnOpenPlaylist),
    FwOnUpdateCommand(ID_FILE_OPEN_PLAYLIST, &ThisClass::OnUpdateNoQueue),
    FwOnCommand(ID_FILE_SAVE_PLAYLIST, &ThisClass::OnSavePlaylist),
    FwOnUpdateCommand(ID_FILE_SAVE_PLAYLIST, &ThisClass::OnUpdateNeedsItems),
    FwOnCommandRange(ID_PLAYLIST_RECENT_FIRST, ID_PLAYLIST_RECENT_LAST, &ThisClass::OnRecentPlaylist),
    FwOnUpdateCommand(ID_PLAYLIST_RECENT_FIRST, &ThisClass::OnUpdateRecentPlaylists),
    FwOnCommand(ID_PLAYLIST_CLEAR_RECENT, &ThisClass::OnClearRecentPlaylists),
    FwOnUpdateCommand(ID_PLAYLIST_CLEAR_RECENT, &ThisClass::OnUpdateClearRecentPlaylists),
    FwOnCommand(ID_EDIT_REMOVE, &ThisClass::OnRemove),
    FwOnUpdateCommand(ID_EDIT_REMOVE, &ThisClass::OnUpdateRemove),
    FwOnCommand(ID_EDIT_REMOVE_ALL, &ThisClass::OnRemoveAll),
    FwOnUpdateCommand(ID_EDIT_REMOVE_ALL, &ThisClass::OnUpdateNeedsItems),
    FwOnCommand(ID_EDIT_SELECT_ALL, &ThisClass::OnSelectAll),
    FwOnUpdateCommand(ID_EDIT_SELECT_ALL, &ThisClass::OnUpdateNeedsItems),
    FwOnCommand(ID_EDIT_MOVE_UP, &ThisClass::OnMoveUp),
    FwOnUpdateCommand(ID_EDIT_MOVE_UP, &ThisClass::OnUpdateMoveUp),
    FwOnCommand(ID_EDIT_MOVE_DOWN, &ThisClass::OnMoveDown),
    FwOnUpdateCommand(ID_EDIT_MOVE_DOWN, &ThisClass::OnUpdateMoveDown),
    FwOnCommand(ID_PLAYLIST_PLAY, &ThisClass::OnPlaySelected),
    FwOnUpdateCommand(ID_PLAYLIST_PLAY, &ThisClass::OnUpdatePlaySelected),
    FwOnCommand(ID_GIF_INFO, &ThisClass::OnGifInfo),
    FwOnUpdateCommand(ID_GIF_INFO, &ThisClass::OnUpdateNeedsSelection),
    FwOnCommand(ID_PLAYLIST_OPEN_FOLDER, &ThisClass::OnShowInFolder),
    FwOnUpdateCommand(ID_PLAYLIST_OPEN_FOLDER, &ThisClass::OnUpdateNeedsSelection),
    FwOnCommand(ID_SHOW_TITLE, &ThisClass::OnShowTitle),
    FwOnUpdateCommand(ID_SHOW_TITLE, &ThisClass::OnUpdateShowTitle),
    FwOnCommand(ID_SHOW_THUMBNAIL, &ThisClass::OnShowThumbnail),
    FwOnUpdateCommand(ID_SHOW_THUMBNAIL, &ThisClass::OnUpdateShowThumbnail),
    FwOnCommandRange(ID_SHOW_DURATION, ID_SHOW_DURATION, &ThisClass::OnShowFlag),
    FwOnCommandRange(ID_SHOW_RESOLUTION, ID_SHOW_RESOLUTION, &ThisClass::OnShowFlag),
    FwOnCommandRange(ID_SHOW_FRAME_COUNT, ID_SHOW_FRAME_COUNT, &ThisClass::OnShowFlag),
    FwOnUpdateCommandRange(ID_SHOW_DURATION, ID_SHOW_DURATION, &ThisClass::OnUpdateShowFlag),
    FwOnUpdateCommandRange(ID_SHOW_RESOLUTION, ID_SHOW_RESOLUTION, &ThisClass::OnUpdateShowFlag),
    FwOnUpdateCommandRange(ID_SHOW_FRAME_COUNT, ID_SHOW_FRAME_COUNT, &ThisClass::OnUpdateShowFlag),
    FwOnCommandRange(ID_THUMBNAIL_SMALL, ID_THUMBNAIL_SMALL, &ThisClass::OnThumbnailSize),
    FwOnCommandRange(ID_THUMBNAIL_MEDIUM, ID_THUMBNAIL_LARGE, &ThisClass::OnThumbnailSize),
    FwOnUpdateCommandRange(ID_THUMBNAIL_SMALL, ID_THUMBNAIL_SMALL, &ThisClass::OnUpdateThumbnailSize),
    FwOnUpdateCommandRange(ID_THUMBNAIL_MEDIUM, ID_THUMBNAIL_LARGE, &ThisClass::OnUpdateThumbnailSize),
    FwOnCommandRange(ID_VIEW_GRID, ID_VIEW_LIST, &ThisClass::OnViewStyle),
    FwOnUpdateCommandRange(ID_VIEW_GRID, ID_VIEW_LIST, &ThisClass::OnUpdateViewStyle),
    FwOnCommandRange(ID_FILTER_FLIP_HORZ, ID_FILTER_GRAY, &ThisClass::OnFilter),
    FwOnUpdateCommandRange(ID_FILTER_FLIP_HORZ, ID_FILTER_GRAY, &ThisClass::OnUpdateFilter),
FW_END_MESSAGE_MAP()

CPlaylistView::CPlaylistView()
{
    // Each new view takes the global pointer, and the display options start from the settings.
    g_pPlaylistView = this;
    CSettingsValues& settings = ViewerSettings();
    // Any stored style other than STYLE_LIST becomes the grid, so m_nViewStyle and m_nMode always
    // hold one of the two styles.
    m_nViewStyle = settings.PlaylistViewStyle == STYLE_LIST ? STYLE_LIST : STYLE_GRID;
    m_bShowTitle = settings.ShowTitle;
    m_bShowThumbnail = settings.ShowThumbnail;
    m_bShowDuration = settings.ShowDuration;
    m_bShowResolution = settings.ShowResolution;
    m_bShowFrameCount = settings.ShowFrameCount;
    m_crBackground = kBackground;
    m_nMode = m_nViewStyle;
    m_nLineHeight = kListLineHeight;
    // The kMemoryReserve block (32 MiB) is held from the start so that there is something to let
    // go of when memory runs out.
    m_memoryReserve.reset(new char[kMemoryReserve]);
}

CPlaylistView::~CPlaylistView()
{
    // The display options are written back to the settings when the view goes; the drag image list
    // is deleted here.
    CSettingsValues& settings = ViewerSettings();
    settings.PlaylistViewStyle = m_nViewStyle;
    settings.ShowTitle = m_bShowTitle;
    settings.ShowThumbnail = m_bShowThumbnail;
    settings.ShowDuration = m_bShowDuration;
    settings.ShowResolution = m_bShowResolution;
    settings.ShowFrameCount = m_bShowFrameCount;
    delete m_pDragImage;
    // The constructor sets the global for each view, so it is cleared only while it still names
    // this one.
    if (g_pPlaylistView == this)
        g_pPlaylistView = nullptr;
}

BOOL CPlaylistView::PreCreateWindow(CREATESTRUCTW& cs)
{
    // WS_CLIPCHILDREN keeps the view's painting off the canvas child window, and WS_EX_ACCEPTFILES
    // lets WM_DROPFILES reach OnDropFiles.
    cs.style |= WS_CLIPCHILDREN;
    cs.dwExStyle |= WS_EX_ACCEPTFILES;
    // m_nMode follows the view style before the base class creates the window.
    m_nMode = m_nViewStyle;
    return CGridListView::PreCreateWindow(cs);
}

int CPlaylistView::OnCreate(LPCREATESTRUCTW cs)
{
    // Creation fails with -1 when the base fails or any of the five image lists cannot be made.
    if (CGridListView::OnCreate(cs) == -1)
        return -1;
    // The image widths are 24 and 20 for status icons, 32 and 20 for buttons, and 4 for label
    // pieces. The status icons take kDragMask as their transparent colour; the others take white.
    if (!m_gridStatusIcons.Create(IDB_GRID_STATUS, 24, 0, kDragMask) ||
        !m_listStatusIcons.Create(IDB_LIST_STATUS, 20, 0, kDragMask) ||
        !m_gridButtons.Create(IDB_GRID_BUTTONS, 32, 0, RGB(255, 255, 255)) ||
        !m_listButtons.Create(IDB_LIST_BUTTONS, 20, 0, RGB(255, 255, 255)) ||
        !m_labelPieces.Create(IDB_LABEL_PIECES, 4, 0, RGB(255, 255, 255)))
        return -1;
    HINSTANCE instance = FwGetResourceHandle();
    // The arrow is the system cursor; the four drag cursors come from the resource module.
    m_hArrowCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    m_hDragGridCursor = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_DRAG_GRID));
    m_hDragListCursor = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_DRAG_LIST));
    m_hDragRemoveCursor = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_DRAG_REMOVE));
    m_hDragPlayCursor = ::LoadCursorW(instance, MAKEINTRESOURCEW(IDC_DRAG_PLAY));
    // The tooltip is optional: when it cannot be made, the view is still created. Tool id 1
    // matches the TTN_NEEDTEXT entries in the message map, and LPSTR_TEXTCALLBACKW makes the text
    // come from OnToolTipText.
    if (m_toolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
        m_toolTip.SetMaxTipWidth(600);
        m_toolTip.AddTool(this, LPSTR_TEXTCALLBACKW, CRect(0, 0, 0, 0), 1);
    }
    // RecalcCellSize measures text only once the window exists, so the cell size is worked out
    // again here after creation.
    m_nLineHeight = kListLineHeight;
    RecalcCellSize();
    return 0;
}

void CPlaylistView::OnInitialUpdate()
{
    // Without the application object, nothing is opened.
    CSorvikApp* app = GetSorvikApp();
    if (!app)
        return;
    CDocument* doc = GetDocument();
    // After startup, a document path replaces the playlist and plays. At startup the default
    // playlist loads only when the settings keep it; otherwise the view starts empty.
    if (!app->m_bStartup && doc && !doc->GetPathName().IsEmpty())
        OpenPath(doc->GetPathName());
    else if (app->m_bStartup && ViewerSettings().LoadLastPlaylist)
        LoadDefaultPlaylist();
}

void CPlaylistView::NoteClosing()
{
    // Both words are set without waiting, so a folder scan ends between two files and the job loop
    // sees stop 2. StopQueue, in PrepareToClose, is what waits.
    m_bClosing = true;
    if (m_pQueueThread) {
        m_pQueueThread->m_nCutScan = 1;
        m_pQueueThread->m_nStop = 2;
    }
}

void CPlaylistView::PrepareToClose()
{
    // Order matters: the queue stops (and is waited for) before the canvas lets go of its item,
    // and both happen before the playlist is saved and the items go.
    NoteClosing();
    StopQueue(true);
    // The canvas lets go of its item (and of its loading) before the items go.
    if (g_pCanvas && g_pCanvas->GetItem() && FindItem(g_pCanvas->GetItem()) >= 0)
        g_pCanvas->Close();
    // With the queue thread stopped, the items being saved no longer change under it.
    SaveOnClose();
}

void CPlaylistView::SaveOnClose()
{
    // PrepareToClose can run twice, from a close and again from OnDestroy; only the first save
    // happens.
    if (m_bSavedOnClose)
        return;
    m_bSavedOnClose = true;
    // The thumbnails that the saved default playlist names stay for the next start; those of the
    // viewer's own that no saved playlist names any more go. A playlist that memory could not hold
    // whole is not saved over the one that was.
    if (ViewerSettings().LoadLastPlaylist && !m_bOutOfMemory) {
        // The notice is started at the current tick, and the hint shows only once IsDue says the
        // save has taken long; without a main frame there is no hint.
        CSlowWorkNotice notice(::GetTickCount());
        // The default playlist is saved with format 1 and flag 0, and not added to the recent
        // playlists.
        SavePlaylist(CSettings::GetDefaultPlaylistPath(), 1, 0, false, [&](int saved, int count) {
            CMainFrame* frame = GetMainFrame();
            if (!frame || !notice.IsDue(::GetTickCount()))
                return;
            CString text;
            text.Format(L"Saving the playlist: %s of %s", FormatInt64Grouped(saved).GetString(),
                        FormatInt64Grouped(count).GetString());
            frame->ShowHint(text);
        });
    }
    // Temporary files go even when the save was skipped: with the setting off, or after memory ran
    // out.
    DeleteTempFolder();
}

void CPlaylistView::OnDestroy()
{
    // A window destroyed without a close first gets here with all of it still to do.
    if (m_nDragIndex >= 0)
        EndItemDrag(CPoint(-1, -1), true);
    // An item drag still under way is cancelled first, at point (-1, -1). PrepareToClose then does
    // whatever a close has not done; its save runs only once.
    PrepareToClose();
    CGridListView::OnDestroy();
}

void CPlaylistView::OnSize(UINT type, int cx, int cy)
{
    CGridListView::OnSize(type, cx, cy);
    // Cell rectangles may move with the new size, so the canvas is placed again.
    PlaceCanvas();
}

BOOL CPlaylistView::PreTranslateMessage(MSG* msg)
{
    // Mouse messages for the canvas go to its cell first; when OnCanvasMouse takes one, the
    // message is done.
    if (IsCanvasInPlace(msg->hwnd) && OnCanvasMouse(*msg))
        return TRUE;
    // Only mouse messages aimed at the view's own window feed the tooltip.
    if (m_toolTip.GetSafeHwnd() && msg->hwnd == m_hWnd && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
        m_toolTip.RelayEvent(msg);
    return CGridListView::PreTranslateMessage(msg);
}

// ---- the playlist ----

int CPlaylistView::FindItem(const CPlaylistItem* item)
{
    // A null item is never in the playlist. The item lock is taken because the queue thread looks
    // through the cells too.
    if (!item)
        return -1;
    CSectionLock lock(m_itemLock);
    // Example: hint 5 and the item at 6: index 5 is checked, then 6, and 6 is returned and becomes
    // the new hint.
    const int count = GetItemCount();
    // Items are mostly asked for in their order (their information is read one after another):
    // where the last one was, and the next place, come first.
    for (int i : {m_nFindHint, m_nFindHint + 1})
        if (i >= 0 && i < count && GetItem(i) == item)
            return m_nFindHint = i;
    // Otherwise every cell is searched from 0; when the item is not found, -1 comes back and the
    // hint stays.
    for (int i = 0; i < count; i++)
        if (GetItem(i) == item)
            return m_nFindHint = i;
    return -1;
}

int CPlaylistView::OpenPath(const CString& path)
{
    CStringArray paths;
    paths.Add(path);
    return ReplaceWithPaths(paths, true);
}

int CPlaylistView::ReplaceWithPaths(const CStringArray& paths, bool play)
{
    // ClearPlaylist stops the queue and drops the jobs and items before the new paths are queued.
    // Each path is detected by type, with pattern "*" and subfolders scanned.
    ClearPlaylist();
    for (const CString& path : paths)
        QueueAddPath(CQueueJob::PATH_DETECT, path, L"*", 1);
    // With no paths, the playlist is left empty and only the status is updated: not marked
    // modified, no queue started.
    if (paths.IsEmpty()) {
        UpdateStatus();
        return 0;
    }
    // 0 makes the first item that arrives play.
    if (play)
        m_nPlayWhenReady = 0;
    m_bModified = true;
    // The result is always 0; a queue thread that already runs takes the new jobs.
    if (!m_pQueueThread)
        StartQueue();
    return 0;
}

void CPlaylistView::AppendPaths(const CStringArray& paths)
{
    // Appending cancels any pending play, so nothing starts by itself.
    m_nPlayWhenReady = -1;
    for (const CString& path : paths)
        QueueAddPath(CQueueJob::PATH_DETECT, path, L"*", 1);
    // The queue is started even when no path was given.
    if (!m_pQueueThread)
        StartQueue();
}

void CPlaylistView::DeleteTempFolder()
{
    // Only files the viewer wrote go, and of those not the ones the saved default playlist names
    // (they are read again at the next start): the folder may be one the user set by hand.
    CSettingsValues& settings = ViewerSettings();
    // The callback fills `kept` with the thumbnail files that the saved default playlist names, so
    // those survive.
    settings.m_tempFiles.DeleteAllBut(settings.TempFolder, [](std::vector<CString>& kept) {
        return ThumbnailFilesNamedBy(CSettings::GetDefaultPlaylistPath(), kept);
    });
}

void CPlaylistView::DeleteCell(CGridCell* cell)
{
    // Its thumbnail file stays while the saved default playlist names it (see DeleteTempFolder).
    if (auto* item = static_cast<CPlaylistItem*>(cell->m_pData))
        m_paths.Remove(item->m_strPath);
    // The cell owns its item: it is deleted here and the pointer cleared before the base class
    // deletes the cell.
    delete static_cast<CPlaylistItem*>(cell->m_pData);
    cell->m_pData = nullptr;
    CGridListView::DeleteCell(cell);
}

void CPlaylistView::RemoveAllItems()
{
    // The playing item is closed first when it belongs to this playlist, so the canvas never holds
    // an item about to be deleted.
    if (g_pPlayView && g_pCanvas && g_pCanvas->GetItem() && FindItem(g_pCanvas->GetItem()) >= 0)
        g_pPlayView->CloseItem();
    {
        // Cells are deleted under the item lock, which the queue thread holds while it reads
        // items.
        CSectionLock lock(m_itemLock);
        DeleteAllItems(true);
    }
    // UpdateStatus also deletes the temporary files now that the playlist is empty.
    m_bModified = true;
    UpdateStatus();
}

void CPlaylistView::RemoveItemAt(int index)
{
    // An index with no item removes nothing.
    CPlaylistItem* item = GetItem(index);
    if (!item)
        return;
    // Only the canvas's own item is closed; this does not mark the playlist modified (EndRemoving
    // does).
    if (g_pPlayView && g_pCanvas && g_pCanvas->GetItem() == item)
        g_pPlayView->CloseItem();
    {
        CSectionLock lock(m_itemLock);
        DeleteItem(index, true);
    }
    UpdateStatus();
}

void CPlaylistView::ClearPlaylist()
{
    // The queue stops with cutScan before the jobs and items go, so the queue thread is done with
    // them first.
    StopQueue(true);
    m_jobs.RemoveAll();
    RemoveAllItems();
    m_nPlayWhenReady = -1;
    // The playlist is now empty, so the memory reserve is set aside again and items may come in.
    RecoverFromOutOfMemory();
}

void CPlaylistView::BeginRemoving()
{
    // Without cutScan the job under way finishes; the remaining jobs stay queued for EndRemoving.
    StopQueue();
    m_nPlayWhenReady = -1;
}

void CPlaylistView::EndRemoving()
{
    m_bModified = true;
    // The queue restarts only when jobs are left and no thread runs.
    if (!m_jobs.IsEmpty() && !m_pQueueThread)
        StartQueue();
}

void CPlaylistView::RemoveSelected()
{
    BeginRemoving();
    // The search starts from 0 each time because removal shifts indices. Example: selected 2 and
    // 5; after 2 goes, the old 5 is at 4 and is found next.
    for (int index = GetNextSelected(0); index >= 0; index = GetNextSelected(0))
        RemoveItemAt(index);
    EndRemoving();
}

void CPlaylistView::RemoveOne(int index)
{
    BeginRemoving();
    RemoveItemAt(index);
    EndRemoving();
}

void CPlaylistView::MoveItem(int from, int to)
{
    {
        CSectionLock lock(m_itemLock);
        // When MoveCell refuses the move, nothing else changes.
        if (!MoveCell(*this, from, to))
            return;
    }
    // Indices after the move point at other items, so focus and hover are reset.
    m_nFocus = m_nHover = -1;
    m_bModified = true;
    PlaceCanvas();
    Invalidate(FALSE);
}

void CPlaylistView::MoveSelected(int step)
{
    // Only the first selected item moves. Example with 3 items: first 0 and step -1 gives -1, and
    // first 2 and step 1 gives 3; neither moves.
    const int first = GetNextSelected(0);
    const int other = first + step;
    if (first < 0 || other < 0 || other >= GetItemCount())
        return;
    // The moved item becomes the only selection, the focus, and is scrolled into view.
    SwapItems(first, other);
    SelectItem(other, true, true, true);
    SetFocusItem(other, true);
    EnsureVisible(other);
    m_bModified = true;
}

int CPlaylistView::PlayIndex(int index, CView* host)
{
    CPlaylistItem* item = GetItem(index);
    // -1 when there is no item at the index, no play view, or the window is closing.
    if (!item || !g_pPlayView || m_bClosing)
        return -1;
    return g_pPlayView->PlayItem(item, host);
}

// -1 when there is no canvas or its item is not in this playlist.
int CPlaylistView::GetCurrentIndex() { return g_pCanvas ? FindItem(g_pCanvas->GetItem()) : -1; }

CPlaylistItem* CPlaylistView::GetNextItem(bool wrap, bool* last)
{
    const int count = GetItemCount();
    int index = GetCurrentIndex();
    // Example with 4 items: from 1 the next is 2; from 3 it is 0 with wrap, else none. With no
    // current item there is never a next.
    int next = index < 0 ? -1 : index + 1 < count ? index + 1 : wrap ? 0 : -1;
    CPlaylistItem* item = next >= 0 ? GetItem(next) : nullptr;
    // `last` is true when there is no next item or the next one is the final one; from 2 of 4,
    // next 3 sets it.
    if (last)
        *last = !item || next == count - 1;
    return item;
}

CPlaylistItem* CPlaylistView::GetPrevItem(bool wrap, bool* first)
{
    const int count = GetItemCount();
    int index = GetCurrentIndex();
    // From 0, wrap gives count - 1, else none; with no current item there is never a previous one.
    int prev = index < 0 ? -1 : index > 0 ? index - 1 : wrap ? count - 1 : -1;
    CPlaylistItem* item = prev >= 0 ? GetItem(prev) : nullptr;
    // `first` is true when there is no previous item or it is item 0.
    if (first)
        *first = !item || prev == 0;
    return item;
}

void CPlaylistView::UpdateStatus()
{
    const int count = GetItemCount();
    // An empty playlist lets go of the viewer's temporary files, except those the saved default
    // playlist names.
    if (count == 0)
        DeleteTempFolder();
    // The file count on the menu bar, and the welcome window in place of the panes while empty.
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowPlaylistStatus(count);
    Invalidate(FALSE);
}

void CPlaylistView::RecalcCellSize()
{
    CSettingsValues& settings = ViewerSettings();
    // The text height is measured once, only while titles show and the window exists; until then
    // it stays 0.
    if (m_bShowTitle && m_nTextHeight == 0 && GetSafeHwnd()) {
        // The height of "f" in the cell font stands for a title line.
        CClientDC dc(this);
        HGDIOBJ old = dc.SelectObject(CellFont());
        SIZE size{};
        ::GetTextExtentPoint32W(dc.m_hDC, L"f", 1, &size);
        dc.SelectObject(old);
        m_nTextHeight = size.cy;
    }
    // The cell size follows the thumbnail size from the settings, the title flag and the measured
    // text height; the scroll bars then follow the cells.
    ViewSize cell = PlaylistCellSize(settings.ThumbnailCx, settings.ThumbnailCy, m_bShowTitle != 0, m_nTextHeight);
    m_nCellWidth = cell.cx;
    m_nCellHeight = cell.cy;
    UpdateScrollBars();
}

void CPlaylistView::SetViewStyle(int style)
{
    // Any style but STYLE_LIST becomes the grid.
    m_nViewStyle = style == STYLE_LIST ? STYLE_LIST : STYLE_GRID;
    m_nMode = m_nViewStyle;
    // Cells lie differently in the other style, so the view scrolls back to the top.
    SetScrollPosition(0);
    UpdateScrollBars();
    PlaceCanvas();
}

void CPlaylistView::SetThumbnailSize(int side)
{
    CSettingsValues& settings = ViewerSettings();
    // Thumbnails are square: both sides take `side`.
    settings.ThumbnailCx = settings.ThumbnailCy = side;
    RebuildThumbnails();
}

void CPlaylistView::RebuildThumbnails()
{
    {
        // Display images are freed under the item lock, since the queue thread may be reading
        // items; each is made anew at the new size.
        CSectionLock lock(m_itemLock);
        for (int i = 0; i < GetItemCount(); i++)
            GetItem(i)->FreeDisplayImage();
    }
    // The cell size, the canvas's place and the paint follow the new thumbnail size.
    RecalcCellSize();
    PlaceCanvas();
    Invalidate(FALSE);
}

bool CPlaylistView::IsPlaying(const CPlaylistItem* item) const
{
    // Only the canvas's own item can be playing or paused.
    return item && g_pCanvas && g_pCanvas->GetItem() == item && g_pCanvas->GetPlayState() == PLAY_PLAYING;
}

bool CPlaylistView::IsPaused(const CPlaylistItem* item) const
{
    return item && g_pCanvas && g_pCanvas->GetItem() == item && g_pCanvas->GetPlayState() == PLAY_PAUSED;
}

void CPlaylistView::PlaceCanvas()
{
    // The canvas is placed only while it exists and is a child of this view, that is, while it
    // plays in a cell here.
    if (!g_pCanvas || !g_pCanvas->GetSafeHwnd() || ::GetParent(g_pCanvas->m_hWnd) != m_hWnd)
        return;
    // In the grid it covers the thumbnail box; in the list it covers the icon box, only while
    // thumbnails show.
    const int index = FindItem(g_pCanvas->GetItem());
    CRect place(0, 0, 0, 0);
    if (index >= 0) {
        CRect cell = ItemRect(index);
        if (IsGrid())
            place = ToCRect(ThumbnailBox(ToViewRect(cell), ViewerSettings().ThumbnailCy));
        else if (m_bShowThumbnail)
            place = ToCRect(ListIconBox(ToViewRect(cell)));
    }
    // No place (item not in the list, or list rows without thumbnails) hides the canvas.
    if (place.IsRectEmpty()) {
        g_pCanvas->ShowWindow(SW_HIDE);
        return;
    }
    CRect now;
    g_pCanvas->GetWindowRect(&now);
    ScreenToClient(&now);
    // The window moves only when its rectangle differs, keeping its z-order and activation.
    if (now != place)
        g_pCanvas->SetWindowPos(HWND(nullptr), place.left, place.top, place.Width(), place.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- selection and cells ----

int CPlaylistView::SelectItem(int index, bool select, bool clearOthers, bool redraw)
{
    const int result = CGridListView::SelectItem(index, select, clearOthers, redraw);
    // On a result of 0 with redraw asked, both neighbouring cells are redrawn as well.
    if (result == 0 && redraw) {
        // The neighbours' insertion marks and frames touch this cell.
        RedrawItem(index - 1);
        RedrawItem(index + 1);
    }
    return result;
}

void CPlaylistView::SwapItems(int a, int b)
{
    {
        // The swap happens under the item lock, as the queue thread looks through the cells.
        CSectionLock lock(m_itemLock);
        CGridListView::SwapItems(a, b);
    }
    RedrawItem(a);
    RedrawItem(b);
    // The canvas's item may be one of the two, so its place is worked out again.
    PlaceCanvas();
}
