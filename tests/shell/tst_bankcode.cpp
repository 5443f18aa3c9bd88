#include "shell/appstate.h"

#include <QTest>

// CurrentExam holds a practice exam (1..3) or the bank of one (11, 22, 33); the exhibit's
// Return and the review entry both depend on telling the two apart.
class TestBankCode : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        for (int exam = 1; exam <= ExamCount; ++exam) {
            const int code = AppState::bankCodeOf(exam);
            QCOMPARE(code, 11 * exam);
            QCOMPARE(AppState::examOfBankCode(code), exam);
        }
    }

    void namesNoBank_data()
    {
        QTest::addColumn<int>("code");

        QTest::newRow("nothing chosen") << 0;
        QTest::newRow("practice exam 1") << 1;
        QTest::newRow("practice exam 3") << 3;
        QTest::newRow("between two banks") << 12;
        QTest::newRow("the bank of a fourth exam") << 44;
        QTest::newRow("negative") << -11;
    }
    void namesNoBank()
    {
        QFETCH(int, code);
        QCOMPARE(AppState::examOfBankCode(code), 0);
    }
};

QTEST_GUILESS_MAIN(TestBankCode)
#include "tst_bankcode.moc"
