// The playlist view's side of the job queue: paths and items queued, read on the queue thread,
// and the queue's and the load threads' messages back on the window thread.
#include "PlaylistView.h"

#include <shlwapi.h>

#include <memory>
#include <new>

#include "AnimationWnd.h"
#include "CWinApp.h"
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
    if (m_jobs.IsEmpty() || m_bClosing)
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
    CWorkerWait wait;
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
    while (stop == 0 && !m_bOutOfMemory) {
        std::unique_ptr<CQueueJob> job(m_jobs.RemoveHead());
        if (!job)
            break;
        try {
            ProcessJob(job.get());
        } catch (const std::bad_alloc&) {
            NoteOutOfMemory();
        }
        CheckRoom();
    }
    m_pCutScan = nullptr;
}

void CPlaylistView::CheckRoom()
{
    // Pictures that find no room are refused quietly (a thumbnail then comes from the GIF, a frame
    // says what it would need), and the count of free addresses says little (they are in pieces):
    // whether a block of them as large as a picture the viewer may still want is left decides.
    void* block = ::VirtualAlloc(nullptr, kRoomToKeep, MEM_RESERVE, PAGE_NOACCESS);
    if (block)
        ::VirtualFree(block, 0, MEM_RELEASE);
    else
        NoteOutOfMemory();
}

void CPlaylistView::NoteOutOfMemory()
{
    m_jobs.RemoveAll();
    // A folder being read stops between two files.
    if (m_pQueueThread)
        m_pQueueThread->m_nCutScan = 1;
    if (m_bOutOfMemory.exchange(true))
        return;
    m_memoryReserve.reset();
    PostMessage(WM_OUT_OF_MEMORY);
}

void CPlaylistView::RecoverFromOutOfMemory()
{
    if (!m_bOutOfMemory || m_pQueueThread)
        return;
    try {
        m_memoryReserve.reset(new char[kMemoryReserve]);
    } catch (const std::bad_alloc&) {
        return;
    }
    m_bOutOfMemory = false;
}

LRESULT CPlaylistView::OnOutOfMemory(WPARAM, LPARAM)
{
    CString text;
    text.Format(L"There is not enough memory for more items: the playlist holds the first %d.", GetItemCount());
    if (ViewerSettings().LoadLastPlaylist)
        text += L"\n\nIt will not be kept for the next start; the playlist kept before stays as it was.";
    MessageBox(text, FwGetApp()->m_strAppName, MB_OK | MB_ICONEXCLAMATION);
    return 0;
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
        if (m_infoArrivals.Add(item))
            PostMessage(WM_QUEUE_ITEM_INFO);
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
    auto item = std::make_unique<CPlaylistItem>();
    if (item->OpenOrExplain(path) != 0 && !named)
        return -1;
    return AppendItem(item.release(), true);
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
    items.reserve(size_t(count));
    for (int i = 0; i < count; i++)
        items.push_back(CItemArrivals::Arrival{playlist.GetAt(i), false});
    playlist.m_items.RemoveAll();   // the view's from now on, also when they find no room
    if (AppendItems(items) >= 0)
        for (const CItemArrivals::Arrival& arrival : items)
            QueueLoadItem(arrival.item);
    return count;
}

int CPlaylistView::AddFolder(const CString& folder, const CString& pattern, int scanSubfolders)
{
    CFileFilter filter;
    filter.SetPatterns(pattern, L"", 0);
    int added = 0;
    CFolderWalk walk(m_pCutScan);
    walk.Walk(folder, scanSubfolders != 0, [&](const CString& path) {
        if (!filter.Match(path) || m_bOutOfMemory)
            return;
        added += AddPath(path);
        CheckRoom();
    });
    return added;
}

int CPlaylistView::AppendItem(CPlaylistItem* item, bool post)
{
    std::unique_ptr<CPlaylistItem> owned(item);
    const std::vector<CItemArrivals::Arrival> items{CItemArrivals::Arrival{item, post}};
    owned.release();
    return AppendItems(items);
}

