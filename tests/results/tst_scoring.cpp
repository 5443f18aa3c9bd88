/*
 * Checks examScore and examVerdict against a table of counts. examScore turns a question count and
 * a wrong count into a score out of 1000, rounded down. examVerdict turns that score, a pass mark
 * of 700 and an exam number into the closing message.
 */
#include "results/scoring.h"

#include <QTest>

class TestScoring : public QObject
{
    Q_OBJECT

private slots:
    void scoreAndVerdict_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("exam");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("verdict");

        // Exam 3 fails with its own sentence, while exams 1 and 2 share the shorter one.
        const QString pass = QStringLiteral("Congratulations!");
        const QString fail = QStringLiteral("Please try again!");
        const QString sorry = QStringLiteral("Sorry, Please try again!");
        QTest::newRow("nothing wrong") << 58 << 0 << 1 << 1000 << pass;
        // With 41 of 58 right, 41000 / 58 = 706.9 is kept as 706, still at or above 700. One more
        // wrong gives 40000 / 58 = 689.6, so 689 and a fail.
        QTest::newRow("58 questions, 17 wrong passes") << 58 << 17 << 1 << 706 << pass;
        QTest::newRow("58 questions, 18 wrong fails") << 58 << 18 << 2 << 689 << fail;
        QTest::newRow("exam 3 fails with its own text") << 58 << 18 << 3 << 689 << sorry;
        QTest::newRow("15 questions, 4 wrong passes") << 15 << 4 << 1 << 733 << pass;
        // 10000 / 15 = 666.67 floors to 666 rather than rounding up to 667.
        QTest::newRow("15 questions, 5 wrong rounds down and fails") << 15 << 5 << 1 << 666 << fail;
        QTest::newRow("exactly the pass mark passes") << 10 << 3 << 1 << 700 << pass;
        QTest::newRow("everything wrong") << 58 << 58 << 3 << 0 << sorry;
        // -1000 / 58 = -17.24 must floor to -18, while plain integer division would truncate to
        // -17.
        QTest::newRow("more wrong than asked goes below zero, rounded down") << 58 << 59 << 1 << -18 << fail;
    }
    void scoreAndVerdict()
    {
        QFETCH(int, questions);
        QFETCH(int, wrong);
        QFETCH(int, exam);
        QFETCH(int, score);
        QFETCH(QString, verdict);

        QCOMPARE(examScore(questions, wrong), score);
        QCOMPARE(examVerdict(examScore(questions, wrong), 700, exam), verdict);
    }

    // The quotient is floored exactly for every count an exam can have, never a point low.
    void scoreIsTheExactFloorForEveryCount()
    {
        for (int questions : {15, 58}) {
            for (int wrong = 0; wrong <= questions; ++wrong) {
                const int exact = (1000 * (questions - wrong)) / questions; // non-negative: truncation is floor
                QCOMPARE(examScore(questions, wrong), exact);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
