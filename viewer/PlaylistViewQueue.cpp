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
        RedrawItem(FindItem(item));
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
    auto item = std::make_unique<CPlaylistItem>();
    if (item->OpenOrExplain(path) != 0 && !named)
        return -1;
    return AppendItem(item.release(), true);
}

bool CPlaylistView::IsDuplicate(const CString& path)
{
    CSectionLock lock(m_itemLock);
    for (int i = 0; i < GetItemCount(); i++)
        if (GetItem(i)->m_strPath.CompareNoCase(path) == 0)
            return true;
    return false;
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
    // Once memory has run out the rest stays out (and goes with the list read): what is left is
    // kept for saying so and for the close.
    for (int i = 0; i < count && !m_bOutOfMemory; i++) {
        CPlaylistItem* item = playlist.GetAt(i);
        playlist.m_items[i] = nullptr;   // the view's from now on
        if (AppendItem(item, false) >= 0)
            QueueLoadItem(item);
    }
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
    // Cells change on the window thread only: the queue thread hands the item over and waits.
    if (GetSafeHwnd() && !OnWindowThread(m_hWnd))
        return int(SendMessage(WM_QUEUE_INSERT_ITEM, post, reinterpret_cast<LPARAM>(item)));
    return int(OnQueueInsertItem(post, reinterpret_cast<LPARAM>(item)));
}

LRESULT CPlaylistView::OnQueueInsertItem(WPARAM post, LPARAM lParam)
{
    std::unique_ptr<CPlaylistItem> item(reinterpret_cast<CPlaylistItem*>(lParam));
    int index;
    try {
        CSectionLock lock(m_itemLock);
        index = InsertItem(GetItemCount(), item.get(), true);
    } catch (const std::bad_alloc&) {
        NoteOutOfMemory();
        return -1;
    }
    item.release();   // a cell's now
    if (post)
        PostMessage(WM_QUEUE_ITEM_ADDED, WPARAM(index), 0);
    // While the window goes, the frame's bars and panes may be gone already.
    if (!m_bClosing)
        UpdateStatus();
    m_bModified = true;
    return index;
}

// ---- messages of the queue and the load threads ----

LRESULT CPlaylistView::OnQueueFinished(WPARAM, LPARAM)
{
    EndWorker(m_pQueueThread);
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
    if (m_bClosing)
        return 0;
    int ready = m_nPlayWhenReady;
    auto* item = reinterpret_cast<CPlaylistItem*>(lParam);
    // An entry whose file could not be read plays too: the canvas says why, then the next one follows.
    if (ready != -1 && ready == int(wParam) && FindItem(item) == ready) {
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
