/*
 * Drives an ElapsedClock from a QTimer and emits each tick's text.
 */
#include "exam/tickingclock.h"

TickingClock::TickingClock(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(ClockTick);
    connect(&m_timer, &QTimer::timeout, this, &TickingClock::tick);
}

void TickingClock::tick()
{
    emit changed(m_clock.tick());
}
