// The end of a run of the viewer with a long playlist: Sorvik.exe under Wine is given a folder of
// one GIF linked under as many names as items and, with "Reload last playlist" on, writes the
// playlist and a thumbnail file for every item when its window closes. Measured: from the close
// to the end of the process, for 5,000, 10,000 and 20,000 items, and the viewer's memory for each
// item as it holds them (thumbnails of 200 x 150, the largest size a GIF of 4:3 gets by default).
// The peer in the same run: the same files written plainly by this program (the same thumbnail's
// JPEG into as many numbered files, in folders of as many as the viewer puts in one, and one file
// as large as the playlist). Where the time an item takes stays flat as the items grow, the end
// grows in step with them. Then the viewer is started on the playlist it saved and closed again,
// its thumbnails on disk: the end without new files.
//
//   sorvik_exit_bench [--quick]        (a quick run has 1,000 items)
#include <windows.h>

#include <psapi.h>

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
#include "TempFiles.h"
#include "TestGif.h"
#include "WineClock.h"

namespace {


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

// The memory the viewer's process has taken (committed for it alone), in bytes.
double ProcessBytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return ::GetProcessMemoryInfo(process, &counters, sizeof counters) ? double(counters.PagefileUsage) : 0;
}

// The count at the end of the title ("... - 3/5000"), 0 when there is none.
int ItemsInTitle(HWND main)
{
    wchar_t title[128] = L"";
    ::GetWindowTextW(main, title, 128);
    const wchar_t* slash = std::wcsrchr(title, L'/');
    return slash ? _wtoi(slash + 1) : 0;
}

struct ExitRun {
    double closeMs = -1;       // from the close to the end of the process
    double bytesPerItem = 0;   // the memory the items took, each
};

