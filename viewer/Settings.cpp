/*
 * Reads and writes the viewer's settings in the profile section "Settings". Each read passes the
 * member's current value as the default, so a missing entry keeps it. Load clamps the recent-list
 * maxima before sizing the lists, which stay empty when saving them is off, and puts default
 * folders where the stored ones are empty. Save writes back the same keys and both lists.
 * CSettings and CUIResources each make themselves the global instance when built.
 * CUIResources::Load builds four fonts from one LOGFONT, plus a hand cursor the destructor frees.
 */
#include "Settings.h"

#include "ProfileSection.h"
#include "ViewerGlobals.h"
#include "ViewerFiles.h"
#include "resource.h"

namespace {

// Load and Save share this one section object, so both use the same key names.
const CProfileSection kProfile(L"Settings");

// If the stored value is empty, or there is none and the current value is empty, the My Pictures
// folder is used.
CString ReadFolder(const wchar_t* key, const CString& current)
{
    CString folder = kProfile.ReadString(key, current);
    return folder.IsEmpty() ? GetMyPicturesFolder() : folder;
}

} // namespace

CSettings::CSettings()
{
    // The most recently constructed instance becomes the global one.
    g_pSettings = this;
}

CSettings::~CSettings()
{
    // Cleared only while this object is still the registered one, so destroying an older instance
    // leaves a newer one's pointer in place.
    if (g_pSettings == this)
        g_pSettings = nullptr;
}

// Entry names are formatted with "%02d" under the given section. A size of zero still sets the
// maximum but skips Load, so nothing is read from the profile.
void CSettings::InitRecentList(CRecentList& list, const wchar_t* section, int size)
{
    list.m_strSection = section;
    list.m_strEntryFormat = L"%02d";
    list.m_nMaxCount = size;
    if (size != 0)
        list.Load();
}

void CSettings::InitRecentFiles(int size) { InitRecentList(m_recentFiles, L"Recent\\Files", size); }
void CSettings::InitRecentPlaylists(int size) { InitRecentList(m_recentPlaylists, L"Recent\\Playlists", size); }

