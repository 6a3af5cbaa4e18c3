/*
 * The application object. InitInstance sets up common controls and OLE, loads the UI resources and
 * settings, parses the command line into a list of paths, creates the single-document template and
 * hands the paths to the playlist view. ExitInstance saves the settings and undoes the atoms and
 * OLE. CSorvikDoc marks every new or opened document modified, and SaveModified clears that flag
 * after stopping playback. The application also handles recent-file commands, help, the about box
 * and settings. It can bind ".gif" to the viewer and keeps the previous binding in the profile so
 * it can be restored.
 */
#include "SorvikApp.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "AboutDlg.h"
#include "CommandLinePaths.h"
#include "FileAssociation.h"
#include "MainFrame.h"
#include "PlayView.h"
#include "PlaylistView.h"
#include "SysHelpers.h"
#include "UpdateCheck.h"
#include "ViewerSettingsDlg.h"
#include "ViewerFiles.h"
#include "ViewerGlobals.h"
#include "resource.h"

// Used as the registry key name and as the first part of every registered file-type key.
const wchar_t kMakerName[] = L"Brenmoor";
const wchar_t kProgramVersion[] = L"3.2.3";

namespace {
const wchar_t kProgramWord[] = L"Sorvik";
const wchar_t kHomePage[] = L"https://www.brenmoor.example/";
const wchar_t kContactMailbox[] = L"support@brenmoor.example";
} // namespace

// Null when the framework's application object is not a CSorvikApp.
CSorvikApp* GetSorvikApp() { return dynamic_cast<CSorvikApp*>(FwGetApp()); }

// ---- command line ----

CString CommandLinePath(const wchar_t* param, BOOL flag)
{
    if (!flag)
        return FullArgumentPath(param);
    // The parser has dropped the lead: either may have been typed.
    const CString path = LeadArgumentPath(CString(L'/') + param);
    // When the slash form gives an empty path, the dash form is tried. If both are empty, the
    // parameter adds no file.
    return path.IsEmpty() ? LeadArgumentPath(CString(L'-') + param) : path;
}

void CCommandLineInfoEx::ParseParam(const char* param, BOOL flag, BOOL last)
{
    // The length counts the terminator. On a failed conversion, a one-character buffer holding
    // only L'\0' is passed on as an empty string.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, param, -1, nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 1), L'\0');
    if (length > 0)
        ::MultiByteToWideChar(CP_ACP, 0, param, -1, &wide[0], length);
    ParseParam(wide.c_str(), flag, last);
}

void CCommandLineInfoEx::ParseParam(const wchar_t* param, BOOL flag, BOOL last)
{
    // Parameters that yield no path are dropped; every other one is added in order.
    CString path = CommandLinePath(param, flag);
    if (!path.IsEmpty())
        m_files.Add(path);
    ParseLast(last);
}

