// The history of attempts as the program keeps it: one connection for the program's life, in
// the store's durability mode, and each attempt written after the score sheet has painted,
// never on the way to it.

#include "faultvfs.h"
#include "fixture.h"
#include "results/attempthistory.h"
#include "shell/handles.h"
#include "store/storesync.h"
#include "testapp.h"

#include <QTest>

namespace
{

AttemptRecord attempt(int score)
{
    AttemptRecord a;
    a.taken = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    a.edition = QStringLiteral("pro");
    a.exam = 1;
    a.candidate = QStringLiteral("Ann");
    a.asked = 2;
    a.score = score;
    a.passMark = 700;
    a.questions = {{1, true}, {2, score >= 500}};
    return a;
}

// Counted through a plain connection, which writes no queued attempt.
int recorded(const QString& file)
{
    return QFileInfo::exists(file) ? fixture::queryValue(file, QStringLiteral("SELECT count(*) FROM attempt")).toInt()
                                   : 0;
}

} // namespace

class TestAttemptHistory : public QObject
{
    Q_OBJECT

    // Lives as long as the history's connections, which outlast each test.
    StoreSync sync;

private slots:
    void initTestCase()
    {
        faultvfs::install();
        // The background sync opens connections of its own; none runs during a test's counts.
        sync.setDelay(std::chrono::hours(1));
    }
    void cleanup()
    {
        AttemptHistory::closeAll();
        TestApp::settle();
    }

    void opensOnceAndRunsInTheLog()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pro-progress.sqlite"));
        const AttemptHistory history(file);
        QStringList notices;
        // The first attempt makes the history and moves it to the log, the second opens the log.
        QVERIFY(history.record(attempt(600), notices));
        QVERIFY(history.record(attempt(700), notices));
        // From then on a record and a read open no file: not the history, its log or anything.
        faultvfs::reset();
        QVERIFY(history.record(attempt(800), notices));
        QCOMPARE(AttemptHistory(file).attempts(QStringLiteral("pro"), notices)->size(), 3);
        QCOMPARE(faultvfs::count(faultvfs::Call::Open), 0);
        QCOMPARE(faultvfs::count(faultvfs::Call::Sync), 0);
        QCOMPARE(fixture::queryValue(file, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(notices, QStringList());

        // At the end it goes back to its journal, with nothing beside it.
        AttemptHistory::closeAll();
        sync.finish();
        QCOMPARE(fixture::queryValue(file, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
        QCOMPARE(recorded(file), 3);
    }

    void aRemovedHistoryIsMadeAfresh()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pro-progress.sqlite"));
        QStringList notices;
        QVERIFY(AttemptHistory(file).record(attempt(600), notices));
        for (const char* extra : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(extra));
        QVERIFY(AttemptHistory(file).record(attempt(700), notices));
        QCOMPARE(recorded(file), 1);
    }

    void theSheetRecordsAfterItPaints()
    {
        TestApp app(proProfile());
        QVERIFY(fixture::placeStore(app.context.profile));
        QVERIFY(fixture::runStatements(app.context.profile, {fixture::drawEveryQuestion(1)}));
        app.state().CurrentExam = 1;
        app.state().CandidateName = QStringLiteral("Ann");
        app.context.screens.show(Handles::scoreSheet);
        QVERIFY(app.isVisible(Handles::scoreSheet));
        // Shown, not yet painted: nothing written yet.
        QCOMPARE(recorded(app.context.historyFile), 0);
        QTRY_COMPARE(recorded(app.context.historyFile), 1);
        QCOMPARE(app.services.messageTexts(), QStringList());
    }

    void aSheetGoneBeforeItPaintedStillRecordsAndTells_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("recorded") << true;
        QTest::newRow("could not be recorded, and said so") << false;
    }

    void aSheetGoneBeforeItPaintedStillRecordsAndTells()
    {
        QFETCH(bool, writable);
        TestApp app(proProfile());
        if (!writable)
            app.context.historyFile = app.dir.filePath(QStringLiteral("gone/pro-progress.sqlite"));
        QVERIFY(fixture::placeStore(app.context.profile));
        QVERIFY(fixture::runStatements(app.context.profile, {fixture::drawEveryQuestion(1)}));
        app.state().CurrentExam = 1;
        app.context.screens.show(Handles::scoreSheet);
        app.context.screens.release(Handles::scoreSheet);
        TestApp::settle();
        QCOMPARE(recorded(app.context.historyFile), writable ? 1 : 0);
        const QStringList said = app.services.messageTexts();
        QCOMPARE(said.size(), writable ? 0 : 1);
        if (!writable)
            QVERIFY2(said.first().startsWith(QLatin1String("This attempt could not be recorded")),
                     qPrintable(said.first()));
    }
};

QTEST_MAIN(TestAttemptHistory)
#include "tst_attempthistory.moc"
