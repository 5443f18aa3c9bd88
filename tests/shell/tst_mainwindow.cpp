/*
 * Drives the main window, Form1, through TestApp, whose scripted services take message and prompt
 * answers from queues and record what was asked. A test shows Form1, triggers menu actions by
 * object name, then checks the recorded messages and inputs, which screens are visible, and
 * AppState. Stores that an action reads are written with fixture::RowStore before the trigger.
 * Cleanup settles the application after each test, so leftover events do not reach the next one.
 */
#include "fixture.h"
#include "testapp.h"

#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TestApp::settle(); }

    void startShowsTheMainWindowAlone()
    {
        TestApp app(proProfile());
        app.context.screens.show(QStringLiteral("Form1"));
        // Showing Form1 leaves it as the only visible screen.
        QCOMPARE(app.context.screens.visibleHandles(), QStringList{QStringLiteral("Form1")});
        auto* window = qobject_cast<QMainWindow*>(app.screen(QStringLiteral("Form1"))->window());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Brevantis"));
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QStringList menus;
        // Menu titles are collected in menu-bar order, so the comparison checks both names and
        // places.
        for (QAction* action : window->menuBar()->actions())
            menus.append(action->text());
        // The three menus of the program in their places, and the added one for the
        // candidate's progress after them.
        QCOMPARE(menus, (QStringList{QStringLiteral("&Exam"), QStringLiteral("&Review"), QStringLiteral("&Help"),
                                     QStringLiteral("&Progress")}));
        // A new application starts with no exam, no bank, no question number, no name and no
        // exhibit.
        QCOMPARE(app.state().CurrentExam, 0);
        QCOMPARE(app.state().WrongAnswersExam, 0);
        QCOMPARE(app.state().QuestionNumber, 0);
        QVERIFY(app.state().CandidateName.isEmpty());
        QVERIFY(app.state().ExhibitPath.isEmpty());
    }

    void menuEntries_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<bool>>("enabled");

        // Entries are matched by object name in menu order. The names are kept as they stand, even
        // where they do not match the caption.
        const QStringList examEntries{"mnuExamsub1", "mnuExamsub2", "mnuExamsub3", "mnuFileSubExit"};
        const QStringList reviewEntries{"menuFileSubExam1", "menuFileSubExam2", "menuFileSubExam3"};
        const QStringList helpEntries{"mnuHelpsubNavigate", "mnuHelpSubCer", "mnuhelpsubmnureadme",
                                      "mnuhelpsubmnuorder", "mnuHelpsubCertification"};
        const QStringList helpCaptions{"&Navigation", "&Certification", "&Read Me", "&Ordering", "&About "};

        QTest::newRow("pro exam menu") << false << "mnuExam" << examEntries
                                       << QStringList{"ZENQ 2000 Practice E&xam #1", "ZENQ 2000 Practice E&xam #2",
                                                      "ZENQ 2000 Practice Ex&am #3", "&Exit"}
                                       << QList<bool>{true, true, true, true};
        QTest::newRow("pro review menu") << false << "mnuFile" << reviewEntries
                                         << QStringList{"Re&view Exam #1", "Rev&iew Exam #2", "Revi&ew Exam #3"}
                                         << QList<bool>{true, true, true};
        QTest::newRow("pro help menu") << false << "mnuhelp" << helpEntries << helpCaptions
                                       << QList<bool>{true, true, true, true, true};
        // The demo keeps exams 2 and 3 in its menu under their own captions but disables them.
        QTest::newRow("demo exam menu disables 2 and 3")
            << true << "mnuExam" << examEntries
            << QStringList{"ZENQ 2000 408-317 &Exam #1 Demo", "ZENQ 2000 408-317 E&xam #2",
                           "ZENQ 2000 408-317 Ex&am #3", "&Exit"}
            << QList<bool>{true, false, false, true};
        QTest::newRow("demo review menu disables 2 and 3")
            << true << "mnuFile" << reviewEntries
            << QStringList{"&Review Exam #1 Demo", "Rev&iew Exam #2", "Revi&ew Exam #3"}
            << QList<bool>{true, false, false};
        QTest::newRow("demo help menu") << true << "mnuhelp" << helpEntries << helpCaptions
                                        << QList<bool>{true, true, true, true, true};
    }

    void menuEntries()
    {
        QFETCH(bool, demo);
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, captions);
        QFETCH(QList<bool>, enabled);

        TestApp app(demo ? demoProfile() : proProfile());
        // control looks a child up on the named screen by object name; a missing menu fails here
        // and not in the loop.
        auto* m = app.control<QMenu>(QStringLiteral("Form1"), menu);
        QVERIFY(m);
        const QList<QAction*> actions = m->actions();
        // Sizes are compared first, so indexing actions in the loop stays in range.
        QCOMPARE(actions.size(), entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(actions[i]->objectName(), entries[i]);
            QCOMPARE(actions[i]->text(), captions[i]);
            QCOMPARE(actions[i]->isEnabled(), enabled[i]);
        }
    }

    void exitConfirmation_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("ends");
        // The queued answer is the reply to the quit question. Yes counts one end call and No
        // counts none. Form1 stays visible in both, since the scripted services only count the
        // end.
        QTest::newRow("yes ends the program") << int(WindowServices::Yes) << 1;
        QTest::newRow("no leaves everything") << int(WindowServices::No) << 0;
    }

    void exitConfirmation()
    {
        QFETCH(int, answer);
        QFETCH(int, ends);
        TestApp app(proProfile());
        app.context.screens.show(QStringLiteral("Form1"));
        app.services.messageAnswers.enqueue(answer);
        QVERIFY(app.trigger(QStringLiteral("mnuFileSubExit")));
        QCOMPARE(app.services.messages.size(), 1);
        QCOMPARE(app.services.messages[0].text, QStringLiteral("Do you really want to Quit?"));
        QCOMPARE(app.services.messages[0].buttons, WindowServices::Buttons::YesNo);
        QVERIFY(app.services.messages[0].warning);
        QCOMPARE(app.services.endCalls, ends);
        QVERIFY(app.isVisible(QStringLiteral("Form1")));
    }

    void closingTheMainWindowAsksTheSameQuestion()
    {
        TestApp app(proProfile());
        app.context.screens.show(QStringLiteral("Form1"));
        // Closing the window is refused: the same quit question is asked, nothing ends, and Form1
        // stays in view.
        QVERIFY(!app.screen(QStringLiteral("Form1"))->window()->close());
        QCOMPARE(app.services.messageTexts(), QStringList{QStringLiteral("Do you really want to Quit?")});
        QCOMPARE(app.services.endCalls, 0);
        QVERIFY(app.isVisible(QStringLiteral("Form1")));
    }

    void examEntrySetsTheExamBeforeAskingTheName_data()
    {
        QTest::addColumn<int>("exam");
        QTest::addColumn<QString>("typed");
        QTest::newRow("exam 2, a name typed") << 2 << QStringLiteral("Ada");
        QTest::newRow("exam 3, prompt cancelled") << 3 << QString();
    }

    void examEntrySetsTheExamBeforeAskingTheName()
    {
        QFETCH(int, exam);
        QFETCH(QString, typed);
        TestApp app(proProfile());
        QVERIFY(fixture::RowStore(QStringLiteral("zenq09.mdb"), 3).testInformation(QStringLiteral("Fixture"), 58).ok());
        app.context.screens.show(QStringLiteral("Form1"));
        int examAtPrompt = -1;
        // onInput runs while the name prompt is open, so it captures CurrentExam at that moment;
        // an exam set only after the prompt would show -1 or a stale value.
        app.services.onInput = [&](const ScriptedServices::Input&) { examAtPrompt = app.state().CurrentExam; };
        // An empty queued answer stands for a cancelled prompt, which leaves CandidateName empty.
        app.services.inputAnswers.enqueue(typed);
        QVERIFY(app.trigger(QStringLiteral("mnuExamsub%1").arg(exam)));
        QCOMPARE(examAtPrompt, exam);
        QCOMPARE(app.services.inputs.size(), 1);
        QCOMPARE(app.services.inputs[0].prompt, QStringLiteral("Please Type your Name"));
        QCOMPARE(app.services.inputs[0].title, QStringLiteral("Type_Name"));
        QCOMPARE(app.services.inputs[0].defaultText, QStringLiteral("Name1"));
        QCOMPARE(app.state().CandidateName, typed);
        QCOMPARE(app.state().CandidateName.isEmpty(), typed.isEmpty());
        // After the name is asked, the splash screen is shown while Form1 stays in view.
        QVERIFY(app.isVisible(QStringLiteral("frmSplash")));
        QVERIFY(app.isVisible(QStringLiteral("Form1")));
    }

    void reviewEntryShowsItsScreenAndHidesTheMainWindow_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("exam");
        QTest::newRow("pro review 2") << false << 2;
        QTest::newRow("demo review 1") << true << 1;
    }

    void reviewEntryShowsItsScreenAndHidesTheMainWindow()
    {
        QFETCH(bool, demo);
        QFETCH(int, exam);
        TestApp app(demo ? demoProfile() : proProfile());
        fixture::RowStore store(app.context.profile.StoreFile, app.context.profile.ExamsOffered);
        QVERIFY(store.questions(exam, 3).ok());
        app.context.screens.show(QStringLiteral("Form1"));
        QVERIFY(app.trigger(QStringLiteral("menuFileSubExam%1").arg(exam)));
        // Choosing a bank stores its code, 11 times the exam: 22 for pro exam 2 and 11 for demo
        // exam 1.
        QCOMPARE(app.state().CurrentExam, 11 * exam);
        // The bank's screen handle is Form1 followed by the exam number, for example Form12 for
        // exam 2.
        QVERIFY(app.isVisible(QStringLiteral("Form1%1").arg(exam)));
        QVERIFY(!app.isVisible(QStringLiteral("Form1")));
    }

    // A write-protected store the user chose to only read: the menu's exams say why they
    // cannot start before asking for a name; the reviews read it as usual.
    void aReadOnlyStoreKeepsOnlyTheExamsFromStarting_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("shown"); // the screen in view afterwards
        QTest::newRow("an exam says why it cannot start and asks no name")
            << QStringLiteral("mnuExamsub1") << true << QStringLiteral("Form1");
        QTest::newRow("another exam says the same") << QStringLiteral("mnuExamsub3") << true << QStringLiteral("Form1");
        QTest::newRow("the bank review opens")
            << QStringLiteral("menuFileSubExam1") << false << QStringLiteral("Form11");
    }

    void aReadOnlyStoreKeepsOnlyTheExamsFromStarting()
    {
        QFETCH(QString, entry);
        QFETCH(bool, refused);
        QFETCH(QString, shown);
        TestApp app(proProfile());
        const QString storeFile = app.context.profile.StoreFile;
        fixture::RowStore store(storeFile, 3);
        // The store has exams 1 and 3 and the test information, so the refused rows fail for the
        // read-only reason rather than for missing questions.
        QVERIFY(store.questions(1, 3).questions(3, 3).testInformation(QStringLiteral("Fixture"), 58).ok());
        QVERIFY(QFile::setPermissions(storeFile, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup));
        const QByteArray bytesBefore = fixture::readFile(storeFile);
        // Setting readOnlyReason on the context is what makes the exam entries refuse; the file's
        // permissions alone are not what this test relies on.
        app.context.readOnlyReason = QStringLiteral("This practice test runs on a write-protected copy.");
        app.context.screens.show(QStringLiteral("Form1"));

        QVERIFY(app.trigger(entry));
        QCOMPARE(app.services.messageTexts(), refused ? QStringList{app.context.readOnlyReason} : QStringList());
        QCOMPARE(app.services.inputs.size(), 0);
        QVERIFY(app.isVisible(shown));
        QVERIFY(!app.isVisible(QStringLiteral("frmSplash")));
        // A refusal is shown as a warning and no name is asked.
        if (refused)
            QVERIFY(app.services.messages.first().warning);
        if (!refused)
            app.context.screens.unload(shown);
        // Neither a refused exam nor an opened bank changes a single byte of the store.
        QCOMPARE(fixture::readFile(storeFile), bytesBefore);
        // Owner write is restored on the store before the test ends.
        QFile::setPermissions(storeFile, QFile::ReadOwner | QFile::WriteOwner);
    }

    void demoHasNoScreensForExamsTwoAndThree()
    {
        TestApp app(demoProfile());
        // The demo builds no screens for exams 2 and 3, neither the banks (Form12, Form13) nor
        // Form42 and Form43.
        for (const char* handle : {"Form12", "Form13", "Form42", "Form43"})
            QVERIFY2(!app.context.screens.has(QString::fromLatin1(handle)), handle);
        // The program's screens and the added Progress screen and question palette.
        QCOMPARE(app.context.screens.handles().size(), 16);
        TestApp pro(proProfile());
        // 20 minus 16 is exactly the four handles the demo leaves out.
        QCOMPARE(pro.context.screens.handles().size(), 20);
    }

    void helpEntriesKeepTheMainWindowInView_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        // The entry names do not follow the screens they open, so the mapping in this table is
        // what is checked.
        QTest::newRow("navigation") << "mnuHelpsubNavigate"
                                    << "Form31";
        QTest::newRow("certification") << "mnuHelpSubCer"
                                       << "Form32";
        QTest::newRow("read me") << "mnuhelpsubmnureadme"
                                 << "Form33";
        QTest::newRow("ordering") << "mnuhelpsubmnuorder"
                                  << "Form34";
        QTest::newRow("about") << "mnuHelpsubCertification"
                               << "frmAbout";
    }

    void helpEntriesKeepTheMainWindowInView()
    {
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        TestApp app(proProfile());
        app.context.screens.show(QStringLiteral("Form1"));
        QVERIFY(app.trigger(entry));
        QVERIFY(app.isVisible(screen));
        // A help screen opens over Form1 and does not hide it.
        QVERIFY(app.isVisible(QStringLiteral("Form1")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
