// The playlist view's side of the job queue: paths and items queued, read on the queue thread,
// and the queue's and the load threads' messages back on the window thread.
#include "PlaylistView.h"

#include <shlwapi.h>

#include "AnimationWnd.h"
#include "FileFilter.h"
#include "FolderWalk.h"
#include "MainFrame.h"
#include "PlayView.h"
#include "PlaylistFiles.h"
#include "PlaylistItem.h"
#include "Settings.h"
#include "ViewerGlobals.h"

namespace {

bool OnWindowThread(HWND wnd) { return ::GetCurrentThreadId() == ::GetWindowThreadProcessId(wnd, nullptr); }

} // namespace

// ---- the job queue ----

int CPlaylistView::QueueAddPath(int pathType, const CString& path, const CString& pattern, int scanSubfolders)
{
    CQueueJob* job = new CQueueJob(CQueueJob::ADD_PATH);
    job->m_nPathType = pathType;
    job->m_strPath = path;
    job->m_strPattern = pattern;
    job->m_bScanSubfolders = scanSubfolders;
    m_jobs.AddTail(job);
    m_bModified = true;
    return 0;
}

int CPlaylistView::QueueLoadItem(CPlaylistItem* item)
{
    CQueueJob* job = new CQueueJob(CQueueJob::LOAD_ITEM);
    job->m_pItem = item;
    m_jobs.AddTail(job);
    return 0;
}

int CPlaylistView::StartQueue()
{
    if (m_jobs.IsEmpty())
        return 1;
    return StartWorker(m_pQueueThread, new CQueueThread(this));
}

int CPlaylistView::StopQueue(bool cutScan)
{
    if (!m_pQueueThread)
        return 0;
    CQueueThread* thread = m_pQueueThread;
    if (cutScan)
        thread->m_nCutScan = 1;
    thread->m_nStop = 2;
    thread->SetThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    PumpMessagesUntil(nullptr, WM_QUEUE_FINISHED);
    // When the window closes, the pump ends at the program's quit message, before the thread has
    // ended: it is waited for here then, before the items it works on go.
    if (m_pQueueThread == thread) {
        PumpUntilThreadEnds(thread->m_hThread);
        EndWorker(m_pQueueThread);
        TakeArrivedItems();
    }
    return 0;
}

void CPlaylistView::RunQueue(const std::atomic<int>& stop, const std::atomic<int>* cutScan)
{
    m_pCutScan = cutScan;
    while (stop == 0) {
        CQueueJob* job = m_jobs.RemoveHead();
        if (!job)
            break;
        ProcessJob(job);
        delete job;
    }
    m_pCutScan = nullptr;
}

int CPlaylistView::ProcessJob(CQueueJob* job)
{
    if (job->m_nKind == CQueueJob::LOAD_ITEM) {
        CPlaylistItem* item = job->m_pItem;
        if (!item)
            return -1;
        {
            // An item whose frames are loading or loaded (the current one) already has its
            // information. An item becomes current (and starts loading) only under this lock.
            CSectionLock lock(m_itemLock);
            if (item->m_nLoadStatus == LOAD_IDLE) {
                item->LoadInfo(false);
                item->EnsureThumbnail();
            }
        }
        // The window thread redraws its cell.
        PostMessage(WM_QUEUE_ITEM_INFO, 0, reinterpret_cast<LPARAM>(item));
        return 0;
    }
    if (job->m_nKind != CQueueJob::ADD_PATH)
        return 1;
    if (job->m_strPath.IsEmpty())
        return -1;
    if (job->m_nPathType == CQueueJob::PATH_DETECT)
        job->m_nPathType = ::PathIsDirectoryW(job->m_strPath) ? CQueueJob::PATH_FOLDER
                           : IsPlaylistFile(job->m_strPath)   ? CQueueJob::PATH_PLAYLIST
                                                              : CQueueJob::PATH_GIF;
    switch (job->m_nPathType) {
    case CQueueJob::PATH_GIF:
        return AddFile(job->m_strPath, true) != -1;
    case CQueueJob::PATH_PLAYLIST:
        return AddPlaylist(job->m_strPath);
    case CQueueJob::PATH_FOLDER:
        return AddFolder(job->m_strPath, job->m_strPattern, job->m_bScanSubfolders);
    default:
        return -1;
    }
}

int CPlaylistView::AddPath(const CString& path)
{
    if (IsPlaylistFile(path))
        return AddPlaylist(path);
    return AddFile(path, false) != -1 ? 1 : 0;
}

int CPlaylistView::AddFile(const CString& path, bool named)
{
    if (!ViewerSettings().AllowDuplicates && IsDuplicate(path))
        return -1;
    CPlaylistItem* item = new CPlaylistItem;
    if (item->OpenOrExplain(path) != 0 && !named) {
        delete item;
        return -1;
    }
    return AppendItem(item, true);
}

