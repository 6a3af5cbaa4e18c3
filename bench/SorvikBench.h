#pragma once
// What the benchmarks that run Sorvik.exe under Wine share: a fresh folder holding the GIF
// their items are made of, and the viewer's settings as they run it.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "SorvikWindows.h"

// Xvfb has no window manager, and Wine waits for one (two seconds) when a managed window hides
// (as the closing window does): the viewer's windows are Wine's own to place, as on a desktop
// whose manager answers at once.
constexpr wchar_t kSorvikWineAppKey[] = L"Software\\Wine\\AppDefaults\\Sorvik.exe\\X11 Driver";

// The folder emptied, with "a.gif" in it as `writeGif` makes it. The settings start from none but
// these.
inline bool SetUpSorvikBench(const std::filesystem::path& folder,
                             const std::function<bool(const std::filesystem::path&)>& writeGif)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    if (!writeGif(folder / L"a.gif")) {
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
