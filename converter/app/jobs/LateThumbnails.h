#pragma once
// Output thumbnails that come after their row. A finished output is probed and its frame grabbed
// side by side, each a run of a sibling program; the grab takes the longer (a decode and a
// picture written), and a run need not wait for it: once the probe has checked the output the
// run goes on to the next row, and the grab goes on meanwhile. Its picture is handed to the row's
// item on the window's thread when it is there, and only to an item still in the list and not
// converted again since (its generation, see CConvertItem).
#include <windows.h>

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "CString.h"
#include "CrImage.h"
#include "StopFlag.h"

class CConvertItem;

// One grab of an output's frame, on a thread of its own, with a stop word of its own (the grab
// may outlive the run that started it).
class CThumbnailGrab {
public:
    // Starts grabbing the video's frame at the time into a thumbnail.
    CThumbnailGrab(const CString& video, int timeMs);
    CThumbnailGrab(const CThumbnailGrab&) = delete;
    CThumbnailGrab& operator=(const CThumbnailGrab&) = delete;
    // Stops the grab and waits for it.
    ~CThumbnailGrab();

    void Stop() { m_stop = 2; }
    bool IsDone();
    // Waits for the grab; true with the thumbnail when it was made.
    bool Wait(CrImage& thumbnail);
    // Posts the message to the window once the grab is done (at once when it is).
    void NotifyWhenDone(HWND window, UINT message);

private:
    CStopFlag m_stop{0};
    CrImage m_thumbnail;
    std::mutex m_lock;
    bool m_done = false;
    HWND m_window = nullptr;
    UINT m_message = 0;
    std::future<int> m_result;  // last: it goes first, waiting for the thread that uses the rest
};

class CLateThumbnails {
public:
    // The window told (with the message) whenever a grab is done.
    void SetWindow(HWND window, UINT message);
    // Takes the grab over for the item as it is now.
    void Hand(const CConvertItem* item, uint64_t generation, std::unique_ptr<CThumbnailGrab> grab);

    struct Done {
        const CConvertItem* item;  // for looking up only: it may be gone
        uint64_t generation;
        bool made;
        CrImage thumbnail;
    };
    // The grabs that are done, taken out.
    std::vector<Done> TakeDone();
    // Waits for every grab still going.
    void WaitAll();
    // Stops every grab, waits for them and forgets them.
    void Clear();

private:
    struct Pending {
        const CConvertItem* item;
        uint64_t generation;
        std::unique_ptr<CThumbnailGrab> grab;
    };
    std::mutex m_lock;
    std::vector<Pending> m_pending;
    HWND m_window = nullptr;
    UINT m_message = 0;
};