void CCommandLineInfoEx::ParseLast(BOOL last)
{
    if (!last)
        return;
    // A start that would open a new document becomes an open when the command line named files.
    // The splash shows only when not run embedded or automated.
    if (!m_files.IsEmpty() && m_nShellCommand == FileNew)
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

// ---- document ----

BOOL CSorvikDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    // Both new and opened documents are marked modified; SaveModified clears the flag again before
    // the base check.
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CSorvikDoc::OnOpenDocument(const wchar_t* path)
{
    // A file that is gone opens no document (so a recent entry for it is dropped).
    if (!ViewerFiles::PathExists(path) || !CDocument::OnOpenDocument(path))
        return FALSE;
    SetModifiedFlag(TRUE);
    return TRUE;
}

// The caller's second argument is ignored and FALSE is always passed.
void CSorvikDoc::SetPathName(const wchar_t* path, BOOL) { CDocument::SetPathName(path, FALSE); }

BOOL CSorvikDoc::SaveModified()
{
    // The play view may not exist yet, so playback is stopped only when it does.
    if (g_pPlayView)
        g_pPlayView->StopPlayback(3);
    SetModifiedFlag(FALSE);
    return CDocument::SaveModified();
}

// ---- application ----

FW_BEGIN_MESSAGE_MAP(CSorvikApp, CWinApp)
    FwOnCommandRange(ID_FILE_RECENT_FIRST, ID_FILE_RECENT_LAST, &ThisClass::OnOpenRecentFile),
    FwOnUpdateCommand(ID_FILE_RECENT_FIRST, &ThisClass::OnUpdateRecentFileMenu),
    FwOnCommand(ID_FILE_CLEAR_RECENT, &ThisClass::OnClearRecentFileList),
    FwOnUpdateCommand(ID_FILE_CLEAR_RECENT, &ThisClass::OnUpdateClearRecentFileList),
    FwOnCommand(ID_HELP_WEB_SITE, &ThisClass::OnWebSite),
    FwOnCommand(ID_HELP_EMAIL, &ThisClass::OnEmailUs),
    FwOnCommand(ID_HELP_CHECK_UPDATES, &ThisClass::OnCheckForUpdates),
    FwOnCommand(ID_APP_SETTINGS, &ThisClass::OnSettings),
    FwOnCommand(ID_APP_ABOUT, &ThisClass::OnAppAbout),
    FwOnCommand(ID_APP_EXIT, &ThisClass::OnAppExit),
FW_END_MESSAGE_MAP()

CSorvikApp::CSorvikApp() : CWinApp(L"Sorvik") {}

BOOL CSorvikApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    // The folder dialog's shell trees talk to the shell's COM objects on this thread.
    ::OleInitialize(nullptr);
    // Set before the settings are loaded, since Load reads the profile.
    SetRegistryKey(kMakerName);
    if (m_resources.Load() != 0)
        return FALSE;
    if (m_settings.Load() != 0)
        return FALSE;
    CCommandLineInfoEx info;
    ParseCommandLine(info);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RuntimeClassOf<CSorvikDoc>(), RuntimeClassOf<CMainFrame>(),
                                          RuntimeClassOf<CPlayView>()));
    EnableShellOpen();
    // Only the playlist type is registered on each start; the argument is unused.
    RegisterFileTypes(1);
    if (!OpenCommandLineFiles(info))
        return FALSE;
    // A close that came while the start waited for a worker has ended the window already; the
    // program ends through its message loop.
    if (!m_pMainWnd)
        return TRUE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles(TRUE);
    // Posted rather than sent, so the check runs from the message loop after the start has
    // finished.
    if (m_settings.AutoCheckUpdate)
        m_pMainWnd->PostMessage(WM_CHECK_UPDATE, 0, 1);
    return TRUE;
}

int CSorvikApp::OpenCommandLineFiles(CCommandLineInfoEx& info)
{
    // An open is turned into a plain new document, so the shell command only creates the window.
    // The files then go to the playlist view in one call instead of each being opened as a
    // document.
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
        info.m_nShellCommand = CCommandLineInfo::FileNew;
        m_bStartup = 0;
    }
    if (!ProcessShellCommand(info))
        return 0;
    // With no files, the view only refreshes its status; with files, its contents are replaced by
    // them.
    if (g_pPlaylistView) {
        if (m_bStartup)
            g_pPlaylistView->UpdateStatus();
        else
            g_pPlaylistView->ReplaceWithPaths(info.m_files, true);
    }
    m_bStartup = 0;
    return 1;
}

int CSorvikApp::ExitInstance()
{
    m_settings.Save();
    // Each atom is deleted once and zeroed, so a second pass does nothing.
    for (ATOM* atom : {&m_atomApp, &m_atomSystemTopic})
        if (*atom) {
            ::GlobalDeleteAtom(*atom);
            *atom = 0;
        }
    ::OleUninitialize();
    return CWinApp::ExitInstance();
}

void CSorvikApp::EnableShellOpen()
{
    m_atomApp = ::GlobalAddAtomW(m_strAppName);
    m_atomSystemTopic = ::GlobalAddAtomW(L"system");
}

int CSorvikApp::RegisterFileTypes(int)
{
    RegisterPlaylistFileType();
    return 0;
}

void CSorvikApp::RegisterType(const wchar_t* extension, const wchar_t* description, int icon)
{
    CString key;
    // The extension brings its own dot, and spaces are then removed from the whole key.
    key.Format(L"%s.%s%s", kMakerName, kProgramWord, extension);
    key.Remove(L' ');
    CFileAssociation association(extension, key, description, icon);
    association.RegisterType(GetModuleFilePath());
}

void CSorvikApp::RegisterPlaylistFileType() { RegisterType(L".playlist", L"Playlist", -129); }
void CSorvikApp::RegisterGifFileType() { RegisterType(L".gif", L"GIF", -205); }

