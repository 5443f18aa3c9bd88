// A candidate's marks and flags must outlive a crash. A child process takes an exam through
// the core, flagging and unflagging questions as it goes, and is killed with SIGKILL at a
// random moment; afterwards the store must be whole and hold every mark and every flag whose
// write had returned. Many runs, each short, on the same store, so every
// run also starts from whatever the kill before it left behind.

#include "fixture.h"
#include "store/statement.h"
#include "store/store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace
{

constexpr int questions = 20;
const QString storeName = QStringLiteral("zenq09.mdb");

int envNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// What one child said before it was killed.
struct Report {
    QHash<int, QString> confirmed; // ID -> marks of the last write that returned
    int tried = -1;                // ID of a write that began and had not returned, or -1
    QString triedMarks;
    int writesReturned = 0;
    QHash<int, bool> flagsConfirmed; // ID -> the last flag or unflag that returned
    int flagTried = -1;              // ID of a flag that began and had not returned, or -1
    bool flagTriedOn = false;
    int flagsReturned = 0;
    bool drawn = false;
    QString fault;
};

Report readReport(const QByteArray& output)
{
    Report report;
    const QList<QByteArray> lines = output.split('\n');
    // The last piece is what followed the last newline: empty, or a line the kill cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& raw = lines.at(i);
        const QStringList words = QString::fromUtf8(raw).split(QLatin1Char(' '));
        const QString& word = words.first();
        if (word == QLatin1String("drawn")) {
            report.drawn = true;
        } else if (word == QLatin1String("try") && words.size() == 3) {
            report.tried = words.at(1).toInt();
            report.triedMarks = words.at(2);
        } else if (word == QLatin1String("ok") && words.size() == 3) {
            report.confirmed.insert(words.at(1).toInt(), words.at(2));
            report.tried = -1;
            ++report.writesReturned;
        } else if (word == QLatin1String("flag") && words.size() == 3) {
            report.flagTried = words.at(1).toInt();
            report.flagTriedOn = words.at(2) == QLatin1String("1");
        } else if (word == QLatin1String("flagged") && words.size() == 3) {
            report.flagsConfirmed.insert(words.at(1).toInt(), words.at(2) == QLatin1String("1"));
            report.flagTried = -1;
            ++report.flagsReturned;
        } else if (word == QLatin1String("fault")) {
            report.fault = QString::fromUtf8(raw);
        } else {
            report.fault = QStringLiteral("unexpected line: ") + QString::fromUtf8(raw);
        }
    }
    return report;
}

// Opens the store the way the program does (a journal left by the kill is rolled back on the
// first read), checks it and reads every question's marks as four digits and the questions
// flagged for review.
bool inspect(const QString& path, QHash<int, QString>& marks, QSet<int>& flags, QString* problem)
{
    Store store;
    if (auto opened = store.open(path); !opened) {
        *problem = opened.message();
        return false;
    }
    Statement check(store);
    if (!check.run(QStringLiteral("PRAGMA integrity_check"), {}, false) || !check.next()) {
        *problem = QStringLiteral("integrity_check did not run");
        return false;
    }
    const QString verdict = check.value(0).toString();
    if (verdict != QLatin1String("ok") || check.next()) {
        *problem = QStringLiteral("integrity_check: ") + verdict;
        return false;
    }
    check.finish();
    Statement rows(store);
    if (!rows.run(
            QStringLiteral("SELECT ID, correctanswer1, correctanswer2, correctanswer3, correctanswer4 FROM exam1"), {},
            false)) {
        *problem = QStringLiteral("the answer sheet could not be read");
        return false;
    }
    marks.clear();
    while (rows.next()) {
        QString text;
        for (int k = 1; k <= 4; ++k)
            text += rows.value(k).toInt() != 0 ? QLatin1Char('1') : QLatin1Char('0');
        marks.insert(rows.value(0).toInt(), text);
    }
    rows.finish();
    store.close();
    // The flags' table comes with the first flag; a kill before it leaves none.
    flags.clear();
    if (fixture::queryValue(path, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'review_flag'"))
            .toInt() == 0)
        return true;
    const QString flagged = fixture::queryRows(path, QStringLiteral("SELECT ID FROM review_flag WHERE exam = 1"));
    if (flagged.startsWith(QLatin1String("error: "))) {
        *problem = QStringLiteral("the flags could not be read: ") + flagged;
        return false;
    }
    for (const QString& id : flagged.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        flags.insert(id.toInt());
    return true;
}

// Starts a child on the store in `dir` and kills it after a random delay. Most kills are
// timed from the end of the draw, so they land among the writes however slowly the child
// starts; one in four from the start, to hit the draw too.
Report runAndKill(const QString& dir, QRandomGenerator& random, int longestDelay)
{
    QProcess child;
    child.setWorkingDirectory(dir);
    child.start(QStringLiteral(ZENQ_CRASH_CHILD), {storeName, QStringLiteral("1"), QString::number(questions)});
    Report report;
    if (!child.waitForStarted(10000)) {
        report.fault = child.errorString();
        return report;
    }
    // Output is read while the child runs, so it never waits on a full pipe.
    QByteArray output;
    const bool fromStart = random.bounded(4) == 0;
    while (!fromStart && !output.contains("drawn\n") && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    const QDeadlineTimer killAt(int(random.bounded(longestDelay + 1)));
    while (!killAt.hasExpired() && child.state() == QProcess::Running) {
        child.waitForReadyRead(int(qMax<qint64>(1, killAt.remainingTime())));
        output += child.readAllStandardOutput();
    }
    child.kill();
    child.waitForFinished(10000);
    report = readReport(output + child.readAllStandardOutput());
    if (report.fault.isEmpty() && child.exitStatus() != QProcess::CrashExit)
        report.fault = QStringLiteral("the child ended by itself");
    if (!report.fault.isEmpty())
        report.fault += QLatin1Char(' ') + QString::fromUtf8(child.readAllStandardError());
    return report;
}

// The first mark the store lost, or empty: every question holds the marks of its last write
// that returned (or, without one, what it held before the run); only the one write the kill
// interrupted may have landed or not.
QString lostMark(const Report& report, const QHash<int, QString>& before, const QHash<int, QString>& after)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const QString expected = report.confirmed.value(it.key(), before.value(it.key()));
        const bool inFlight = report.tried == it.key() && it.value() == report.triedMarks;
        if (it.value() != expected && !inFlight)
            return QStringLiteral("question %1: the store holds %2, the last write that returned was %3")
                .arg(it.key())
                .arg(it.value(), expected);
    }
    return {};
}

// The first flag the store lost or gained, or empty: as lostMark(), for the flags.
QString lostFlag(const Report& report, const QList<int>& asked, const QSet<int>& before, const QSet<int>& after)
{
    for (const int id : asked) {
        const bool expected = report.flagsConfirmed.value(id, before.contains(id));
        const bool flagged = after.contains(id);
        const bool inFlight = report.flagTried == id && flagged == report.flagTriedOn;
        if (flagged != expected && !inFlight)
            return QStringLiteral("question %1: the store has it %2, the last flag that returned %3 it")
                .arg(id)
                .arg(flagged ? QStringLiteral("flagged") : QStringLiteral("unflagged"),
                     expected ? QStringLiteral("flagged") : QStringLiteral("unflagged"));
    }
    for (const int id : after)
        if (!asked.contains(id))
            return QStringLiteral("the store has a flag on question %1, which the exam does not ask").arg(id);
    return {};
}

} // namespace

