// The end of a run of the viewer with a long playlist: Sorvik.exe under Wine is given one GIF
// 5,000 times on its command line and, with "Reload last playlist" on, writes the playlist and a
// thumbnail file for every item when its window closes. Measured: from the close to the end of the
// process. The peer in the same run: the same files written plainly by this program (the same
// thumbnail encoded as JPEG into as many numbered files, and one file as large as the playlist).
//
//   sorvik_exit_bench [--quick]        (a quick run has 1,000 items)
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "CrImage.h"
#include "SorvikWindows.h"
#include "TestGif.h"
#include "WineClock.h"

namespace {

const wchar_t kWineAppKey[] = L"Software\\Wine\\AppDefaults\\Sorvik.exe\\X11 Driver";

bool WriteSorvikText(const wchar_t* name, const std::wstring& value)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Sorvik\\Settings", 0, nullptr, 0, KEY_WRITE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}

std::filesystem::path DefaultPlaylist()
{
    wchar_t appData[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE);
    return std::filesystem::path(appData) / L"Brenmoor" / L"Sorvik" / L"Default.playlist";
}

// The viewer with the GIF `items` times, closed once every item is in; the ms from the close to
// the end of its process, or -1.
double SorvikExitMs(const std::filesystem::path& folder, int items)
{
    std::wstring command = L"\"" + SorvikProgramPath() + L"\"";
    for (int i = 0; i < items; i++)
        command += L" a.gif";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process))
        return -1;
    // The title ends in "/<count>" once every item is in (whichever item plays by then).
    const std::wstring all = L"/" + std::to_wstring(items);
    HWND main = WaitForSorvikWindow(L"a.gif - ", process.dwProcessId, 60000);
    const DWORD start = ::GetTickCount();
    for (;;) {
        wchar_t title[64] = L"";
        const std::wstring text = main && ::GetWindowTextW(main, title, 64) ? title : L"";
        if (!main || (text.size() >= all.size() && text.compare(text.size() - all.size(), all.size(), all) == 0))
            break;
        if (::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            std::printf("the viewer ended before it had every item (at \"%ls\")\n", text.c_str());
            main = nullptr;
            break;
        }
        if (::GetTickCount() - start > 300000) {
            main = nullptr;
            break;
        }
        ::Sleep(50);
    }
    if (!main)
        std::printf("the viewer did not take the %d items in time\n", items);
    double ms = -1;
    if (main) {
        const double closed = NowMs();
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(process.hProcess, 240000) == WAIT_OBJECT_0)
            ms = NowMs() - closed;
        else
            std::printf("the viewer did not end after its window closed\n");
    }
    if (::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        ::TerminateProcess(process.hProcess, 3);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return ms;
}

// The same files written plainly: the GIF's first frame in true colour as JPEG into `items`
// numbered files (each encoded anew, as the viewer does for each item), and a file of `listBytes`
// bytes.
double PlainWriteMs(const std::filesystem::path& folder, int items, uintmax_t listBytes)
{
    const double start = NowMs();
    CrImage thumbnail;
    if (!thumbnail.Load((folder / L"a.gif").c_str(), CRIMAGE_FORMAT_GIF) || !thumbnail.IncreaseBpp(24))
        return -1;
    std::filesystem::create_directories(folder / L"plain");
    for (int i = 0; i < items; i++) {
        wchar_t name[16];
        std::swprintf(name, 16, L"%08d", i);
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        FILE* file = _wfopen((folder / L"plain" / name).c_str(), L"wb");
        const bool written = thumbnail.Encode(&bytes, &size, CRIMAGE_FORMAT_JPG) && file &&
                             std::fwrite(bytes, 1, size_t(size), file) == size_t(size);
        std::free(bytes);
        if (file)
            std::fclose(file);
        if (!written)
            return -1;
    }
    FILE* list = _wfopen((folder / L"plain" / L"list.playlist").c_str(), L"wb");
    if (!list)
        return -1;
    const std::string line(1024, 'x');
    for (uintmax_t written = 0; written < listBytes; written += line.size())
        std::fwrite(line.data(), 1, size_t(std::min<uintmax_t>(line.size(), listBytes - written)), list);
    std::fclose(list);
    return NowMs() - start;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int items = quick ? 1000 : 5000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"sorvik-exit-bench";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    // A thumbnail as large as the viewer keeps them (200 x 150).
    if (!WriteTestGif((folder / L"a.gif").c_str(), 200, 150, ColourFrames(2, 100))) {
        std::printf("could not write the GIF\n");
        return 1;
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Sorvik");
    std::filesystem::remove(DefaultPlaylist(), error);
    // Xvfb has no window manager, and Wine waits two seconds for one when a managed window hides
    // (as the closing window does): the viewer's windows are Wine's own to place, as on a desktop
    // whose manager answers at once.
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kWineAppKey, L"Managed", REG_SZ, L"N", 2 * sizeof(wchar_t));
    WriteSorvikSetting(L"AutoCheckUpdate", 0);
    WriteSorvikSetting(L"LoadLastPlaylist", 1);
    WriteSorvikText(L"TempFolder", (folder / L"temp").wstring());

    std::printf("Sorvik closed with %d items of one GIF, its thumbnails and playlist written at the end (%s run)\n",
                items, quick ? "quick" : "full");
    const double sorvik = SorvikExitMs(folder, items);
    const uintmax_t listBytes = std::filesystem::file_size(DefaultPlaylist(), error);
    const double plain = sorvik < 0 || error ? -1 : PlainWriteMs(folder, items, listBytes);
    int failed = 0;
    if (sorvik < 0 || plain <= 0) {
        std::printf("the run did not finish (Sorvik %.0f ms, plain %.0f ms)\n", sorvik, plain);
        failed = 1;
    } else {
        std::printf("from the close to the end of the process %8.2f s\n"
                    "the same files written plainly          %8.2f s\n"
                    "ratio %.2f  (%d thumbnail files, playlist of %ju bytes)\n",
                    sorvik / 1000, plain / 1000, sorvik / plain, items, listBytes);
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Brenmoor\\Sorvik");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Sorvik.exe");
    std::filesystem::remove(DefaultPlaylist(), error);
    std::filesystem::remove_all(folder, error);
    return failed;
}
