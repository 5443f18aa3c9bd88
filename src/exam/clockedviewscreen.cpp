#include "exam/clockedviewscreen.h"

#include <QLabel>

ClockedViewScreen::ClockedViewScreen(AppContext& context, const QString& handle) : Screen(context, handle)
{
    m_timer.setInterval(ClockTick);
    connect(&m_timer, &QTimer::timeout, this, &ClockedViewScreen::tick);
}

void ClockedViewScreen::tick()
{
    const QString text = m_elapsed.tick();
    if (m_clock)
        m_clock->setText(text);
}

void ClockedViewScreen::unloading()
{
    m_timer.stop();
    m_view.close();
}
