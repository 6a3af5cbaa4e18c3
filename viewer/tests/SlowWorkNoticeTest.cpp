/*
 * Checks CSlowWorkNotice.IsDue at times given in ms from a start tick: it stays false for the
 * first 1000 ms, then is true at most once per 250 ms.
 */
#include <gtest/gtest.h>

#include "SlowWorkNotice.h"

namespace {

TEST(SlowWorkNotice, QuietForASecondThenAFewTimesASecond)
{
    struct Case {
        const char* what;
        uint32_t start;
        std::vector<std::pair<uint32_t, bool>> looks;   // ms after the start, due
    } const cases[] = {
        {"a quick piece of work says nothing", 1000, {{0, false}, {400, false}, {999, false}}},
        {"a slow one, from its first second on", 1000,
         {{10, false}, {1000, true}, {1100, false}, {1249, false}, {1250, true}, {1600, true}, {1700, false}}},
        {"a late first look", 50, {{3000, true}, {3001, false}, {3250, true}}},
        {"the millisecond count wraps meanwhile", 0xFFFFFF00u, {{500, false}, {1200, true}, {1300, false}, {1500, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSlowWorkNotice notice(c.start);
        for (const auto& look : c.looks)
            EXPECT_EQ(notice.IsDue(c.start + look.first), look.second) << look.first << " ms after the start";
    }
}

} // namespace
