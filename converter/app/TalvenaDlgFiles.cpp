// Files into the main dialog's list: from the command line, the Add GIF and Add Folder
// dialogs, drops and pasted lists; input lists give their entries.

#include "TalvenaDlg.h"

#include <algorithm>
#include <memory>
#include <shellapi.h>
#include <shlwapi.h>
#include <vector>

#include "AppGlobals.h"
#include "AppSettings.h"
#include "CommandLinePaths.h"
#include "ConvertListItem.h"
#include "ConverterPaths.h"
#include "FolderDialog.h"
#include "FolderScan.h"
#include "InputLists.h"
#include "JobStates.h"
#include "OCFileDialog.h"
#include "PathLists.h"
#include "TalvenaDlgHelpers.h"

namespace {

// Every path of a drop, each as long as it is: no buffer of a fixed size.
void DroppedPaths(HDROP drop, CStringArray& paths)
{
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        CString path;
        DragQueryFileW(drop, i, path.GetBufferSetLength(static_cast<int>(length)), length + 1);
        path.ReleaseBuffer(static_cast<int>(length));
        if (!path.IsEmpty())
            paths.Add(path);
    }
}

// A pasted path led by one slash is, under Wine, the Unix path that a Linux file manager or shell
// gave: it names the file through Wine's drives whatever the current drive is.
CString PastedPath(const CString& path)
{
    if (path.GetLength() < 2 || path[0] != L'/' || path[1] == L'/')
        return path;
    const CString dos = DosPathOfUnixPath(path);
    return dos.IsEmpty() ? path : dos;
}

} // namespace

int CTalvenaDlg::AddFile(const CString& path, bool named)
{
    const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    auto item = std::make_unique<CConvertListItem>();
    const bool isSource = item->SetSource(path) == 0;
    const int row = isSource || named ? InsertRow(std::move(item), path) : -1;
    if (row >= 0) {
        m_list.EnsureVisible(row, FALSE);
        m_list.SetFocus();
        ShowRowCount();
    }
    SetCursor(previous);
    return isSource ? row : -1;
}

int CTalvenaDlg::InsertRow(std::unique_ptr<CConvertListItem> item, const CString& path)
{
    int row = -1;
    {
        ListLockGuard lock;
        row = m_list.InsertItem(m_list.GetItemCount(), L"");
    }
    if (row < 0)
        return -1;
    // The row owns the item from here on.
    CConvertListItem& added = *item.release();
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(&added));
    m_list.SetItemState(row, 0xF000, LVIS_STATEIMAGEMASK);
    m_list.SetItemText(row, JOB_COLUMN_INPUT, GetFileNamePart(path));
    if (added.m_sourceFailure)
        ShowSourceFailure(row, added);
    return row;
}

void CTalvenaDlg::ShowSourceFailure(int row, const CConvertListItem& item)
{
    const JobStateLook look = GetJobStateLook(item.m_sourceFailure);
    m_list.SetItemState(row, static_cast<UINT>(look.image) << 12, LVIS_STATEIMAGEMASK);
    m_list.SetItemText(row, JOB_COLUMN_STATUS,
                       item.m_sourceProblem.IsEmpty() ? CString(look.text) : L"Failed: " + item.m_sourceProblem);
}

void CTalvenaDlg::ShowRowCount()
{
    CString text;
    if (const int rows = m_list.GetItemCount())
        text.Format(L"%d", rows);
    m_list.SetColumnText(JOB_COLUMN_STATE, text);
}

void CTalvenaDlg::AddPath(const CString& path, bool named)
{
    ForEachListedFile(path, named, [this](const CString& file, bool fileNamed) {
        AddFile(file, fileNamed);
        return true;
    });
}

void CTalvenaDlg::AddFiles(const CStringArray& paths, int scanSubfolders)
{
    const CString patterns = g_pAppSettings ? g_pAppSettings->m_folderDefaultFilter : CString();
    std::vector<CString> given(paths.begin(), paths.end());
    // Behind a reading still going on, the set waits its turn in it: the rows come in the order given.
    if (IsScanning() ||
        std::any_of(given.begin(), given.end(), [](const CString& path) { return PathIsDirectoryW(path) != FALSE; })) {
        ScanPaths(given, patterns, scanSubfolders != 0);
        return;
    }
    for (const CString& path : given)
        AddPath(path);
}

void CTalvenaDlg::AddFolder(const CString& folder, const CString& patterns, int recursive)
{
    ScanPaths({folder}, patterns, recursive != 0);
}

void CTalvenaDlg::ScanPaths(const std::vector<CString>& paths, const CString& patterns, bool recursive)
{
    if (!m_folderScan)
        m_folderScan = std::make_unique<CFolderScan>(m_hWnd, WM_SCANNED_PATHS);
    m_folderScan->Add(paths, patterns, recursive);
    m_focusOnScannedRows = true;
}

bool CTalvenaDlg::IsScanning() const { return m_folderScan && m_folderScan->IsBusy(); }

void CTalvenaDlg::CancelScan()
{
    if (!m_folderScan)
        return;
    m_folderScan->Cancel();
    KillTimer(kScanTimer);
    // The unattended start waited for the reading, which is over now.
    if (m_startAfterScan) {
        m_startAfterScan = false;
        StartAfterCommandLine();
    }
}

