#pragma once

#include "exam/clockedviewscreen.h"
#include "shell/fieldbinding.h"
#include "shell/widgets.h"

class QLineEdit;

// Form11, Form12, Form13: every question of one exam's bank with its key, its explanation
// and an elapsed clock. The screen is loaded once and only ever hidden afterwards, so its
// place in the bank and its clock carry over from one visit to the next. The bank is read
// through a snapshot: whatever is clicked or typed here never reaches the store.
class BankReviewScreen : public ClockedViewScreen
{
    Q_OBJECT
public:
    BankReviewScreen(AppContext& context, int exam);

    int exam() const { return m_exam; }
    int reviewCounter() const { return m_reviewCounter; }

    void nextQuestion() { step(true); }
    void previousQuestion() { step(false); }
    // cmdEnd and the close box: back to the first question and to the main window.
    void end();
    void openExhibit();
    void closeBox() override;

protected:
    QWidget* build() override;
    void load() override;

private:
    QLayout* buildTopRow();
    QString openBank();
    void abandon(const QString& problem);
    void step(bool forward);
    void showRow();
    void presentQuestion();
    void applyExhibitRule();
    void describeChoices();
    void showCounter();

    const int m_exam;
    int m_reviewCounter = 0;
    FieldBinding m_binding;

    QPointer<QLabel> m_counterLabel;
    QPointer<QPlainTextEdit> m_question;
    QPointer<QLineEdit> m_questionType;
    QPointer<QWidget> m_exhibit;
    ChoiceMarks m_marks;
    QPointer<QWidget> m_answer[ChoiceCount];
};
