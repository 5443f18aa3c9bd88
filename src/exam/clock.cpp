#include "exam/clock.h"

#include <cmath>

namespace
{

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FormatClock(int seconds)
{
    // Divisions in floating point, each part floored, as the clock has always been worked out.
    const double s = seconds;
    const int hours = int(std::floor(s / 3600.0));
    const int minutes = int(std::floor(s / 60.0 - 60.0 * hours));
    const int rest = seconds - 60 * minutes - 3600 * hours;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
}

int TickCounter::tick()
{
    if (m_ticks < Maximum)
        ++m_ticks;
    return m_ticks;
}

Countdown::Step Countdown::tick(int lengthSeconds)
{
    const int count = m_counter.tick();
    return {FormatClock(lengthSeconds - count), count >= lengthSeconds};
}
