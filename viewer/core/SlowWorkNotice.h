#pragma once
// When to tell the user about work the window waits for (portable; the clock is the caller's):
// nothing while it ends within a second, then its progress a few times a second as it goes on.
#include <cstdint>

class CSlowWorkNotice {
public:
    static constexpr uint32_t kQuietMs = 1000;
    static constexpr uint32_t kEveryMs = 250;

    explicit CSlowWorkNotice(uint32_t startMs) : m_nStart(startMs) {}

    // True when the progress is to be shown at `nowMs` (a millisecond count that may wrap).
    bool IsDue(uint32_t nowMs);

private:
    uint32_t m_nStart;
    uint32_t m_nShown = 0;
    bool m_bShown = false;
};