int CPlaylistView::AddPlaylist(const CString& path)
{
    CPlaylist playlist;
    if (LoadPlaylistFile(path, playlist) != 0)
        return 0;
    const int count = playlist.GetCount();
    // Its thumbnail files are read from now on: no other viewer's clean-up takes them meanwhile.
    std::vector<CString> thumbnails;
    for (int i = 0; i < count; i++)
        thumbnails.push_back(playlist.GetAt(i)->ThumbnailFile);
    ViewerSettings().m_tempFiles.NoteInUse(thumbnails);
    std::vector<CItemArrivals::Arrival> items;
    for (int i = 0; i < count; i++)
        items.push_back(CItemArrivals::Arrival{playlist.GetAt(i), false});
    AppendItems(items);
    for (const CItemArrivals::Arrival& arrival : items)
        QueueLoadItem(arrival.item);
    playlist.m_items.RemoveAll();   // the items belong to the view now
    return count;
}

int CPlaylistView::AddFolder(const CString& folder, const CString& pattern, int scanSubfolders)
{
    CFileFilter filter;
    filter.SetPatterns(pattern, L"", 0);
    int added = 0;
    CFolderWalk walk(m_pCutScan);
    walk.Walk(folder, scanSubfolders != 0, [&](const CString& path) {
        if (filter.Match(path))
            added += AddPath(path);
    });
    return added;
}

int CPlaylistView::AppendItems(const std::vector<CItemArrivals::Arrival>& items)
{
    // Noted at once: the next file of the queue is checked against these too.
    int first = -1;
    for (const CItemArrivals::Arrival& arrival : items) {
        const int index = m_paths.Add(arrival.item->m_strPath);
        if (first < 0)
            first = index;
    }
    if (!GetSafeHwnd() || OnWindowThread(m_hWnd)) {
        InsertArrivals(items);
        return first;
    }
    // The queue thread does not wait for the window: it goes on with the next file, and the
    // window hears of the arrivals once until it has taken them.
    bool tell = false;
    for (const CItemArrivals::Arrival& arrival : items)
        tell = m_arrivals.Add(arrival.item, arrival.post) || tell;
    if (tell)
        PostMessage(WM_QUEUE_ITEMS_ARRIVED);
    return first;
}

void CPlaylistView::TakeArrivedItems()
{
    if (GetSafeHwnd())
        KillTimer(kTakeTimer);
    m_dwLastTake = ::GetTickCount();
    InsertArrivals(m_arrivals.TakeAll());
}

void CPlaylistView::InsertArrivals(const std::vector<CItemArrivals::Arrival>& arrivals)
{
    if (arrivals.empty())
        return;
    std::vector<void*> cells;
    for (const CItemArrivals::Arrival& arrival : arrivals)
        cells.push_back(arrival.item);
    int first;
    {
        CSectionLock lock(m_itemLock);
        first = AppendCells(cells);
    }
    m_bModified = true;
    // While the window goes, the frame's bars and panes may be gone already.
    if (!m_bClosing)
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowPlaylistStatus(GetItemCount());
    // The one file that is to play as soon as it is in plays now, before anything that follows
    // (the queue's end) can take that back; announcing the others would change nothing.
    const int ready = m_nPlayWhenReady;
    for (size_t i = 0; i < arrivals.size(); i++)
        if (arrivals[i].post && first + int(i) == ready)
            OnItemAdded(WPARAM(ready), 0);
}

LRESULT CPlaylistView::OnItemsArrived(WPARAM, LPARAM)
{
    // A long list comes in slices: one at once, the next when the interval is over, by a timer,
    // which waits for input and painting.
    const DWORD since = ::GetTickCount() - m_dwLastTake;
    if (since >= kTakeIntervalMs)
        TakeArrivedItems();
    else
        SetTimer(kTakeTimer, kTakeIntervalMs - since, nullptr);
    return 0;
}

void CPlaylistView::OnTimer(UINT_PTR id)
{
    if (id == kTakeTimer)
        TakeArrivedItems();
    else
        Default();
}

// ---- messages of the queue and the load threads ----

LRESULT CPlaylistView::OnQueueFinished(WPARAM, LPARAM)
{
    EndWorker(m_pQueueThread);
    // What it made joins the cells before anything else is queued.
    TakeArrivedItems();
    if (!m_bClosing) {
        m_nPlayWhenReady = -1;
        UpdateStatus();
    }
    return 0;
}

LRESULT CPlaylistView::OnItemAdded(WPARAM wParam, LPARAM)
{
    if (m_bClosing)
        return 0;
    int ready = m_nPlayWhenReady;
    if (ready != -1 && ready == int(wParam)) {
        m_nPlayWhenReady = -1;
        PlayIndex(ready, g_pPlayView);
    }
    return 0;
}

LRESULT CPlaylistView::OnItemInfo(WPARAM wParam, LPARAM lParam)
{
    // The item may still be on its way to the cells.
    if (!m_arrivals.IsEmpty())
        TakeArrivedItems();
    auto* item = reinterpret_cast<CPlaylistItem*>(lParam);
    const int index = FindItem(item);
    if (index >= 0)
        RedrawItem(index);
    if (m_bClosing)
        return 0;
    int ready = m_nPlayWhenReady;
    // An entry whose file could not be read plays too: the canvas says why, then the next one follows.
    if (ready != -1 && ready == int(wParam) && index == ready) {
        m_nPlayWhenReady = -1;
        PlayIndex(ready, g_pPlayView);
    }
    return 0;
}

LRESULT CPlaylistView::OnLoadFinished(WPARAM, LPARAM lParam)
{
    if (auto* item = reinterpret_cast<CPlaylistItem*>(lParam))
        item->WaitLoadThread();
    return 0;
}
