#pragma once

#include "exam/answersheet.h"
#include "exam/clock.h"
#include "results/attempthistory.h"
#include "results/domainresults.h"
#include "results/practice.h"
#include "store/questionvalue.h"
#include "store/reviewflags.h"
#include "store/store.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

// One run of an exam from its draw to its Exit, without a window: its store connection (opened
// when the run starts, closed when it ends), the questions as values, the marks given and
// their writes, the cursor, the countdown, the reveal, the end by the candidate or by time.
// Where the questions come from and where the marks are kept is its AnswerSheet's.
//
// The screens show what it says and hand it their input; it tells them what changed by its
// signals, emitted before the call that caused them returns.
//
// A store held by another program is a state of the run, not a wait: the run is busy
// (busyChanged), tries the same step again on a timer, and takes the candidate's input
// meanwhile (marks are kept on view; a later move, reveal or end replaces the one waiting).
// When the store is free the step goes through; when the busy timeout has passed it fails
// as any refused write does.
class ExamRun : public QObject
{
    Q_OBJECT
public:
    struct Setup {
        QString storeFile;
        int lengthSeconds = 0; // the countdown's length
        // What the score and the candidate's record are made of.
        int exam = 0;  // the exam the candidate chose, as the record names it
        int asked = 0; // the questions an exam asks: the score counts against these
        int passMark = 0;
        QString edition; // the record's edition: "pro", "demo"
        QString candidate;
        QString historyFile; // the candidate's history; empty: no record is kept
        // A practice run: what it practises (the score sheet says so and the history keeps it
        // apart from the exams). None: an exam.
        std::optional<PracticeKind> practice;
        // Without a time limit the clock counts the time used and never ends the run.
        bool timed = true;
    };

    // The outcome, worked out once when the run ends.
    struct Score {
        bool counted = false; // false: the answers could not be read, `problem` says why
        QString problem;
        int wrong = 0;
        int score = 0;
        bool passed = false;
        bool endedByTime = false;
        int seconds = 0; // exam time used
        QList<DrawnAnswer> answers;
        QList<DomainResult> domains; // empty where the store names no domains
    };

    ExamRun(Setup setup, std::unique_ptr<AnswerSheet> sheet, QObject* parent = nullptr);
    const Setup& setup() const { return m_setup; }
    bool isPractice() const { return m_setup.practice.has_value(); }
    // Neither started nor on its way (a practice run made ready for the exam screen to take up).
    bool isUnstarted() const { return m_state == State::Unstarted && !m_busy; }
    // Writes the marks on view if it can (as a closing window would), then closes the store.
    ~ExamRun() override;

    // Opens the store, chooses the questions, reads them and starts the countdown on the
    // first. TooFew, or a Failure with its message, leaves the run unstarted and its store
    // closed. The outcome is also drawResult(), told by startFinished(); while the run waits
    // for a busy store, start() returns a Failure without a message and startFinished() comes later.
    DrawResult start();
    const DrawResult& drawResult() const { return m_draw; }
    // An exam already drawn and marked, as the store holds it, ended at once and counted: for
    // a score sheet that opens without the run that ended (`seconds`: the time it took).
    void takeUp(int seconds);
    bool isRunning() const { return m_state == State::Running; }
    bool hasEnded() const { return m_state == State::Ended || m_state == State::Finished; }
    // Put to rest by finish() or close(): nothing more is written.
    bool isFinished() const { return m_state == State::Finished; }

    // The questions, the one on view (the cursor, 0-based) and the marks given.
    int count() const { return int(m_questions.size()); }
    int position() const { return m_position; }
    bool hasQuestion() const { return m_position >= 0 && m_position < count(); }
    const QuestionValue& question(int index) const { return m_questions.at(index).question; }
    const QuestionValue& current() const { return question(m_position); }
    Marks marks(int index) const { return m_questions.at(index).marks; }
    Marks marks() const { return marks(m_position); }
    // Whether any choice of the question is marked.
    bool isAnswered(int index) const;
    // Whether the answer of the question was shown during the run.
    bool wasRevealed(int index) const { return m_revealed.contains(index); }

    // Flags for review, one per question, kept in the store beside the marks (or for this
    // run only where the store cannot take them) and forgotten at Exit with the marks.
    bool isFlagged(int index) const;
    // Flags or unflags a question; flagChanged() tells it. A flag that cannot be written is
    // told by failed() and stays as it was (flagChanged() tells that too, so a box that
    // showed it follows); the marks are not touched. A store held by another program keeps
    // the flag as asked on view and writes it once the store is free, before the step that
    // waits with it; past the busy timeout it is refused as above. True when the flag is as
    // asked (or will be, once the store is free).
    bool setFlagged(int index, bool on);
    // The IDs of the questions flagged, for a screen that finds its questions by ID.
    QSet<qint64> flaggedIds() const { return m_flags ? m_flags->flagged() : QSet<qint64>{}; }
    // Whether the flags go to the store; false once they are kept for this run only.
    bool flagsKeptInStore() const { return !m_flags || m_flags->keptInStore(); }
    // Which questions a look over the whole exam shows, in the order asked.
    enum class Filter { All, Unanswered, Flagged };
    QList<int> questionsShown(Filter filter) const;
    int answeredCount() const;
    int flaggedCount() const;

    // A mark on choice k (1-based) of the question on view. On a single-answer question
    // marking a choice unmarks the others. It is kept when the candidate leaves the question.
    void setMark(int k, bool on);

