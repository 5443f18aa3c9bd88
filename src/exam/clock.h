#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

// Every clock of the program moves on once a second.
constexpr std::chrono::milliseconds ClockTick{1000};

// "HH:MM:SS" for a number of seconds from 0 to 32767, each part at least two digits.
QString FormatClock(int seconds);

// A screen's tick counter. It is 16 bits wide like the clocks it drives, so it would wrap
// to a negative count after nine hours; an elapsed clock left running on a hidden screen
// holds at the last value instead.
class TickCounter
{
public:
    static constexpr int Maximum = 32767;

    int value() const { return m_ticks; }
    // Adds one tick, never beyond Maximum, and returns the new count.
    int tick();
    void reset() { m_ticks = 0; }

private:
    qint16 m_ticks = 0;
};

// The time since a screen was loaded: every tick adds a second and gives the text to show.
class ElapsedClock
{
public:
    QString tick() { return FormatClock(m_counter.tick()); }
    int ticks() const { return m_counter.value(); }

private:
    TickCounter m_counter;
};

// The exam's time left. The length is asked for at every tick, so the clock always counts
// against the edition's exam length.
class Countdown
{
public:
    struct Step {
        QString text; // the time left, for the clock label
        bool ended;   // true on the tick that reaches 00:00:00
    };

    Step tick(int lengthSeconds);
    int ticks() const { return m_counter.value(); }

    bool isRunning() const { return m_running; }
    void pause() { m_running = false; }
    void restart() { m_running = true; }

private:
    TickCounter m_counter;
    bool m_running = true;
};
