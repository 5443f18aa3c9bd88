#pragma once

#include <QKeySequence>
#include <QString>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QWidget;

// What a screen reader finds on our screens beyond what Qt's own widgets tell it.

// A label that shows a value under a caption elsewhere on the screen (a clock, a counter, a
// score): a screen reader reads "caption: value", always the value on view, so the value is
// never hidden behind its caption. Its text is the value alone: a reader that reads the
// screen line by line hears the caption once, from the label that shows it. Changing the
// value sends no event of its own: a clock that told every second would drown the
// candidate; `announce` speaks when it matters.
void nameWithValue(QLabel* label, const QString& caption);

// A box that only shows a flag (the key, the candidate's past marks): it takes no focus and
// refuses the mouse, the keys and a screen reader's toggle and press alike, while still
// telling whether it is ticked. The program sets it with a signal blocker, as the bound
// controls are filled.
void makeDisplayOnly(QAbstractButton* box);

// A text box that only shows (a choice, an explanation, a help text): selectable and walked
// by caret, by keys, mouse and screen reader alike, while no key, paste or reader's edit
// changes it.
void makeShowOnly(QPlainTextEdit* box);
// A question's box: shown only, and read whole as the focus arrives, from wherever it came.
// A screen reader reads the line at the caret as a box takes the focus; until the caret
// leaves the start, that line is the whole question here, and the lines on the screen after.
void makeQuestionBox(QPlainTextEdit* box);

// A label that tells a result (the weakest domain, an empty history, a question's domain):
// in the Tab order and selectable, so a candidate who cannot see it reaches it by Tab as
// a sighted one reads it, and hears it once.
void makeReadableByTab(QLabel* label);

// Announces a screen's window as a window: a frame for a full screen, a dialog for a box.
// Its name is its title, or its accessible name where it has no title.
void announceAsWindow(QWidget* window, bool dialog);

// Says a short message without moving the focus. Where the Qt in use has announcements,
// that is one, spoken politely. Elsewhere a notification in the window of `source` shows
// the message: a screen reader speaks a notification as it appears, wherever the focus is,
// while a changed name or description of a control goes unheard unless it has the focus.
// A window that is hidden leaves the message to the active window; one that is opening
// says it once it is active, since a reader telling the opening would cut it short.
void announceToScreenReader(QWidget* source, const QString& message);
// The notification of a window that has announced something; nullptr before its first.
QWidget* windowNotification(QWidget* window);

// The key that says a screen's clock aloud wherever the focus is: the clocks stay out of the
// Tab order, where they would be read every time the candidate passes.
inline QKeySequence clockKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_T);
}

// The key that opens the question palette from the exam screen.
inline QKeySequence paletteKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_G);
}

// What a screen reader says for a question box: its name ("Question 2 of 58"), then its text.
QString readOut(const QPlainTextEdit* box);

// A move to another question, as a screen reader hears it. A reader speaks a box that
// receives the focus, name and then text, but only when the focus arrives before the new
// text; a box that keeps the focus says nothing of its new text at all. So a screen takes
// the focus to the question box with this before it shows the next question, and announces
// `pendingAnnouncement()` after, which is empty where the focus moved.
class QuestionMove
{
public:
    explicit QuestionMove(QPlainTextEdit* box);
    QString pendingAnnouncement() const;

private:
    QPlainTextEdit* m_box;
    bool m_focusStayed;
};
