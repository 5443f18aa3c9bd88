/*
 * Checks what a screen reader gets from the screens through Qt's accessibility interfaces. Each
 * row opens one screen of one edition fresh with screenopener::openFresh and then reads its
 * controls' names, descriptions, roles, text positions and actions through QAccessibleInterface.
 * spoken gives what a reader speaks for a control (its name unless another text role is asked
 * for). readOnScreen gives what a line-by-line reader takes from it. cleanup drops the app after
 * each row, so every opening starts on a new app and store.
 */
#include "screenopener.h"
#include "shell/widgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace
{

QString spoken(QWidget* control, QAccessible::Text text = QAccessible::Name)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    // If Qt has no interface for the control this returns an empty string, so any startsWith check
    // against a non-empty name then fails.
    return face ? face->text(text) : QString();
}

// Labels whose text is a value that means nothing without a name: clocks and counters.
bool isValueLabel(const QLabel* label)
{
    const QString name = label->objectName();
    // Matching is by object name: lblClock exactly, and any name that begins with LblRec_Count, so
    // LblRec_Count11 also counts.
    return name == QLatin1String("lblClock") || name.startsWith(QLatin1String("LblRec_Count"));
}

// What a reader that reads the screen line by line (Orca's flat review) takes of a control:
// its text where it offers one, its name otherwise.
QString readOnScreen(QWidget* control)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (!face)
        return QString();
    if (QAccessibleTextInterface* text = face->textInterface())
        return text->text(0, text->characterCount());
    return face->text(QAccessible::Name);
}

} // namespace

