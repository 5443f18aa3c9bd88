#pragma once

#include "exam/tickingclock.h"
#include "store/bankreader.h"
#include "store/questionvalue.h"
#include "store/result.h"

#include <QObject>
#include <QString>

// A review of one exam's bank as a run of its own, apart from any window: the connection it
// reads through (opened by start(), closed by stop()), the question in view as a value, the
// place in the bank and the review's clock. A screen shows what it says and hands it the
// candidate's moves; nothing here is ever written.
class BankRun : public QObject
{
    Q_OBJECT
public:
    BankRun(const QString& storeFile, int exam, QObject* parent = nullptr);

    // Where a move ended: on another question, held at an end of the bank, or on a read the
    // store refused (failure() says why), which is no end of the bank.
    enum class Step { Moved, AtEnd, Failed };

    // Opens the bank on the first question and starts the clock; a failure leaves it closed.
    Result<> start();
    // Closes the connection and stops the clock.
    void stop();
    bool isRunning() const { return m_reader.isOpen(); }

    Step next() { return step(m_position + 1); }
    Step previous() { return step(m_position - 1); }
    // Back to the first question, as the review is left for the main window.
    Step rewind();

    // The number of the question in view, from 1; an empty bank shows 1 too.
    int number() const { return m_position + 1; }
    int count() const { return m_reader.count(); }
    bool hasQuestion() const { return m_hasQuestion; }
    // The question in view; an empty value where there is none.
    const MarkedQuestion& question() const { return m_question; }
    // Why the last move failed.
    const QString& failure() const { return m_failure; }

    // One second more on the review's clock; the timer calls it while the run is open.
    void tick();
    int ticks() const { return m_clock.ticks(); }

signals:
    void questionChanged();
    void clockChanged(const QString& text);

private:
    Step step(int target);
    bool show(int position);

    const QString m_storeFile;
    const int m_exam;
    BankReader m_reader;
    int m_position = 0;
    bool m_hasQuestion = false;
    MarkedQuestion m_question;
    QString m_failure;
    TickingClock m_clock;
};
