#pragma once
// What the benchmarks that run Sorvik.exe under Wine share: a fresh folder holding the small GIF
// their items are made of, and the viewer's settings as they run it.
#include <windows.h>

#include <cstdio>
#include <filesystem>

#include "SorvikWindows.h"
#include "TestGif.h"

// Xvfb has no window manager, and Wine waits for one (two seconds) when a managed window hides
// (as the closing window does): the viewer's windows are Wine's own to place, as on a desktop
// whose manager answers at once.
constexpr wchar_t kSorvikWineAppKey[] = L"Software\\Wine\\AppDefaults\\Sorvik.exe\\X11 Driver";

// The folder emptied, with "a.gif" in it: 80 x 60, two frames. Small enough for 20,000 items to
// fit in the viewer's memory: each keeps its thumbnail twice in true colour, which at the largest
// size (200 x 150) would take more than it has. The settings start from none but these.
inline bool SetUpSorvikBench(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    if (!WriteTestGif((folder / L"a.gif").c_str(), 80, 60, ColourFrames(2, 100))) {
        std::printf("could not write the GIF\n");
        return false;
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Sorvik");
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kSorvikWineAppKey, L"Managed", REG_SZ, L"N", 2 * sizeof(wchar_t));
    WriteSorvikSetting(L"AutoCheckUpdate", 0);
    return true;
}

inline void CleanUpSorvikBench(const std::filesystem::path& folder)
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Sorvik");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Sorvik.exe");
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
