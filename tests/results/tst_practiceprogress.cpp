// Practice on the Progress screen: the count of questions due again, and the practice runs
// shown apart from the exam chart.

#include "fixture.h"
#include "results/practicehistory.h"
#include "results/progressscreen.h"
#include "shell/handles.h"
#include "testapp.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

class TestPracticeProgress : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    // Records an exam attempt at exam 1, `daysAgo` days back, with these answers (ID, right).
    void recordExam(int daysAgo, const QList<std::pair<qlonglong, bool>>& answers)
    {
        AttemptRecord a;
        a.taken = QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(9, 0));
        a.edition = app->context.profile.InstallName;
        a.exam = 1;
        a.candidate = QStringLiteral("Ann");
        a.asked = int(answers.size());
        a.passMark = app->context.profile.PassMark;
        a.questions = answers;
        QStringList notices;
        QVERIFY(AttemptHistory(app->context.historyFile).record(a, notices));
    }
    void recordPracticeRun(int daysAgo, const QList<std::pair<qlonglong, bool>>& answers)
    {
        PracticeAttempt p;
        p.kind = PracticeKind::Missed;
        p.record.taken = QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(10, 0));
        p.record.edition = app->context.profile.InstallName;
        p.record.exam = 1;
        p.record.asked = int(answers.size());
        p.record.questions = answers;
        QStringList notices;
        QVERIFY(recordPractice(AttemptHistory(app->context.historyFile), p, notices));
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void progressShowsPracticeBesideTheChart();
};

void TestPracticeProgress::progressShowsPracticeBesideTheChart()
{
    app = std::make_unique<TestApp>(proProfile());
    QVERIFY(fixture::placeStore(app->context.profile));
    // Question 1 right ten days ago is due (box 2 after 2 days), 2 wrong yesterday is due (box
    // 1 after a day), 3 right yesterday is not, nor 4, answered right in practice today.
    recordExam(10, {{1, true}});
    recordExam(1, {{2, false}, {3, true}, {4, false}});
    recordPracticeRun(0, {{4, true}});
    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubShow")));
    QVERIFY(app->isVisible(Handles::progress));
    auto* due = app->control<QLabel>(Handles::progress, QStringLiteral("lblDue"));
    QCOMPARE(due->text(), QStringLiteral("2 questions of Practice Exam 1 are due again today."));
    QCOMPARE(due->accessibleName(), due->text());
    QVERIFY(due->focusPolicy() & Qt::TabFocus);
    // The chart and its table hold the two exam attempts only; the practice run has a table
    // of its own.
    QCOMPARE(app->control<QTableWidget>(Handles::progress, QStringLiteral("tblAttempts"))->rowCount(), 2);
    auto* practice = app->control<QTableWidget>(Handles::progress, QStringLiteral("tblPractice"));
    QCOMPARE(practice->rowCount(), 1);
    QCOMPARE(practice->item(0, 1)->text(), QStringLiteral("Missed questions"));
    QVERIFY(practice->focusPolicy() != Qt::NoFocus);
}

QTEST_MAIN(TestPracticeProgress)
#include "tst_practiceprogress.moc"
