#pragma once

#include "exam/clock.h"

#include <QObject>
#include <QString>
#include <QTimer>

// An elapsed clock that moves on by itself once a second while it is started, apart from any
// window: changed() tells each second's text. Stopping keeps the count; reset() starts it
// again from nothing.
class TickingClock : public QObject
{
    Q_OBJECT
public:
    explicit TickingClock(QObject* parent = nullptr);

    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }
    void reset() { m_clock = ElapsedClock(); }
    bool isRunning() const { return m_timer.isActive(); }

    // One second more; the timer calls it, tests may too.
    void tick();
    int ticks() const { return m_clock.ticks(); }

signals:
    void changed(const QString& text);

private:
    ElapsedClock m_clock;
    QTimer m_timer;
};
