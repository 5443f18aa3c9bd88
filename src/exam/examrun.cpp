#include "exam/examrun.h"

#include "exam/answering.h"
#include "store/domains.h"
#include "store/storeerror.h"

#include <QDateTime>

#include <algorithm>

namespace
{

// How often a busy store is tried again: often enough that a freed store goes on at once,
// seldom enough to cost nothing while another program holds it.
constexpr std::chrono::milliseconds retryInterval{100};

} // namespace

ExamRun::ExamRun(Setup setup, std::unique_ptr<AnswerSheet> sheet, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_sheet(std::move(sheet))
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(ClockTick);
    connect(&m_timer, &QTimer::timeout, this, &ExamRun::tick);
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryInterval);
    connect(&m_retry, &QTimer::timeout, this, &ExamRun::retry);
}

ExamRun::~ExamRun()
{
    close();
}

void ExamRun::close()
{
    m_retry.stop();
    m_pending = Pending::None;
    m_busy = false;
    // A run put away in the middle (its screens gone with a fault) keeps what it can, as a
    // window closing over its marks does; nobody is left to tell.
    if (m_state == State::Running) {
        (void)writeAskedFlags();
        (void)keepMarks();
    }
    m_flagsAsked.clear();
    if (m_state == State::Running || m_state == State::Ended)
        m_state = State::Finished;
    m_timer.stop();
    m_store.close();
}

DrawResult ExamRun::start()
{
    if (m_state != State::Unstarted || m_busy)
        return Failure{QStringLiteral("This exam has already started.")};
    doStart();
    return m_busy ? DrawResult(Failure{}) : m_draw;
}

void ExamRun::doStart()
{
    const auto fail = [this](const DrawResult& outcome) {
        m_store.close();
        m_draw = outcome;
        stopWaiting();
        emit startFinished();
    };
    if (!m_store.isOpen()) {
        if (auto opened = m_store.open(m_setup.storeFile); !opened) {
            if (!waitFor(opened.failure(), Pending::Start))
                fail(opened.failure());
            return;
        }
    }
    const DrawResult drawn = m_sheet->choose(m_store);
    if (!drawn && waitFor(drawn.failure(), Pending::Start))
        return;
    if (!drawn || *drawn != DrawOutcome::Drawn) {
        fail(drawn);
        return;
    }
    auto questions = m_sheet->read(m_store);
    if (!questions) {
        if (!waitFor(questions.failure(), Pending::Start))
            fail(questions.failure());
        return;
    }
    m_questions = *questions;
    readFlags();
    m_hasDomains = m_store.hasTable(QLatin1String(questionDomainTable));
    m_stored.clear();
    for (const MarkedQuestion& question : std::as_const(m_questions))
        m_stored.append(question.marks);
    m_state = State::Running;
    m_timer.start();
    if (!m_questions.isEmpty())
        arrive(0);
    m_draw = DrawOutcome::Drawn;
    stopWaiting();
    emit startFinished();
}

void ExamRun::takeUp(int seconds)
{
    if (m_state != State::Unstarted)
        return;
    m_state = State::Ended;
    if (auto opened = m_store.open(m_setup.storeFile); !opened) {
        m_score = Score();
        m_score.problem = opened.message();
        return;
    }
    m_hasDomains = m_store.hasTable(QLatin1String(questionDomainTable));
    if (auto questions = m_sheet->read(m_store))
        m_questions = *questions;
    readFlags();
    countAnswers();
    m_score.seconds = seconds;
    makeAttempt();
}

bool ExamRun::isAnswered(int index) const
{
    const Marks given = marks(index);
    return std::find(given.cbegin(), given.cend(), true) != given.cend();
}

void ExamRun::readFlags()
{
    // A practice run keeps its flags apart from its exam's, under the exam's number negated,
    // so an exam left unfinished keeps its own and its Exit clears only the practice's.
    m_flags.emplace(m_store, isPractice() ? -m_setup.exam : m_setup.exam);
    // The flags are the candidate's aid, not the exam: flags that cannot be read leave the
    // questions unflagged, and the exam goes on.
    (void)m_flags->load();
}

bool ExamRun::isFlagged(int index) const
{
    if (!m_flags || index < 0 || index >= count())
        return false;
    if (const auto asked = m_flagsAsked.constFind(index); asked != m_flagsAsked.cend())
        return *asked;
    return m_flags->isFlagged(question(index).id.toLongLong());
}