void CSorvikApp::OnOpenRecentFile(UINT id)
{
    // The id is counted from the first recent command, so ID_FILE_RECENT_FIRST + 2 gives index 2.
    // Ids outside the list are ignored.
    int index = int(id - ID_FILE_RECENT_FIRST);
    if (index < 0 || index >= m_settings.m_recentFiles.GetCount())
        return;
    CString path = m_settings.m_recentFiles.GetAt(index);
    // An entry that no longer opens, for example a missing file, is removed from the list.
    if (!OpenDocumentFile(path))
        m_settings.m_recentFiles.Remove(index);
}

void CSorvikApp::OnUpdateRecentFileMenu(CCmdUI* ui) { m_settings.m_recentFiles.UpdateMenu(ui); }

void CSorvikApp::OnClearRecentFileList() { m_settings.ClearRecentFiles(); }

void CSorvikApp::OnUpdateClearRecentFileList(CCmdUI* ui) { ui->Enable(m_settings.m_recentFiles.GetCount() > 0); }

void CSorvikApp::OnWebSite() { ::ShellExecuteW(nullptr, L"open", kHomePage, nullptr, nullptr, SW_SHOWNORMAL); }

void CSorvikApp::OnEmailUs()
{
    CString subject;
    subject.Format(L"About %s %s", m_strAppName.GetString(), kProgramVersion);
    OpenMailTo(kContactMailbox, subject, nullptr);
}

void CSorvikApp::OnCheckForUpdates() { SorvikCheckForUpdates(0); }

void CSorvikApp::OnAppAbout()
{
    CAboutDlg about(m_pMainWnd);
    about.m_info.version = kProgramVersion;
    about.m_info.homePage = kHomePage;
    about.m_info.email = kContactMailbox;
    about.m_info.emailCommand = ID_HELP_EMAIL;
    about.m_info.titleFont = m_resources.m_fontLargeBold;
    about.m_info.linkFont = m_resources.m_fontUnderline;
    about.DoModal();
}

// Exit closes the window as its close box does: playback stops and the settings are saved.
void CSorvikApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CSorvikApp::OnSettings()
{
    CViewerSettingsDlg dialog(m_pMainWnd);
    dialog.FillFrom(m_settings);
    dialog.m_bAssociateGif = IsGifAssociated();
    // Cancel leaves the settings, the association and the stored profile unchanged.
    if (dialog.DoModal() != IDOK)
        return;
    const bool sizeChanged = dialog.StoreTo(m_settings);
    // Applied on every OK, whether or not the checkbox changed.
    SetGifAssociation(dialog.m_bAssociateGif != 0);
    m_settings.Save();
    if (sizeChanged && g_pPlaylistView)
        g_pPlaylistView->RebuildThumbnails();
}

// ---- the ".gif" association ----

namespace {

// Every call builds the same key, extension, description and icon, so the check and the change act
// on one type.
CFileAssociation GifAssociation()
{
    CString key;
    key.Format(L"%s.%s.gif", kMakerName, kProgramWord);
    return CFileAssociation(L".gif", key, L"GIF", -205);
}

const wchar_t kBackupSection[] = L"FileTypes\\.gif";
const wchar_t kBackupEntry[] = L"Backup";

} // namespace

bool IsGifAssociated()
{
    CFileAssociation association = GifAssociation();
    // True only when the type is registered and ".gif" points to it.
    return association.IsTypeRegistered() && association.IsAssociated();
}

void SetGifAssociation(bool on)
{
    CFileAssociation association = GifAssociation();
    CWinApp* app = FwGetApp();
    if (on) {
        association.RegisterType(GetModuleFilePath());
        CString previous;
        association.GetAssociation(previous);   // and binds ".gif" to the viewer
        // The previous binding is kept unless it is empty or already the viewer's own, so turning
        // the option on twice never overwrites the backup with the viewer's key.
        if (!previous.IsEmpty() && previous != association.m_strTypeKey)
            app->WriteProfileString(kBackupSection, kBackupEntry, previous);
    } else {
        association.UnregisterType();
        CString backup = app->GetProfileString(kBackupSection, kBackupEntry, L"");
        // A backup naming the viewer's own key is emptied, so turning off never points ".gif" back
        // at the type just unregistered.
        if (backup == association.m_strTypeKey)
            backup.Empty();
        association.SetAssociation(backup);
    }
}
