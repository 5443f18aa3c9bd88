#pragma once

#include <QAccessible>
#include <QLabel>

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
