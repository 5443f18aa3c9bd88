/*
 * Tests that Ctrl with Plus, Equal, Minus or 0 changes the text size in steps, that only the
 * listed texts of each question screen follow it, and that the size carries over to screens opened
 * later and to a new context built on the same history file. It also tests that the largest size
 * fits a 1280x800 window. Each test opens a screen through openAt100 and reads every named
 * widget's point size with sizesOf before pressing anything. It then drives keys through press and
 * compares the new sizes with that first reading. The TestApp held in app is used by the helpers
 * and dropped by cleanup after every test row.
 */
#include "screenopener.h"
#include "shell/textzoom.h"

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace
{

// The question screens and the texts on them that follow the text size.
struct ZoomScreen {
    // Object name of the screen, passed to the screen opener and used in the row names.
    const char* handle;
    // Object names of the texts that must scale, separated by spaces; every other named widget on
    // the screen must keep its size.
    const char* texts;
};
// keysStepTheSize reads index 0 and opens Form211, so Form211 must stay the first entry.
const ZoomScreen zoomScreens[] = {
    {"Form211", "text2_0 text2_1 text2_2 text2_4 text2_5"}, {"Form5", "text2_0 text2_2 text2_3 text2_4 text2_5 Text3"},
    {"Form41", "Text1 Text2 Text3 Text4 Text5 Text6"},      {"Form11", "text2_0 text2_1 text2_2 text2_4 text2_5 Text3"},
    {"frmPalette", "lblCounts cell1 cell2 cell10 cell11"},
};

// Splits a space-separated list, dropping empty pieces, so "a  b" gives two names, not three.
QStringList names(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What a key of the text size is, as a test names it.
void press(QWidget* window, QChar key)
{
    // Keys go to the focused widget when there is one, as a real keystroke would, and to the
    // window only when nothing has focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    // Any character other than +, = or - sends Ctrl+0, so a "0" in a key string resets the size.
    if (key == QLatin1Char('+'))
        QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier);
    else if (key == QLatin1Char('='))
        QTest::keyClick(target, Qt::Key_Equal, Qt::ControlModifier);
    else if (key == QLatin1Char('-'))
        QTest::keyClick(target, Qt::Key_Minus, Qt::ControlModifier);
    else
        QTest::keyClick(target, Qt::Key_0, Qt::ControlModifier);
}

// The 100% size of every text on a screen, by object name, read as it opens at 100%.
QMap<QString, qreal> sizesOf(QWidget* window)
{
    QMap<QString, qreal> sizes;
    // Widgets without an object name cannot be matched between two readings and are left out; a
    // repeated name keeps the size of the last widget found.
    for (QWidget* child : window->findChildren<QWidget*>())
        // Qt's own parts of a text box (its scroll bars' holders) go with the box.
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
            sizes.insert(child->objectName(), child->font().pointSizeF());
    return sizes;
}

} // namespace

// Ctrl+Plus, Ctrl+Minus and Ctrl+0 size the question, the choices and the explanation of every
// question screen from 100% to 200%, and nothing else; the size is said, kept between runs,
// and a screen at 200% on a 1280x800 screen cuts no text and scrolls nothing sideways.
class TestTextZoom : public QObject
{
    Q_OBJECT

private:
    // Owned here so cleanup can destroy it between rows; the screen opener is handed this pointer
    // to open screens in it.
    std::unique_ptr<TestApp> app;

