/*
 * Builds the shared question panel from a QuestionPanelOptions. addQuestionPanel makes the
 * question box and places it either in the column or in the top row of a grid. addChoices then
 * fills one grid row per choice: marks before in column 0, the text in column 1 and a mark after
 * in column 2. The explanation comes last. Each control is bound as it is made, so binding order
 * follows screen order, and the pointers a screen still needs go into the returned QuestionPanel.
 */
#include "shell/questionpanel.h"

#include "shell/accessibility.h"
#include "shell/fieldbinding.h"
#include "shell/textzoom.h"
#include "store/schema.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>

#include <algorithm>

namespace
{

QString qualified(const QString& table, const QString& field)
{
    // An empty table gives the bare field: qualified("", "f") is "f", and qualified("t", "f") is
    // "t.f".
    return table.isEmpty() ? field : table + QLatin1Char('.') + field;
}

// A text that names choice k where it has a place for its number.
QString forChoice(const QString& text, int k)
{
    // A text without "%1" is used unchanged; "Choice %1" with k 2 gives "Choice 2".
    return text.contains(QLatin1String("%1")) ? text.arg(k) : text;
}

// Makes choice k's mark as `mark` describes it and keeps it in `panel` (among the marks
// after the texts where `after`).
QAbstractButton* makeMark(const PanelMark& mark, int k, bool after, FieldBinding& binding, QuestionPanel& panel)
{
    QAbstractButton* button = nullptr;
    if (mark.kind == PanelMark::Kind::Option) {
        // Option buttons go only before the texts, since the panel's `after` slots hold check
        // boxes.
        Q_ASSERT(!after);
        QRadioButton* option = makeOption(mark.names[k - 1]);
        panel.marks.option[k - 1] = option;
        // The button's id in the group is its choice number, 1 to ChoiceCount, so the group's
        // checked id is the chosen choice.
        panel.marks.group->addButton(option, k);
        button = option;
    } else {
        QCheckBox* check = makeCheckBox(mark.names[k - 1]);
        if (after)
            panel.after[k - 1] = check;
        else
            panel.marks.check[k - 1] = check;
        // Each check box is bound to its choice's flag field. Option buttons are bound to nothing
        // and are set by the screen.
        binding.bind(check, qualified(mark.table, flagField(k)));
        button = check;
    }
    if (mark.displayOnly)
        makeDisplayOnly(button);
    describe(button, forChoice(mark.accessibleName, k), forChoice(mark.description, k));
    return button;
}

// The marks before choice k's text, in the grid's first column of `row`.
void addMarksBefore(QGridLayout* grid, int row, int k, const QuestionPanelOptions& options, FieldBinding& binding,
                    QuestionPanel& panel)
{
    // The caller only comes here when `before` is not empty. A single mark goes straight into the
    // cell; two are laid out as `stack` says.
    Q_ASSERT(options.before.size() <= 2);
    if (options.before.size() == 1) {
        grid->addWidget(makeMark(options.before.front(), k, false, binding, panel), row, 0, Qt::AlignTop);
        return;
    }
    if (options.stack == MarkStack::SideBySide) {
        auto* box = new QWidget;
        auto* marks = new QHBoxLayout(box);
        marks->setContentsMargins(0, 0, 0, 0);
        for (const PanelMark& mark : options.before)
            marks->addWidget(makeMark(mark, k, false, binding, panel));
        grid->addWidget(box, row, 0, Qt::AlignTop);
    } else {
        auto* marks = new QVBoxLayout;
        for (const PanelMark& mark : options.before)
            marks->addWidget(makeMark(mark, k, false, binding, panel));
        // The stretch below holds stacked marks at the top of a tall row, as AlignTop does for the
        // single mark and for the side-by-side box.
        marks->addStretch(1);
        grid->addLayout(marks, row, 0);
    }
}

// The choices with their marks, one row each, below the question or the headings where the
// grid has them.
void addChoices(QGridLayout* grid, int firstRow, const QuestionPanelOptions& options, FieldBinding& binding,
                QuestionPanel& panel)
{
    for (int k = 1; k <= ChoiceCount; ++k) {
        // Rows follow the choice numbers: with firstRow 1, choice 1 is in row 1 and choice 4 in
        // row 4.
        const int row = firstRow + k - 1;
        if (!options.before.empty())
            addMarksBefore(grid, row, k, options, binding, panel);
        QPlainTextEdit* text = makeTextBox(options.choices[k - 1], true, true);
        makeShowOnly(text);
        describe(text, QStringLiteral("Choice %1").arg(k));
        binding.bind(text, qualified(options.choiceTable, answerField(k)));
        panel.choices[k - 1] = text;
        grid->addWidget(text, row, 1);
        if (options.after)
            grid->addWidget(makeMark(*options.after, k, true, binding, panel), row, 2, Qt::AlignTop | Qt::AlignHCenter);
        // Every choice row takes an equal share of the height, and only the text column takes
        // spare width.
        grid->setRowStretch(row, 1);
    }
    grid->setColumnStretch(1, 1);
}

} // namespace