bool ExamRun::setFlagged(int index, bool on)
{
    if (m_state != State::Running || !m_flags || index < 0 || index >= count())
        return false;
    if (isFlagged(index) == on)
        return true;
    const qint64 id = question(index).id.toLongLong();
    if (!m_busy) {
        const auto written = m_flags->set(id, on);
        if (written) {
            emit flagChanged(index);
            return true;
        }
        if (!waitFor(written.failure(), Pending::None)) {
            tell(written.failure());
            emit flagChanged(index);
            return false;
        }
    }
    // The store is held by another program: the flag stays as asked on view and waits with
    // whatever else waits; asked back to what the store keeps, nothing is left to write.
    if (m_flags->isFlagged(id) == on)
        m_flagsAsked.remove(index);
    else
        m_flagsAsked.insert(index, on);
    emit flagChanged(index);
    return true;
}

Result<> ExamRun::writeAskedFlags()
{
    while (!m_flagsAsked.isEmpty()) {
        const auto first = m_flagsAsked.begin();
        ZENQ_TRY(m_flags->set(question(first.key()).id.toLongLong(), first.value()));
        m_flagsAsked.erase(first);
    }
    return {};
}

void ExamRun::refuseAskedFlags()
{
    const QList<int> refused = m_flagsAsked.keys();
    m_flagsAsked.clear();
    for (const int index : refused)
        emit flagChanged(index);
}

QList<int> ExamRun::questionsShown(Filter filter) const
{
    QList<int> shown;
    for (int i = 0; i < count(); ++i) {
        if (filter == Filter::All || (filter == Filter::Unanswered && !isAnswered(i)) ||
            (filter == Filter::Flagged && isFlagged(i)))
            shown.append(i);
    }
    return shown;
}

int ExamRun::answeredCount() const
{
    return count() - int(questionsShown(Filter::Unanswered).size());
}

int ExamRun::flaggedCount() const
{
    return int(questionsShown(Filter::Flagged).size());
}

void ExamRun::arrive(int index)
{
    m_position = index;
    // On a single-answer question the lowest of several marks found stays: choosing it again
    // clears the others, which are kept when the candidate leaves.
    MarkedQuestion& here = m_questions[index];
    if (here.question.singleAnswer()) {
        if (const int k = singleAnswerChoice(here.marks)) {
            for (int j = 1; j <= choiceCount; ++j)
                here.marks[j - 1] = j == k;
        }
    }
}

void ExamRun::setMark(int k, bool on)
{
    if (m_state != State::Running || !hasQuestion() || k < 1 || k > choiceCount)
        return;
    Marks& given = m_questions[m_position].marks;
    const Marks before = given;
    if (on && current().singleAnswer()) {
        for (int j = 1; j <= choiceCount; ++j)
            given[j - 1] = j == k;
    } else {
        given[k - 1] = on;
    }
    if (given != before)
        emit marksChanged();
}

void ExamRun::tell(const Failure& failure)
{
    ++m_told;
    m_failure = failure;
    emit failed(failure.message);
}

bool ExamRun::waitFor(const Failure& failure, Pending step, int index)
{
    if (!isBusyCode(failure.code))
        return false;
    if (!m_busy) {
        m_busy = true;
        m_busyFor.start();
        emit busyChanged(true);
    }
    m_failure = failure;
    // Past the busy timeout the step fails with the engine's own words for it.
    if (m_busyFor.elapsed() >= Store::busyTimeoutMs)
        return false;
    m_pending = step;
    m_pendingIndex = index;
    m_retry.start();
    return true;
}

void ExamRun::stopWaiting()
{
    m_retry.stop();
    m_pending = Pending::None;
    if (std::exchange(m_busy, false))
        emit busyChanged(false);
}

void ExamRun::retry()
{
    const Pending step = std::exchange(m_pending, Pending::None);
    // Flags asked while the store was held go first: the candidate asked them before the
    // step that waits (an End Exam that waits counts them in the record).
    if (m_flagsAsked.isEmpty()) {
        runPending(step);
        return;
    }
    const Result<> written = writeAskedFlags();
    if (written) {
        runPending(step);
        return;
    }
    if (waitFor(written.failure(), step, m_pendingIndex))
        return;
    refuseAskedFlags();
    if (step == Pending::None) {
        stopWaiting();
        tell(written.failure());
        return;
    }
    // The step gets its own last try; where it fails for the same held store, its message
    // says it for both, so the candidate hears of the wait once.
    const int toldBefore = m_told;
    runPending(step);
    if (m_told == toldBefore)
        tell(written.failure());
}

