#pragma once

#include "review/bankrun.h"
#include "shell/fieldbinding.h"
#include "shell/screen.h"
#include "shell/widgets.h"

#include <QPointer>

class QLabel;
class QLineEdit;

// Form11, Form12, Form13: every question of one exam's bank with its key, its explanation
// and an elapsed clock. The screen shows what its BankRun holds and hands it the candidate's
// moves. It is loaded once and only ever hidden afterwards, so its place in the bank and its
// clock carry over from one visit to the next. Whatever is clicked or typed here never
// reaches the store.
class BankReviewScreen : public Screen
{
    Q_OBJECT
public:
    BankReviewScreen(AppContext& context, int exam);

    int exam() const { return m_exam; }
    int reviewCounter() const { return m_run.number(); }

    void nextQuestion() { step(m_run.next()); }
    void previousQuestion() { step(m_run.previous()); }
    // cmdEnd and the close box: back to the first question and to the main window.
    void end();
    void openExhibit();
    void closeBox() override;

    // Timer1: one second more on the review's clock.
    void tick() { m_run.tick(); }
    int ticks() const { return m_run.ticks(); }
    // What the clock key says: "Time spent: 00:03:12".
    QString timeSpentText() const;

protected:
    QWidget* build() override;
    void load() override;
    void unloading() override;

private:
    QLayout* buildTopRow();
    void abandon(const QString& problem);
    void step(BankRun::Step step);
    void showQuestion();
    void presentQuestion();
    void describeChoices();
    void showCounter();

    const int m_exam;
    BankRun m_run;
    FieldBinding m_binding;

    QPointer<QLabel> m_clock;
    QPointer<QLabel> m_counterLabel;
    QPointer<QPlainTextEdit> m_question;
    QPointer<QLineEdit> m_questionType;
    QPointer<QWidget> m_exhibit;
    ChoiceMarks m_marks;
    QPointer<QWidget> m_answer[ChoiceCount];
};
