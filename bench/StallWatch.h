#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace BenchSupport {

//! The longest gap between the ticks of a timer on the window's thread: how
//! long its event loop did not run, give or take one tick (5 ms).
class StallWatch final
{
public:
    StallWatch();
    Q_DISABLE_COPY_MOVE(StallWatch)

    double longestMilliseconds() const { return m_longest / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

} // namespace BenchSupport
