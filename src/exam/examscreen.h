#pragma once

#include "exam/clock.h"
#include "shell/fieldbinding.h"
#include "shell/screen.h"
#include "shell/widgets.h"

#include <QPointer>

#include <memory>

class BoundView;
class QLineEdit;
class QTimer;

// Form211: one practice exam. Shows the drawn questions one at a time, keeps the
// candidate's marks in the answer sheet (written whenever the cursor leaves a row),
// counts the exam time down and hands over to the score sheet at the end.
class ExamScreen : public Screen
{
    Q_OBJECT
public:
    explicit ExamScreen(AppContext& context);
    ~ExamScreen() override;

    // Timer1: one second of exam time; at 00:00:00 the exam ends.
    void countdownTick();
    // cmdEndExam, the countdown at zero and the close box.
    void endExam();
    void closeBox() override;

    int countdownTicks() const { return m_countdown.ticks(); }
    bool countdownRunning() const;
    // Whether the countdown reached 00:00:00, which ends the exam.
    bool timeIsUp() const;
    // What the time-left key says: "Time left: 00:42:17", and whether the timer is paused.
    QString timeLeftText() const;

protected:
    QWidget* build() override;
    void load() override;
    void unloading() override;

private:
    QLayout* buildTopRow();
    QLayout* buildBottomRow();
    void abandonOpening(const QString& message, bool warningIcon);
    void presentQuestion();
    void showExhibitButton();
    void showQuestionNumber();
    void describeMarks();
    void nextQuestion() { step(true); }
    void previousQuestion() { step(false); }
    void step(bool forward);
    void chooseOption(int k);
    void toggleFlag(int k, bool on);
    bool setFlag(int k, bool on);
    void showHeldMarks();
    void pauseOrRestart();
    void tellTimeLeft();
    void showAnswer();
    void openExhibit();
    void tell(const QString& message);

    Countdown m_countdown;
    QTimer* m_timer = nullptr;
    std::unique_ptr<BoundView> m_zdq;
    FieldBinding m_binding;

    QPointer<QLabel> m_recCount;
    QPointer<QPlainTextEdit> m_question;
    QPointer<QLineEdit> m_id;
    QPointer<QLabel> m_clock;
    QPointer<ClickableLabel> m_pause;
    QPointer<ClickableLabel> m_picture;
    ChoiceMarks m_marks;
};
