/*
 * Tests the about box opened from its help menu entry: what it shows in both editions, that each
 * way of closing it unloads it and deletes its window, and that opening it while it is open raises
 * the same window instead of loading it again. Each test builds its own TestApp, which ends with
 * the test function, and reads the box's controls by object name.
 */
#include "platform/buildsettings.h"
#include "testapp.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace
{

const QString about = QStringLiteral("frmAbout");
const QString aboutEntry = QStringLiteral("mnuHelpsubCertification");

// Gives "<no label>" when the label is missing, so a QCOMPARE reports a mismatch instead of
// dereferencing null.
QString labelText(TestApp& app, const char* name)
{
    auto* label = app.control<QLabel>(about, QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    // Each test owns its TestApp on the stack, so cleanup only settles.
    void cleanup() { TestApp::settle(); }

    void opensWithTitleVersionAndTexts_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("pro") << false;
        QTest::newRow("demo") << true;
    }

    void opensWithTitleVersionAndTexts()
    {
        QFETCH(bool, demo);
        // The description compared below comes from the same profile the app is built with.
        const EditionProfile& profile = demo ? demoProfile() : proProfile();
        TestApp app(profile);
        app.context.screens.show(QStringLiteral("Form1"));
        QVERIFY(app.trigger(aboutEntry));

        QVERIFY(app.isVisible(about));
        // The main window stays shown under the box.
        QVERIFY(app.isVisible(QStringLiteral("Form1")));
        QCOMPARE(app.screen(about)->window()->windowTitle(), QStringLiteral("About Brevantis"));
        QCOMPARE(labelText(app, "lblTitle"), QStringLiteral("Brevantis"));
        QCOMPARE(labelText(app, "lblVersion"), QStringLiteral("Version ") + programVersion().toString());
        QCOMPARE(labelText(app, "lblDescription"), profile.AboutDescription);
        // Only the ",  may " piece, with two spaces, is looked for, not the whole disclaimer.
        QVERIFY(labelText(app, "lblDisclaimer").contains(QLatin1String(",  may ")));
        QVERIFY(!app.control<QLabel>(about, QStringLiteral("Picture1"))->pixmap().isNull());
        QVERIFY(app.control<QWidget>(about, QStringLiteral("Line1")));

        auto* ok = app.control<QPushButton>(about, QStringLiteral("cmdOK"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QVERIFY(ok->isDefault());
        QCOMPARE(app.control<QPushButton>(about, QStringLiteral("cmdSysInfo"))->text(),
                 QStringLiteral("&System Info..."));
    }

    // Each row names one way out; any value other than click, enter or escape closes the window
    // directly.
    void closesByEveryWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("OK clicked") << "click";
        QTest::newRow("Enter presses OK") << "enter";
        QTest::newRow("Escape presses OK") << "escape";
        QTest::newRow("close box") << "closebox";
    }

    void closesByEveryWayOut()
    {
        QFETCH(QString, way);
        TestApp app(proProfile());
        app.context.screens.show(QStringLiteral("Form1"));
        QVERIFY(app.trigger(aboutEntry));
        // QPointer turns null once the window object is deleted, which the check after settle
        // relies on.
        QPointer<QWidget> window = app.screen(about)->window();
        auto* ok = app.control<QPushButton>(about, QStringLiteral("cmdOK"));

        if (way == QLatin1String("click"))
            QTest::mouseClick(ok, Qt::LeftButton);
        else if (way == QLatin1String("enter"))
            QTest::keyClick(window, Qt::Key_Return);
        else if (way == QLatin1String("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();

        // The unload is seen at once, while the deletion of the window shows only after settle.
        QVERIFY(!app.screen(about)->isLoaded());
        TestApp::settle();
        QVERIFY(window.isNull());
        QVERIFY(app.isVisible(QStringLiteral("Form1")));

        // The next opening loads the box afresh.
        QVERIFY(app.trigger(aboutEntry));
        QVERIFY(app.isVisible(about));
        QCOMPARE(app.screen(about)->window()->windowTitle(), QStringLiteral("About Brevantis"));
    }

    void aSecondOpeningRaisesTheSameBox()
    {
        TestApp app(proProfile());
        QVERIFY(app.trigger(aboutEntry));
        QWidget* window = app.screen(about)->window();
        // Something only a new Load would undo.
        app.control<QLabel>(about, QStringLiteral("lblVersion"))->setText(QStringLiteral("marked"));

        QVERIFY(app.trigger(aboutEntry));
        // The same window with the marked text still in it shows the second trigger raised the box
        // and did not load it again.
        QCOMPARE(app.screen(about)->window(), window);
        QVERIFY(app.isVisible(about));
        QCOMPARE(labelText(app, "lblVersion"), QStringLiteral("marked"));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