void ExamRun::runPending(Pending step)
{
    switch (step) {
    case Pending::None:
        stopWaiting();
        break;
    case Pending::Start:
        doStart();
        break;
    case Pending::Move:
        doMove(m_pendingIndex);
        break;
    case Pending::Reveal:
        doReveal();
        break;
    case Pending::End:
        doEnd();
        break;
    case Pending::Finish:
        doFinish();
        break;
    }
}

Result<> ExamRun::keepMarks()
{
    if (!hasQuestion() || m_questions.at(m_position).marks == m_stored.at(m_position))
        return {}; // leafing through writes nothing
    const Marks given = marks();
    ZENQ_TRY(m_sheet->write(m_store, current(), given));
    m_stored[m_position] = given;
    return {};
}

ExamRun::Step ExamRun::moveTo(int index)
{
    if (m_state != State::Running || !hasQuestion())
        return Step::Failed;
    if (m_busy) {
        // The store is still held: this move takes the place of the step waiting.
        m_pending = Pending::Move;
        m_pendingIndex = index;
        return Step::Waiting;
    }
    return doMove(index);
}

ExamRun::Step ExamRun::doMove(int index)
{
    if (auto kept = keepMarks(); !kept) {
        if (waitFor(kept.failure(), Pending::Move, index))
            return Step::Waiting;
        stopWaiting();
        tell(kept.failure());
        return Step::Failed; // the candidate stays on the question, the marks on view
    }
    stopWaiting();
    const int target = std::clamp(index, 0, count() - 1);
    const bool moved = target != m_position;
    arrive(target);
    emit questionChanged();
    return moved ? Step::Moved : Step::AtEnd;
}

bool ExamRun::reveal()
{
    if (m_state != State::Running || !hasQuestion())
        return false;
    if (m_busy) {
        m_pending = Pending::Reveal;
        return false;
    }
    return doReveal();
}

bool ExamRun::doReveal()
{
    auto key = m_sheet->reveal(m_store, current());
    if (!key) {
        if (waitFor(key.failure(), Pending::Reveal))
            return false;
        stopWaiting();
        tell(key.failure());
        return false;
    }
    stopWaiting();
    m_key = *key;
    if (!m_revealed.contains(m_position))
        m_revealed.append(m_position);
    emit answerRevealed();
    return true;
}

Result<MarkedQuestion> ExamRun::shownAnswer()
{
    if (!m_store.isOpen())
        return m_store.notOpen();
    return m_sheet->shownAnswer(m_store);
}

void ExamRun::tick()
{
    // An ended run has no clock; a paused one does not count.
    if (m_state != State::Running || !m_countdown.isRunning())
        return;
    const Countdown::Step step = m_countdown.tick(m_setup.lengthSeconds);
    if (!m_setup.timed) {
        // Without a limit the clock shows the time used; nothing runs out.
        emit timeChanged(FormatClock(m_countdown.ticks()));
        return;
    }
    emit timeChanged(step.text);
    if (step.ended) {
        end();
        return;
    }
    const int left = m_setup.lengthSeconds - m_countdown.ticks();
    if (left == 600 || left == 300 || left == 60)
        emit minutesLeft(left / 60);
}

void ExamRun::pause()
{
    if (m_state != State::Running || !m_countdown.isRunning())
        return;
    m_countdown.pause();
    m_timer.stop();
    emit pausedChanged(true);
}

void ExamRun::restart()
{
    if (m_state != State::Running || m_countdown.isRunning())
        return;
    m_countdown.restart();
    m_timer.start();
    emit pausedChanged(false);
}

bool ExamRun::end()
{
    if (m_state != State::Running)
        return hasEnded();
    if (m_timer.isActive())
        m_counting = true;
    else if (!m_busy)
        m_counting = false;
    m_timer.stop();
    if (m_busy) {
        m_pending = Pending::End;
        return false;
    }
    return doEnd();
}

