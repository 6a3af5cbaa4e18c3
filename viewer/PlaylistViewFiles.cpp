// Playlist files: opening, adding and saving them, the default playlist kept between runs and the
// recent playlists.
#include "PlaylistView.h"

#include <new>

#include "CWinApp.h"
#include "PlaylistFiles.h"
#include "PlaylistItem.h"
#include "Settings.h"
#include "ViewerFiles.h"
#include "ViewerGlobals.h"
#include "dialogs/OCFileDialog.h"
#include "resource.h"

namespace {

// MFC filter pairs are separated by '|' and the list ends with '||'.
const wchar_t kAddPlaylistFilter[] = L"Playlist Files (*.playlist; *.m3u; *.pls)|*.playlist;*.m3u;*.pls|"
                                     L"All Files (*.*)|*.*||";
const wchar_t kOpenPlaylistFilter[] = L"Playlist Files (*.playlist; *.m3u; *.pls)|*.playlist;*.m3u;*.pls|All Files (*.*)|*.*||";
const wchar_t kSavePlaylistFilter[] =
    L"Playlist Files (*.playlist)|*.playlist|M3U Playlist Files (*.m3u)|*.m3u|PLS Playlist Files (*.pls)|*.pls||";
// Indexed by save format minus one: 1 is .playlist, 2 is .m3u, 3 is .pls, the same order as the
// save filter.
const wchar_t* const kSaveTypes[] = {L".playlist", L".m3u", L".pls"};

} // namespace

// ---- playlist files ----

int CPlaylistView::OpenPlaylist(const CString& path, bool autoplay, bool addToRecent)
{
    // A missing file returns -1 and leaves the current list untouched.
    if (!ViewerFiles::FileExists(path))
        return -1;
    ClearPlaylist();
    // The file is read later on the queue thread. The 0 returned means it was queued, not that it
    // loaded.
    QueueAddPath(CQueueJob::PATH_PLAYLIST, path, L"", 0);
    if (autoplay)
        m_nPlayWhenReady = 0;
    if (addToRecent && g_pSettings)
        g_pSettings->AddRecentPlaylist(path);
    // A running queue thread takes the new job from m_jobs itself; a second thread is started only
    // when none runs.
    if (!m_pQueueThread)
        StartQueue();
    return 0;
}

int CPlaylistView::SavePlaylist(const CString& path, int format, int flag, bool addToRecent,
                                const SaveProgress& progress)
{
    // The range is checked before kSaveTypes[format - 1] is used.
    if (format < 1 || format > 3)
        return -1;
    CPlaylist playlist;
    // The copy borrows the view's item pointers; it does not duplicate the items.
    CopyItemsTo(playlist);
    // The queue thread gives items their facts and thumbnails under the item lock.
    const int result = SavePlaylistFile(path, kSaveTypes[format - 1], playlist, flag != 0, progress,
                                        [this](const std::function<bool()>& read) {
                                            CSectionLock lock(m_itemLock);
                                            return read();
                                        });
    // Counted before RemoveAll empties the borrowed list.
    const int count = playlist.GetCount();
    playlist.m_items.RemoveAll();   // the items stay with the view
    if (result != 0)
        return -1;
    if (addToRecent && g_pSettings)
        g_pSettings->AddRecentPlaylist(path);
    // The number of items written. An empty list gives 0, which callers treat as success, unlike
    // -1.
    return count;
}

void CPlaylistView::CopyItemsTo(CPlaylist& playlist)
{
    CSectionLock lock(m_itemLock);
    for (int i = 0; i < GetItemCount(); i++)
        playlist.m_items.Add(GetItem(i));
}