    // Returns null when the window never becomes active, so the caller's QVERIFY fails instead of
    // pressing keys into a window without focus; a null from openFresh passes straight through.
    QWidget* openAt100(bool demo, const QString& handle)
    {
        QWidget* window = screenopener::openFresh(app, demo, handle);
        if (window && !QTest::qWaitForWindowActive(window))
            return nullptr;
        return window;
    }

private slots:
    // Destroying the app after every row keeps one row's text size and open screens from reaching
    // the next row.
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    // Three presses give 150% and five give 200%, so "+++-" climbs to 150% and steps back to 125%;
    // pressing past either end keeps the size, and the announcement then says which end was
    // reached.
    void keysStepTheSize_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("said");
        QTest::newRow("enlarge") << QStringLiteral("+") << 110 << QStringLiteral("Text size 110%");
        QTest::newRow("enlarge by the key with =") << QStringLiteral("==") << 125 << QStringLiteral("Text size 125%");
        QTest::newRow("up to the largest") << QStringLiteral("+++++") << 200 << QStringLiteral("Text size 200%");
        QTest::newRow("no further than the largest")
            << QStringLiteral("++++++") << 200 << QStringLiteral("Text size 200%, the largest");
        QTest::newRow("shrink") << QStringLiteral("+++-") << 125 << QStringLiteral("Text size 125%");
        QTest::newRow("no smaller than the specified size")
            << QStringLiteral("-") << 100 << QStringLiteral("Text size 100%, the smallest");
        QTest::newRow("reset") << QStringLiteral("+++0") << 100 << QStringLiteral("Text size 100%");
    }
    void keysStepTheSize()
    {
        QFETCH(QString, keys);
        QFETCH(int, percent);
        QFETCH(QString, said);
        QWidget* window = openAt100(false, QStringLiteral("Form211"));
        QVERIFY(window);
        // Read before any key, so each value is the 100% size of that widget.
        const QMap<QString, qreal> base = sizesOf(window);
        for (QChar key : std::as_const(keys))
            press(window, key);
        QCOMPARE(app->context.textZoom.percent(), percent);
        QVERIFY(!app->services.announcements.isEmpty());
        // Only the last announcement is compared, so the final key of each row must be the one
        // that produced the expected wording.
        QCOMPARE(app->services.announcements.last().message, said);
        const QMap<QString, qreal> now = sizesOf(window);
        const QStringList texts = names(zoomScreens[0].texts);
        for (auto it = base.cbegin(); it != base.cend(); ++it) {
            // Listed texts scale by percent/100, e.g. 10 pt at 125% must become 12.5 pt; any other
            // named widget must keep its first size.
            const qreal expected = texts.contains(it.key()) ? it.value() * percent / 100 : it.value();
            // A name missing from the new reading yields 0 and fails the comparison.
            QVERIFY2(
                qFuzzyCompare(now.value(it.key()), expected),
                qPrintable(QStringLiteral("%1: %2 pt, not %3").arg(it.key()).arg(now.value(it.key())).arg(expected)));
        }
    }

    // One row for each edition and screen, named like "demo Form41", with the screen opener's
    // columns plus the texts that must scale.
    void everyQuestionScreenFollows_data()
    {
        screenopener::addColumns();
        QTest::addColumn<QStringList>("texts");
        for (bool demo : {false, true})
            for (const ZoomScreen& screen : zoomScreens)
                QTest::addRow("%s %s", demo ? "demo" : "pro", screen.handle)
                    << demo << QString::fromLatin1(screen.handle) << names(screen.texts);
    }
    void everyQuestionScreenFollows()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QStringList, texts);
        QWidget* window = openAt100(demo, handle);
        QVERIFY(window);
        const QMap<QString, qreal> base = sizesOf(window);
        // Two presses give 125%, matching the "==" row of keysStepTheSize.
        press(window, QLatin1Char('+'));
        press(window, QLatin1Char('+'));
        QCOMPARE(app->context.textZoom.percent(), 125);
        // sizesOf is read again for every text and compared with the reading taken before the
        // keys.
        for (const QString& text : std::as_const(texts))
            QVERIFY2(qFuzzyCompare(sizesOf(window).value(text), base.value(text) * 1.25), qPrintable(text));
        // A screen opened afterwards starts at the size chosen.
        app->context.screens.unload(handle);
        TestApp::settle();
        // The reopened window is still compared with the first opening's 100% sizes times 1.25.
        window = screenopener::open(*app, handle);
        QVERIFY(window);
        for (const QString& text : std::as_const(texts))
            QVERIFY2(qFuzzyCompare(sizesOf(window).value(text), base.value(text) * 1.25), qPrintable(text));
    }

    void theSizeIsKeptBetweenRuns()
    {
        QWidget* window = openAt100(false, QStringLiteral("Form11"));
        QVERIFY(window);
        // Read before the presses, so it is the 100% size of the question box.
        const qreal base =
            app->control<QPlainTextEdit>(QStringLiteral("Form11"), QStringLiteral("text2_0"))->font().pointSizeF();
        // Three presses give 150%, the value the next run must find.
        for (int i = 0; i < 3; ++i)
            press(window, QLatin1Char('+'));
        const QString history = app->context.historyFile;
        // The settings file lies beside the history file, so reusing the same history path is what
        // lets the next context find the saved size.
        QVERIFY(QFile::exists(TextZoom::settingsFileBeside(history)));

        // The next run of the program, on the same history.
        ScriptedServices services;
        // A second context with its own services and the same history file plays the next run
        // while the first app still exists.
        AppContext next(proProfile(), services);
        next.historyFile = history;
        registerScreens(next);
        next.screens.show(QStringLiteral("Form11"));
        auto* question = next.screens.get(QStringLiteral("Form11"))->control<QPlainTextEdit>(QStringLiteral("text2_0"));
        QVERIFY(question);
        QCOMPARE(next.textZoom.percent(), 150);
        // At 150% the question box must be 1.5 times its 100% size.
        QVERIFY(qFuzzyCompare(question->font().pointSizeF(), base * 1.5));
    }

    // Same rows as everyQuestionScreenFollows, without the texts column.
    void theLargestSizeFitsAWindowOf1280x800_data()
    {
        screenopener::addColumns();
        for (bool demo : {false, true})
            for (const ZoomScreen& screen : zoomScreens)
                QTest::addRow("%s %s", demo ? "demo" : "pro", screen.handle)
                    << demo << QString::fromLatin1(screen.handle);
    }
    void theLargestSizeFitsAWindowOf1280x800()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QWidget* window = openAt100(demo, handle);
        QVERIFY(window);
        // Sets the largest size directly, with no keys, so focus and announcements play no part.
        app->context.textZoom.setPercent(TextZoom::largest);
        const QSize screen(1280, 800);
        // The window's smallest size is, in each direction, the larger of its minimum size hint
        // and any set minimum; both must fit 1280x800.
        const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
        QVERIFY2(needed.width() <= screen.width() && needed.height() <= screen.height(),
                 qPrintable(QStringLiteral("needs %1x%2").arg(needed.width()).arg(needed.height())));
        // From a normal state the window is sized to exactly 1280x800, its layout applied and
        // events run, so the geometry checked below is settled.
        window->showNormal();
        window->resize(screen);
        window->layout()->activate();
        QCoreApplication::processEvents();
        int checked = 0;
        for (auto* text : window->findChildren<QWidget*>()) {
            // Only visible widgets that carry a textZoomBasePoints property are checked; every
            // other widget is skipped.
            if (!text->isVisible() || !text->property("textZoomBasePoints").isValid())
                continue;
            ++checked;
            const QString what = text->objectName();
            // The widget's rectangle, mapped into window coordinates, must lie wholly inside the
            // window.
            QVERIFY2(window->rect().contains(QRect(text->mapTo(window, QPoint(0, 0)), text->size())),
                     qPrintable(what + QStringLiteral(" reaches out of the window")));
            if (auto* box = qobject_cast<QAbstractScrollArea*>(text)) {
                QVERIFY2(!box->horizontalScrollBar()->isVisible(),
                         qPrintable(what + QStringLiteral(" scrolls sideways")));
                // A box lower than one line of its text would cut every line it shows.
                QVERIFY2(box->viewport()->height() >= box->fontMetrics().lineSpacing(),
                         qPrintable(what + QStringLiteral(" is lower than a line")));
                // Text boxes scroll, so the label and button size checks below do not apply to
                // them.
                continue;
            }
            // A label or a button shows its text whole only at the size its text asks for (a
            // label that wraps: as high as its lines at the width it has).
            const auto* label = qobject_cast<QLabel*>(text);
            // For a wrapping label the width demand is 0; it only has to be as high as its lines
            // at its current width.
            const QSize needs =
                label && label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : text->minimumSizeHint();
            QVERIFY2(text->width() >= needs.width() && text->height() >= needs.height(),
                     qPrintable(QStringLiteral("%1 cuts its text: %2x%3 for %4x%5")
                                    .arg(what)
                                    .arg(text->width())
                                    .arg(text->height())
                                    .arg(needs.width())
                                    .arg(needs.height())));
        }
        // Fails the row if no widget was checked, so it cannot pass with nothing tested.
        QVERIFY(checked > 0);
        // Nothing of the window scrolls sideways either.
        for (auto* area : window->findChildren<QAbstractScrollArea*>())
            QVERIFY2(!area->isVisible() || !area->horizontalScrollBar()->isVisible(),
                     qPrintable(area->objectName() + QStringLiteral(" scrolls sideways")));
    }
};

QTEST_MAIN(TestTextZoom)
#include "tst_textzoom.moc"