bool ExamRun::doEnd()
{
    if (auto kept = keepMarks(); !kept) {
        if (waitFor(kept.failure(), Pending::End)) {
            // The candidate's time runs on while the store is held.
            if (m_counting && !timeIsUp())
                m_timer.start();
            return false;
        }
        stopWaiting();
        tell(kept.failure());
        if (isBusyCode(kept.code())) {
            // Held by another program: the marks stay on view and the next End Exam tries
            // again; the clock goes on unless the time is up.
            if (m_counting && !timeIsUp())
                m_timer.start();
            return false;
        }
        // A store that cannot take the marks at all ends the exam as it is.
    }
    stopWaiting();
    m_timer.stop();
    m_state = State::Ended;
    countAnswers();
    makeAttempt();
    emit ended();
    return true;
}

void ExamRun::countAnswers()
{
    // Counted from the store alone, where the marks were just written: only the questions
    // asked count, however many the bank holds.
    m_score = Score();
    m_score.endedByTime = timeIsUp();
    m_score.seconds = m_countdown.ticks();
    auto answers = m_sheet->answers(m_store);
    if (!answers) {
        m_score.problem = answers.message();
        return;
    }
    m_score.counted = true;
    m_score.answers = *answers;
    m_score.wrong =
        int(std::count_if(answers->cbegin(), answers->cend(), [](const DrawnAnswer& a) { return !a.right; }));
    m_score.score = examScore(m_setup.asked, m_score.wrong);
    m_score.passed = examPassed(m_score.score, m_setup.passMark);
    // The domains are extra: a list that cannot be read leaves the names the questions give.
    m_score.domains = resultsByDomain(m_score.answers, readDomainList(m_store).valueOr({}));
}

void ExamRun::makeAttempt()
{
    if (!m_score.counted || m_setup.historyFile.isEmpty())
        return;
    AttemptRecord attempt;
    attempt.taken = QDateTime::currentDateTime();
    attempt.edition = m_setup.edition;
    attempt.exam = m_setup.exam;
    attempt.candidate = m_setup.candidate;
    attempt.asked = m_setup.asked;
    attempt.wrong = m_score.wrong;
    attempt.score = m_score.score;
    attempt.passMark = m_setup.passMark;
    attempt.passed = m_score.passed;
    attempt.seconds = m_score.seconds;
    attempt.domains = m_score.domains;
    for (const DrawnAnswer& a : std::as_const(m_score.answers)) {
        attempt.questions.append({a.id, a.right});
        if (m_flags && m_flags->isFlagged(a.id))
            attempt.flagged.append(a.id);
    }
    // What the history knows each question by, so a question changed by a content update
    // starts afresh there.
    for (const MarkedQuestion& asked : std::as_const(m_questions)) {
        const QuestionValue& q = asked.question;
        attempt.stems.insert(q.id.toLongLong(),
                             questionStem(q.text, QStringList(q.choices.cbegin(), q.choices.cend())));
    }
    m_attempt = attempt;
}

Result<QList<WrongAnswer>> ExamRun::wrongAnswers()
{
    if (m_state != State::Ended)
        return Failure{QStringLiteral("The exam has not ended.")};
    if (!m_store.isOpen())
        return Failure{m_score.problem}; // the store could not even be opened to count
    return m_sheet->wrongAnswers(m_store);
}

bool ExamRun::finish()
{
    if (m_state == State::Finished)
        return true;
    if (m_busy) {
        m_pending = Pending::Finish;
        return false;
    }
    return doFinish();
}

bool ExamRun::doFinish()
{
    // Marks that were never counted are not cleared: they stay for the next exam of this number.
    if (m_state == State::Ended && m_score.counted) {
        if (auto cleared = clearSheet(); !cleared) {
            if (waitFor(cleared.failure(), Pending::Finish))
                return false;
            stopWaiting();
            tell(cleared.failure());
            if (isBusyCode(cleared.code()))
                return false; // held by another program: the next Exit tries again
        }
    }
    stopWaiting();
    m_state = State::Finished;
    m_timer.stop();
    m_store.close();
    emit finished();
    return true;
}

Result<> ExamRun::clearSheet()
{
    // The flags go with the marks they were set beside; trying again clears both again.
    ZENQ_TRY(m_sheet->clear(m_store));
    if (m_flags)
        return m_flags->clear();
    return {};
}
