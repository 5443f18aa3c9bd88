/*
 * Tests that FormatClock writes a count of seconds as hh:mm:ss and that ElapsedClock stops
 * counting at its largest count.
 */
#include "exam/clock.h"

#include <QTest>

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void formatClock_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");

        QTest::newRow("zero") << 0 << QStringLiteral("00:00:00");
        QTest::newRow("last second of the first minute") << 59 << QStringLiteral("00:00:59");
        QTest::newRow("one minute") << 60 << QStringLiteral("00:01:00");
        QTest::newRow("last second of the first hour") << 3599 << QStringLiteral("00:59:59");
        QTest::newRow("one hour") << 3600 << QStringLiteral("01:00:00");
        QTest::newRow("first second of a pro exam") << 5399 << QStringLiteral("01:29:59");
        // 32767 s is 9 × 3600 = 32400, plus 6 × 60 = 360, plus 7, which gives 09:06:07.
        QTest::newRow("largest count") << 32767 << QStringLiteral("09:06:07");
    }
    void formatClock()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(FormatClock(seconds), text);
    }

    void elapsedClockHoldsAtItsLargestCount()
    {
        ElapsedClock clock;
        QCOMPARE(clock.tick(), QStringLiteral("00:00:01"));
        QString text;
        // Ticking well past the maximum must leave the count at 32767 and the text unchanged.
        for (int i = 1; i < TickCounter::Maximum + 10; ++i)
            text = clock.tick();
        QCOMPARE(clock.ticks(), 32767);
        QCOMPARE(text, QStringLiteral("09:06:07"));
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
