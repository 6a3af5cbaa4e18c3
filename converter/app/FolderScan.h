#pragma once
// Folders read for the main dialog on a thread of their own, so that the window shows, answers
// and can be closed while a large tree is read. The dialog hands over the paths as the user gave
// them; the thread walks the folders among them (each real folder once, in name order, see
// CFolderWalk) and hands back, in the order given, every path to add: the files found that the
// patterns take, and the other paths as they came. It touches no window: it posts the dialog a
// message when paths wait to be taken and when it has read everything it was given.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "CString.h"

// Posted to the window: paths wait to be taken, or all it was given has been read.
constexpr UINT WM_SCANNED_PATHS = WM_APP + 0x1C0;

struct CScannedPath {
    CString path;
    bool named;   // given by the user, not found in a folder
};

class CFolderScan {
public:
    CFolderScan(HWND window, UINT message) : m_window(window), m_message(message) {}
    // Stops the walk and waits for the thread.
    ~CFolderScan();
    CFolderScan(const CFolderScan&) = delete;
    CFolderScan& operator=(const CFolderScan&) = delete;

    // Queues the paths behind those given before. Folders are walked with the patterns (";" or
    // "|" between them, none for every file), their subfolders too when `recursive`.
    void Add(const std::vector<CString>& paths, const CString& patterns, bool recursive);
    // The next path to add, in order; false when none waits now.
    bool Take(CScannedPath& next);
    // True while paths given are still being read or wait to be taken.
    bool IsBusy();

private:
    struct Batch {
        std::vector<CString> paths;
        CString patterns;
        bool recursive;
    };
    void Run();
    void Read(const Batch& batch);
    void Hand(const CString& path, bool named);
    void Notify();

    HWND m_window;
    UINT m_message;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Batch> m_batches;
    std::deque<CScannedPath> m_found;
    bool m_reading = false;
    std::atomic<int> m_stop{0};
    std::atomic<bool> m_notified{false};
    std::thread m_thread;
};
