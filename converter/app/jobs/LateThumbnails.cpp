/*
 * Runs each output-frame grab as an async task and collects the finished ones for the window's
 * thread. A grab stores its picture and done flag under its own lock and, once a window is set,
 * posts the window's message. CLateThumbnails keeps the pending grabs with their item and
 * generation, and gives each one the window in Hand. TakeDone moves the finished grabs out under
 * its lock, then collects their results outside it.
 */
#include "LateThumbnails.h"

#include <algorithm>

#include "ConvertListItem.h"

CThumbnailGrab::CThumbnailGrab(const CString& video, int timeMs)
{
    // The task uses this object's members; the destructor stops it and waits on m_result before
    // those members go.
    m_result = std::async(std::launch::async, [this, video, timeMs] {
        CrImage thumbnail;
        const int result = GrabThumbnail(video, timeMs, &m_stop, thumbnail);
        std::lock_guard<std::mutex> lock(m_lock);
        m_thumbnail.Transfer(thumbnail);
        m_done = true;
        if (m_window)
            ::PostMessageW(m_window, m_message, 0, 0);
        return result;
    });
}

CThumbnailGrab::~CThumbnailGrab()
{
    Stop();
    if (m_result.valid())
        m_result.wait();
}

bool CThumbnailGrab::IsDone()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_done;
}

bool CThumbnailGrab::Wait(CrImage& thumbnail)
{
    // get() may be called only once per future, so a second Wait finds valid() false and returns
    // false without a thumbnail.
    const bool made = m_result.valid() && m_result.get() == 0;
    std::lock_guard<std::mutex> lock(m_lock);
    if (made)
        thumbnail.Transfer(m_thumbnail);
    return made;
}

void CThumbnailGrab::NotifyWhenDone(HWND window, UINT message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_window = window;
    m_message = message;
    // A grab that finished before any window was set posts at once, so no finished grab goes
    // unannounced.
    if (m_done)
        ::PostMessageW(window, message, 0, 0);
}

void CLateThumbnails::SetWindow(HWND window, UINT message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_window = window;
    m_message = message;
}

void CLateThumbnails::Hand(const CConvertItem* item, uint64_t generation, std::unique_ptr<CThumbnailGrab> grab)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_window)
        grab->NotifyWhenDone(m_window, m_message);
    m_pending.push_back(Pending{item, generation, std::move(grab)});
}

std::vector<CLateThumbnails::Done> CLateThumbnails::TakeDone()
{
    std::vector<Pending> done;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->grab->IsDone()) {
                done.push_back(std::move(*it));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::vector<Done> results;
    for (Pending& pending : done) {
        results.push_back(Done{pending.item, pending.generation, false, CrImage()});
        // Wait runs outside m_lock, so Hand and SetWindow are never held up by it; IsDone already
        // reported each of these grabs as done.
        results.back().made = pending.grab->Wait(results.back().thumbnail);
    }
    return results;
}

void CLateThumbnails::WaitAll()
{
    // The window's thread may take grabs out meanwhile: each look is under the lock.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (std::all_of(m_pending.begin(), m_pending.end(), [](const Pending& p) { return p.grab->IsDone(); }))
                return;
        }
        ::Sleep(10);
    }
}

void CLateThumbnails::Clear()
{
    std::vector<Pending> pending;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        pending.swap(m_pending);
    }
    for (Pending& p : pending)
        p.grab->Stop();
    // Each grab is waited for as it goes with `pending`.
}
