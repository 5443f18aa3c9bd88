/*
 * Tests two answering helpers: singleAnswerChoice, which reduces four held marks to one kept
 * choice number, and writeReveal, which stores the shown ID in the showans table of a freshly
 * built store or fails on a missing one.
 */
#include "exam/answering.h"
#include "fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Marks)

class TestAnswering : public QObject
{
    Q_OBJECT

private slots:
    // The kept choice is the lowest marked one, counted from 1, or 0 when nothing is marked:
    // {false, true, false, true} keeps 2.
    void singleAnswerChoice_data()
    {
        QTest::addColumn<Marks>("held");
        QTest::addColumn<int>("kept");

        QTest::newRow("no mark chooses nothing") << Marks{false, false, false, false} << 0;
        QTest::newRow("one mark stays") << Marks{false, false, true, false} << 3;
        QTest::newRow("of two marks the lower stays") << Marks{false, true, false, true} << 2;
        QTest::newRow("the last choice alone stays") << Marks{false, false, false, true} << 4;
        QTest::newRow("every mark: the first stays") << Marks{true, true, true, true} << 1;
    }
    void singleAnswerChoice()
    {
        QFETCH(Marks, held);
        QFETCH(int, kept);
        QCOMPARE(::singleAnswerChoice(held), kept);
    }

    // After the write, showans must hold only the new ID, with any earlier row gone. Text that is
    // no number is stored exactly as given.
    void writeReveal_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("idText");
        QTest::addColumn<QString>("revealed");

        QTest::newRow("a number is kept as its number") << QString() << QStringLiteral("7") << QStringLiteral("7");
        QTest::newRow("an earlier reveal is replaced")
            << QStringLiteral("INSERT INTO showans (id) VALUES (3)") << QStringLiteral("5") << QStringLiteral("5");
        QTest::newRow("an ID that is no number is kept as shown")
            << QString() << QStringLiteral("x12") << QStringLiteral("x12");
    }
    void writeReveal()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, idText);
        QFETCH(QString, revealed);
        const QTemporaryDir dir;
        // An empty path means the store could not be built, and this is checked before any SQL
        // runs.
        const QString path = fixture::buildStore(dir.path(), 1);
        QVERIFY(!path.isEmpty());
        if (!earlier.isEmpty())
            QVERIFY(fixture::runSql(path, earlier));
        const Result<> written = ::writeReveal(path, idText);
        QVERIFY2(written, qPrintable(written.message()));
        QCOMPARE(fixture::queryRows(path, QStringLiteral("SELECT id FROM showans")), revealed);
    }

    // The write must fail with a message saying the file does not exist, and it must leave no file
    // behind.
    void writeRevealTellsAMissingStore()
    {
        const QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("gone.mdb"));
        const Result<> written = ::writeReveal(path, QStringLiteral("1"));
        QVERIFY(!written);
        QVERIFY2(written.message().contains(QLatin1String("does not exist")), qPrintable(written.message()));
        QVERIFY(!QFileInfo::exists(path)); // nothing was made in its place
    }
};

QTEST_GUILESS_MAIN(TestAnswering)
#include "tst_answering.moc"
