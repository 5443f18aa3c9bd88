#pragma once

#include "shell/appstate.h"
#include "shell/clickablelabel.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QButtonGroup;
class QLayout;

// Small builders shared by the screens, so every question screen looks and behaves the same.

// The name and, where it helps, the description a screen reader speaks for a control.
void describe(QWidget* control, const QString& name, const QString& description = QString());

// The fixed-pitch face of the question texts: Courier New 9.75 where it exists, the
// system's monospace face otherwise.
QFont questionFont();

// A multi-line text box with a vertical scroll bar. Texts from the store are always shown
// as plain text, so markup in a question is shown as the characters it is.
QPlainTextEdit* makeTextBox(const QString& name, bool locked, bool fixedPitch = false);
QLabel* makeLabel(const QString& name, const QString& text);
QLabel* makeColouredLabel(const QString& name, const QString& text, const QColor& colour, bool bold = false);
QPushButton* makeButton(const QString& name, const QString& caption);
QCheckBox* makeCheckBox(const QString& name);
QRadioButton* makeOption(const QString& name);
// The exhibit picture: a small painted picture that is clicked like a button.
ClickableLabel* makePictureButton(const QString& name, const QString& accessibleName);

// Says on a choice's text box what the flags beside it show, so a screen reader hears it
// while Tab goes through the choices: flags that only show the key take no focus of their
// own. `chosen` is left out where there is no answer of the candidate's to tell.
void describeChoice(QWidget* answerBox, bool correct);
void describeChoice(QWidget* answerBox, bool correct, bool chosen);

// The exhibit button of the review screens: a text button "E x h i b i t" or, where the
// edition shows a picture, the picture button. Hidden until a question with an exhibit is shown.
QWidget* makeExhibitButton(bool picture, QObject* receiver, const std::function<void()>& onClick);

// Shows a value in a text box, label or check box as the controls bound to a field do.
void showValue(QWidget* control, const QVariant& value);

// A layout's controls in a widget of their own, flush with the screen's other rows.
QWidget* boxed(QLayout* layout);

// One button of a screen's command row.
struct Command {
    QString name;
    QString caption;
    std::function<void()> handler;
    QString description = {};
};
// Adds the buttons to the row in order, each connected to its handler for `receiver`'s life.
void addCommands(QBoxLayout* row, QObject* receiver, std::initializer_list<Command> commands);
// A row with `leading` at the left (the review screens' exhibit button) and the commands at the right.
QBoxLayout* commandRow(QWidget* leading, QObject* receiver, std::initializer_list<Command> commands);

// The marks beside the four choices of a question: an option button and a check box each,
// sharing one place. A single-answer question shows the options, any other the check boxes.
struct ChoiceMarks {
    QPointer<QButtonGroup> group;
    QRadioButton* option[ChoiceCount] = {};
    QCheckBox* check[ChoiceCount] = {};

    // Per choice, puts the mark of the other kind away before showing this one.
    void showFor(bool singleAnswer);
    // Turns each option on or off as `on(k)` says for choice k (1-based), without a signal.
    // An exclusive group refuses to have its last option turned off, so it is opened up for
    // the moment it takes.
    void setOptionsQuietly(const std::function<bool(int)>& on);
};

namespace Colours
{
inline QColor red()
{
    return QColor(0xC0, 0x00, 0x00);
}
inline QColor green()
{
    return QColor(0x00, 0x80, 0x00);
}
} // namespace Colours