// What a screen reader finds on each screen: every control has a name it can speak.
class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    // Set by openFresh on each openOn and reset in cleanup.
    std::unique_ptr<TestApp> app;

    QWidget* openOn(bool demo, const QString& handle, const QString& questionType = QStringLiteral("single_answer"))
    {
        // A null result means the screen did not come into view, and every test checks that with
        // QVERIFY before it reads a control.
        return screenopener::openFresh(app, demo, handle, questionType);
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void everyControlHasAName_data()
    {
        screenopener::addColumns();
        QTest::addColumn<QString>("questionType");
        // One row for each screen that registerScreens lists in both editions, on single-answer
        // questions; the loop below adds Form211 and Form11 again with multiple_answer questions.
        screenopener::addRows(
            [](QTestData& row, const EditionProfile&, const QString&) { row << QStringLiteral("single_answer"); });
        // The screens that show check boxes in place of option buttons for these.
        for (const char* handle : {"Form211", "Form11"}) {
            for (bool demo : {false, true})
                QTest::addRow("%s %s, several answers", demo ? "demo" : "pro", handle)
                    << demo << QString::fromLatin1(handle) << QStringLiteral("multiple_answer");
        }
    }
    void everyControlHasAName()
    {
        QFETCH(QString, questionType);
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QWidget* window = openOn(demo, handle, questionType);
        QVERIFY(window);

        int looked = 0;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // Hidden controls are skipped, because a reader does not reach them.
            if (!control->isVisible())
                continue;
            const auto* button = qobject_cast<QAbstractButton*>(control);
            const auto* label = qobject_cast<QLabel*>(control);
            const bool needsName = qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QLineEdit*>(control) ||
                                   qobject_cast<ClickableLabel*>(control) || (label && isValueLabel(label));
            // Only buttons, text boxes, line edits, ClickableLabels and value labels are counted;
            // other labels are not checked.
            if (!button && !needsName)
                continue;
            ++looked;
            const QString what = handle + QLatin1Char('.') + control->objectName();
            // A button with text already has something to speak, so it counts toward looked, but
            // only controls without such text must carry an accessibleName.
            if (button && !button->text().isEmpty())
                continue;
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(what + QStringLiteral(" has no name")));
            // A value label reads its value after the name.
            QVERIFY2(spoken(control).startsWith(control->accessibleName()),
                     qPrintable(what + QStringLiteral(": ") + spoken(control)));
        }
        // Only the main window is all menus.
        QCOMPARE(looked == 0, handle == QLatin1String("Form1"));
    }

    void theControlsSayWhatTheyAre_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const struct {
            const char* handle;
            const char* control;
            const char* name;
        } rows[] = {
            {"Form211", "text2_0", "Question"},
            {"Form211", "text2_5", "Choice 4"},
            {"Form211", "Option2", "Choice 2: Answer 2 of "},
            {"Form211", "lblClock", "Time left"},
            {"Form211", "LblRec_Count", "Question number"},
            {"Form211", "LblPause", "Pause Timer"},
            {"Form5", "Check3", "Correct choice 3"},
            {"Form5", "lblClock", "Time spent"},
            {"Form3", "lblScoreObtained", "Your score"},
            {"Form3", "Label1", "Verdict"},
            {"Form41", "Chk1", "Correct choice 1"},
            {"Form41", "ChkYourChoice1", "Your choice 1"},
            {"Form11", "lblClock", "Time spent"},
            {"Form11", "Picture1", "Exhibit"},
        };
        // Every entry is checked in both editions, so these names must be the same in pro and
        // demo.
        for (bool demo : {false, true}) {
            for (const auto& row : rows)
                QTest::addRow("%s %s.%s", demo ? "demo" : "pro", row.handle, row.control)
                    << demo << QString::fromLatin1(row.handle) << QString::fromLatin1(row.control)
                    << QString::fromLatin1(row.name);
        }
    }
    void theControlsSayWhatTheyAre()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QString, control);
        QFETCH(QString, name);
        // The default single_answer store means Form211 shows option buttons, such as Option2,
        // rather than check boxes.
        QVERIFY(openOn(demo, handle));
        auto* widget = app->control<QWidget>(handle, control);
        QVERIFY(widget);
        // Value labels and marks go on with the value or the choice's text.
        QVERIFY2(spoken(widget).startsWith(name), qPrintable(spoken(widget)));
    }

    // Beside the choices the flags only show the key (and the candidate's marks); they take
    // no focus, so the choice's own text box tells what they show.
    void eachChoiceTellsWhatItsFlagsShow_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("answerBox");
        QTest::addColumn<QString>("description");
        QTest::newRow("pro wrong answers, the key") << false << "Form41"
                                                    << "Text2"
                                                    << "Correct answer; not your choice";
        QTest::newRow("demo wrong answers, another choice") << true << "Form41"
                                                            << "Text3"
                                                            << "Not a correct answer; not your choice";
        QTest::newRow("pro bank review, the key") << false << "Form12"
                                                  << "text2_1"
                                                  << "Correct answer";
        QTest::newRow("demo bank review, another choice") << true << "Form11"
                                                          << "text2_5"
                                                          << "Not a correct answer";
    }
    void eachChoiceTellsWhatItsFlagsShow()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QString, answerBox);
        QFETCH(QString, description);
        QVERIFY(openOn(demo, handle));
        // Unlike the name checks, the description must match in full. On Form41 it tells both
        // whether the choice is in the key and whether it was the candidate's; on Form11 and
        // Form12 it tells only the key.
        QCOMPARE(spoken(app->control<QWidget>(handle, answerBox), QAccessible::Description), description);
    }

    void aValueNextToItsCaptionIsReadOnce_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        const struct {
            const char* handle;
            const char* caption;
            const char* value;
        } rows[] = {
            {"Form211", "Label2", "LblRec_Count"},         {"Form211", "Label1", "lblClock"},
            {"Form3", "lblname", "lblCandName"},           {"Form3", "lblDate", "lblExamDate"},
            {"Form3", "lblExamination", "lblExamTitle"},   {"Form3", "lblPassingScore", "lblPassScore"},
            {"Form3", "lblYourScore", "lblScoreObtained"}, {"Form11", "Label2", "LblRec_Count11"},
        };
        // Each caption-and-value pair is checked in both editions.
        for (bool demo : {false, true})
            for (const auto& row : rows)
                QTest::addRow("%s %s.%s", demo ? "demo" : "pro", row.handle, row.value)
                    << demo << QString::fromLatin1(row.handle) << QString::fromLatin1(row.caption)
                    << QString::fromLatin1(row.value);
    }
    // Read along the line, the caption's label and then the value say what the screen shows
    // ("Pass Score: 700/1000"), the caption not twice; the value's name keeps its caption
    // for a reader that meets it alone.
    void aValueNextToItsCaptionIsReadOnce()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QVERIFY(openOn(demo, handle));
        auto* captionLabel = app->control<QLabel>(handle, caption);
        auto* valueLabel = app->control<QLabel>(handle, value);
        QVERIFY(captionLabel && valueLabel);
        // An empty value would make the character checks below meaningless, since last would then
        // be -1.
        QVERIFY(!valueLabel->text().isEmpty());
        // The two parts joined must equal the labels' shown texts, so neither label may give a
        // reader its name in place of its text.
        QCOMPARE(readOnScreen(captionLabel) + QLatin1Char(' ') + readOnScreen(valueLabel),
                 captionLabel->text() + QLatin1Char(' ') + valueLabel->text());
        // Only the end of the name is checked: it must be ': ' followed by the shown text,
        // whatever caption wording comes before.
        QVERIFY(spoken(valueLabel).endsWith(QStringLiteral(": ") + valueLabel->text()));

        // Such a reader keeps only text that it finds inside the label on the screen, and asks
        // for it line by line.
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(valueLabel)->textInterface();
        // characterRect reports screen coordinates, so the label's rectangle is mapped to global
        // coordinates before the comparison.
        const QRect onScreen(valueLabel->mapToGlobal(QPoint(0, 0)), valueLabel->size());
        const int last = text->characterCount() - 1;
        // Both the first and the last character must lie inside the label, and a hit test at the
        // last one's centre must find it again; otherwise the text would be dropped.
        QVERIFY(onScreen.contains(text->characterRect(0).center()));
        QVERIFY(onScreen.contains(text->characterRect(last).center()));
        QCOMPARE(text->offsetAtPoint(text->characterRect(last).center()), last);
        int start = -1;
        int end = -1;
        // The whole value must be one line: from offset 0 the line runs to last + 1, because end
        // is exclusive, and this also ties characterCount to the text's length.
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), valueLabel->text());
        QCOMPARE(start, 0);
        QCOMPARE(end, last + 1);
    }

    void aScreenReaderPressesTheLabelsThatActAsButtons()
    {
        // Form211 is opened on the pro edition, with the default single_answer store.
        QVERIFY(openOn(false, QStringLiteral("Form211")));
        auto* pause = app->control<ClickableLabel>(QStringLiteral("Form211"), QStringLiteral("LblPause"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(pause);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QVERIFY(face->actionInterface());
        QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The label is pressed through its accessibility action rather than a mouse click, as a
        // screen reader would press it.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pause->text(), QStringLiteral("Restart Timer"));
        // The accessible name must follow the text after the press, or the reader would keep
        // announcing Pause Timer.
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Restart Timer"));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
