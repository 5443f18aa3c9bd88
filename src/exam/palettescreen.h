#pragma once

#include "exam/examrun.h"
#include "shell/screen.h"

#include <QList>
#include <QPointer>

class QGridLayout;
class QLabel;
class QToolButton;
class QRadioButton;

// The question palette: every question of the exam in progress at a glance, as a numbered
// cell that shows whether it is answered, flagged for review, had its answer shown, and which
// one the candidate left. Reached from the exam screen; choosing a cell goes back there on
// that question, closing it goes back to the question left. The clock runs on meanwhile.
// It shows the run (ExamRun) and keeps nothing of the exam itself.
class PaletteScreen : public Screen
{
    Q_OBJECT
public:
    explicit PaletteScreen(AppContext& context);

    // Choosing a cell (click, Enter, Space): the exam screen on that question (0-based).
    void goTo(int index);
    // cmdReturn "&Return" and the close box: back to the question left.
    void returnToExam();
    void closeBox() override;
    // cmdEndExam "&End Exam": ends the exam, asking first where questions are unanswered or
    // flagged.
    void endExam();

    ExamRun::Filter filter() const { return m_filter; }
    void setFilter(ExamRun::Filter filter);
    // What a screen reader says for the cell of a question: "Question 7: answered, flagged".
    QString cellName(int index) const;
    // "Answered 41 of 58 · Unanswered 17 · Flagged 3".
    QString countsText() const;

protected:
    QWidget* build() override;
    void load() override;
    void unloading() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCells();
    void layOutCells();
    void showCounts();
    // Moves the focus `by` cells along the cells shown (the arrow keys), held at either end.
    void moveFocus(QToolButton* from, int by);

    QPointer<ExamRun> m_run;
    // A screen field: the filter chosen stays for the next opening.
    ExamRun::Filter m_filter = ExamRun::Filter::All;
    // Set while a chosen cell's move is under way (a busy store answers it later).
    bool m_jumping = false;

    QList<QToolButton*> m_cells; // by position in the exam
    QList<int> m_shown;          // the positions the filter shows, in order
    QPointer<QGridLayout> m_grid;
    QPointer<QLabel> m_counts;
    QPointer<QLabel> m_clock;
    QPointer<QLabel> m_none;
    QList<QRadioButton*> m_filters; // All, Unanswered, Flagged
};
