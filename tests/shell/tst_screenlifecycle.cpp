/*
 * Drives a Screen subclass through the ScreenRegistry of a TestApp to check the life cycle of
 * screens. Initialize runs once per instance. Load runs when an unloaded screen is shown or one of
 * its controls is touched. Hide and unload keep the object and its fields, and release drops the
 * instance, so the next lookup builds a fresh one. CountingScreen counts each hook and has a
 * button that shows Form1 and releases its own screen. Each test gets a new TestApp from init,
 * with FormT registered by a factory; cleanup drops the app and calls TestApp::settle before the
 * next test.
 */
#include "testapp.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// A screen that counts its steps and keeps one own field, like a screen's tick counter.
class CountingScreen : public Screen
{
public:
    // The handle passed here must match the name FormT is registered under in init, as the button
    // releases the screen by handle().
    explicit CountingScreen(AppContext& context) : Screen(context, QStringLiteral("FormT")) {}

    int initializeCount = 0;
    int loadCount = 0;
    int unloadingCount = 0;
    // Plain state on the screen object: if it keeps its value, the same instance survived; a 0
    // shows that release built a new one.
    int ownField = 0;

protected:
    void initialize() override { ++initializeCount; }
    // Builds a top-level window with no parent, holding the one control the tests find by the name
    // cmdSelfRelease.
    QWidget* build() override
    {
        auto* w = new QWidget(nullptr, Qt::Window);
        auto* layout = new QVBoxLayout(w);
        auto* self = new QPushButton(QStringLiteral("&Return"));
        self->setObjectName(QStringLiteral("cmdSelfRelease"));
        // Form1 is shown before the screen releases itself from inside its own button's click;
        // aScreenCanReleaseItselfFromItsOwnButton expects FormT gone at once and Form1 visible
        // once the app settles.
        connect(self, &QPushButton::clicked, this, [this] {
            m_context.screens.show(QStringLiteral("Form1"));
            m_context.screens.release(handle());
        });
        layout->addWidget(self);
        return w;
    }
    void load() override { ++loadCount; }
    void unloading() override { ++unloadingCount; }
};

} // namespace

class TestScreenLifecycle : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;
    // Looks FormT up by name on each call. After a release it builds a fresh instance, which has
    // run initialize but not load, as releaseStartsAfresh checks.
    CountingScreen* screen() { return app->context.screens.get<CountingScreen>(QStringLiteral("FormT")); }

