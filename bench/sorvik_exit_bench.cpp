// The end of a run of the viewer with a long playlist: Sorvik.exe under Wine is given a folder of
// one GIF linked under as many names as items and, with "Reload last playlist" on, writes the
// playlist and a thumbnail file for every item when its window closes. Measured: from the close
// to the end of the process, for 5,000, 10,000 and 20,000 items. The peer in the same run: the same
// files written plainly by this program (the same thumbnail encoded as JPEG into as many numbered
// files in one folder, and one file as large as the playlist). Where the ratio stays flat as the
// items grow, the viewer's own cost grows as plain writing does. Then the viewer is started on the
// playlist it saved and closed again, its thumbnails on disk: the end without new files, which is
// the viewer's own part.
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
#include <vector>

#include "CrImage.h"
#include "SorvikBench.h"
#include "SorvikProcess.h"
#include "WineClock.h"

namespace {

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

// Closes the viewer's window; the ms from the close to the end of its process, or -1. The process
// is ended either way.
double CloseAndTime(CSorvikProcess& process, HWND main)
{
    double ms = -1;
    if (main) {
        const double closed = NowMs();
        process.Close(main, 900000);   // timed, whatever its exit status
        if (::WaitForSingleObject(process.m_info.hProcess, 0) == WAIT_OBJECT_0)
            ms = NowMs() - closed;
        else
            std::printf("the viewer did not end after its window closed\n");
    }
    process.End();
    return ms;
}

// The viewer with the folder of `items` names of the GIF, closed once every item is in; the ms
// from the close to the end of its process, or -1.
double SorvikExitMs(const std::filesystem::path& folder, int items)
{
    CSorvikProcess process;
    if (!process.Start(L"\"" + (folder / L"items").wstring() + L"\"", folder.c_str()))
        return -1;
    // The title ends in "/<count>" once every item is in (whichever item plays by then).
    const std::wstring all = L"/" + std::to_wstring(items);
    HWND main = WaitForSorvikWindow(L"00000000.gif - ", process.Id(), 60000);
    const DWORD start = ::GetTickCount();
    for (;;) {
        wchar_t title[64] = L"";
        const std::wstring text = main && ::GetWindowTextW(main, title, 64) ? title : L"";
        if (!main || (text.size() >= all.size() && text.compare(text.size() - all.size(), all.size(), all) == 0))
            break;
        if (::WaitForSingleObject(process.m_info.hProcess, 0) == WAIT_OBJECT_0) {
            std::printf("the viewer ended before it had every item (at \"%ls\")\n", text.c_str());
            main = nullptr;
            break;
        }
        if (::GetTickCount() - start > 900000) {
            main = nullptr;
            break;
        }
        ::Sleep(50);
    }
    if (!main)
        std::printf("the viewer did not take the %d items in time\n", items);
    else
        std::printf("%6d items came in in %.1f s\n", items, (::GetTickCount() - start) / 1000.0);
    return CloseAndTime(process, main);
}

// The viewer started again on its last playlist, whose thumbnails are on disk now, and closed as
// soon as its window shows (the playlist is read before): the ms from the close to the end.
double SorvikExitAgainMs(const std::filesystem::path& folder)
{
    CSorvikProcess process;
    if (!process.Start(L"", folder.c_str()))
        return -1;
    return CloseAndTime(process, WaitForSorvikWindow(L"Sorvik", process.Id(), 120000));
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

// The GIF under `items` names in the folder "items", a thousand to a subfolder (links, so that
// reading them costs little; under Wine every new name costs a look through the names of its
// folder, which for a folder of thousands would take longer than what is measured).
bool LinkItems(const std::filesystem::path& folder, int items)
{
    std::error_code error;
    std::filesystem::remove_all(folder / L"items", error);
    for (int i = 0; i < items; i++) {
        wchar_t part[16], name[32];
        std::swprintf(part, 16, L"%05d", i / 1000);
        std::swprintf(name, 32, L"%08d.gif", i);
        const std::filesystem::path sub = folder / L"items" / part;
        if (i % 1000 == 0)
            std::filesystem::create_directories(sub, error);
        if (!::CreateHardLinkW((sub / name).c_str(), (folder / L"a.gif").c_str(), nullptr))
            return false;
    }
    return true;
}

// One size: the viewer's end and the plain writing; false when the run did not finish.
bool Measure(const std::filesystem::path& folder, int items)
{
    std::error_code error;
    std::filesystem::remove_all(folder / L"temp", error);
    std::filesystem::remove_all(folder / L"plain", error);
    std::filesystem::remove(DefaultPlaylist(), error);
    if (!LinkItems(folder, items)) {
        std::printf("could not link the GIF %d times\n", items);
        return false;
    }
    const double sorvik = SorvikExitMs(folder, items);
    const uintmax_t listBytes = std::filesystem::file_size(DefaultPlaylist(), error);
    const double again = sorvik < 0 || error ? -1 : SorvikExitAgainMs(folder);
    const double plain = again < 0 ? -1 : PlainWriteMs(folder, items, listBytes);
    if (sorvik < 0 || again < 0 || plain <= 0) {
        std::printf("%6d items: the run did not finish (Sorvik %.0f ms, again %.0f ms, plain %.0f ms)\n", items,
                    sorvik, again, plain);
        return false;
    }
    std::printf("%6d items: Sorvik %8.2f s (%5.2f ms an item), plain %8.2f s (%5.2f ms an item), ratio %.2f;"
                "  closed again, the thumbnails on disk: %6.2f s (%5.2f ms an item)  (playlist of %ju bytes)\n",
                items, sorvik / 1000, sorvik / items, plain / 1000, plain / items, sorvik / plain, again / 1000,
                again / items, listBytes);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<int> sizes = quick ? std::vector<int>{1000} : std::vector<int>{5000, 10000, 20000};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"sorvik-exit-bench";
    if (!SetUpSorvikBench(folder))
        return 1;
    WriteSorvikSetting(L"LoadLastPlaylist", 1);
    WriteSorvikText(L"TempFolder", (folder / L"temp").wstring());

    std::printf("Sorvik closed with a folder of items (one GIF), its thumbnails and playlist written at the end, "
                "against the same files written plainly (%s run)\n", quick ? "quick" : "full");
    int failed = 0;
    for (int items : sizes) {
        failed |= Measure(folder, items) ? 0 : 1;
        std::fflush(stdout);   // a full run takes long: each size as it comes
    }
    std::error_code error;
    std::filesystem::remove(DefaultPlaylist(), error);
    CleanUpSorvikBench(folder);
    return failed;
}
