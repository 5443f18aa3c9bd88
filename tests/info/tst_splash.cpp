/*
 * Drives the exam information screen (frmSplash) of a test app through menu entries, mouse clicks
 * and key presses, then checks what it shows, when it unloads or only hides, and which window is
 * in view or active afterwards. Each test builds a fresh TestApp through start(), which shows the
 * main window Form1 and by default places the question store. The screen opens from an exam menu
 * entry. Its Next button brings up the notice Dialog, whose OK or Cancel decides whether the exam
 * screen Form211 starts or the main window returns.
 */
#include "fixture.h"
#include "platform/buildsettings.h"
#include "testapp.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Registers the pointer type so data rows can carry an edition profile by address, which addColumn
// and QFETCH need.
Q_DECLARE_METATYPE(const EditionProfile*)

class TestSplash : public QObject
{
    Q_OBJECT

private:
    // The app under test. Each start() call replaces it and cleanup() drops it, so no test sees
    // another test's windows or state.
    std::unique_ptr<TestApp> app;

    // The main window in view and the store in place, as a candidate starts.
    bool start(const EditionProfile& edition, bool withStore = true)
    {
        app = std::make_unique<TestApp>(edition);
        app->context.screens.show(QStringLiteral("Form1"));
        // Short-circuits: with withStore false nothing is placed and the result is true, so
        // start() fails only when placing the store fails. The missing-store test relies on this
        // to begin without a store.
        return !withStore || fixture::placeStore(edition);
    }
    // Looks up a control by object name on the information screen; the caller names the widget
    // type it expects.
    template <class T> T* splash(const QString& name) { return app->control<T>(QStringLiteral("frmSplash"), name); }
    bool splashLoaded() const
    {
        // A screen that was never created counts as not loaded, so this works both before the
        // first load and after an unload.
        const Screen* s = app->context.screens.existing(QStringLiteral("frmSplash"));
        return s && s->isLoaded();
    }
    // Command1 is the Next button; every notice test reaches Dialog by clicking it.
    void clickNext() { QTest::mouseClick(splash<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton); }
    void clickNotice(const QString& button)
    {
        // Presses a button on the notice, such as OKButton or CancelButton.
        QTest::mouseClick(app->control<QPushButton>(QStringLiteral("Dialog"), button), Qt::LeftButton);
    }

private slots:
    void cleanup()
    {
        // Qt Test runs cleanup after every test function and every data row, failed ones included,
        // so each row begins without this row's app.
        app.reset();
        TestApp::settle();
    }

