/*
 * Builds a question panel in a window through addQuestionPanel and checks three things about it.
 * Filling its FieldBinding from a BoundView snapshot must put each field of a row into the control
 * of that name. Tab must walk the controls row by row. Marks and text boxes must carry accessible
 * names numbered by their choice. PanelWindow owns the window, layout, binding and panel, so each
 * test builds one from QuestionPanelOptions and reads controls back by object name. initTestCase
 * writes one store holding question 7 of exam 1 and the candidate's marks, and the first test
 * reads it through one table or through a join.
 */
#include "fixture.h"
#include "shell/fieldbinding.h"
#include "shell/questionpanel.h"
#include "store/boundview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// Lets QuestionPanelOptions be a QTest data column and be read back with QFETCH, which both need a
// registered metatype.
Q_DECLARE_METATYPE(QuestionPanelOptions)

namespace
{

// Question 7 of exam 1: the key (in the bank) is choices 2 and 3, the candidate marked 1.
const QList<int> key{2, 3};
// initTestCase writes both lists into the store, and the first test expects them back as ticked
// boxes, so a change here changes the fixture and its expectation together.
const QList<int> marked{1};

// Builds a check-box mark whose controls get their object names from pattern through
// numberedNames. A non-empty table says which table's answer fields the boxes show when a row
// joins two tables. The %1 in the accessible name is left unfilled here.
PanelMark check(const QString& pattern, const QString& table = {})
{
    return {.kind = PanelMark::Kind::Check,
            .names = numberedNames(pattern),
            .table = table,
            .accessibleName = QStringLiteral("Flag %1")};
}

// Builds an option mark: unlike check it names no table and adds a description. Both texts keep
// their %1, which marksAreNamedByTheirChoice expects to come out as the choice's number, e.g.
// "Choice 3" and "Marks choice 3".
PanelMark option(const QString& pattern)
{
    return {.kind = PanelMark::Kind::Option,
            .names = numberedNames(pattern),
            .accessibleName = QStringLiteral("Choice %1"),
            .description = QStringLiteral("Marks choice %1")};
}

// Base options shared by every test: a question box, one text box per choice named choice1,
// choice2 and so on, and an explanation box. These object names are what PanelWindow::text and the
// expected Tab stops look up, so renaming one here breaks those lookups.
QuestionPanelOptions panelOptions()
{
    return {.question = QStringLiteral("question"),
            .choices = numberedNames(QStringLiteral("choice%1")),
            .explanation = PanelExplanation{.label = QStringLiteral("caption"),
                                            .caption = QStringLiteral("Explanation"),
                                            .box = QStringLiteral("explanation")}};
}

// A window with the panel in its column, its controls bound through `binding`.
struct PanelWindow {
    // Members are built in declaration order, so window must come before column, whose layout is
    // constructed with &window as parent. The window then owns the layout and every control added
    // to it.
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
    // Passed to addQuestionPanel so that a later binding.fill(view) reaches the panel's controls.
    FieldBinding binding;
    QuestionPanel panel;

    // The panel is made in the body, after window, column and binding exist, because
    // addQuestionPanel needs all three.
    explicit PanelWindow(const QuestionPanelOptions& options) { panel = addQuestionPanel(column, binding, options); }

