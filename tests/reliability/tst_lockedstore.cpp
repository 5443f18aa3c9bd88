// Another program holds a write transaction on the store. Every write of the exam road waits
// the busy timeout (the screens going on meanwhile), then fails with a message, keeps the
// candidate where they were with their marks on screen, and succeeds on the next try once
// the lock is gone.

#include "fixture.h"
#include "plainsqlite.h"
#include "store/store.h"
#include "testapp.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace
{

enum class Write { MarkAndNext, MarkAndEndExam, RevealRow, ResetOnExit, Draw };

// A second connection to the store that holds a write transaction, as another program would:
// one that is still writing (readers go on), or one that is committing (readers wait too).
class Holder
{
public:
    bool take(const QString& file, const QString& begin)
    {
        m_store = std::make_unique<PlainSqlite>(file);
        return m_store->ok() && m_store->exec(begin) &&
               m_store->exec(QStringLiteral("UPDATE \"Test Information\" SET test_name = test_name"));
    }
    void release()
    {
        if (m_store)
            m_store->exec(QStringLiteral("ROLLBACK"));
        m_store.reset();
    }
    ~Holder() { release(); }

private:
    std::unique_ptr<PlainSqlite> m_store;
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
        QTest::addColumn<QString>("begin"); // how the other program holds the store
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("screen"); // the screen whose control makes the write
        QTest::addColumn<QString>("control");
        for (const char* begin : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
            const QString held = QString::fromLatin1(begin).toLower();
            const auto row = [&held](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(held + QStringLiteral(": ") + QLatin1String(name)));
            };
            row("a mark, written by Next") << begin << Write::MarkAndNext << exam << "CmdNextQ";
            row("a mark, written by End Exam") << begin << Write::MarkAndEndExam << exam << "cmdEndExam";
            row("the reveal row of Show Answer") << begin << Write::RevealRow << exam << "Command1";
            row("the reset on Exit") << begin << Write::ResetOnExit << "Form3"
                                     << "CmdExit";
            row("the draw on OK") << begin << Write::Draw << "Dialog"
                                  << "OKButton";
        }
    }
    void aLockedWriteFailsVisiblyAndIsTriedAgain()
    {
        QFETCH(QString, begin);
        QFETCH(Write, write);
        QFETCH(QString, screen);
        QFETCH(QString, control);
        const EditionProfile& edition = proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(fixture::placeStore(edition));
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
                QCOMPARE(fixture::marksOf(edition, 1, id), QList<int>{2});
            }
        }
        const QStringList inViewBefore = app->context.screens.visibleHandles();
        const int questionNumber = app->state().QuestionNumber;

        Holder other;
        QVERIFY(other.take(edition.StoreFile, begin));
        // Whatever waits for the lock does not stop the screens' thread: its timers keep
        // running, where a frozen screen would show one gap of the whole busy timeout.
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(50);
        connect(&ticker, &QTimer::timeout, this, [&] {
            longestGap = std::max(longestGap, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
        });
        clock.start();
        ticker.start();
        QVERIFY(click(screen, control));
        // The run waits for the store on its own; the message comes once the busy timeout
        // has passed.
        QTRY_COMPARE_WITH_TIMEOUT(app->services.messages.size(), 1, 3 * Store::busyTimeoutMs);
        ticker.stop();
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        QVERIFY2(longestGap < Store::busyTimeoutMs / 2,
                 qPrintable(QStringLiteral("the screens' thread stood still for %1 ms").arg(longestGap)));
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

        // The lock is gone: the store holds what it held, and the same move goes through.
        other.release();
        if (write != Write::Draw)
            QCOMPARE(fixture::marksOf(edition, 1, id), write == Write::ResetOnExit ? QList<int>{2} : QList<int>{});
        if (write == Write::Draw)
            QVERIFY(startExam());
        else
            QVERIFY(click(screen, control));
        QCOMPARE(app->services.messages.size(), 1);
        switch (write) {
        case Write::MarkAndNext:
            QCOMPARE(app->state().QuestionNumber, questionNumber + 1);
            QCOMPARE(fixture::marksOf(edition, 1, id), QList<int>{2});
            break;
        case Write::MarkAndEndExam:
            QVERIFY(app->isVisible(QStringLiteral("Form3")));
            QCOMPARE(fixture::marksOf(edition, 1, id), QList<int>{2});
            break;
        case Write::RevealRow:
            QVERIFY(app->isVisible(QStringLiteral("Form5")));
            QCOMPARE(fixture::revealedIds(edition), QList<int>{id});
            break;
        case Write::ResetOnExit:
            QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form1")});
            QCOMPARE(fixture::markedRows(edition, 1), 0);
            break;
        case Write::Draw:
            QCOMPARE(app->state().QuestionNumber, 1);
            break;
        }
    }
};

QTEST_MAIN(TestLockedStore)
#include "tst_lockedstore.moc"
