#pragma once

#include "exam/clock.h"
#include "shell/screen.h"
#include "store/boundview.h"

#include <QPointer>
#include <QTimer>

class QLabel;

// A screen that reads one bound view and shows the time spent on it: its elapsed clock
// ticks once a second while the screen is loaded, hidden or not, and stops with the view
// when the screen unloads.
class ClockedViewScreen : public Screen
{
    Q_OBJECT
public:
    ClockedViewScreen(AppContext& context, const QString& handle);

    // Timer1: one second more on the elapsed clock.
    void tick();
    int ticks() const { return m_elapsed.ticks(); }
    // What the clock key says: "Time spent: 00:03:12".
    QString timeSpentText() const;

protected:
    void unloading() override;
    // The key that says the time spent, wherever the focus is; the window's description names it.
    void addClockKey(QWidget* window);

    QTimer m_timer;
    ElapsedClock m_elapsed;
    BoundView m_view;
    // Made by the screen's build; the clock's text goes there.
    QPointer<QLabel> m_clock;
};