// The result is always 0; InitInstance treats any nonzero value as a failed start.
int CSettings::Load()
{
    ViewLayout = kProfile.ReadInt(L"ViewLayout", ViewLayout);
    PlaylistViewStyle = kProfile.ReadInt(L"PlaylistViewStyle", PlaylistViewStyle);
    AlwaysOnTop = kProfile.ReadBool(L"AlwaysOnTop", AlwaysOnTop);
    Transparent = kProfile.ReadBool(L"Transparent", Transparent);
    Repeat = kProfile.ReadInt(L"Repeat", Repeat);
    AutoAdvance = kProfile.ReadBool(L"AutoAdvance", AutoAdvance);
    AutoClose = kProfile.ReadBool(L"AutoClose", AutoClose);
    DisableScreenSaver = kProfile.ReadBool(L"DisableScreenSaver", DisableScreenSaver);
    AlwaysShowControlBar = kProfile.ReadBool(L"AlwaysShowControlBar", AlwaysShowControlBar);
    EscToExitFullScreen = kProfile.ReadInt(L"EscToExitFullScreen", EscToExitFullScreen);
    SaveRecentFiles = kProfile.ReadBool(L"SaveRecentFiles", SaveRecentFiles);
    MaxRecentFiles = kProfile.ReadInt(L"MaxRecentFiles", MaxRecentFiles);
    SaveRecentPlaylists = kProfile.ReadBool(L"SaveRecentPlaylists", SaveRecentPlaylists);
    MaxRecentPlaylists = kProfile.ReadInt(L"MaxRecentPlaylists", MaxRecentPlaylists);
    // Clamped after both reads, so a stored out-of-range count never reaches InitRecentFiles or
    // InitRecentPlaylists.
    MaxRecentFiles = ClampRecentMax(MaxRecentFiles);
    MaxRecentPlaylists = ClampRecentMax(MaxRecentPlaylists);
    BackgroundTheme = kProfile.ReadInt(L"BackgroundTheme", BackgroundTheme);
    BackgroundHatch = kProfile.ReadInt(L"BackgroundHatch", BackgroundHatch);
    BackgroundColor = kProfile.ReadInt(L"BackgroundColor", BackgroundColor);
    Zoom = kProfile.ReadInt(L"Zoom", Zoom);
    LoadLastPlaylist = kProfile.ReadBool(L"LoadLastPlaylist", LoadLastPlaylist);
    AllowDuplicates = kProfile.ReadBool(L"AllowDuplicates", AllowDuplicates);
    ShowDuration = kProfile.ReadBool(L"ShowDuration", ShowDuration);
    ShowFrameCount = kProfile.ReadBool(L"ShowFrameCount", ShowFrameCount);
    ShowResolution = kProfile.ReadBool(L"ShowResolution", ShowResolution);
    ShowTitle = kProfile.ReadBool(L"ShowTitle", ShowTitle);
    ShowThumbnail = kProfile.ReadBool(L"ShowThumbnail", ShowThumbnail);
    ThumbnailCx = kProfile.ReadInt(L"Thumbnail.cx", ThumbnailCx);
    ThumbnailCy = kProfile.ReadInt(L"Thumbnail.cy", ThumbnailCy);
    // Runs only after the values above, the thumbnail size among them, have been read.
    ApplyBounds();
    LastFilterIndex = kProfile.ReadInt(L"LastFilterIndex", LastFilterIndex);
    LastOpenFolder = ReadFolder(L"LastOpenFolder", LastOpenFolder);
    LastScanSubfolders = kProfile.ReadBool(L"LastScanSubfolders", LastScanSubfolders);
    AutoCheckUpdate = kProfile.ReadBool(L"AutoCheckUpdate", AutoCheckUpdate);
    AutoCheckUpdateEvery = kProfile.ReadInt(L"AutoCheckUpdate.Every", AutoCheckUpdateEvery);
    LastSaveFolder = ReadFolder(L"LastSaveFolder", LastSaveFolder);
    // When saving is off, the size is 0, so the list is neither loaded nor filled from the
    // profile.
    InitRecentFiles(SaveRecentFiles ? MaxRecentFiles : 0);
    InitRecentPlaylists(SaveRecentPlaylists ? MaxRecentPlaylists : 0);
    TempFolder = kProfile.ReadString(L"TempFolder", TempFolder);
    // An empty temporary folder falls back to the default one under the application data folder.
    if (TempFolder.IsEmpty())
        TempFolder = DefaultTempFolder(GetAppDataFolder());
    // What the viewer wrote there, recorded beside the default playlist that names it.
    m_tempFiles.Open(GetAppDataFolder());
    CacheFrames = kProfile.ReadBool(L"CacheFrames", CacheFrames);
    return 0;
}

