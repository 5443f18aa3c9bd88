#pragma once

#include <QAccessible>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <functional>

// Small builders shared by the screens, so every question screen looks and behaves the same.

// A label that acts as a button (pause label, picture buttons, links). It takes the focus
// from Tab like a button, shows that it has it, answers Space and Enter, and tells a screen
// reader that it is something to press.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);
    void click() { emit clicked(); }
    // Sets the caption and the name a screen reader speaks for it, so the two never part.
    void setCaption(const QString& caption);
    // What a screen reader calls it: a button, or a link for a label that opens a page.
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Button; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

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