CString CPlaylistView::SaveFailureText(int format)
{
    CString unheld;
    // Only the M3U and PLS formats are limited to the system code page, so only they look for a
    // name it cannot hold.
    if (format == 2 || format == 3) {
        CPlaylist playlist;
        CopyItemsTo(playlist);
        unheld = FirstPathOutsideCodePage(playlist);
        playlist.m_items.RemoveAll();
    }
    if (unheld.IsEmpty())
        return L"The playlist could not be saved.";
    CString text;
    text.Format(L"The playlist could not be saved as %s: the system code page cannot hold the name of\n\n%s\n\n"
                L"Save it as .playlist, which keeps every name.",
                kSaveTypes[format - 1], unheld.GetString());
    return text;
}

// Unlike OpenPlaylist, this reads the file at once on the calling thread. The queue is started
// afterwards for the item loads that AddPlaylist queued.
int CPlaylistView::LoadDefaultPlaylist()
{
    CString path = CSettings::GetDefaultPlaylistPath();
    if (!ViewerFiles::FileExists(path))
        return -1;
    ClearPlaylist();
    int count = 0;
    try {
        count = AddPlaylist(path);
    } catch (const std::bad_alloc&) {
        NoteOutOfMemory();
        // After running out of memory, the items that already got cells are kept and counted.
        count = GetItemCount();
    }
    if (!m_pQueueThread)
        StartQueue();
    return count;
}

void CPlaylistView::OnAddPlaylist()
{
    // The open folder is put back after the dialog, so picking a playlist does not move the folder
    // used for other opens.
    CString folder = ViewerSettings().LastOpenFolder;
    CStringArray paths = AskForFiles(L"Add Playlist", kAddPlaylistFilter, true, false);
    ViewerSettings().LastOpenFolder = folder;
    if (!paths.IsEmpty())
        AppendPaths(paths);
}

void CPlaylistView::OnOpenPlaylist()
{
    CString folder = ViewerSettings().LastOpenFolder;
    CStringArray paths = AskForFiles(L"Open Playlist", kOpenPlaylistFilter, false, false);
    ViewerSettings().LastOpenFolder = folder;
    // Only the first chosen path is opened.
    if (!paths.IsEmpty())
        OpenPlaylist(paths[0], false, true);
}

void CPlaylistView::OnSavePlaylist()
{
    CSettingsValues& settings = ViewerSettings();
    COCFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSavePlaylistFilter,
                         GetTopLevelParent());
    CString folder = settings.LastSaveFolder;
    dialog.m_pOFN->lpstrTitle = L"Save Playlist";
    dialog.m_pOFN->lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    CString path;
    // The format comes from the chosen name and filter index; path receives the name actually used
    // for saving.
    const int format = PlaylistSaveFormat(dialog.GetPathName(), int(dialog.m_pOFN->nFilterIndex), path);
    settings.LastSaveFolder = ViewerFiles::FolderPart(path);
    // A failed save says so: the user must not believe the list is kept.
    if (SavePlaylist(path, format, 1, true) < 0)
        MessageBox(SaveFailureText(format), FwGetApp()->m_strAppName, MB_OK | MB_ICONEXCLAMATION);
}

void CPlaylistView::OnRecentPlaylist(UINT id)
{
    if (!g_pSettings)
        return;
    // The command ID gives the list position, checked against the list's bounds before use.
    const int index = int(id - ID_PLAYLIST_RECENT_FIRST);
    if (index < 0 || index >= g_pSettings->m_recentPlaylists.GetCount())
        return;
    CString path = g_pSettings->m_recentPlaylists.GetAt(index);
    // An entry whose file cannot be opened is dropped from the recent list.
    if (OpenPlaylist(path, false, true) != 0)
        g_pSettings->RemoveRecentPlaylist(index);
}

void CPlaylistView::OnUpdateRecentPlaylists(CCmdUI* ui)
{
    if (g_pSettings)
        g_pSettings->m_recentPlaylists.UpdateMenu(ui);
}

void CPlaylistView::OnClearRecentPlaylists()
{
    if (g_pSettings)
        g_pSettings->ClearRecentPlaylists();
}

void CPlaylistView::OnUpdateClearRecentPlaylists(CCmdUI* ui)
{
    ui->Enable(g_pSettings && g_pSettings->m_recentPlaylists.GetCount() > 0);
}
