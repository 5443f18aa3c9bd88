#pragma once

#include "exam/clock.h"
#include "shell/fieldbinding.h"
#include "shell/screen.h"
#include "store/boundview.h"

#include <QPointer>
#include <QTimer>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// Form11, Form12, Form13: every question of one exam's bank with its key, its explanation
// and an elapsed clock. The screen is loaded once and only ever hidden afterwards, so its
// place in the bank and its clock carry over from one visit to the next. The bank is read
// through a snapshot: whatever is clicked or typed here never reaches the store.
class BankReviewScreen : public Screen
{
    Q_OBJECT
public:
    BankReviewScreen(AppContext& context, int exam);

    int exam() const { return m_exam; }
    int reviewCounter() const { return m_reviewCounter; }
    int ticks() const { return m_elapsed.ticks(); }

    // Timer1: one second more on the elapsed clock (it keeps counting while hidden).
    void tick();
    void nextQuestion();
    void previousQuestion();
    // cmdEnd and the close box: back to the first question and to the main window.
    void end();
    void openExhibit();
    void closeBox() override;

protected:
    QWidget* build() override;
    void load() override;
    void unloading() override;

private:
    QWidget* buildChoices();
    QWidget* buildExhibitButton();
    QString openBank();
    void abandon(const QString& problem);
    void showRow();
    void presentQuestion();
    void applyExhibitRule();
    void describeChoices();
    void showCounter();

    const int m_exam;
    int m_reviewCounter = 0;
    ElapsedClock m_elapsed;
    QTimer m_timer;
    BoundView m_zdq;
    FieldBinding m_binding;

    QPointer<QLabel> m_counterLabel;
    QPointer<QPlainTextEdit> m_question;
    QPointer<QLabel> m_clock;
    QPointer<QLineEdit> m_questionType;
    QPointer<QWidget> m_exhibit;
    QPointer<QButtonGroup> m_options;
    QRadioButton* m_option[4] = {};
    QCheckBox* m_check[4] = {};
    QPointer<QWidget> m_answer[4];
};
