/*
 * Measures event loop stalls: each timeout keeps the longest time since the previous one, then
 * restarts the clock.
 */
#include "StallWatch.h"

#include <algorithm>

namespace BenchSupport {

StallWatch::StallWatch()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed());
        m_sinceTick.start();
    });
    m_sinceTick.start();
    m_timer.start();
}

} // namespace BenchSupport
