// Listing a folder as the user sees it: Sorvik.exe under Wine is given a folder of small GIFs
// (80 x 60, one GIF linked under as many names) and the title is read until its count says every
// item is in. The peer in the same run: this program decoding the same files' first frames with
// the image library, one after another, under the same Wine. Measured at three sizes; the viewer's
// time an item against the peer's shows whether listing grows faster than the items.
//
//   sorvik_list_bench [--quick]        (a quick run has 1,000 items)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "CrImage.h"
#include "SorvikBench.h"
#include "SorvikProcess.h"
#include "TestGif.h"
#include "WineClock.h"

namespace {

std::wstring ItemName(int i)
{
    wchar_t name[32];
    std::swprintf(name, 32, L"%08d.gif", i);
    return name;
}

// The GIF under `items` names in one folder, as a user keeps them.
bool LinkItems(const std::filesystem::path& folder, int items)
{
    std::error_code error;
    std::filesystem::remove_all(folder / L"items", error);
    std::filesystem::create_directories(folder / L"items", error);
    for (int i = 0; i < items; i++)
        if (!::CreateHardLinkW((folder / L"items" / ItemName(i)).c_str(), (folder / L"a.gif").c_str(), nullptr))
            return false;
    return true;
}

// The peer: each file's first frame decoded, in name order; ms, or -1.
double DecodeFirstFramesMs(const std::filesystem::path& folder, int items)
{
    const double start = NowMs();
    for (int i = 0; i < items; i++) {
        CrImage image;
        if (!image.Load((folder / L"items" / ItemName(i)).c_str(), CRIMAGE_FORMAT_GIF))
            return -1;
    }
    return NowMs() - start;
}

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Listing {
    double windowMs = -1;   // from the start to the main window
    double firstMs = -1;    // from the window to the first item playing (its name in the title)
    double allMs = -1;      // from the window to the count of every item
};

// The viewer on the folder; the times as the title tells them.
Listing ListInSorvik(const std::filesystem::path& folder, int items)
{
    Listing listing;
    CSorvikProcess process;
    const double start = NowMs();
    if (!process.Start(L"\"" + (folder / L"items").wstring() + L"\"", folder.c_str()))
        return listing;
    HWND main = WaitForSorvikWindow(L"", process.Id(), 120000);
    if (!main)
        return listing;
    const double shown = NowMs();
    listing.windowMs = shown - start;
    const std::wstring all = L"/" + std::to_wstring(items);
    while (NowMs() - shown < 900000 && ::WaitForSingleObject(process.m_info.hProcess, 0) == WAIT_TIMEOUT) {
        wchar_t title[128] = L"";
        ::GetWindowTextW(main, title, 128);
        const std::wstring text = title;
        if (listing.firstMs < 0 && text.rfind(ItemName(0) + L" - ", 0) == 0)
            listing.firstMs = NowMs() - shown;
        if (EndsWith(text, all)) {
            listing.allMs = NowMs() - shown;
            break;
        }
        ::Sleep(2);
    }
    process.Close(main, 60000);
    process.End();
    return listing;
}

bool Measure(const std::filesystem::path& folder, int items)
{
    if (!LinkItems(folder, items)) {
        std::printf("could not link the GIF %d times\n", items);
        return false;
    }
    const Listing sorvik = ListInSorvik(folder, items);
    const double peer = DecodeFirstFramesMs(folder, items);
    if (sorvik.allMs <= 0 || peer <= 0) {
        std::printf("%6d items: the run did not finish (window %.0f ms, first item %.0f ms, all %.0f ms, peer %.0f ms)\n",
                    items, sorvik.windowMs, sorvik.firstMs, sorvik.allMs, peer);
        return false;
    }
    std::printf("%6d items: Sorvik lists them in %7.2f s (%6.0f files/s, %5.3f ms an item; first item plays after "
                "%5.0f ms), first frames decoded in %7.2f s (%6.0f files/s, %5.3f ms an item), ratio %.2f"
                "  (window after %.0f ms)\n",
                items, sorvik.allMs / 1000, items * 1000.0 / sorvik.allMs, sorvik.allMs / items, sorvik.firstMs,
                peer / 1000, items * 1000.0 / peer, peer / items, sorvik.allMs / peer, sorvik.windowMs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<int> sizes = quick ? std::vector<int>{1000} : std::vector<int>{1000, 3000, 10000};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"sorvik-list-bench";
    // Small enough for the largest folder to fit in the viewer's memory.
    const auto writeGif = [](const std::filesystem::path& path) {
        return WriteTestGif(path.c_str(), 80, 60, ColourFrames(2, 100));
    };
    if (!SetUpSorvikBench(folder, writeGif))
        return 1;
    WriteSorvikSetting(L"LoadLastPlaylist", 0);

    std::printf("Sorvik listing a folder of small GIFs (until the title counts them all) against decoding the same "
                "files' first frames (%s run)\n", quick ? "quick" : "full");
    int failed = 0;
    for (int items : sizes) {
        failed |= Measure(folder, items) ? 0 : 1;
        std::fflush(stdout);
    }
    CleanUpSorvikBench(folder);
    return failed;
}