    void showsTheTestInformationUnderTheHeader_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<QString>("disclaimerHeading");
        // Both editions show the same product labels; only the disclaimer heading and the question
        // count differ between the rows.
        QTest::newRow("pro") << &proProfile() << QStringLiteral("EULA and  Disclaimer");
        QTest::newRow("demo") << &demoProfile() << QStringLiteral("Software Agreement (EULA) and Disclaimer");
    }
    void showsTheTestInformationUnderTheHeader()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(QString, disclaimerHeading);
        QVERIFY(start(*edition));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        // Opening the screen leaves Form1 in view beneath it rather than hiding it.
        QVERIFY(app->isVisible(QStringLiteral("frmSplash")));
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
        QCOMPARE(splash<QLabel>(QStringLiteral("lblCompanyProduct"))->text(), QStringLiteral("Brevantis"));
        QCOMPARE(splash<QLabel>(QStringLiteral("lblProductName"))->text(), QStringLiteral("Fixture Test"));
        // The expected version line is built from programVersion() at run time, so the test fixes
        // no version number.
        QCOMPARE(splash<QLabel>(QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("Version ") + programVersion().toString());
        QCOMPARE(splash<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("Fixture Test"));
        // Text6 shows the edition's questions per exam as a plain decimal, so the expectation
        // follows the profile rather than a fixed count.
        QCOMPARE(splash<QLineEdit>(QStringLiteral("Text6"))->text(), QString::number(edition->QuestionsPerExam));
        QCOMPARE(splash<QLabel>(QStringLiteral("Label5"))->text(), disclaimerHeading);
        // The flag is read from the top-level window that holds the screen.
        QVERIFY(app->screen(QStringLiteral("frmSplash"))->window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void aTypedCharacterClosesTheScreen_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        // Any key that yields a character closes the screen, including Enter, Backspace and
        // Escape. Only a key with no character, such as F2, leaves it loaded.
        QTest::newRow("letter") << int(Qt::Key_A) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("function key gives no character") << int(Qt::Key_F2) << false;
    }
    void aTypedCharacterClosesTheScreen()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        QVERIFY(start(proProfile()));
        // The second exam entry is used so that the CurrentExam check below shows that closing by
        // key keeps the chosen exam.
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub2")));
        auto* field = splash<QLineEdit>(QStringLiteral("Text2"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key(key));
        // Closing means unloading, not just hiding.
        QCOMPARE(splashLoaded(), !closes);
        // Closing by key never brings up the notice, unlike Next.
        QVERIFY(!app->isVisible(QStringLiteral("Dialog")));
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
        QCOMPARE(app->state().CurrentExam, 2);
    }

    void aClickOnTheHeaderClosesItAndTheNextChoiceLoadsItAfresh()
    {
        QVERIFY(start(proProfile()));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        // Kept so the test can show that the next choice builds a new window rather than reusing
        // this one.
        QWidget* first = app->screen(QStringLiteral("frmSplash"))->window();
        QTest::mouseClick(splash<QFrame>(QStringLiteral("Frame1")), Qt::LeftButton);
        QVERIFY(!splashLoaded());
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
        // The second trigger follows a settle(), so the comparison below sees the screen loaded
        // again, not the closed one.
        TestApp::settle();
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        QVERIFY(app->isVisible(QStringLiteral("frmSplash")));
        // A different window shows a fresh Load. Compare nextShowsTheNoticeAndCancelGoesBack,
        // where Cancel after Next keeps the same window.
        QVERIFY(app->screen(QStringLiteral("frmSplash"))->window() != first);
    }

    void closingWithAnotherScreenOpen_data()
    {
        QTest::addColumn<QString>("entry");    // chosen on the main window while the screen is open
        QTest::addColumn<QString>("opened");   // the screen that entry shows
        QTest::addColumn<bool>("mainInView");  // whether that entry leaves the main window in view
        QTest::addColumn<QString>("closedBy"); // "header" or "key"
        // Each of the four situations is crossed with both ways of closing, giving eight rows.
        for (const char* closedBy : {"header", "key"}) {
            QTest::addRow("a review open, closed by the %s: the main window stays hidden", closedBy)
                << "menuFileSubExam1"
                << "Form11" << false << closedBy;
            QTest::addRow("a help screen open, closed by the %s: the help stays in front", closedBy)
                << "mnuHelpsubNavigate"
                << "Form31" << true << closedBy;
            QTest::addRow("the Progress screen open, closed by the %s: Progress stays in front", closedBy)
                << "mnuProgressSubShow"
                << "frmProgress" << true << closedBy;
            // With an empty entry nothing is triggered, and opened names Form1 itself, so the
            // checks below apply to the main window.
            QTest::addRow("nothing else open, closed by the %s: the main window comes to the front", closedBy)
                << ""
                << "Form1" << true << closedBy;
        }
    }
    // The main window, never hidden on the usual road, comes to the front again when it is
    // the only window left in view; a help or Progress screen opened meanwhile stays in front
    // of it, and a review chosen meanwhile has hidden it, which stays hidden while that review
    // is in use.
    void closingWithAnotherScreenOpen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, opened);
        QFETCH(bool, mainInView);
        QFETCH(QString, closedBy);
        QVERIFY(start(proProfile()));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        QVERIFY(app->isVisible(QStringLiteral("frmSplash")));
        if (!entry.isEmpty())
            QVERIFY(app->trigger(entry));
        QVERIFY(app->isVisible(opened));
        // Checked before closing as well as after, so the test shows that closing the screen does
        // not change whether Form1 is in view.
        QCOMPARE(app->isVisible(QStringLiteral("Form1")), mainInView);

        // The candidate brings the test information forward and leaves it.
        QWidget* splashWindow = app->screen(QStringLiteral("frmSplash"))->window();
        QVERIFY(splashWindow->isVisible());
        splashWindow->raise();
        splashWindow->activateWindow();
        if (closedBy == QLatin1String("header")) {
            QTest::mouseClick(splash<QFrame>(QStringLiteral("Frame1")), Qt::LeftButton);
        } else {
            auto* field = splash<QLineEdit>(QStringLiteral("Text1"));
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A);
        }
        TestApp::settle();
        QVERIFY(!splashLoaded());
        QCOMPARE(app->isVisible(QStringLiteral("Form1")), mainInView);
        QVERIFY(app->isVisible(opened));
        // Window activation is asynchronous on most window systems, so QTRY_COMPARE polls until
        // the opened screen is active. In the rows with nothing else open, that screen is Form1.
        if (mainInView)
            QTRY_COMPARE(QApplication::activeWindow(), app->screen(opened)->window());
        else
            QCOMPARE(app->context.screens.visibleHandles(), QStringList{opened});
    }

    void nextShowsTheNoticeAndCancelGoesBack()
    {
        QVERIFY(start(demoProfile()));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        clickNext();
        QVERIFY(app->isVisible(QStringLiteral("Dialog")));
        QVERIFY(!app->isVisible(QStringLiteral("frmSplash")));
        // Next hides the information screen but keeps it loaded, which is why the later trigger
        // finds the same window.
        QVERIFY(splashLoaded());
        // For the demo edition the notice gives 15 questions in 15 minutes; the expected text ends
        // with a space.
        QCOMPARE(app->control<QLabel>(QStringLiteral("Dialog"), QStringLiteral("Label1"))->text(),
                 QStringLiteral("You will have 15 questions and have to answer in 15 minutes or less. "));
        clickNotice(QStringLiteral("CancelButton"));
        QVERIFY(!app->isVisible(QStringLiteral("Dialog")));
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
        // Cancel keeps the exam chosen from the menu, here 1.
        QCOMPARE(app->state().CurrentExam, 1);
        // The next choice shows the same screen again, without a new Load.
        QWidget* window = app->screen(QStringLiteral("frmSplash"))->window();
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        QCOMPARE(app->screen(QStringLiteral("frmSplash"))->window(), window);
    }

    void okStartsOnlyAnExamTheEditionOffers_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<int>("currentExam");
        QTest::addColumn<bool>("starts");
        // Pro accepts exam 3 but not 22 or 0; demo accepts 1 but not 2.
        QTest::newRow("pro exam 3") << &proProfile() << 3 << true;
        QTest::newRow("pro, a review chosen meanwhile") << &proProfile() << 22 << false;
        QTest::newRow("pro, nothing chosen") << &proProfile() << 0 << false;
        QTest::newRow("demo exam 1") << &demoProfile() << 1 << true;
        QTest::newRow("demo exam 2") << &demoProfile() << 2 << false;
    }
    void okStartsOnlyAnExamTheEditionOffers()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(int, currentExam);
        QFETCH(bool, starts);
        QVERIFY(start(*edition));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        clickNext();
        // Overwritten after Next and before OK, standing for another choice made while the notice
        // is open. OK decides on the value current at that moment, not the one the menu set.
        app->state().CurrentExam = currentExam;
        clickNotice(QStringLiteral("OKButton"));
        // A started exam replaces both the notice and the main window with Form211. A refused one
        // leaves the notice open over Form1.
        QCOMPARE(app->isVisible(QStringLiteral("Form211")), starts);
        QCOMPARE(app->isVisible(QStringLiteral("Dialog")), !starts);
        QCOMPARE(app->isVisible(QStringLiteral("Form1")), !starts);
        QVERIFY(!app->isVisible(QStringLiteral("frmSplash")));
        // Neither outcome produces a message box.
        QVERIFY(app->services.messages.isEmpty());
    }

    void noticeCloseBoxOnlyClosesTheNotice()
    {
        QVERIFY(start(proProfile()));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        clickNext();
        // Closed through the window itself, as a close box would, rather than through a notice
        // button.
        app->screen(QStringLiteral("Dialog"))->window()->close();
        // The close unloads the notice instead of hiding it, and starts nothing.
        QVERIFY(!app->screen(QStringLiteral("Dialog"))->isLoaded());
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
        QVERIFY(!app->isVisible(QStringLiteral("Form211")));
    }

    void aMissingStoreIsToldAndTheMainWindowStays()
    {
        // With no store placed, the trigger meets a missing store.
        QVERIFY(start(proProfile(), false));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        // Exactly one message is shown, and it names the store's file.
        QCOMPARE(app->services.messages.size(), 1);
        QVERIFY(app->services.messages.first().text.contains(QStringLiteral("zenq09.mdb")));
        QVERIFY(!splashLoaded());
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
        // The failed attempt must not create the store file in the working directory.
        QVERIFY(!QFileInfo::exists(QStringLiteral("zenq09.mdb")));
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