    // Finds a text box by object name anywhere under the window. A missing box gives a "<no name>"
    // placeholder rather than an empty string, so a QCOMPARE failure names the missing control
    // instead of matching an empty field.
    QString text(const QString& name) const
    {
        auto* box = window.findChild<QPlainTextEdit*>(name);
        return box ? box->toPlainText() : QStringLiteral("<no %1>").arg(name);
    }
    // Collects the numbers k from 1 to ChoiceCount whose box pattern.arg(k) exists and is ticked.
    // With key {2, 3} bound to key%1 the result is {2, 3}. Boxes that do not exist are skipped, so
    // a pattern with no boxes gives an empty list, which the single-table row expects for yours%1.
    QList<int> ticked(const QString& pattern) const
    {
        QList<int> on;
        for (int k = 1; k <= ChoiceCount; ++k)
            if (auto* box = window.findChild<QCheckBox*>(pattern.arg(k)); box && box->isChecked())
                on << k;
        return on;
    }
};

// The object names Tab stops at, in order, from a list with blanks between.
QStringList stops(const char* names)
{
    // Splits on each single blank, so the lists must hold exactly one blank between names; two
    // blanks would add an empty name that no focused widget carries.
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

} // namespace

// The panel every question screen builds: each control shows its own field, and Tab reads
// it row by row.
class TestQuestionPanel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString storeFile;

private slots:
    // Runs once before all tests, so every test reads the same store file in the temporary folder.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        storeFile = dir.filePath(QStringLiteral("zenq09.mdb"));
        // The chained writes are not checked one by one: store.ok() and store.error() report any
        // failure among them afterwards.
        fixture::RowStore store(storeFile, 1);
        store.question(1, 7, QStringLiteral("multiple_answer"), key).marks(1, 7, marked);
        QVERIFY2(store.ok(), qPrintable(store.error()));
    }

    // Two rows read the same question: once from the bank table alone, and once from a join of the
    // bank with the candidate's answer sheet.
    void showsEachFieldInItsControl_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QuestionPanelOptions>("options");
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");

        // In the single-table row only the key is shown, before each choice, so the yours%1 boxes
        // do not exist and are expected empty.
        QuestionPanelOptions bank = panelOptions();
        bank.before = {check(QStringLiteral("key%1"))};
        QTest::newRow("one table: the key beside the choices")
            << QStringLiteral("exam11") << bank << key << QList<int>();

        // The key and the candidate's marks side by side, from the two tables of one row.
        QuestionPanelOptions joined = panelOptions();
        // Both tables have fields of the same names, so in the joined row the choices name their
        // table, and each mark names the table its boxes read: the key from exam11 and the
        // candidate's marks from exam1.
        joined.choiceTable = QStringLiteral("exam11");
        joined.before = {check(QStringLiteral("key%1"), QStringLiteral("exam11"))};
        joined.after = check(QStringLiteral("yours%1"), QStringLiteral("exam1"));
        QTest::newRow("joined tables: the key before, the candidate's marks after")
            << QStringLiteral("SELECT exam11.question, exam11.explanation, exam11.answer1, exam11.answer2, "
                              "exam11.answer3, exam11.answer4, exam11.correctanswer1, exam11.correctanswer2, "
                              "exam11.correctanswer3, exam11.correctanswer4, exam1.correctanswer1, "
                              "exam1.correctanswer2, exam1.correctanswer3, exam1.correctanswer4 "
                              "FROM exam1 INNER JOIN exam11 ON exam11.ID = exam1.ID")
            << joined << key << marked;
    }
    // Opens a snapshot view on the row's source, moves to its first row and fills the binding from
    // it, then compares each control with the fixture's texts for question 7. The store holds that
    // question, so it is the first row in both sources.
    void showsEachFieldInItsControl()
    {
        QFETCH(QString, source);
        QFETCH(QuestionPanelOptions, options);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);

        PanelWindow panel(options);
        BoundView view;
        view.setStoreFile(storeFile);
        view.setSource(source);
        view.setKind(ViewKind::Snapshot);
        // Each step is checked with its message, so a failure to open or move shows why, not as a
        // mismatch in the texts further down.
        const auto opened = view.open();
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        const auto first = view.moveFirst();
        QVERIFY2(first.ok(), qPrintable(first.message()));
        panel.binding.fill(view);

        QCOMPARE(panel.text(QStringLiteral("question")), fixture::RowStore::questionText(7));
        for (int k = 1; k <= ChoiceCount; ++k)
            QCOMPARE(panel.text(QStringLiteral("choice%1").arg(k)), fixture::RowStore::answerText(k, 7));
        QCOMPARE(panel.text(QStringLiteral("explanation")), fixture::RowStore::explanationText(7));
        // Both mark lists are compared in every row; where a row defines no boxes for a pattern,
        // ticked yields an empty list.
        QCOMPARE(panel.ticked(QStringLiteral("key%1")), before);
        QCOMPARE(panel.ticked(QStringLiteral("yours%1")), after);
    }

    // Each choice is one stop of Tab after another, its marks before its text and the mark
    // after it last, as the row reads; the options are one group, so Tab stops at one of them.
    void tabGoesThroughTheChoicesRowByRow_data()
    {
        QTest::addColumn<QuestionPanelOptions>("options");
        QTest::addColumn<QStringList>("tabStops");

        // An option and a check box stand before each choice, yet only option1 is a stop: the
        // options form one exclusive group, and Tab stops at one of them only.
        QuestionPanelOptions sideBySide = panelOptions();
        sideBySide.before = {option(QStringLiteral("option%1")), check(QStringLiteral("check%1"))};
        QTest::newRow("an option and a check box side by side")
            << sideBySide
            << stops("question option1 check1 choice1 check2 choice2 check3 choice3 check4 choice4 explanation");

        // Differs from sideBySide only in how the marks are stacked, and the Tab order is expected
        // not to change.
        QuestionPanelOptions stacked = sideBySide;
        stacked.stack = MarkStack::Stacked;
        QTest::newRow("stacked: the same stops")
            << stacked
            << stops("question option1 check1 choice1 check2 choice2 check3 choice3 check4 choice4 explanation");

        // A mark before and one after each choice: Tab reads key, choice text, then the
        // candidate's mark, choice by choice.
        QuestionPanelOptions around = panelOptions();
        around.before = {check(QStringLiteral("key%1"))};
        around.after = check(QStringLiteral("yours%1"));
        QTest::newRow("a check box before and one after")
            << around
            << stops("question key1 choice1 yours1 key2 choice2 yours2 key3 choice3 yours3 key4 choice4 yours4 "
                     "explanation");

        // With the question in the grid and the explanation reset to none, the last stop is
        // choice4.
        QuestionPanelOptions inGrid = panelOptions();
        inGrid.before = {check(QStringLiteral("check%1"))};
        inGrid.questionInGrid = true;
        inGrid.explanation.reset();
        QTest::newRow("the question in the grid, no explanation")
            << inGrid << stops("question check1 choice1 check2 choice2 check3 choice3 check4 choice4");
    }
    // The window is shown and exposed first, because focus and Tab only work on a visible window.
    // Focus starts on the question, and Tab is pressed until as many names are collected as
    // expected.
    void tabGoesThroughTheChoicesRowByRow()
    {
        QFETCH(QuestionPanelOptions, options);
        QFETCH(QStringList, tabStops);

        PanelWindow panel(options);
        panel.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        panel.panel.question->setFocus();
        const auto focusName = [] {
            QWidget* focus = QApplication::focusWidget();
            return focus ? focus->objectName() : QStringLiteral("<nothing>");
        };
        QStringList visited{focusName()};
        // The loop stops at the expected length even if focus keeps cycling, and stops early if
        // nothing has focus; the list then falls short, and the compare shows the path actually
        // taken.
        while (visited.size() < tabStops.size() && QApplication::focusWidget()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusName();
        }
        QCOMPARE(visited, tabStops);
        // The options are one exclusive group, numbered by their choices.
        if (QButtonGroup* group = panel.panel.marks.group) {
            QVERIFY(group->exclusive());
            for (int k = 1; k <= ChoiceCount; ++k)
                QCOMPARE(group->id(panel.panel.marks.option[k - 1]), k);
        }
    }

    // A screen reader hears each mark by its choice's number.
    void marksAreNamedByTheirChoice()
    {
        // Uses option marks, whose names carry the choice number, and checks that each choice's
        // text box shares its mark's accessible name. The question and explanation boxes get fixed
        // names.
        QuestionPanelOptions options = panelOptions();
        options.before = {option(QStringLiteral("option%1"))};
        PanelWindow panel(options);
        for (int k = 1; k <= ChoiceCount; ++k) {
            QCOMPARE(panel.panel.marks.option[k - 1]->accessibleName(), QStringLiteral("Choice %1").arg(k));
            QCOMPARE(panel.panel.marks.option[k - 1]->accessibleDescription(),
                     QStringLiteral("Marks choice %1").arg(k));
            QCOMPARE(panel.panel.choices[k - 1]->accessibleName(), QStringLiteral("Choice %1").arg(k));
        }
        QCOMPARE(panel.panel.question->accessibleName(), QStringLiteral("Question"));
        QCOMPARE(panel.panel.explanation->accessibleName(), QStringLiteral("Explanation"));
    }
};

// QTEST_MAIN builds the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(TestQuestionPanel)
#include "tst_questionpanel.moc"
