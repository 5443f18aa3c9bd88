/*
 * Opens every screen of each edition and checks how it is laid out and styled.
 * screensFitAndNothingIsCut takes its screens from screenopener at three sizes. Each window's
 * minimum size must fit 1024x700. Screens whose handle starts with "Form" are then resized to the
 * row's size. After that, each visible child must lie inside the window, and each button and
 * one-line label must be no smaller than its size hint. textsLookAsNamed checks listed controls
 * against a Colours colour, an equal glyph width for fixed pitch, or bold and underline.
 */
#include "screenopener.h"
#include "shell/widgets.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QTest>

// Lets the size column carry a QSize.
Q_DECLARE_METATYPE(QSize)

namespace
{

// What is left of a 1024x768 screen for a maximised window, after a task bar and a title bar.
const QSize smallestScreen(1024, 700);

// Gives e.g. "1024x700", used in row names and failure messages.
QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// startsWith is case-sensitive, so frmPalette, frmSplash, frmAbout and Dialog count as dialogs
// that keep their own size.
bool isFullScreen(const QString& handle)
{
    return handle.startsWith(QLatin1String("Form"));
}

} // namespace

// Every screen reads well at any size it may be shown at: it fits the smallest screen, and
// no caption or value is cut short at the smallest or the largest one.
class TestLayout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void screensFitAndNothingIsCut_data()
    {
        screenopener::addColumns();
        // The size column follows the columns that addColumns declares.
        QTest::addColumn<QSize>("size");
        // The full-screen screens at the smallest screen, at 4K with 200 % scaling and at 4K;
        // the dialogs keep their own size.
        for (const QSize& size : {smallestScreen, QSize(1920, 1080), QSize(3840, 2160)}) {
            // Appends the row's size after whatever addRows writes for the edition and screen.
            const auto withSize = [&size](QTestData& row, const EditionProfile&, const QString&) { row << size; };
            // Row names get a suffix such as " at 1920x1080". The filter keeps every screen at
            // smallestScreen but only full-screen ones at the two larger sizes, since dialogs are
            // never resized.
            screenopener::addRows(QLatin1String(" at ") + sizeText(size), withSize, [&size](const QString& handle) {
                return size == smallestScreen || isFullScreen(handle);
            });
        }
    }
    void screensFitAndNothingIsCut()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QSize, size);
        const EditionProfile& edition = demo ? demoProfile() : proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(screenopener::prepareStore(edition, QStringLiteral("single_answer")));
        QWidget* window = screenopener::open(*app, handle);
        QVERIFY(window);

        // Takes the larger of the two in each dimension. For example, a hint of 900x720 with a
        // minimum of 1000x600 gives 1000x720, which fails on the 700 height.
        const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
        QVERIFY2(needed.width() <= smallestScreen.width() && needed.height() <= smallestScreen.height(),
                 qPrintable(QStringLiteral("needs ") + sizeText(needed)));
        if (isFullScreen(handle))
            window->resize(size);
        // Activating the layout and processing events lets the resize reach the children before
        // their geometry is read.
        if (window->layout())
            window->layout()->activate();
        QCoreApplication::processEvents();

        // rect() starts at 0,0, matching the positions mapped into window coordinates below.
        const QRect inside = window->rect();
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!control->isVisible())
                continue;
            const QString what = control->objectName() + QLatin1Char(' ');
            const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
            QVERIFY2(inside.contains(place), qPrintable(what + QStringLiteral("reaches out of the window")));
            auto* label = qobject_cast<QLabel*>(control);
            // Pictures may be stretched or shrunk to their box; a line of text must not be.
            const bool oneLine =
                label && !label->text().isEmpty() && !label->wordWrap() && !label->text().contains(QLatin1Char('\n'));
            // Only buttons and non-empty, non-wrapping, single-line labels are held to their size
            // hint. Other widgets, such as word-wrapped labels and line edits, may be smaller than
            // their hint.
            if (!oneLine && !qobject_cast<QAbstractButton*>(control))
                continue;
            const QSize hint = control->sizeHint();
            // Both the width and the height must reach the hint, e.g. a 120x20 button with a
            // 130x20 hint fails as "120x20 < 130x20".
            QVERIFY2(control->width() >= hint.width() && control->height() >= hint.height(),
                     qPrintable(what + sizeText(control->size()) + QStringLiteral(" < ") + sizeText(hint)));
        }
    }

    void textsLookAsNamed_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("look");
        const struct {
            const char* handle;
            const char* control;
            const char* look;
        } rows[] = {
            {"Form211", "lblBestChoice", "red"},
            {"Form211", "text2_0", "fixed pitch"},
            {"Form211", "text2_4", "fixed pitch"},
            {"Form5", "Label2", "red"},
            {"Form5", "text2_0", "fixed pitch"},
            {"Form5", "text2_3", "fixed pitch"},
            {"Form3", "lblScoreReport", "bold underlined"},
            {"Form3", "lblPassScore", "red"},
            {"Form3", "lblScoreObtained", "red"},
            {"Form3", "Label1", "red"},
            {"Form41", "lblAnsEspl", "bold"},
            {"Form41", "LblCorrect", "green"},
            {"Form41", "LblYourChoice", "red"},
            {"Form11", "text2_0", "fixed pitch"},
            {"Form11", "text2_5", "fixed pitch"},
            {"Dialog", "Label1", "bold"},
            {"frmSplash", "lblCompanyProduct", "bold"},
        };
        // Every row in the table is added for both editions.
        for (bool demo : {false, true}) {
            for (const auto& row : rows)
                QTest::addRow("%s %s.%s", demo ? "demo" : "pro", row.handle, row.control)
                    << demo << QString::fromLatin1(row.handle) << QString::fromLatin1(row.control)
                    << QString::fromLatin1(row.look);
        }
        // Form42 and Form43 exist only in the Pro edition, so they are added once, outside the
        // loop.
        QTest::newRow("pro Form42.Label2") << false << "Form42"
                                           << "Label2"
                                           << "red";
        QTest::newRow("pro Form43.Label2") << false << "Form43"
                                           << "Label2"
                                           << "red";
    }
    void textsLookAsNamed()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QString, control);
        QFETCH(QString, look);
        const EditionProfile& edition = demo ? demoProfile() : proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(screenopener::prepareStore(edition, QStringLiteral("single_answer")));
        QVERIFY(screenopener::open(*app, handle));
        auto* widget = app->control<QWidget>(handle, control);
        QVERIFY(widget);
        const QFont font = widget->font();
        // WindowText is the palette role QLabel draws its text with.
        const QColor colour = widget->palette().color(QPalette::WindowText);
        if (look == QLatin1String("red")) {
            QCOMPARE(colour, Colours::red());
        } else if (look == QLatin1String("green")) {
            QCOMPARE(colour, Colours::green());
        } else if (look == QLatin1String("fixed pitch")) {
            // Judged by what the candidate sees, every letter as wide as the next: the font's
            // own fixed-pitch flag is false for some monospace fonts (Noto Sans Mono).
            const QFontMetricsF metrics(font);
            QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
        } else {
            // Any other look requires bold, and requires underline exactly when the look names
            // "underlined", so an underlined control fails a plain "bold" row.
            QVERIFY(font.bold() && font.underline() == look.contains(QLatin1String("underlined")));
        }
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
