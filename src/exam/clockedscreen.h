#pragma once

#include "exam/tickingclock.h"
#include "shell/screen.h"

#include <QPointer>

class QLabel;

// A screen that shows the time spent on it: its elapsed clock ticks once a second while the
// screen is loaded, hidden or not, and stops when the screen unloads.
class ClockedScreen : public Screen
{
    Q_OBJECT
public:
    ClockedScreen(AppContext& context, const QString& handle);

    // Timer1: one second more on the elapsed clock.
    void tick() { m_elapsed.tick(); }
    int ticks() const { return m_elapsed.ticks(); }
    // What the clock key says: "Time spent: 00:03:12".
    QString timeSpentText() const;

protected:
    void unloading() override;
    // The key that says the time spent, wherever the focus is; the window's description names it.
    void addClockKey(QWidget* window);

    TickingClock m_elapsed;
    // Made by the screen's build; the clock's text goes there.
    QPointer<QLabel> m_clock;
};
