/*
 * Runs the program's start-up and shut-down around the main dialog and answers the application's
 * menu commands. The constructor publishes the paths, settings and catalogue through globals, and
 * the destructor clears them. InitInstance starts OLE, loads paths, settings and catalogue, parses
 * the command line and shows any start-up warnings. It then runs the main dialog modally and
 * returns FALSE. ExitInstance saves the catalogue, saves the settings only when they were loaded,
 * ends OLE when it was started, and returns the dialog's exit code when that code is non-zero.
 */
#include "TalvenaApp.h"

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include "AppGlobals.h"
#include "COleMessageFilter.h"
#include "CommandLinePaths.h"
#include "ConverterInfo.h"
#include "ProgramMessage.h"
#include "SupportMail.h"
#include "SysHelpers.h"
#include "SettingsDlg.h"
#include "TalvenaDlg.h"
#include "TalvenaRes.h"
#include "UpdateCheck.h"

namespace {

const wchar_t kMakerSite[] = L"https://www.brenmoor.example";

void OpenPage(const CString& url)
{
    ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace

CString MakerPageUrl(const wchar_t* path)
{
    return CString(kMakerSite) + path;
}

CString UnreadableCatalogText(const CString& backup)
{
    CString text;
    text.Format(L"The list of formats and presets (%s) could not be read. Talvena starts with its own "
                L"formats and presets and writes the list anew.\n\nThe old file was kept as:\n%s",
                CAppFormatCatalog::FileName().GetString(), backup.GetString());
    return text;
}

CString RecommendMailBody()
{
    CString body;
    body.Format(L"download from:\n%s\n", MakerPageUrl(L"/talvena").GetString());
    return body;
}

FW_BEGIN_MESSAGE_MAP(CTalvenaApp, CWinApp)
    FwOnCommand(ID_HELP_PAGE, &ThisClass::OnHelpPage),
    FwOnCommand(ID_OPEN_NEW_WINDOW, &ThisClass::OnOpenNewWindow),
    FwOnCommand(ID_SETTINGS, &ThisClass::OnSettings),
    FwOnCommand(ID_EMAIL_US, &ThisClass::OnEmailUs),
    FwOnCommand(ID_WEB_SITE, &ThisClass::OnWebSite),
    FwOnCommand(ID_RECOMMEND, &ThisClass::OnRecommend),
    FwOnCommand(ID_CHECK_UPDATES, &ThisClass::OnCheckForUpdates),
FW_END_MESSAGE_MAP()

CTalvenaApp::CTalvenaApp() : CWinApp(kProgramName)
{
    g_pAppPaths = &m_paths;
    g_pAppSettings = &m_settings;
    g_pFormatCatalog = &m_catalog;
}

CTalvenaApp::~CTalvenaApp()
{
    g_pFormatCatalog = nullptr;
    g_pAppSettings = nullptr;
    g_pAppPaths = nullptr;
}

BOOL CTalvenaApp::InitInstance()
{
    if (!FwOleInit())
        return FALSE;
    // This is set only after OLE starts, so ExitInstance ends OLE only then.
    m_oleStarted = true;
    InitCommonControls();
    SetRegistryKey(kMakerName);
    if (m_paths.LocateModules() != 0 || m_settings.Load() != 0)
        return FALSE;
    // This is reached only when both module lookup and settings load succeed; an earlier return
    // leaves it false, so ExitInstance saves no settings.
    m_settingsLoaded = true;
    if (m_catalog.LoadDefault(GetAppDataFolder()) != 0)
        return FALSE;
    m_settings.LoadMediaChoice(m_catalog);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // When argv is null the parser is given a count of zero.
    m_commandLine.Parse(argv ? argc : 0, argv, LeadArgumentPath);
    LocalFree(argv);
    // Files to convert and close after, with nobody asked: every message closes by itself.
    SetUnattendedRun(m_settings.m_autoStart && m_settings.m_autoClose && m_commandLine.m_sources.GetSize() > 0);
    if (m_commandLine.m_usage) {
        ShowProgramMessage(nullptr, CTalvenaCommandLine::UsageText());
        return FALSE;
    }
    // Told once, before the window opens: the catalogue is written anew at exit.
    if (!m_catalog.m_unreadableBackup.IsEmpty())
        ShowProgramMessage(nullptr, UnreadableCatalogText(m_catalog.m_unreadableBackup), MB_OK | MB_ICONWARNING);
    if (m_commandLine.m_unknown.GetSize() > 0)
        ShowProgramMessage(nullptr, m_commandLine.UnknownArgumentsText(), MB_OK | MB_ICONWARNING);

    // The list lock is made only now, just before the dialog, and published through g_pListLock.
    // ExitInstance clears the global before freeing the lock.
    m_listLock = std::make_unique<CCriticalSection>();
    g_pListLock = m_listLock.get();
    CTalvenaDlg dialog(&m_commandLine);
    m_pMainWnd = &dialog;
    // DoModal blocks until the main dialog closes. Its exit code is kept for ExitInstance, and
    // m_pMainWnd is cleared because the dialog object ends with this function.
    dialog.DoModal();
    m_exitCode = dialog.GetExitCode();
    m_pMainWnd = nullptr;
    return FALSE;
}

int CTalvenaApp::ExitInstance()
{
    g_pListLock = nullptr;
    m_listLock.reset();
    m_catalog.Save();
    // Settings that were never read would overwrite the user's with the defaults.
    if (m_settingsLoaded)
        m_settings.Save();
    if (m_oleStarted)
        FwOleTerm();
    const int quitCode = CWinApp::ExitInstance();
    // A non-zero dialog code wins over the framework's quit code. For example, dialog 2 and quit 0
    // give 2, while dialog 0 gives the quit code.
    return m_exitCode != 0 ? m_exitCode : quitCode;
}

void CTalvenaApp::OnHelpPage()
{
    OpenPage(MakerPageUrl(L"/talvena/how-to-use.html"));
}

void CTalvenaApp::OnSettings()
{
    CSettingsDlg dialog(m_pMainWnd);
    // Settings are saved at once only when the dialog is confirmed.
    if (dialog.DoModal() == IDOK)
        m_settings.Save();
}

void CTalvenaApp::OnOpenNewWindow()
{
    const CString program = GetModuleFilePath();
    // Starts another instance of this program's own executable; nothing happens when its path
    // comes back empty.
    if (!program.IsEmpty())
        ShellExecuteW(nullptr, nullptr, program, nullptr, nullptr, SW_SHOW);
}

void CTalvenaApp::OnEmailUs()
{
    ComposeSupportMail();
}

void CTalvenaApp::OnWebSite()
{
    OpenPage(MakerPageUrl(L""));
}

void CTalvenaApp::OnRecommend()
{
    CString subject;
    subject.Format(L"%s - very cool app!!!", kProgramName);
    // The mail link encodes subject and body itself.
    OpenMailTo(L"", subject, RecommendMailBody());
}

void CTalvenaApp::OnCheckForUpdates()
{
    TalvenaCheckForUpdates(0);
}
