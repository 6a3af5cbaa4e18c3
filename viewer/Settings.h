/*
 * CSettings adds the two recent lists to the stored values, along with their loading and saving.
 * Its one-line members forward to those lists. CUIResources owns the OS version, four fonts and a
 * hand cursor, and cannot be copied because it holds the cursor handle. Each class installs itself
 * as the global instance, and Load must run before any member is used.
 */
#pragma once
// The viewer's settings in the application profile (section "Settings"), its recent lists and
// folders, and the cursor and fonts its windows draw with.
#include <windows.h>

#include "CDC.h"
#include "RecentList.h"
#include "SettingsValues.h"
#include "SysHelpers.h"

class CSettings : public CSettingsValues {
public:
    CRecentList m_recentFiles;
    CRecentList m_recentPlaylists;

    CSettings();
    ~CSettings() override;

    int Load();
    void Save();
    void InitRecentFiles(int size);
    void InitRecentPlaylists(int size);
    void AddRecentFile(const wchar_t* path) { m_recentFiles.Add(path); }
    void ClearRecentFiles() { m_recentFiles.RemoveAll(); }
    void AddRecentPlaylist(const wchar_t* path) { m_recentPlaylists.Add(path); }
    void RemoveRecentPlaylist(int index) { m_recentPlaylists.Remove(index); }
    void ClearRecentPlaylists() { m_recentPlaylists.RemoveAll(); }

    static CString GetDefaultPlaylistPath();

private:
    static void InitRecentList(CRecentList& list, const wchar_t* section, int size);
};

class CUIResources {
public:
    COSVersion m_osVersion;
    CFont m_fontNormal;
    CFont m_fontBold;
    CFont m_fontUnderline;
    CFont m_fontLargeBold;
    // Null until Load runs.
    HCURSOR m_hHandCursor = nullptr;

    CUIResources();
    virtual ~CUIResources();
    CUIResources(const CUIResources&) = delete;
    CUIResources& operator=(const CUIResources&) = delete;

    int Load();
};