int CPlaylistView::AppendItems(const std::vector<CItemArrivals::Arrival>& items)
{
    const bool fromQueue = GetSafeHwnd() && !OnWindowThread(m_hWnd);
    int first = -1;
    size_t noted = 0, handed = 0;
    bool tell = false;
    try {
        // Noted at once: the next file of the queue is checked against these too.
        for (; noted < items.size(); noted++) {
            const int index = m_paths.Add(items[noted].item->m_strPath);
            if (first < 0)
                first = index;
        }
        // The queue thread does not wait for the window: it goes on with the next file, and the
        // window hears of the arrivals once until it has taken them.
        if (fromQueue)
            for (; handed < items.size(); handed++)
                tell = m_arrivals.Add(items[handed].item, items[handed].post) || tell;
    } catch (const std::bad_alloc&) {
        NoteOutOfMemory();
        DropArrivals(items, handed, noted);
        first = -1;
    }
    if (tell)
        PostMessage(WM_QUEUE_ITEMS_ARRIVED);
    if (!fromQueue && first >= 0 && !InsertArrivals(items))
        return -1;
    return first;
}

void CPlaylistView::DropArrivals(const std::vector<CItemArrivals::Arrival>& arrivals, size_t from, size_t noted)
{
    for (size_t i = from; i < arrivals.size(); i++) {
        if (i < noted)
            m_paths.Remove(arrivals[i].item->m_strPath);
        delete arrivals[i].item;
    }
}

void CPlaylistView::TakeArrivedItems()
{
    if (GetSafeHwnd())
        KillTimer(kTakeTimer);
    m_dwLastTake = ::GetTickCount();
    InsertArrivals(m_arrivals.TakeAll());
    // Taken after the arrivals: every item whose information is in has its cell by now.
    ShowItemsInfo(m_infoArrivals.TakeAll());
}

bool CPlaylistView::InsertArrivals(const std::vector<CItemArrivals::Arrival>& arrivals)
{
    if (arrivals.empty())
        return true;
    const int first = GetItemCount();
    bool whole = true;
    try {
        std::vector<void*> cells;
        cells.reserve(arrivals.size());
        for (const CItemArrivals::Arrival& arrival : arrivals)
            cells.push_back(arrival.item);
        CSectionLock lock(m_itemLock);
        AppendCells(cells);
    } catch (const std::bad_alloc&) {
        // Those that found no cell go; the cells made stay.
        NoteOutOfMemory();
        DropArrivals(arrivals, size_t(GetItemCount() - first), arrivals.size());
        UpdateScrollBars();
        whole = false;
    }
    m_bModified = true;
    // While the window goes, the frame's bars and panes may be gone already.
    if (!m_bClosing)
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowPlaylistStatus(GetItemCount());
    // The one file that is to play as soon as it is in plays now, before anything that follows
    // (the queue's end) can take that back; announcing the others would change nothing.
    const int ready = m_nPlayWhenReady;
    const int made = GetItemCount() - first;
    for (int i = 0; i < made; i++)
        if (arrivals[size_t(i)].post && first + i == ready)
            OnItemAdded(WPARAM(ready), 0);
    return whole;
}

LRESULT CPlaylistView::OnItemsArrived(WPARAM, LPARAM)
{
    // A long list comes in slices, at most one per interval, each by a timer, which waits for
    // input and painting: a key pressed before the items came (Stop) is taken before any of
    // them plays.
    const DWORD since = ::GetTickCount() - m_dwLastTake;
    SetTimer(kTakeTimer, since >= kTakeIntervalMs ? USER_TIMER_MINIMUM : kTakeIntervalMs - since, nullptr);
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

void CPlaylistView::ShowItemsInfo(const std::vector<CPlaylistItem*>& items)
{
    for (CPlaylistItem* item : items) {
        const int index = FindItem(item);
        if (index < 0)
            continue;
        RedrawItem(index);
        // An entry whose file could not be read plays too: the canvas says why, then the next one follows.
        const int ready = m_nPlayWhenReady;
        if (!m_bClosing && ready != -1 && index == ready) {
            m_nPlayWhenReady = -1;
            PlayIndex(ready, g_pPlayView);
        }
    }
}

LRESULT CPlaylistView::OnLoadFinished(WPARAM, LPARAM lParam)
{
    if (auto* item = reinterpret_cast<CPlaylistItem*>(lParam))
        item->WaitLoadThread();
    return 0;
}
