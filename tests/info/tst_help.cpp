/*
 * Tests the four help screens opened from the help menu: their captions, read-only text boxes,
 * scroll bars and return buttons, and the Alt+R access key that only the first two have. It also
 * tests that a screen closed and reopened is the same window with its scroll position kept, and
 * that each link passes its page to the app's services. Each test builds a local TestApp with the
 * pro profile and finds controls by screen and object name. app.services.opened is the list of
 * pages checked after a click or key.
 */
#include "info/hyperlink.h"
#include "shell/webhost.h"
#include "testapp.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace
{

const QString mainWindow = QStringLiteral("Form1");

// The ordering screen, Form34, keeps its text in Text2; the other three keep theirs in Text1.
QPlainTextEdit* textBox(TestApp& app, const QString& handle)
{
    const QString name = handle == QLatin1String("Form34") ? QStringLiteral("Text2") : QStringLiteral("Text1");
    return app.control<QPlainTextEdit>(handle, name);
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TestApp::settle(); }

    // editable is false in every row, so typing must leave each text as it was; only Form34 has no
    // vertical scroll bar, and only Form31 and Form32 bind Alt+R, an empty key sequence meaning no
    // access key.
    void screensAsTheyAreMade_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("scrollBar");
        QTest::addColumn<QString>("returnCaption");
        QTest::addColumn<QKeySequence>("returnKey");

        const QKeySequence altR(Qt::ALT | Qt::Key_R);
        QTest::newRow("navigation: locked, Alt+R") << "mnuHelpsubNavigate"
                                                   << "Form31"
                                                   << "Navigation" << false << true << "&Return" << altR;
        QTest::newRow("certification: locked, Alt+R") << "mnuHelpSubCer"
                                                      << "Form32"
                                                      << "Certification.." << false << true << "&Return" << altR;
        // Every help text is shown, never edited: Alt+R on the Read Me once typed an "r" into it.
        QTest::newRow("read me: locked, no access key") << "mnuhelpsubmnureadme"
                                                        << "Form33"
                                                        << "Read Me" << false << true << "Return" << QKeySequence();
        QTest::newRow("ordering: locked, no scroll bar, no access key")
            << "mnuhelpsubmnuorder"
            << "Form34"
            << "Ordering" << false << false << "Return" << QKeySequence();
    }

    void screensAsTheyAreMade()
    {
        QFETCH(QString, entry);
        QFETCH(QString, handle);
        QFETCH(QString, caption);
        QFETCH(bool, editable);
        QFETCH(bool, scrollBar);
        QFETCH(QString, returnCaption);
        QFETCH(QKeySequence, returnKey);

        TestApp app(proProfile());
        app.context.screens.show(mainWindow);
        QVERIFY(app.trigger(entry));
        QVERIFY(app.isVisible(handle));
        QVERIFY(app.isVisible(mainWindow));
        QCOMPARE(app.screen(handle)->window()->windowTitle(), caption);

        QPlainTextEdit* text = textBox(app, handle);
        QVERIFY(text);
        QVERIFY(!text->toPlainText().isEmpty());
        // Any policy other than always-off counts as having a scroll bar.
        QCOMPARE(text->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff, scrollBar);
        const QString before = text->toPlainText();
        text->setFocus();
        // With editable false, typing into the focused box must leave its text unchanged.
        QTest::keyClicks(text, QStringLiteral("xyz"));
        QCOMPARE(text->toPlainText() != before, editable);

        auto* back = app.control<QPushButton>(handle, QStringLiteral("Command1"));
        QCOMPARE(back->text(), returnCaption);
        QCOMPARE(back->shortcut(), returnKey);
        // Showing a help screen must not open any page by itself.
        QVERIFY(app.services.opened.isEmpty());
    }

    void altRReturnsOnTheFirstTwoOnly_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<bool>("returns");

        QTest::newRow("navigation") << "mnuHelpsubNavigate"
                                    << "Form31" << true;
        QTest::newRow("certification") << "mnuHelpSubCer"
                                       << "Form32" << true;
        QTest::newRow("read me") << "mnuhelpsubmnureadme"
                                 << "Form33" << false;
        QTest::newRow("ordering") << "mnuhelpsubmnuorder"
                                  << "Form34" << false;
    }

    void altRReturnsOnTheFirstTwoOnly()
    {
        QFETCH(QString, entry);
        QFETCH(QString, handle);
        QFETCH(bool, returns);

        TestApp app(proProfile());
        QVERIFY(app.trigger(entry));
        QWidget* window = app.screen(handle)->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Sent to the window's QWindow rather than to one widget, so the access key is looked up
        // across the whole screen.
        QTest::keyClick(window->windowHandle(), Qt::Key_R, Qt::AltModifier);
        if (returns) {
            // An access key presses its button the way a click does, a moment later.
            QTRY_VERIFY(!app.isVisible(handle));
            QVERIFY(app.isVisible(mainWindow));
        } else {
            // Read Me and Ordering bind no shortcut, so Alt+R must leave the screen shown.
            QVERIFY(app.control<QPushButton>(handle, QStringLiteral("Command1"))->shortcut().isEmpty());
            QVERIFY(app.isVisible(handle));
        }
    }

    // Read Me is closed both by its button and by its close box; Ordering only by its button.
    void scrollSurvivesReturnAndTypingIsRefused_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<bool>("byCloseBox");

        QTest::newRow("read me, Return") << "mnuhelpsubmnureadme"
                                         << "Form33" << false;
        QTest::newRow("read me, close box") << "mnuhelpsubmnureadme"
                                            << "Form33" << true;
        QTest::newRow("ordering, Return") << "mnuhelpsubmnuorder"
                                          << "Form34" << false;
    }

    void scrollSurvivesReturnAndTypingIsRefused()
    {
        QFETCH(QString, entry);
        QFETCH(QString, handle);
        QFETCH(bool, byCloseBox);

        TestApp app(proProfile());
        QVERIFY(app.trigger(entry));
        QWidget* window = app.screen(handle)->window();
        QPlainTextEdit* text = textBox(app, handle);
        text->setFocus();
        // Typing must be refused, so the text before typing is also the text expected after
        // reopening.
        const QString typed = text->toPlainText();
        QTest::keyClicks(text, QStringLiteral("My notes. "));
        QCOMPARE(text->toPlainText(), typed);

        // The ordering text is short and has no scroll bar; the read-me text scrolls.
        QScrollBar* bar = text->verticalScrollBar();
        const bool scrolls = handle == QLatin1String("Form33");
        if (scrolls) {
            // Waits until the bar has a range, then moves it to half its maximum, e.g. 40 of 80.
            QTRY_VERIFY(bar->maximum() > 2);
            bar->setValue(bar->maximum() / 2);
        }
        // The ordering box is never scrolled, so its position stays at its start value.
        const int position = bar->value();

        if (byCloseBox)
            window->close();
        else
            QTest::mouseClick(app.control<QPushButton>(handle, QStringLiteral("Command1")), Qt::LeftButton);
        QVERIFY(!app.isVisible(handle));
        QVERIFY(app.isVisible(mainWindow));

        QVERIFY(app.trigger(entry));
        QVERIFY(app.isVisible(handle));
        // The same window object shows the screen was hidden rather than reloaded, which is why
        // its text and scroll position survive.
        QCOMPARE(app.screen(handle)->window(), window);
        QCOMPARE(textBox(app, handle)->toPlainText(), typed);
        QCOMPARE(textBox(app, handle)->verticalScrollBar()->value(), position);
        // A position above 0 shows the read-me comparison checked a real scroll and not just the
        // start.
        if (scrolls)
            QVERIFY(position > 0);
    }

    void linksOpenTheirPages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QUrl>("page");
        // Any other value is a Qt key code sent to the link.
        QTest::addColumn<int>("key"); // 0: a mouse click

        const QUrl help = publisherPage(QStringLiteral("/help/help.htm"));
        const QUrl order = publisherPage(QStringLiteral("/order.htm"));
        const QString webHelp = QStringLiteral("Click Here for Web help");
        QTest::newRow("navigation, web help") << "mnuHelpsubNavigate"
                                              << "Form31"
                                              << "HyperLink1" << webHelp << help << 0;
        QTest::newRow("certification, web help") << "mnuHelpSubCer"
                                                 << "Form32"
                                                 << "HyperLink1" << webHelp << help << 0;
        QTest::newRow("read me, web help by Enter") << "mnuhelpsubmnureadme"
                                                    << "Form33"
                                                    << "HyperLink1" << webHelp << help << int(Qt::Key_Return);
        // This link shows its own address as its text.
        QTest::newRow("ordering, the ordering page shown in full") << "mnuhelpsubmnuorder"
                                                                   << "Form34"
                                                                   << "HyperLink2" << order.toString() << order << 0;
        QTest::newRow("ordering, web help by Space") << "mnuhelpsubmnuorder"
                                                     << "Form34"
                                                     << "HyperLink3" << webHelp << help << int(Qt::Key_Space);
    }

    void linksOpenTheirPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, handle);
        QFETCH(QString, link);
        QFETCH(QString, text);
        QFETCH(QUrl, page);
        QFETCH(int, key);

        TestApp app(proProfile());
        QVERIFY(app.trigger(entry));
        auto* label = app.control<HyperLink>(handle, link);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->property("url").toUrl(), page);
        // Every page must be an https address.
        QVERIFY(page.toString().startsWith(QLatin1String("https://")));

        if (key == 0)
            QTest::mouseClick(label, Qt::LeftButton);
        else
            QTest::keyClick(label, Qt::Key(key));
        // Exactly one page, the expected one, must be opened, and the help screen stays shown.
        QCOMPARE(app.services.opened, QList<QUrl>{page});
        QVERIFY(app.isVisible(handle));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
