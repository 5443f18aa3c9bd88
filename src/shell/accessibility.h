#pragma once

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

// What a screen reader finds on our screens beyond what Qt's own widgets tell it.

// A label that shows a value under a caption elsewhere on the screen (a clock, a counter, a
// score): a screen reader reads "caption: value", always the value on view, so the value is
// never hidden behind its caption. Changing the value sends no event of its own: a clock
// that told every second would drown the candidate; `announce` speaks when it matters.
void nameWithValue(QLabel* label, const QString& caption);

// A box that only shows a flag (the key, the candidate's past marks): it takes no focus and
// refuses the mouse, the keys and a screen reader's toggle and press alike, while still
// telling whether it is ticked. The program sets it with a signal blocker, as the bound
// controls are filled.
void makeDisplayOnly(QAbstractButton* box);

// Announces a screen's window as a window: a frame for a full screen, a dialog for a box.
// Its name is its title, or its accessible name where it has no title.
void announceAsWindow(QWidget* window, bool dialog);

// Says a short message without moving the focus. Where the Qt in use has announcements,
// that is one, spoken politely; elsewhere the message joins the name of `source` for as long
// as that shows the same value (a value label) or becomes its description (anything else),
// and the change is told, which screen readers speak as a live update.
void announceToScreenReader(QWidget* source, const QString& message);
