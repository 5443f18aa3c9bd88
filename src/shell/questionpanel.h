#pragma once

#include "shell/widgets.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class FieldBinding;
class QBoxLayout;

// The panel every question screen shows: the question's text, its four choices each with
// its marks beside it, and the explanation below. The screens differ only in what this
// describes; the builder makes the controls, binds them to their fields and names them for
// screen readers, so every screen reads and tabs the same way.

// One mark beside every choice: an option button or a check box.
struct PanelMark {
    enum class Kind { Option, Check };
    Kind kind = Kind::Check;
    // The object names, choice by choice.
    std::array<QString, ChoiceCount> names = {};
    // A check box shows the choice's flag of this table, where the view joins several (of the
    // view's one table where empty). Option buttons show no field: the screen sets them,
    // since only a single-answer question shows them.
    QString table = {};
    // What a screen reader says of the mark; "%1" stands for the choice's number.
    QString accessibleName = {};
    QString description = {};
    // The mark shows the store only: a click or key that toggles it is undone.
    bool displayOnly = false;
};

// Object names numbered through the choices: "Check%1" gives Check1 to Check4; with
// `numbers`, "text2_%1" and {1, 2, 4, 5} give text2_1, text2_2, text2_4 and text2_5.
std::array<QString, ChoiceCount> numberedNames(const QString& pattern,
                                               const std::array<int, ChoiceCount>& numbers = {1, 2, 3, 4});

// How two marks before a choice's text share their place.
enum class MarkStack {
    SideBySide, // in a box of their own, at the top of the row
    Stacked,    // one above the other, held at the top by a stretch below
};

// The explanation below the choices: its caption (the label's name and text) and its box.
struct PanelExplanation {
    QString label = {};
    QString caption = {};
    QString box = {};
    bool locked = true;
};

struct QuestionPanelOptions {
    // The object names of the question's box and of the choices' boxes.
    QString question = {};
    std::array<QString, ChoiceCount> choices = {};
    // The table of the choices' texts, where the view joins several.
    QString choiceTable = {};

    // The marks before each choice's text, in their order there (one or two, at most one
    // of each kind), and a check box after it, centred in a column of its own.
    std::vector<PanelMark> before = {};
    MarkStack stack = MarkStack::SideBySide;
    std::optional<PanelMark> after = {};
    // Headings in a row above the choices: one over the marks before and the texts, one
    // over the marks after, at the right. None where null.
    QWidget* choicesHeading = nullptr;
    QWidget* afterHeading = nullptr;

    // The question in the top row of the choices' grid, which then stands in the screen's
    // column as it is; otherwise the question and the choices (in a box of their own) are
    // each a row of the column.
    bool questionInGrid = false;
    std::optional<PanelExplanation> explanation = {};

    // The share of the column's height each part takes; with the question in the grid,
    // `question` is its row's share of the grid and `choices` the grid's share of the column.
    int questionStretch = 3;
    int choicesStretch = 6;
    int explanationStretch = 3;
};

// The controls a screen still reaches after building the panel.
struct QuestionPanel {
    QPlainTextEdit* question = nullptr;
    std::array<QPlainTextEdit*, ChoiceCount> choices = {};
    QPlainTextEdit* explanation = nullptr;
    // The marks before the texts; the options in one exclusive group.
    ChoiceMarks marks;
    // The check boxes after the texts, where there are any.
    std::array<QCheckBox*, ChoiceCount> after = {};
};

// Adds the panel to `column`, the layout of the screen's window, binding its controls
// through `binding` in the order they are shown.
QuestionPanel addQuestionPanel(QBoxLayout* column, FieldBinding& binding, const QuestionPanelOptions& options);
