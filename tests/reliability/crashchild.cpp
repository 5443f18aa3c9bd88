// Takes one exam without a window, through the exam's own run, as fast as the store allows,
// until it is killed. The crash test kills it at random moments and then looks at what the
// store kept.
//
// Usage: zenq_crashchild STORE EXAM QUESTIONS
// Prints, each line flushed at once:
//   drawn                 the draw has been committed
//   try <ID> <marks>      the marks of question ID were set and the move that writes them begins
//   ok <ID> <marks>       that move returned: the marks are in the store
//   flag <ID> <0|1>       question ID is being flagged (1) or unflagged (0) for review
//   flagged <ID> <0|1>    that flag returned: the store holds it
// <marks> is four digits, 1 for a marked choice. A fault prints "fault <text>" and ends
// with exit code 2, so the test can tell a fault from a kill.

#include "exam/examrun.h"
#include "exam/examsheet.h"
#include "store/storesync.h"

#include <QCoreApplication>

#include <cstdio>

namespace
{

void say(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

int fault(const QString& text)
{
    say(QStringLiteral("fault ") + text);
    return 2;
}

// Each round gives a question other marks than the round before, so the store always tells
// which write it holds.
int marksFor(int round, int id)
{
    return (round * 7 + id) % 16;
}

// Each round flags the questions the round before left unflagged and the other way round,
// so every question's flag is written once a round, the first at the first round.
bool flagFor(int round, int id)
{
    return (round + id) % 2 == 0;
}

QString marksText(int marks)
{
    QString text;
    for (int k = 1; k <= 4; ++k)
        text += (marks & (1 << (k - 1))) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As in the program: commits go to the log and are synced in the background.
    StoreSync sync;
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fault(QStringLiteral("usage: zenq_crashchild STORE EXAM QUESTIONS"));
    const QString storeFile = args.at(1);
    const int exam = args.at(2).toInt();
    const int questions = args.at(3).toInt();

    ExamRun::Setup setup;
    setup.storeFile = storeFile;
    setup.lengthSeconds = 3600;
    setup.exam = exam; // the flags are kept under it
    ExamRun run(setup, std::make_unique<ExamSheet>(exam, questions, exam));
    QString failure;
    QObject::connect(&run, &ExamRun::failed, [&failure](const QString& message) { failure = message; });
    const DrawResult draw = run.start();
    if (!draw)
        return fault(draw.message());
    if (*draw != DrawOutcome::Drawn)
        return fault(drawTooFewMessage());
    say(QStringLiteral("drawn"));
    if (!run.hasQuestion())
        return fault(QStringLiteral("the exam has no questions"));

    for (int round = 1;; ++round) {
        for (bool last = false; !last;) {
            const int id = run.current().id.toInt();
            const int marks = marksFor(round, id);
            // Multiple-answer questions take any set of marks; the store's question types are
            // made so (see the test).
            for (int k = 1; k <= 4; ++k)
                run.setMark(k, bool(marks & (1 << (k - 1))));
            const bool flag = flagFor(round, id);
            const QString flagWhat = QString::number(id) + (flag ? QStringLiteral(" 1") : QStringLiteral(" 0"));
            say(QStringLiteral("flag ") + flagWhat);
            if (!run.setFlagged(run.position(), flag))
                return fault(failure);
            // A store held for a moment (by the background sync) holds the flag back until it
            // is free; "flagged" means written.
            while (run.isBusy())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (run.isFlagged(run.position()) != flag || !run.flagsKeptInStore())
                return fault(failure.isEmpty() ? QStringLiteral("the flag was not kept in the store") : failure);
            say(QStringLiteral("flagged ") + flagWhat);
            const QString what = QString::number(id) + QLatin1Char(' ') + marksText(marks);
            say(QStringLiteral("try ") + what);
            const ExamRun::Step step = run.next();
            if (step == ExamRun::Step::Failed)
                return fault(failure);
            last = step == ExamRun::Step::AtEnd;
            say(QStringLiteral("ok ") + what);
        }
        if (run.moveTo(0) == ExamRun::Step::Failed)
            return fault(failure);
    }
}