    // Where a move ended: on another question, held at the first or last, refused because
    // the marks of the question left could not be written (failed() told why), or waiting for
    // a busy store (questionChanged() or failed() follows).
    enum class Step { Moved, AtEnd, Failed, Waiting };
    Step next() { return moveTo(m_position + 1); }
    Step previous() { return moveTo(m_position - 1); }
    // Straight to the question at `index` (a palette's jump), held at the first or last.
    Step moveTo(int index);

    // The question on view becomes the revealed one; revealed() is its key, told by
    // answerRevealed(). True when that happened at once; a failure is told by failed().
    bool reveal();
    const MarkedQuestion& revealed() const { return m_key; }
    // The answer the store shows now, read afresh on the run's connection with its key (empty
    // when none is revealed); a key that cannot be read is a failure with its message.
    Result<MarkedQuestion> shownAnswer();

    // The countdown: one second per tick() while it runs; the exam ends on the tick that
    // reaches 00:00:00. The run's own timer calls tick() once a second; tests call it.
    void tick();
    int ticks() const { return m_countdown.ticks(); }
    int lengthSeconds() const { return m_setup.lengthSeconds; }
    int secondsLeft() const { return qMax(0, m_setup.lengthSeconds - m_countdown.ticks()); }
    bool timeIsUp() const { return m_setup.timed && m_countdown.ticks() >= m_setup.lengthSeconds; }
    bool isPaused() const { return !m_countdown.isRunning(); }
    // Whether the clock is counting now: running, not paused, its timer going.
    bool clockIsCounting() const { return isRunning() && m_countdown.isRunning() && m_timer.isActive(); }
    void pause();
    void restart();

    // End Exam (and the countdown at zero): writes the marks on view and ends the run. Marks
    // that another program keeps from the store keep the run going (told by failed(); the
    // clock goes on unless the time is up); a store that cannot take them at all ends the
    // run as it is. True once the run has ended (ended() tells it, also when it ends later).
    bool end();
    // Whether the store is held by another program and the run is trying again.
    bool isBusy() const { return m_busy; }

    const Score& score() const { return m_score; }
    // The attempt as the candidate's history keeps it: made once the answers were counted
    // (none otherwise, or without a history), for the score sheet to hand to AttemptHistory.
    const std::optional<AttemptRecord>& attempt() const { return m_attempt; }
    // The questions answered wrongly, with the key; read from the store when asked.
    Result<QList<WrongAnswer>> wrongAnswers();
    // Whether the store names the questions' domains.
    bool hasDomains() const { return m_hasDomains; }

    // Exit: the sheet is put to rest (the exam's marks cleared, where they were counted) and
    // the store closed; finished() tells it. A failure is told by failed(); a store still held
    // by another program once the wait is over keeps the run as it is, to try again.
    // True when the run was put to rest at once.
    bool finish();

    // Put away whatever state it is in: the marks on view written if they can be, the clock
    // stopped, the store closed. Nothing is told; the object may go later.
    void close();

    // The last failure told, for whoever shows it later.
    const Failure& lastFailure() const { return m_failure; }

signals:
    void questionChanged(); // another question is on view (or the same one again)
    void marksChanged();    // the marks of the question on view changed
    void timeChanged(const QString& timeLeft);
    void minutesLeft(int minutes); // the moments worth interrupting the candidate for
    void pausedChanged(bool paused);
    void failed(const QString& message); // a write or read refused; the run stays where it was
    void startFinished();
    void answerRevealed();
    void ended();
    void finished();
    void busyChanged(bool busy);
    void flagChanged(int index);

private:
    enum class State { Unstarted, Running, Ended, Finished };
    // The step a busy store holds up, tried again by the retry timer.
    enum class Pending { None, Start, Move, Reveal, End, Finish };
    // Writes the marks of the question on view if they changed since they were read or
    // written.
    Result<> keepMarks();
    // A step that failed: true when the store is busy and the step waits to be tried again;
    // false when it fails for good (the caller tells it).
    bool waitFor(const Failure& failure, Pending step, int index = 0);
    void stopWaiting();
    void retry();
    void doStart();
    Step doMove(int index);
    bool doReveal();
    bool doEnd();
    bool doFinish();
    void arrive(int index);
    void tell(const Failure& failure);
    // The flags asked while the store was held, written in the order of the questions; the
    // first that fails stops the rest.
    Result<> writeAskedFlags();
    // Forgets the flags still asked: each question shows the flag the store keeps.
    void refuseAskedFlags();
    void runPending(Pending step);
    void countAnswers();
    void makeAttempt();
    void readFlags();
    Result<> clearSheet();

    Setup m_setup;
    Store m_store;
    std::unique_ptr<AnswerSheet> m_sheet;
    State m_state = State::Unstarted;
    QList<MarkedQuestion> m_questions;
    QList<Marks> m_stored; // what the sheet holds of each question
    QList<int> m_revealed;
    // Read when the questions are, on the run's own connection.
    std::optional<ReviewFlags> m_flags;
    // By position: flags asked while the store is held, shown as asked until written.
    QMap<int, bool> m_flagsAsked;
    int m_told = 0; // failures told so far
    MarkedQuestion m_key;
    int m_position = -1;
    Countdown m_countdown;
    QTimer m_timer;
    Failure m_failure;
    DrawResult m_draw = Failure{};
    bool m_busy = false;
    Pending m_pending = Pending::None;
    int m_pendingIndex = 0;
    QElapsedTimer m_busyFor;
    QTimer m_retry;
    // Whether the countdown was running when End Exam stopped it.
    bool m_counting = false;
    Score m_score;
    std::optional<AttemptRecord> m_attempt;
    bool m_hasDomains = false;
};
