// The store can go wrong while an exam runs: write-protected, or deleted by another program.
// The candidate is told, a window stays in view whatever is clicked next, and the marks that
// were written before stay in the file.

#include "fixture.h"
#include "testapp.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <unistd.h>

namespace
{

enum class Fault { ReadOnly, Removed, MovedAway };

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestMidExamFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    const QString exam = QStringLiteral("Form211");

    void click(const QString& handle, const QString& name)
    {
        auto* button = app->control<QAbstractButton>(handle, name);
        QVERIFY2(button, qPrintable(handle + QLatin1Char('.') + name));
        QTest::mouseClick(button, Qt::LeftButton);
        TestApp::settle();
    }
    int shownQuestion() { return app->control<QLineEdit>(exam, QStringLiteral("Text1"))->text().toInt(); }
    // Marks choice k of the question on view (every fixture question is single-answer).
    void mark(int k) { click(exam, QStringLiteral("Option%1").arg(k)); }

private slots:
    void cleanup()
    {
        if (app)
            QFile::setPermissions(app->dir.filePath(proProfile().StoreFile),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        app.reset();
        TestApp::settle();
    }

    void aStoreFaultMidExamIsToldAndEarlierMarksStay_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("told");
        QTest::newRow("store made read-only") << Fault::ReadOnly << "the file is read-only";
        QTest::newRow("store removed") << Fault::Removed << "the file has been removed or moved";
        QTest::newRow("store moved away") << Fault::MovedAway << "the file has been removed or moved";
    }
    void aStoreFaultMidExamIsToldAndEarlierMarksStay()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, told);
        app = std::make_unique<TestApp>(proProfile());
        const QString store = proProfile().StoreFile;
        QVERIFY(fixture::placeStore(proProfile()));
        app->context.screens.show(QStringLiteral("Form1"));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        click(QStringLiteral("frmSplash"), QStringLiteral("Command1"));
        click(QStringLiteral("Dialog"), QStringLiteral("OKButton"));
        QVERIFY(app->isVisible(exam));

        // Two questions answered and left: both marks are written.
        QMap<int, QList<int>> written;
        for (int k : {2, 3}) {
            written.insert(shownQuestion(), {k});
            mark(k);
            click(exam, QStringLiteral("CmdNextQ"));
        }
        mark(4);

        // For the removed store a second name keeps its contents reachable after the deletion.
        const QString kept = QStringLiteral("kept-name-of-the-store");
        switch (fault) {
        case Fault::ReadOnly:
            QVERIFY(QFile::setPermissions(store, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            break;
        case Fault::Removed:
            QCOMPARE(::link(QFile::encodeName(store).constData(), QFile::encodeName(kept).constData()), 0);
            QVERIFY(QFile::remove(store));
            break;
        case Fault::MovedAway:
            QVERIFY(QFile::rename(store, kept));
            break;
        }
        const QString contents = fault == Fault::ReadOnly ? store : kept;
        const QByteArray atFault = [&] {
            QFile file(contents);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!atFault.isEmpty());

        // The candidate goes on as if nothing happened, right to the end of the exam.
        for (const char* button : {"CmdNextQ", "cmdPrevQ", "Command1", "cmdEndExam"}) {
            const QString name = QString::fromLatin1(button);
            if (app->isVisible(exam))
                click(exam, name);
            QVERIFY2(!app->context.screens.visibleHandles().isEmpty(), qPrintable(QStringLiteral("after ") + name));
        }
        if (app->isVisible(QStringLiteral("Form3")))
            click(QStringLiteral("Form3"), QStringLiteral("CmdExit"));
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form1")});

        QVERIFY(!app->services.messages.isEmpty());
        QVERIFY2(app->services.messages.first().text.contains(told), qPrintable(app->services.messages.first().text));
        for (const ScriptedServices::Message& message : std::as_const(app->services.messages))
            QVERIFY2(message.text.contains(store), qPrintable(message.text));

        // Nothing was written, or made, once the file had gone wrong.
        QFile file(contents);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), atFault);
        QCOMPARE(QFile::exists(store), fault == Fault::ReadOnly);
        if (fault != Fault::ReadOnly)
            QVERIFY(QFile::rename(kept, store));
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            QCOMPARE(fixture::marksOf(proProfile(), 1, it.key()), it.value());
    }
};

QTEST_MAIN(TestMidExamFaults)
#include "tst_midexamfaults.moc"
