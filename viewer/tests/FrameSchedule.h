#pragma once
// Which frame of a playing animation a test saw, and when, judged against the frames' schedule
// from the start of playback. Never the gap between two looks: that also measures how late the
// looker was (on a busy machine, tens of milliseconds), so it fails when playback is right.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "WineClock.h"

class CFrameSchedule {
public:
    // One look: the frame on show now, -1 for none (nothing playing yet, or not told apart).
    void Look(int frame) { m_looks.push_back({NowMs(), frame}); }

    // The frames 0 ... last came in order, none skipped, each `frameMs` long. The schedule starts
    // when frame 0 showed: after the last look that saw none, before the first look that saw it.
    // No frame came before its place (`earlyMs` allows for the two clocks and for the screen
    // showing a paint late), and none was still to come `lateMs` after it.
    ::testing::AssertionResult Kept(int last, double frameMs, double earlyMs, double lateMs) const
    {
        std::vector<Sighting> firsts = FirstSightings();
        std::ostringstream seen;
        for (const Sighting& s : firsts)
            seen << " " << s.frame << "@" << int(s.at - Origin());
        bool ordered = !firsts.empty() && firsts.front().frame == 0 && firsts.back().frame == last;
        for (size_t i = 1; i < firsts.size(); i++)
            ordered = ordered && firsts[i].frame == firsts[i - 1].frame + 1;
        if (!ordered)
            return ::testing::AssertionFailure() << "frames seen (ms from the first look):" << seen.str();
        const double before = LastLookBefore(firsts.front().at), start = firsts.front().at;
        if (before < 0)
            return ::testing::AssertionFailure() << "no look before frame 0 showed";
        for (const Sighting& s : firsts)
            if (s.at < before + s.frame * frameMs - earlyMs)
                return ::testing::AssertionFailure() << "frame " << s.frame << " came early:" << seen.str();
        for (const Sighting& look : m_looks)
            for (int frame = look.frame + 1; look.frame >= 0 && frame <= last; frame++)
                if (look.at > start + frame * frameMs + lateMs)
                    return ::testing::AssertionFailure() << "frame " << look.frame << " still showed at "
                                                         << int(look.at - Origin()) << " ms, frame " << frame
                                                         << " late:" << seen.str();
        return ::testing::AssertionSuccess();
    }

private:
    struct Sighting {
        double at;
        int frame;
    };
    std::vector<Sighting> m_looks;

    double Origin() const { return m_looks.empty() ? 0 : m_looks.front().at; }
    // Each frame's first look, in the order seen (a look of none between two frames is skipped).
    std::vector<Sighting> FirstSightings() const
    {
        std::vector<Sighting> firsts;
        for (const Sighting& look : m_looks)
            if (look.frame >= 0 && (firsts.empty() || firsts.back().frame != look.frame))
                firsts.push_back(look);
        return firsts;
    }
    // The time of the last look before `at`, -1 when there is none.
    double LastLookBefore(double at) const
    {
        double last = -1;
        for (const Sighting& look : m_looks)
            if (look.at < at)
                last = look.at;
        return last;
    }
};