std::array<QString, ChoiceCount> numberedNames(const QString& pattern, const std::array<int, ChoiceCount>& numbers)
{
    std::array<QString, ChoiceCount> names;
    for (int k = 0; k < ChoiceCount; ++k)
        names[k] = pattern.arg(numbers[k]);
    return names;
}

QuestionPanel addQuestionPanel(QBoxLayout* column, FieldBinding& binding, const QuestionPanelOptions& options)
{
    QuestionPanel panel;
    // The exclusive group is made only when some mark before the texts is an option button.
    const bool withOptions = std::any_of(options.before.begin(), options.before.end(),
                                         [](const PanelMark& mark) { return mark.kind == PanelMark::Kind::Option; });
    if (withOptions) {
        // The group goes with the window, so a screen built again has a group of its own.
        panel.marks.group = new QButtonGroup(column->parentWidget());
        panel.marks.group->setExclusive(true);
    }

    panel.question = makeTextBox(options.question, true, true);
    makeQuestionBox(panel.question);
    describe(panel.question, QStringLiteral("Question"));
    binding.bind(panel.question, QStringLiteral("question"));

    auto* grid = new QGridLayout;
    if (options.questionInGrid) {
        grid->addWidget(panel.question, 0, 0, 1, 2);
        grid->setRowStretch(0, options.questionStretch);
    } else {
        column->addWidget(panel.question, options.questionStretch);
    }
    if (options.choicesHeading)
        grid->addWidget(options.choicesHeading, 0, 0, 1, 2);
    if (options.afterHeading)
        grid->addWidget(options.afterHeading, 0, 2, Qt::AlignRight);
    // The choices start in row 1 when the question or either heading holds row 0, and in row 0
    // otherwise.
    const bool topRowTaken = options.questionInGrid || options.choicesHeading || options.afterHeading;
    addChoices(grid, topRowTaken ? 1 : 0, options, binding, panel);
    // A grid that holds the question goes into the column as it is; a grid of choices alone is
    // first wrapped by boxed.
    if (options.questionInGrid)
        column->addLayout(grid, options.choicesStretch);
    else
        column->addWidget(boxed(grid), options.choicesStretch);

    if (const auto& explanation = options.explanation) {
        column->addWidget(makeLabel(explanation->label, explanation->caption));
        panel.explanation = makeTextBox(explanation->box, explanation->locked);
        if (explanation->locked)
            makeShowOnly(panel.explanation);
        describe(panel.explanation, QStringLiteral("Explanation"));
        binding.bind(panel.explanation, QStringLiteral("explanation"));
        column->addWidget(panel.explanation, options.explanationStretch);
    }
    // The texts a candidate reads grow with the text size; marks and captions keep theirs.
    for (QWidget* text : {static_cast<QWidget*>(panel.question), static_cast<QWidget*>(panel.explanation)})
        if (text)
            followTextZoom(text);
    for (QWidget* text : panel.choices)
        followTextZoom(text);
    return panel;
}
