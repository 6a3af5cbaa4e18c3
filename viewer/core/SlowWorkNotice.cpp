/*
 * Elapsed times use unsigned subtraction, so a wrapped millisecond count still works.
 */
#include "SlowWorkNotice.h"

bool CSlowWorkNotice::IsDue(uint32_t nowMs)
{
    if (nowMs - m_nStart < kQuietMs || (m_bShown && nowMs - m_nShown < kEveryMs))
        return false;
    m_bShown = true;
    m_nShown = nowMs;
    return true;
}
