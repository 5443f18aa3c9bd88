// The question palette over a real exam screen and its run: each cell says what the run holds
// of its question, the filters and counts follow, a chosen cell or Return goes back to the
// exam screen, the arrow keys walk the cells, and only the palette's own End Exam asks first.

#include "exam/clock.h"
#include "exam/examrun.h"
#include "exam/examscreen.h"
#include "exam/palettescreen.h"
#include "fixture.h"
#include "testapp.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace
{

// Screen handles as the app's screen registry knows them.
const QString examHandle = QStringLiteral("Form211");
const QString paletteHandle = QStringLiteral("frmPalette");

} // namespace

class TestPalette : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    // Reaches the ExamRun held by the exam screen, so palette, exam screen and test all see the
    // same run.
    ExamRun* run() { return dynamic_cast<ExamScreen*>(app->screen(examHandle))->run(); }
    // Cells are numbered 1 to QuestionsPerExam, matching the question numbers shown.
    int asked() const { return app->context.profile.QuestionsPerExam; }
    // Places the fixture store with no extra SQL; false if placement fails or the exam screen is
    // not in view.
    bool openExam(const QString& edition)
    {
        app = std::make_unique<TestApp>(editionNamed(edition));
        if (!fixture::placeStore(app->context.profile))
            return false;
        app->state().CurrentExam = 1;
        app->context.screens.show(examHandle);
        return app->isVisible(examHandle);
    }
    // Both the click must succeed and the palette must then be in view.
    bool openPalette() { return app->click(examHandle, QStringLiteral("cmdPalette")) && app->isVisible(paletteHandle); }
    QToolButton* cell(int number)
    {
        return app->control<QToolButton>(paletteHandle, QStringLiteral("cell%1").arg(number));
    }
    // The cells in view, by their numbers, in the order shown.
    QList<int> cellsShown()
    {
        QList<int> shown;
        for (int n = 1; n <= asked(); ++n)
            if (!cell(n)->isHidden())
                shown << n;
        return shown;
    }
    int shownId() { return app->text(examHandle, QStringLiteral("Text1")).toInt(); }
    // Question 1 answered and flagged, question 2 answered, question 3 flagged with its
    // answer shown: the candidate is left on question 3.
    void markSome()
    {
        ExamRun* r = run();
        r->setMark(1, true);
        QVERIFY(r->setFlagged(0, true));
        QCOMPARE(r->next(), ExamRun::Step::Moved);
        r->setMark(2, true);
        QCOMPARE(r->next(), ExamRun::Step::Moved);
        QVERIFY(r->setFlagged(2, true));
        QVERIFY(r->reveal());
        QVERIFY(app->click(QStringLiteral("Form5"), QStringLiteral("cmdEnd")));
        QVERIFY(app->isVisible(examHandle));
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void cellsSayWhatTheRunHolds_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("pro") << QStringLiteral("pro");
        QTest::newRow("demo") << QStringLiteral("demo");
    }
    void cellsSayWhatTheRunHolds()
    {
        QFETCH(QString, edition);
        QVERIFY(openExam(edition));
        markSome();
        QVERIFY(openPalette());
        QVERIFY(!app->isVisible(examHandle));
        QCOMPARE(app->screen(paletteHandle)->window()->windowTitle(), QStringLiteral("Question Palette"));

        // Cell 3 is both flagged and revealed, and is also the position markSome left.
        QCOMPARE(cell(1)->accessibleName(), QStringLiteral("Question 1: answered, flagged"));
        QCOMPARE(cell(2)->accessibleName(), QStringLiteral("Question 2: answered"));
        QCOMPARE(cell(3)->accessibleName(),
                 QStringLiteral("Question 3: unanswered, flagged, answer shown, the question you left"));
        for (int n = 4; n <= asked(); ++n)
            QCOMPARE(cell(n)->accessibleName(), QStringLiteral("Question %1: unanswered").arg(n));
        // The signs a sighted candidate reads say the same.
        QCOMPARE(cell(1)->text(), QStringLiteral("1\n\u2713 \u2691"));
        QCOMPARE(cell(3)->text(), QStringLiteral("3\n\u2691 !"));
        QCOMPARE(cell(4)->text(), QStringLiteral("4\n "));
        // For 15 questions this reads Answered 2 of 15 · Unanswered 13 · Flagged 2.
        QCOMPARE(
            app->text(paletteHandle, QStringLiteral("lblCounts")),
            QStringLiteral("Answered 2 of %1 \u00b7 Unanswered %2 \u00b7 Flagged 2").arg(asked()).arg(asked() - 2));
        // Focus starts on the question left.
        QVERIFY(QTest::qWaitForWindowActive(app->screen(paletteHandle)->window()));
        QCOMPARE(QApplication::focusWidget(), cell(3));

        QList<int> all;
        for (int n = 1; n <= asked(); ++n)
            all << n;
        QCOMPARE(cellsShown(), all);
        QVERIFY(app->click(paletteHandle, QStringLiteral("optUnanswered")));
        // mid(2) drops questions 1 and 2, the answered ones.
        QCOMPARE(cellsShown(), all.mid(2));
        QVERIFY(app->click(paletteHandle, QStringLiteral("optFlagged")));
        QCOMPARE(cellsShown(), (QList<int>{1, 3}));
        // lblNone stays hidden while the filter leaves at least one cell.
        QVERIFY(app->control<QLabel>(paletteHandle, QStringLiteral("lblNone"))->isHidden());

        // The time left runs on under the palette.
        const QString before = app->text(paletteHandle, QStringLiteral("lblClock"));
        // One tick lowers secondsLeft, and the palette's clock label follows it while the palette
        // is on top.
        run()->tick();
        QCOMPARE(app->text(paletteHandle, QStringLiteral("lblClock")), FormatClock(run()->secondsLeft()));
        QVERIFY(app->text(paletteHandle, QStringLiteral("lblClock")) != before);
    }

    void leavingThePaletteGoesBackToTheExam_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("how");
        // Cell 5 lands on question 5; Return, the close box and the cell already left all land on
        // question 3.
        QTest::addColumn<int>("landsOn"); // the question number the exam screen shows after
        for (const char* edition : {"pro", "demo"}) {
            QTest::addRow("%s, a click on cell 5", edition) << edition << "click" << 5;
            QTest::addRow("%s, Enter on cell 5", edition) << edition << "enter" << 5;
            QTest::addRow("%s, the cell of the question left", edition) << edition << "same" << 3;
            QTest::addRow("%s, Return", edition) << edition << "return" << 3;
            QTest::addRow("%s, the close box", edition) << edition << "close" << 3;
        }
    }
    void leavingThePaletteGoesBackToTheExam()
    {
        QFETCH(QString, edition);
        QFETCH(QString, how);
        QFETCH(int, landsOn);
        QVERIFY(openExam(edition));
        markSome();
        QVERIFY(openPalette());
        if (how == QLatin1String("click"))
            QVERIFY(app->click(paletteHandle, QStringLiteral("cell5")));
        else if (how == QLatin1String("enter"))
            QTest::keyClick(cell(5), Qt::Key_Return);
        else if (how == QLatin1String("same"))
            QVERIFY(app->click(paletteHandle, QStringLiteral("cell3")));
        else if (how == QLatin1String("return"))
            QVERIFY(app->click(paletteHandle, QStringLiteral("cmdReturn")));
        else
            app->screen(paletteHandle)->window()->close();
        TestApp::settle();
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{examHandle});
        // position is zero-based, so question 5 is position 4.
        QCOMPARE(run()->position(), landsOn - 1);
        QCOMPARE(app->text(examHandle, QStringLiteral("LblRec_Count")), QString::number(landsOn));
        QCOMPARE(shownId(), run()->current().id.toInt());
        QCOMPARE(app->control<QCheckBox>(examHandle, QStringLiteral("chkFlag"))->isChecked(),
                 run()->isFlagged(landsOn - 1));
        // The palette opens again afresh on the question now on view.
        QVERIFY(openPalette());
        QVERIFY(cell(landsOn)->accessibleName().endsWith(QStringLiteral("the question you left")));
    }

    void arrowKeysWalkTheCells_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("right") << "optAll" << 3 << int(Qt::Key_Right) << 4;
        QTest::newRow("left") << "optAll" << 3 << int(Qt::Key_Left) << 2;
        QTest::newRow("left on the first is held") << "optAll" << 1 << int(Qt::Key_Left) << 1;
        // Down from 3 gives 13, so cells run in rows of 10. Up from 3 has no row above and stays.
        QTest::newRow("down a row") << "optAll" << 3 << int(Qt::Key_Down) << 13;
        QTest::newRow("up on the first row is held") << "optAll" << 3 << int(Qt::Key_Up) << 3;
        QTest::newRow("home") << "optAll" << 3 << int(Qt::Key_Home) << 1;
        // -1 stands for asked(), resolved in the comparison below.
        QTest::newRow("end") << "optAll" << 3 << int(Qt::Key_End) << -1; // the last question
        // The Flagged filter shows only 1 and 3, so Right from 1 goes to 3 and Right from 3 stays.
        QTest::newRow("right skips what the filter hides") << "optFlagged" << 1 << int(Qt::Key_Right) << 3;
        QTest::newRow("right on the last shown is held") << "optFlagged" << 3 << int(Qt::Key_Right) << 3;
        QTest::newRow("right among the unanswered") << "optUnanswered" << 3 << int(Qt::Key_Right) << 4;
    }
    void arrowKeysWalkTheCells()
    {
        QFETCH(QString, filter);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        QVERIFY(openExam(QStringLiteral("pro")));
        markSome();
        QVERIFY(openPalette());
        QVERIFY(QTest::qWaitForWindowActive(app->screen(paletteHandle)->window()));
        QVERIFY(app->click(paletteHandle, filter));
        // setFocus only moves focus in the active window, which is why the window is awaited
        // first.
        cell(from)->setFocus();
        QCOMPARE(QApplication::focusWidget(), cell(from));
        QTest::keyClick(cell(from), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), cell(to > 0 ? to : asked()));
        // A move of the focus is no choice: the palette stays.
        QVERIFY(app->isVisible(paletteHandle));
        // markSome left the run at position 2, and no arrow key changes it.
        QCOMPARE(run()->position(), 2);
    }

    void onlyThePalettesEndExamAsks_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("answerAll");
        // 0 enqueues no answer; that row expects no message box.
        QTest::addColumn<int>("answer"); // the candidate's answer to the question, if asked
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("ends");
        for (const char* edition : {"pro", "demo"}) {
            QTest::addRow("%s, palette, some left: No stays", edition)
                << edition << "palette" << false << WindowServices::No
                << "%1 unanswered and 2 flagged. End the exam now?" << false;
            QTest::addRow("%s, palette, some left: Yes ends", edition)
                << edition << "palette" << false << WindowServices::Yes
                << "%1 unanswered and 2 flagged. End the exam now?" << true;
            QTest::addRow("%s, palette, all answered, flags kept: asks", edition)
                << edition << "palette" << true << WindowServices::No << "2 flagged. End the exam now?" << false;
            QTest::addRow("%s, exam screen, some left: no question", edition)
                << edition << "exam" << false << 0 << QString() << true;
        }
    }
    void onlyThePalettesEndExamAsks()
    {
        QFETCH(QString, edition);
        QFETCH(QString, where);
        QFETCH(bool, answerAll);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QFETCH(bool, ends);
        QVERIFY(openExam(edition));
        markSome();
        if (answerAll) {
            // Marks choice 1 on every question, jumping to each. moveTo reports AtEnd rather than
            // Moved when asked for the position already held.
            for (int i = 0; i < this->asked(); ++i) {
                // Worked out before the move: the order a comparison takes its sides in is the
                // compiler's to choose.
                const ExamRun::Step expected = i == run()->position() ? ExamRun::Step::AtEnd : ExamRun::Step::Moved;
                QCOMPARE(run()->moveTo(i), expected);
                run()->setMark(1, true);
            }
        }
        if (answer)
            app->services.messageAnswers.enqueue(answer);
        if (where == QLatin1String("palette")) {
            QVERIFY(openPalette());
            QVERIFY(app->click(paletteHandle, QStringLiteral("cmdEndExam")));
        } else {
            QVERIFY(app->click(examHandle, QStringLiteral("cmdEndExam")));
        }
        const QStringList told = app->services.messageTexts();
        if (asked.isEmpty())
            QCOMPARE(told, QStringList{});
        else
            QCOMPARE(told, QStringList{asked.contains(QLatin1String("%1")) ? asked.arg(this->asked() - 2) : asked});
        if (ends) {
            QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form3")});
            // After the exam ends, the palette is either gone or unloaded.
            QVERIFY(!app->context.screens.existing(paletteHandle) ||
                    !app->context.screens.existing(paletteHandle)->isLoaded());
        } else {
            QCOMPARE(app->context.screens.visibleHandles(), QStringList{paletteHandle});
            QVERIFY(run()->isRunning());
        }
    }

    void theTimeRunningOutEndsTheExamUnderThePalette()
    {
        QVERIFY(openExam(QStringLiteral("demo")));
        QVERIFY(openPalette());
        ExamRun* r = run();
        // Ticks at most lengthSeconds times and stops once the run ends, so a clock that never
        // runs out cannot loop forever.
        for (int t = 0; t < r->lengthSeconds() && r->isRunning(); ++t)
            r->tick();
        TestApp::settle();
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form3")});
        // Running out of time ends the exam even with the palette on top, and raises no message
        // box.
        QVERIFY(app->services.messageTexts().isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs every private slot of TestPalette.
QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