// The viewer with the folder of `items` names of the GIF, closed once every item is in.
ExitRun SorvikExit(const std::filesystem::path& folder, int items)
{
    ExitRun run;
    CSorvikProcess process;
    if (!process.Start(L"\"" + (folder / L"items").wstring() + L"\"", folder.c_str()))
        return run;
    HWND main = WaitForSorvikWindow(L"00000000.gif - ", process.Id(), 60000);
    const DWORD start = ::GetTickCount();
    // The memory from the first items on, the viewer's own before them aside.
    const int first = main ? ItemsInTitle(main) : 0;
    const double firstBytes = ProcessBytes(process.m_info.hProcess);
    for (;;) {
        if (!main || ItemsInTitle(main) == items)
            break;
        if (::WaitForSingleObject(process.m_info.hProcess, 0) == WAIT_OBJECT_0) {
            std::printf("the viewer ended before it had every item\n");
            main = nullptr;
            break;
        }
        if (::GetTickCount() - start > 900000) {
            main = nullptr;
            break;
        }
        ::Sleep(50);
    }
    if (!main) {
        std::printf("the viewer did not take the %d items in time\n", items);
    } else {
        run.bytesPerItem = (ProcessBytes(process.m_info.hProcess) - firstBytes) / (items - first);
        std::printf("%6d items came in in %.1f s\n", items, (::GetTickCount() - start) / 1000.0);
    }
    run.closeMs = CloseAndTime(process, main);
    return run;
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

// The same files written plainly: the thumbnail the viewer made for the GIF (as JPEG) into `items`
// numbered files, as many to a folder as the viewer puts in one, and a file of `listBytes` bytes.
double PlainWriteMs(const std::filesystem::path& folder, const std::filesystem::path& thumbnail, int items,
                    uintmax_t listBytes)
{
    std::string bytes;
    if (FILE* file = _wfopen(thumbnail.c_str(), L"rb")) {
        char buffer[65536];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    if (bytes.empty())
        return -1;
    const double start = NowMs();
    std::filesystem::path sub;
    for (int i = 0; i < items; i++) {
        wchar_t part[16], name[16];
        if (i % CTempFiles::kFilesPerFolder == 0) {
            std::swprintf(part, 16, L"%05d", i / CTempFiles::kFilesPerFolder);
            sub = folder / L"plain" / part;
            std::filesystem::create_directories(sub);
        }
        std::swprintf(name, 16, L"%08d", i % CTempFiles::kFilesPerFolder);
        FILE* file = _wfopen((sub / name).c_str(), L"wb");
        const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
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

// The first thumbnail file the saved playlist names.
std::filesystem::path FirstThumbnail()
{
    std::string list;
    if (FILE* file = _wfopen(SorvikDefaultPlaylist().c_str(), L"rb")) {
        char buffer[65536];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            list.append(buffer, got);
        std::fclose(file);
    }
    const size_t start = list.find("<ThumbnailFile>"), end = list.find("</ThumbnailFile>");
    if (start == std::string::npos || end == std::string::npos)
        return std::filesystem::path();
    return std::filesystem::u8path(list.substr(start + 15, end - start - 15));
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

struct Figures {
    int items;
    double sorvikMs, plainMs;
};

// One size: the viewer's end and the plain writing; false when the run did not finish.
bool Measure(const std::filesystem::path& folder, int items, std::vector<Figures>& figures)
{
    std::error_code error;
    std::filesystem::remove_all(folder / L"temp", error);
    std::filesystem::remove_all(folder / L"plain", error);
    std::filesystem::remove(SorvikDefaultPlaylist(), error);
    if (!LinkItems(folder, items)) {
        std::printf("could not link the GIF %d times\n", items);
        return false;
    }
    const ExitRun sorvik = SorvikExit(folder, items);
    const uintmax_t listBytes = std::filesystem::file_size(SorvikDefaultPlaylist(), error);
    const std::filesystem::path thumbnail = error ? std::filesystem::path() : FirstThumbnail();
    const double plain = sorvik.closeMs < 0 || error ? -1 : PlainWriteMs(folder, thumbnail, items, listBytes);
    const double again = plain <= 0 ? -1 : SorvikExitAgainMs(folder);
    if (sorvik.closeMs < 0 || again < 0 || plain <= 0) {
        std::printf("%6d items: the run did not finish (Sorvik %.0f ms, again %.0f ms, plain %.0f ms)\n", items,
                    sorvik.closeMs, again, plain);
        return false;
    }
    figures.push_back(Figures{items, sorvik.closeMs, plain});
    std::printf("%6d items: Sorvik %7.2f s (%5.3f ms an item), plain %7.2f s (%5.3f ms an item), ratio %.2f;"
                "  closed again, the thumbnails on disk: %5.2f s;  memory %5.1f KB an item  (playlist of %ju bytes)\n",
                items, sorvik.closeMs / 1000, sorvik.closeMs / items, plain / 1000, plain / items,
                sorvik.closeMs / plain, again / 1000, sorvik.bytesPerItem / 1024, listBytes);
    return true;
}

// A GIF of 4:3 whose first frame is a smooth pattern of 256 colours, as a picture is: its
// thumbnail is 200 x 150 and holds as much as one of a real animation.
bool WriteBenchGif(const std::filesystem::path& path)
{
    std::vector<CrImage*> frames;
    for (int f = 0; f < 2; f++) {
        CrImage* frame = new CrImage(400, 300, 8, CRIMAGE_FORMAT_GIF);
        for (int i = 0; i < 256; i++)
            frame->SetPaletteColor(uint32_t(i), CrRgbQuad{uint8_t(255 - i), uint8_t(i / 2 + 64), uint8_t(i), 0});
        for (int y = 0; y < 300; y++)
            for (int x = 0; x < 400; x++)
                frame->SetPixelIndex(x, y, uint8_t((x * x / 97 + y * 3 + (x ^ y) / 5 + f * 40) & 255));
        frame->SetFrameDelay(100);
        frames.push_back(frame);
    }
    return WriteGifFrames(path.c_str(), frames);
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<int> sizes = quick ? std::vector<int>{1000} : std::vector<int>{5000, 10000, 20000};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"sorvik-exit-bench";
    if (!SetUpSorvikBench(folder, WriteBenchGif))
        return 1;
    WriteSorvikSetting(L"LoadLastPlaylist", 1);
    WriteSorvikString(L"TempFolder", CString((folder / L"temp").c_str()));

    std::printf("Sorvik closed with a folder of new items (one GIF, thumbnails of 200 x 150), its thumbnails and "
                "playlist written at the end, against the same files written plainly (%s run)\n",
                quick ? "quick" : "full");
    int failed = 0;
    std::vector<Figures> figures;
    for (int items : sizes) {
        failed |= Measure(folder, items, figures) ? 0 : 1;
        std::fflush(stdout);   // a full run takes long: each size as it comes
    }
    if (figures.size() > 1) {
        const Figures &least = figures.front(), &most = figures.back();
        std::printf("growth from %d to %d items: %.2f times the items, Sorvik %.2f times as long (plainly %.2f)\n",
                    least.items, most.items, double(most.items) / least.items, most.sorvikMs / least.sorvikMs,
                    most.plainMs / least.plainMs);
    }
    std::error_code error;
    std::filesystem::remove(SorvikDefaultPlaylist(), error);
    CleanUpSorvikBench(folder);
    return failed;
}
