#pragma once
// Folders read for the main dialog on a thread of their own, so that the window shows, answers
// and can be closed while a large tree is read. The dialog hands over the paths as the user gave
// them; the thread walks the folders among them (each real folder once, in name order, see
// CFolderWalk), opens the input lists it meets, and describes every file to add (its GIF read for
// the row's texts and thumbnail), so that all the window has left to do is to show the row. The
// rows come back in the order given: the files found that the patterns take and that are GIFs,
// and the other paths as they came (a file the user named gets a row that says why it is no
// source). It touches no window: it posts the dialog a message when rows wait to be taken and
// when it has read everything it was given.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CString.h"
#include "ConvertListItem.h"

// Posted to the window: rows wait to be taken, or all it was given has been read.
constexpr UINT WM_SCANNED_PATHS = WM_APP + 0x1C0;

struct CScannedRow {
    CString path;
    std::unique_ptr<CConvertListItem> item;  // described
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
    // The next row to add, in order; false when none waits now.
    bool Take(CScannedRow& next);
    // Cuts the reading short: what was given so far is neither read any further nor handed
    // over; paths added afterwards are read as usual.
    void Cancel();
    // True while paths given are still being read or their rows wait to be taken.
    bool IsBusy();

private:
    struct Batch {
        std::vector<CString> paths;
        CString patterns;
        bool recursive;
    };
    void Run();
    void Read(const Batch& batch);
    // The rows of a path named or found: an input list's entries, or the file itself.
    void Describe(const CString& path, bool named);
    // A row for a file named or found; none for a file found that is no source.
    void DescribeFile(const CString& path, bool named);
    void Hand(CScannedRow row);
    void Notify();

    HWND m_window;
    UINT m_message;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Batch> m_batches;
    std::deque<CScannedRow> m_found;
    bool m_reading = false;
    bool m_ending = false;   // set by the destructor; both sides hold m_lock
    // Not 0 while the batch being read is to be dropped (cut short, or the scan ends); looked at
    // by the walk between entries.
    std::atomic<int> m_dropRead{0};
    std::atomic<bool> m_notified{false};
    std::thread m_thread;
};