private slots:
    void init()
    {
        // A new app per test, so the counters and registry state never carry from one test into
        // the next.
        app = std::make_unique<TestApp>(proProfile());
        app->context.screens.add(QStringLiteral("FormT"),
                                 [](AppContext& c) { return std::make_unique<CountingScreen>(c); });
    }
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    // Hide and unload do not end the instance: the next lookup returns the same pointer, and
    // initialize has still run only once.
    void initializeRunsOncePerInstance()
    {
        CountingScreen* first = screen();
        first->show();
        first->hide();
        first->unload();
        first->show();
        QCOMPARE(screen(), first);
        QCOMPARE(first->initializeCount, 1);
    }

    // Hide leaves the screen loaded. Unload runs the unloading hook and keeps ownField. Showing it
    // again runs load a second time but not initialize.
    void ownFieldsSurviveHideAndUnload()
    {
        CountingScreen* s = screen();
        s->show();
        s->ownField = 42;
        s->hide();
        QVERIFY(s->isLoaded());
        QCOMPARE(s->loadCount, 1);
        s->unload();
        QVERIFY(!s->isLoaded());
        QCOMPARE(s->unloadingCount, 1);
        QCOMPARE(s->ownField, 42);
        s->show();
        QVERIFY(s->isVisible());
        QCOMPARE(s->loadCount, 2); // Load runs again, Initialize does not
        QCOMPARE(s->initializeCount, 1);
        QCOMPARE(s->ownField, 42);
    }

    // Reaching a control of an unloaded screen loads it, running load once, but does not show it.
    void touchingAControlOfAnUnloadedScreenLoadsIt()
    {
        CountingScreen* s = screen();
        QVERIFY(!s->isLoaded());
        QVERIFY(s->control<QPushButton>(QStringLiteral("cmdSelfRelease")));
        QVERIFY(s->isLoaded());
        QVERIFY(!s->isVisible());
        QCOMPARE(s->loadCount, 1);
    }

    // Release ends the instance at once, and the next lookup, after settling, starts from zero
    // with initialize run and load not yet run.
    void releaseStartsAfresh()
    {
        CountingScreen* s = screen();
        s->show();
        s->ownField = 7;
        app->context.screens.release(QStringLiteral("FormT"));
        QVERIFY(!app->context.screens.isCreated(QStringLiteral("FormT")));
        TestApp::settle();
        CountingScreen* fresh = screen();
        QCOMPARE(fresh->ownField, 0);
        QCOMPARE(fresh->initializeCount, 1);
        QCOMPARE(fresh->loadCount, 0);
    }

    // The click runs the screen's own release from inside its own button, which must leave FormT
    // gone at once and Form1 visible after settling.
    void aScreenCanReleaseItselfFromItsOwnButton()
    {
        screen()->show();
        auto* button = screen()->control<QPushButton>(QStringLiteral("cmdSelfRelease"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!app->context.screens.isCreated(QStringLiteral("FormT")));
        TestApp::settle();
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
        QCOMPARE(screen()->ownField, 0);
    }

    // Hide, unload and release on a screen never created do nothing and do not create it; a name
    // never registered gives a null screen.
    void theFlowVerbsLeaveScreensThatDoNotExistAlone()
    {
        auto& screens = app->context.screens;
        screens.hide(QStringLiteral("FormT"));
        screens.unload(QStringLiteral("FormT"));
        screens.release(QStringLiteral("FormT"));
        QVERIFY(!screens.isCreated(QStringLiteral("FormT")));
        QVERIFY(!screens.get(QStringLiteral("NoSuchForm")));
    }

    // The frame's close is refused, yet the screen still leaves: it is hidden and Form1 is shown
    // instead.
    void theFrameCloseControlRunsTheScreensWayOut()
    {
        screen()->show();
        QVERIFY(screen()->window()->close() == false); // refused: the screen decides
        QVERIFY(!screen()->isVisible());
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
    }

    // The registry knows a run of screens (the exam's) only by its core screen and the way
    // it is given up: a failed screen goes back to the screen that opened it, and the run is
    // given up only where that cannot be done.
    void aFailedScreenGoesBackToItsOpenerOrTheRunIsGivenUp_data()
    {
        // opener shows failing, openerGoesFirst releases the opener before the failure, givenUp
        // says whether FormCore's give-up callback must run once, and inView is the only screen
        // left visible.
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("openerGoesFirst");
        QTest::addColumn<bool>("givenUp");
        QTest::addColumn<QString>("inView");

        QTest::newRow("a screen goes back to the screen that opened it") << "FormP"
                                                                         << "FormB" << false << false << "FormP";
        QTest::newRow("the core screen cannot go back") << "FormP"
                                                        << "FormCore" << false << true << "Form1";
        QTest::newRow("a screen whose opener is gone") << "FormP"
                                                       << "FormB" << true << true << "Form1";
        QTest::newRow("a screen opened from the main window, which offers a new run")
            << "Form1"
            << "FormB" << false << true << "Form1";
    }
    // app->standIn makes FormP, FormB and FormCore available as screens. The opener is shown, then
    // the failing screen, and then the opener is hidden, so the registry knows which screen opened
    // the failing one. fail must show its text in one message, release the failing screen, and
    // either show the opener again or run the give-up, leaving only inView visible.
    void aFailedScreenGoesBackToItsOpenerOrTheRunIsGivenUp()
    {
        QFETCH(QString, opener);
        QFETCH(QString, failing);
        QFETCH(bool, openerGoesFirst);
        QFETCH(bool, givenUp);
        QFETCH(QString, inView);

        app->standIn({"FormP", "FormB", "FormCore"});
        ScreenRegistry& screens = app->context.screens;
        int giveUps = 0;
        screens.setGiveUp("FormCore", [&giveUps] { ++giveUps; });
        screens.show(opener);
        screens.show(failing);
        screens.hide(opener);
        if (openerGoesFirst)
            screens.release(opener);
        TestApp::settle();

        screens.fail(failing, "It cannot open.");
        TestApp::settle();
        QCOMPARE(app->services.messageTexts(), QStringList{"It cannot open."});
        QCOMPARE(giveUps, givenUp ? 1 : 0);
        QVERIFY(!screens.isCreated(failing));
        QCOMPARE(screens.visibleHandles(), QStringList{inView});
    }
};

QTEST_MAIN(TestScreenLifecycle)
#include "tst_screenlifecycle.moc"
