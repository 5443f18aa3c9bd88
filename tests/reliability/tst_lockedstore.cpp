// Another program holds a write transaction on the store. Every write of the exam road waits
// the busy timeout, then fails with a message, keeps the candidate where they were with their
// marks on screen, and succeeds on the next try once the lock is gone.

#include "../exam/examfixture.h"
#include "testapp.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

namespace
{

enum class Write { MarkAndNext, MarkAndEndExam, RevealRow, ResetOnExit, Draw };

// A second connection to the store that holds a write transaction, as another program would.
class Holder
{
public:
    bool take(const QString& file)
    {
        if (!m_store.open(file))
            return false;
        QSqlQuery query(m_store.database());
        return query.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
               query.exec(QStringLiteral("UPDATE \"Test Information\" SET test_name = test_name"));
    }
    void release()
    {
        if (m_store.isOpen()) {
            QSqlQuery(m_store.database()).exec(QStringLiteral("ROLLBACK"));
            m_store.close();
        }
    }
    ~Holder() { release(); }

private:
    Store m_store;
};

} // namespace

Q_DECLARE_METATYPE(Write)

class TestLockedStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;
    const QString exam = QStringLiteral("Form211");

    bool click(const QString& handle, const QString& name) { return app->click(handle, name); }
    int shownId() { return app->text(exam, QStringLiteral("Text1")).toInt(); }
    bool startExam()
    {
        return app->trigger(QStringLiteral("mnuExamsub1")) &&
               click(QStringLiteral("frmSplash"), QStringLiteral("Command1")) &&
               click(QStringLiteral("Dialog"), QStringLiteral("OKButton")) && app->isVisible(exam);
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void aLockedWriteFailsVisiblyAndIsTriedAgain_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("screen"); // the screen whose control makes the write
        QTest::addColumn<QString>("control");
        QTest::newRow("a mark, written by Next") << Write::MarkAndNext << exam << "CmdNextQ";
        QTest::newRow("a mark, written by End Exam") << Write::MarkAndEndExam << exam << "cmdEndExam";
        QTest::newRow("the reveal row of Show Answer") << Write::RevealRow << exam << "Command1";
        QTest::newRow("the reset on Exit") << Write::ResetOnExit << "Form3"
                                           << "CmdExit";
        QTest::newRow("the draw on OK") << Write::Draw << "Dialog"
                                        << "OKButton";
    }
    void aLockedWriteFailsVisiblyAndIsTriedAgain()
    {
        QFETCH(Write, write);
        QFETCH(QString, screen);
        QFETCH(QString, control);
        const EditionProfile& edition = proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(examfixture::place(edition));
        app->context.screens.show(QStringLiteral("Form1"));

        int id = 0;
        if (write == Write::Draw) {
            QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
            QVERIFY(click(QStringLiteral("frmSplash"), QStringLiteral("Command1")));
        } else {
            QVERIFY(startExam());
            id = shownId();
            QVERIFY(click(exam, QStringLiteral("Option2")));
            if (write == Write::ResetOnExit) {
                QVERIFY(click(exam, QStringLiteral("cmdEndExam")));
                QVERIFY(app->isVisible(QStringLiteral("Form3")));
                QCOMPARE(examfixture::marksOf(edition, 1, id), QList<int>{2});
            }
        }
        const QStringList inViewBefore = app->context.screens.visibleHandles();
        const int questionNumber = app->state().QuestionNumber;

        Holder other;
        QVERIFY(other.take(edition.StoreFile));
        QVERIFY(click(screen, control));
        // Told, and nothing moved: the same screens, the same question with its mark on screen.
        QCOMPARE(app->services.messages.size(), 1);
        QVERIFY2(app->services.messages.first().text.contains(QStringLiteral("another program")),
                 qPrintable(app->services.messages.first().text));
        QVERIFY2(app->services.messages.first().text.contains(edition.StoreFile),
                 qPrintable(app->services.messages.first().text));
        if (write == Write::Draw) {
            // An exam that cannot draw ends whole; choosing it again is the next try.
            QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form1")});
            QVERIFY(!app->context.screens.isCreated(exam));
            QCOMPARE(app->state().CurrentExam, 0);
        } else {
            QCOMPARE(app->context.screens.visibleHandles(), inViewBefore);
            QCOMPARE(app->state().QuestionNumber, questionNumber);
        }
        if (write == Write::MarkAndNext || write == Write::MarkAndEndExam || write == Write::RevealRow) {
            QCOMPARE(shownId(), id);
            QVERIFY(app->control<QRadioButton>(exam, QStringLiteral("Option2"))->isChecked());
        }
        if (write != Write::Draw)
            QCOMPARE(examfixture::marksOf(edition, 1, id), write == Write::ResetOnExit ? QList<int>{2} : QList<int>{});

        // The lock is gone: the same move goes through.
        other.release();
        if (write == Write::Draw)
            QVERIFY(startExam());
        else
            QVERIFY(click(screen, control));
        QCOMPARE(app->services.messages.size(), 1);
        switch (write) {
        case Write::MarkAndNext:
            QCOMPARE(app->state().QuestionNumber, questionNumber + 1);
            QCOMPARE(examfixture::marksOf(edition, 1, id), QList<int>{2});
            break;
        case Write::MarkAndEndExam:
            QVERIFY(app->isVisible(QStringLiteral("Form3")));
            QCOMPARE(examfixture::marksOf(edition, 1, id), QList<int>{2});
            break;
        case Write::RevealRow:
            QVERIFY(app->isVisible(QStringLiteral("Form5")));
            QCOMPARE(examfixture::revealedIds(edition), QList<int>{id});
            break;
        case Write::ResetOnExit:
            QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form1")});
            QCOMPARE(examfixture::markedRows(edition, 1), 0);
            break;
        case Write::Draw:
            QCOMPARE(app->state().QuestionNumber, 1);
            break;
        }
    }
};

QTEST_MAIN(TestLockedStore)
#include "tst_lockedstore.moc"