class TestCrashes : public QObject
{
    Q_OBJECT

private slots:
    void killedMidExamKeepsEveryWrittenMark()
    {
        const int runs = envNumber("ZENQ_CRASH_RUNS", 200);
        const int longestDelay = envNumber("ZENQ_CRASH_MAX_DELAY_MS", 250);
        const quint32 seed = quint32(envNumber("ZENQ_CRASH_SEED", int(QRandomGenerator::system()->bounded(1 << 30))));
        QRandomGenerator random(seed);
        qInfo("crash test: %d runs, kills at 0..%d ms, seed %u (ZENQ_CRASH_SEED repeats it)", runs, longestDelay, seed);

        QTemporaryDir dir;
        const QString path = dir.filePath(storeName);
        fixture::RowStore store(path, 1);
        // Multiple-answer questions, so every set of marks the child gives is kept as given.
        store.questions(1, questions)
            .sql(QStringLiteral("UPDATE exam1 SET question_type = 'multiple_answer'"))
            .testInformation(QStringLiteral("Crash Test"), questions);
        QVERIFY2(store.ok(), qPrintable(store.error()));
        QHash<int, QString> stored;
        QSet<int> flagged;
        QString problem;
        QVERIFY2(inspect(path, stored, flagged, &problem), qPrintable(problem));
        QVERIFY(flagged.isEmpty());
        const QList<int> ids = stored.keys();

        int beforeFirstWrite = 0;
        int betweenWrites = 0;
        int inAWrite = 0;
        qint64 marksReturned = 0;
        qint64 flagsReturned = 0;
        int inAFlag = 0;
        QElapsedTimer clock;
        clock.start();
        for (int run = 1; run <= runs; ++run) {
            const Report report = runAndKill(dir.path(), random, longestDelay);
            QVERIFY2(report.fault.isEmpty(), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(report.fault)));
            QHash<int, QString> after;
            QSet<int> flaggedAfter;
            QVERIFY2(inspect(path, after, flaggedAfter, &problem),
                     qPrintable(QStringLiteral("run %1: %2").arg(run).arg(problem)));
            QCOMPARE(after.size(), questions);
            const QString lost = lostMark(report, stored, after);
            QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("run %1, %2").arg(run).arg(lost)));
            const QString lostFlagged = lostFlag(report, ids, flagged, flaggedAfter);
            QVERIFY2(lostFlagged.isEmpty(), qPrintable(QStringLiteral("run %1, %2").arg(run).arg(lostFlagged)));
            stored = after;
            flagged = flaggedAfter;
            marksReturned += report.writesReturned;
            flagsReturned += report.flagsReturned;
            if (report.tried >= 0)
                ++inAWrite;
            else if (report.flagTried >= 0)
                ++inAFlag;
            else if (report.writesReturned == 0 && report.flagsReturned == 0)
                ++beforeFirstWrite;
            else
                ++betweenWrites;
        }
        qInfo("crash test: %d kills survived in %.1f s; integrity_check ok after each; %lld marks and %lld flags "
              "written before a kill, none lost; killed before the first write %d, between writes %d, inside a "
              "mark's write %d, inside a flag's write %d",
              runs, double(clock.elapsed()) / 1000.0, marksReturned, flagsReturned, beforeFirstWrite, betweenWrites,
              inAWrite, inAFlag);
        // Kills that only ever hit the start-up would prove nothing about the writes.
        QVERIFY(betweenWrites + inAWrite + inAFlag > runs / 4);
        QVERIFY(flagsReturned > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashes)
#include "tst_crashes.moc"