LRESULT CTalvenaDlg::OnScannedPaths(WPARAM, LPARAM)
{
    TakeScannedRows();
    return 0;
}

namespace {

// Rows are taken for this long at most before the window's other messages come; keyboard and
// mouse input waiting cut it shorter.
constexpr DWORD kScanSliceMs = 30;
// The pause between two such slices: a timer's message comes only once input and painting
// have been served.
constexpr UINT kScanPauseMs = 10;

bool InputWaits()
{
    return HIWORD(GetQueueStatus(QS_INPUT)) != 0;
}

} // namespace

void CTalvenaDlg::TakeScannedRows()
{
    if (!m_folderScan || m_closing)
        return;
    // Rows the scan has described already: the window only shows them. The list draws them all
    // at once at the end of the slice, and keeps its end in view only when it was in view.
    const int before = m_list.GetItemCount();
    const bool followEnd = before == 0 || m_list.GetTopIndex() + m_list.GetCountPerPage() >= before;
    const DWORD start = GetTickCount();
    bool more = false;
    int last = -1;
    CScannedRow next;
    m_list.SetRedraw(FALSE);
    for (;;) {
        if (last >= 0 && (GetTickCount() - start >= kScanSliceMs || InputWaits())) {
            more = true;
            break;
        }
        if (!m_folderScan->Take(next))
            break;
        const int row = InsertRow(std::move(next.item), next.path);
        last = row >= 0 ? row : last;
    }
    m_list.SetRedraw(TRUE);
    if (last >= 0) {
        m_list.Invalidate();
        if (followEnd)
            m_list.EnsureVisible(last, FALSE);
        if (m_focusOnScannedRows)
            m_list.SetFocus();
        m_focusOnScannedRows = false;
        ShowRowCount();
        // The toolbar's states follow the rows, though no idle time comes between the slices.
        OnIdleUpdate(0, 0);
    }
    if (more) {
        SetTimer(kScanTimer, kScanPauseMs);
        return;
    }
    KillTimer(kScanTimer);
    if (m_startAfterScan && !m_folderScan->IsBusy()) {
        m_startAfterScan = false;
        StartAfterCommandLine();
    }
}

void CTalvenaDlg::OnAddGif()
{
    COCFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                         GetGifFilter(1), this);
    dialog.m_pOFN->lpstrTitle = L"Add GIF Files";
    dialog.m_pOFN->nFilterIndex = g_pAppSettings ? g_pAppSettings->m_folderFilterIndex : 0;
    if (dialog.DoModal() != IDOK)
        return;
    CStringArray paths;
    POSITION position = dialog.GetStartPosition();
    while (position)
        paths.Add(dialog.GetNextPathName(position));
    AddFiles(paths, 0);
    if (g_pAppSettings)
        g_pAppSettings->m_folderFilterIndex = static_cast<int>(dialog.m_pOFN->nFilterIndex);
}

void CTalvenaDlg::OnAddFolder()
{
    CAppSettings* settings = g_pAppSettings;
    CString patterns;
    if (settings)
        for (int i = 0; i < settings->m_recentFilters.GetCount(); ++i)
            patterns += (i ? L"|" : L"") + settings->m_recentFilters.GetAt(i);
    if (patterns.IsEmpty() && settings)
        patterns = settings->m_folderDefaultFilter;
    if (patterns.IsEmpty())
        patterns = GetGifFilter(0);
    CFolderDialog dialog(this);
    dialog.m_strTitle = L"Add Folder";
    dialog.m_strPrompt = L"Select a folder to convert";
    dialog.m_strPatternList = patterns;
    if (settings) {
        dialog.m_strInitialFolder = settings->m_folderLastFolder;
        dialog.m_bScanSubfolders = settings->m_folderScanSubfolders;
    }
    if (dialog.DoModal() != IDOK)
        return;
    AddFolder(dialog.m_strFolder, dialog.m_strPattern, dialog.m_bScanSubfolders);
    if (settings) {
        settings->m_folderLastFolder = dialog.m_strFolder;
        settings->m_folderScanSubfolders = dialog.m_bScanSubfolders;
        if (!dialog.m_strPattern.IsEmpty())
            settings->m_recentFilters.Add(dialog.m_strPattern);
    }
}

LRESULT CTalvenaDlg::OnDropFiles(WPARAM wParam, LPARAM)
{
    const HDROP drop = reinterpret_cast<HDROP>(wParam);
    CStringArray paths;
    DroppedPaths(drop, paths);
    DragFinish(drop);
    SetForegroundWindow();
    AddFiles(paths, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
    return 0;
}

void CTalvenaDlg::OnPasteFiles()
{
    if (!OpenClipboard(m_hWnd))
        return;
    CStringArray paths;
    if (HANDLE files = GetClipboardData(CF_HDROP)) {
        DroppedPaths(static_cast<HDROP>(files), paths);
    } else if (HANDLE text = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(text))) {
            ParsePathList(CString(chars), paths);
            GlobalUnlock(text);
            for (int i = 0; i < paths.GetSize(); ++i)
                paths[i] = PastedPath(paths[i]);
        }
    }
    CloseClipboard();
    AddFiles(paths, 0);
}
