#include "screenopener.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

Q_DECLARE_METATYPE(const EditionProfile*)
Q_DECLARE_METATYPE(QList<Qt::Key>)

namespace
{

using screenopener::exhibitFile;

// Where the next key goes: an open menu, else the control with the focus, else the active
// window.
QWidget* keyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

// The controls Tab visits in a window, in the order it visits them.
QList<QWidget*> tabChain(QWidget* window)
{
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy() &&
            w->window() == window)
            chain << w;
    }
    return chain;
}

QRect placeIn(QWidget* window, QWidget* control)
{
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

} // namespace

// A candidate without a mouse: the whole exam, the score sheet and the review of wrong
// answers, by access keys, Tab, Space and Enter alone.
class TestKeyboard : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    // A key as the keyboard gives it: to the control with the focus.
    [[nodiscard]] bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = keyTarget();
        if (!target) {
            qWarning("no window takes the keyboard");
            return false;
        }
        QTest::keyClick(target, key, modifiers);
        TestApp::settle();
        return true;
    }
    [[nodiscard]] bool alt(Qt::Key key) { return press(key, Qt::AltModifier); }
    // Tab until the control has the focus; false if Tab goes round the window without it.
    [[nodiscard]] bool tabTo(const QString& name)
    {
        for (int presses = 0; presses < 40; ++presses) {
            if (screenopener::focusName() == name)
                return true;
            if (!press(Qt::Key_Tab))
                return false;
        }
        qWarning("Tab never reached %s", qPrintable(name));
        return false;
    }
    // The screen is in view and takes the keyboard. Access keys press their button a
    // moment later, as a click on it would, so this waits for the screen to come.
    [[nodiscard]] bool comesUp(const QString& handle)
    {
        Screen* screen = app->context.screens.existing(handle);
        if (!QTest::qWaitFor([&] { return (screen = app->context.screens.existing(handle)) && screen->isVisible(); }))
            return false;
        if (!QTest::qWaitForWindowActive(screen->window())) {
            qWarning("%s is in view but does not take the keyboard", qPrintable(handle));
            return false;
        }
        return true;
    }
    template <class T> T* control(const QString& handle, const QString& name) { return app->control<T>(handle, name); }
    // Marks the key of the question on view: its option, or its check boxes.
    [[nodiscard]] bool answer(const QList<int>& key)
    {
        const QString exam = QStringLiteral("Form211");
        const bool single = control<QRadioButton>(exam, QStringLiteral("Option1"))->isVisible();
        for (int k : key) {
            const QString mark = (single ? QStringLiteral("Option%1") : QStringLiteral("Check%1")).arg(k);
            if (!tabTo(mark) || !press(Qt::Key_Space))
                return false;
            auto* box = control<QAbstractButton>(exam, mark);
            if (!box->isChecked())
                return false;
        }
        return true;
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void tabFollowsTheScreen_data()
    {
        screenopener::addColumns();
        screenopener::addRows([](QTestData&, const EditionProfile&, const QString&) {});
    }
    // Tab goes through a screen as it is read: top to bottom, and left to right along a row.
    // And the screen takes the keyboard as it opens, so the first key lands on a control.
    void tabFollowsTheScreen()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        const EditionProfile& edition = demo ? demoProfile() : proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(screenopener::prepareStore(edition, QStringLiteral("single_answer")));
        QWidget* window = screenopener::open(*app, handle);
        QVERIFY(window);
        window->resize(1024, 768);
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QList<QWidget*> chain = tabChain(window);
        if (!chain.isEmpty())
            QVERIFY2(chain.contains(QApplication::focusWidget()), qPrintable(screenopener::focusName()));
        for (int i = 1; i < chain.size(); ++i) {
            const QRect before = placeIn(window, chain.at(i - 1));
            const QRect after = placeIn(window, chain.at(i));
            const QString pair = chain.at(i - 1)->objectName() + QStringLiteral(" -> ") + chain.at(i)->objectName();
            QVERIFY2(after.bottom() >= before.top(), qPrintable(pair + QStringLiteral(" goes up")));
            const bool sameRow = after.top() <= before.bottom();
            QVERIFY2(!sameRow || after.right() >= before.left(), qPrintable(pair + QStringLiteral(" goes left")));
        }
    }

    void aWholeExamWithoutTheMouse_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<QList<Qt::Key>>("menuKeys");
        QTest::addColumn<int>("exam");
        // Exams 1 and 2 of the Pro edition share their access key x, so the third one is
        // taken by its own; the Demo's first entry is where the menu opens.
        QTest::newRow("pro, exam 3 by its access key") << &proProfile() << QList<Qt::Key>{Qt::Key_A} << 3;
        QTest::newRow("demo, exam 1 by Enter") << &demoProfile() << QList<Qt::Key>{Qt::Key_Return} << 1;
    }
    void aWholeExamWithoutTheMouse()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(QList<Qt::Key>, menuKeys);
        QFETCH(int, exam);
        app = std::make_unique<TestApp>(*edition);
        // One question with two answers, one with an exhibit; the exhibit's is left unanswered.
        const int twoAnswers = 2;
        const int withExhibit = 3;
        QVERIFY(fixture::placeStore(*edition));
        QVERIFY(fixture::writePicture(exhibitFile, {20, 20}));
        QVERIFY(fixture::runStatements(
            *edition,
            {QStringLiteral("UPDATE exam%1 SET question_type = 'multiple_answer' WHERE ID = %2")
                 .arg(exam)
                 .arg(twoAnswers),
             QStringLiteral("UPDATE exam%1 SET correctanswer3 = 1 WHERE ID = %2").arg(exam * 11).arg(twoAnswers),
             QStringLiteral("UPDATE exam%1 SET diagram1 = '%2' WHERE ID = %3")
                 .arg(exam)
                 .arg(exhibitFile)
                 .arg(withExhibit),
             QStringLiteral("UPDATE exam%1 SET diagram1 = '%2' WHERE ID = %3")
                 .arg(exam * 11)
                 .arg(exhibitFile)
                 .arg(withExhibit)}));
        app->services.inputAnswers.enqueue(QStringLiteral("Kim"));
        app->context.screens.show(QStringLiteral("Form1"));
        QVERIFY(comesUp(QStringLiteral("Form1")));

        QVERIFY(alt(Qt::Key_E));
        QVERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        for (Qt::Key key : menuKeys)
            QVERIFY(press(key));
        QCOMPARE(app->state().CurrentExam, exam);
        QVERIFY(comesUp(QStringLiteral("frmSplash")));
        QVERIFY(alt(Qt::Key_N));
        QVERIFY(comesUp(QStringLiteral("Dialog")));
        QVERIFY(press(Qt::Key_Return));
        const QString exam211 = QStringLiteral("Form211");
        QVERIFY(comesUp(exam211));
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{exam211});
        // The exam opens on the question, for a screen reader to read out.
        QCOMPARE(screenopener::focusName(), QStringLiteral("text2_0"));

        // The pause label works from the keyboard too.
        auto* pause = control<QLabel>(exam211, QStringLiteral("LblPause"));
        QVERIFY(tabTo(QStringLiteral("LblPause")));
        QVERIFY(press(Qt::Key_Space));
        QCOMPARE(pause->text(), QStringLiteral("Restart Timer"));
        QVERIFY(press(Qt::Key_Space));
        QCOMPARE(pause->text(), QStringLiteral("Pause Timer"));

        const int questions = edition->QuestionsPerExam;
        for (int position = 1; position <= questions; ++position) {
            QCOMPARE(app->state().QuestionNumber, position);
            const int id = control<QLineEdit>(exam211, QStringLiteral("Text1"))->text().toInt();
            if (id == withExhibit) {
                QVERIFY(tabTo(QStringLiteral("Picture1")));
                QVERIFY(press(Qt::Key_Space));
                QVERIFY(comesUp(QStringLiteral("Form2C")));
                QVERIFY(alt(Qt::Key_R));
                QVERIFY(QTest::qWaitFor([&] { return !app->isVisible(QStringLiteral("Form2C")); }));
                QVERIFY(comesUp(exam211));
            } else {
                QVERIFY(answer(id == twoAnswers ? QList<int>{1, 3} : QList<int>{1}));
            }
            if (position == 1) {
                // "Show Answer Now !" has no access key: Tab to it and Enter.
                QVERIFY(tabTo(QStringLiteral("Command1")));
                QVERIFY(press(Qt::Key_Return));
                QVERIFY(comesUp(QStringLiteral("Form5")));
                QCOMPARE(screenopener::focusName(), QStringLiteral("text2_0"));
                QVERIFY(alt(Qt::Key_R));
                QVERIFY(comesUp(exam211));
            }
            if (position < questions) {
                QVERIFY(alt(Qt::Key_N));
                QTRY_COMPARE(app->state().QuestionNumber, position + 1);
            }
        }
        QVERIFY(alt(Qt::Key_E));
        QVERIFY(comesUp(QStringLiteral("Form3")));
        QCOMPARE(control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained"))->text(),
                 QStringLiteral("%1/1000").arg(1000 * (questions - 1) / questions));

        // The one wrong answer, with its exhibit.
        const QString review = QStringLiteral("Form4%1").arg(exam);
        QVERIFY(alt(Qt::Key_V));
        QVERIFY(comesUp(review));
        QCOMPARE(app->text(review, QStringLiteral("Text1")), fixture::RowStore::questionText(withExhibit));
        QCOMPARE(screenopener::focusName(), QStringLiteral("Text1"));
        QVERIFY(tabTo(QStringLiteral("Picture1")));
        QVERIFY(press(Qt::Key_Space));
        QVERIFY(comesUp(QStringLiteral("Form2C")));
        QVERIFY(alt(Qt::Key_R));
        QVERIFY(QTest::qWaitFor([&] { return !app->isVisible(QStringLiteral("Form2C")); }));
        QVERIFY(comesUp(review));

        // Previous Question and Print Question share the access key P: it moves the focus
        // between them, and Space presses the one it is on.
        QVERIFY(alt(Qt::Key_P));
        const QString first = screenopener::focusName();
        QVERIFY(alt(Qt::Key_P));
        QCOMPARE(QSet<QString>({first, screenopener::focusName()}),
                 QSet<QString>({QStringLiteral("cmdPrevQ"), QStringLiteral("cmdPrintQ")}));
        if (screenopener::focusName() != QLatin1String("cmdPrintQ"))
            QVERIFY(alt(Qt::Key_P));
        QVERIFY(press(Qt::Key_Space));
        QCOMPARE(app->services.printed.size(), 1);

        QVERIFY(alt(Qt::Key_S));
        QVERIFY(comesUp(QStringLiteral("Form3")));
        QVERIFY(alt(Qt::Key_E));
        QVERIFY(comesUp(QStringLiteral("Form1")));
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form1")});
        QCOMPARE(fixture::markedRows(*edition, exam), 0);
        QVERIFY(app->services.messages.isEmpty());
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
