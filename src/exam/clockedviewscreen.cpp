/*
 * Counts the time spent on a screen that reads a bound view. A QTimer firing every ClockTick
 * advances m_elapsed, whose returned text goes to the clock label, and a key speaks the total.
 * Unloading stops the timer and closes the view.
 */
#include "exam/clockedviewscreen.h"

#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/windowservices.h"

#include <QLabel>
#include <QShortcut>

ClockedViewScreen::ClockedViewScreen(AppContext& context, const QString& handle) : Screen(context, handle)
{
    // The constructor only sets the interval; ticks begin once something starts m_timer.
    m_timer.setInterval(ClockTick);
    connect(&m_timer, &QTimer::timeout, this, &ClockedViewScreen::tick);
}

void ClockedViewScreen::tick()
{
    const QString text = m_elapsed.tick();
    // A destroyed label turns the QPointer null, so the count still advances with nothing shown.
    if (m_clock)
        m_clock->setText(text);
}

QString ClockedViewScreen::timeSpentText() const
{
    return QStringLiteral("Time spent: ") + FormatClock(m_elapsed.ticks());
}

void ClockedViewScreen::addClockKey(QWidget* window)
{
    auto* key = new QShortcut(clockKey(), window);
    connect(key, &QShortcut::activated, this, [this] { m_context.services.announce(m_clock, timeSpentText()); });
    window->setAccessibleDescription(
        QStringLiteral("Press %1 to hear the time spent").arg(clockKey().toString(QKeySequence::PortableText)));
}

void ClockedViewScreen::unloading()
{
    m_timer.stop();
    m_view.close();
}
