/*
 * Keeps the label showing the screen's elapsed time. Each text that m_elapsed's changed signal
 * carries goes to the clock label, and a key speaks the total. Unloading stops the clock.
 */
#include "exam/clockedscreen.h"

#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/windowservices.h"

#include <QLabel>
#include <QShortcut>

ClockedScreen::ClockedScreen(AppContext& context, const QString& handle) : Screen(context, handle)
{
    // The label is a QPointer, so a change after the label is destroyed finds it null and writes
    // nothing.
    connect(&m_elapsed, &TickingClock::changed, this, [this](const QString& text) {
        if (m_clock)
            m_clock->setText(text);
    });
}

QString ClockedScreen::timeSpentText() const
{
    return QStringLiteral("Time spent: ") + FormatClock(m_elapsed.ticks());
}

void ClockedScreen::addClockKey(QWidget* window)
{
    auto* key = new QShortcut(clockKey(), window);
    // The text is built from the tick count at the moment the key is pressed.
    connect(key, &QShortcut::activated, this, [this] { m_context.services.announce(m_clock, timeSpentText()); });
    window->setAccessibleDescription(
        QStringLiteral("Press %1 to hear the time spent").arg(clockKey().toString(QKeySequence::PortableText)));
}

void ClockedScreen::unloading()
{
    m_elapsed.stop();
}