// TempFolder is read by Load but never written here, so an empty stored value keeps the default
// recomputed on every start.
void CSettings::Save()
{
    kProfile.WriteInt(L"ViewLayout", ViewLayout);
    kProfile.WriteInt(L"PlaylistViewStyle", PlaylistViewStyle);
    kProfile.WriteBool(L"AlwaysOnTop", AlwaysOnTop);
    kProfile.WriteBool(L"Transparent", Transparent);
    kProfile.WriteInt(L"Repeat", Repeat);
    kProfile.WriteBool(L"AutoAdvance", AutoAdvance);
    kProfile.WriteBool(L"AutoClose", AutoClose);
    kProfile.WriteBool(L"DisableScreenSaver", DisableScreenSaver);
    kProfile.WriteBool(L"AlwaysShowControlBar", AlwaysShowControlBar);
    kProfile.WriteInt(L"EscToExitFullScreen", EscToExitFullScreen);
    kProfile.WriteBool(L"SaveRecentFiles", SaveRecentFiles);
    kProfile.WriteInt(L"MaxRecentFiles", MaxRecentFiles);
    kProfile.WriteBool(L"SaveRecentPlaylists", SaveRecentPlaylists);
    kProfile.WriteInt(L"MaxRecentPlaylists", MaxRecentPlaylists);
    kProfile.WriteInt(L"BackgroundTheme", BackgroundTheme);
    kProfile.WriteInt(L"BackgroundHatch", BackgroundHatch);
    kProfile.WriteInt(L"BackgroundColor", BackgroundColor);
    kProfile.WriteInt(L"Zoom", Zoom);
    kProfile.WriteBool(L"LoadLastPlaylist", LoadLastPlaylist);
    kProfile.WriteBool(L"AllowDuplicates", AllowDuplicates);
    kProfile.WriteBool(L"ShowDuration", ShowDuration);
    kProfile.WriteBool(L"ShowFrameCount", ShowFrameCount);
    kProfile.WriteBool(L"ShowResolution", ShowResolution);
    kProfile.WriteBool(L"ShowTitle", ShowTitle);
    kProfile.WriteBool(L"ShowThumbnail", ShowThumbnail);
    kProfile.WriteInt(L"Thumbnail.cx", ThumbnailCx);
    kProfile.WriteInt(L"Thumbnail.cy", ThumbnailCy);
    kProfile.WriteInt(L"LastFilterIndex", LastFilterIndex);
    kProfile.WriteString(L"LastOpenFolder", LastOpenFolder);
    kProfile.WriteBool(L"LastScanSubfolders", LastScanSubfolders);
    kProfile.WriteBool(L"AutoCheckUpdate", AutoCheckUpdate);
    kProfile.WriteInt(L"AutoCheckUpdate.Every", AutoCheckUpdateEvery);
    kProfile.WriteString(L"LastSaveFolder", LastSaveFolder);
    kProfile.WriteBool(L"CacheFrames", CacheFrames);
    // The recent lists write their own entries under their own sections.
    m_recentFiles.Save();
    m_recentPlaylists.Save();
}

// Always the file "Default.playlist" directly in the application data folder.
CString CSettings::GetDefaultPlaylistPath() { return GetAppDataFolder() + L"\\Default.playlist"; }

CUIResources::CUIResources()
{
    g_pUIResources = this;
}

CUIResources::~CUIResources()
{
    if (m_hHandCursor)
        ::DestroyCursor(m_hHandCursor);
    if (g_pUIResources == this)
        g_pUIResources = nullptr;
}

int CUIResources::Load()
{
    m_osVersion.Query();
    LOGFONTW font{};
    HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
    // If the default GUI font can't be read, the system font's description is used instead.
    if (!stock || !::GetObjectW(stock, sizeof font, &font))
        ::GetObjectW(::GetStockObject(SYSTEM_FONT), sizeof font, &font);
    // Any face other than Tahoma is replaced by Tahoma at height -11. A font that is already
    // Tahoma keeps its own height.
    if (lstrcmpW(font.lfFaceName, L"Tahoma") != 0) {
        lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
        font.lfHeight = -11;
    }
    m_fontNormal.CreateFontIndirect(&font);
    // Each variant comes from the same LOGFONT changed step by step: underline on, then off again
    // before bold.
    font.lfUnderline = TRUE;
    m_fontUnderline.CreateFontIndirect(&font);
    font.lfUnderline = FALSE;
    font.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&font);
    // Grows the height by a third, with integer division: -11 + (-11 / 3) = -11 + (-3) = -14.
    font.lfHeight += font.lfHeight / 3;
    m_fontLargeBold.CreateFontIndirect(&font);
    // Loaded from the program's own resources and destroyed in the destructor.
    m_hHandCursor = ::LoadCursorW(FwGetInstanceHandle(), MAKEINTRESOURCEW(IDC_HAND_POINTER));
    return 0;
}
