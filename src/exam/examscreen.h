#pragma once

#include "shell/fieldbinding.h"
#include "shell/screen.h"
#include "shell/widgets.h"

#include <QPointer>

class ExamRun;
class QLineEdit;

// Form211: one practice exam. Shows the run's questions one at a time with the marks given,
// hands the candidate's input to the run (ExamRun keeps the marks, the cursor and the clock)
// and hands over to the score sheet when the run ends.
class ExamScreen : public Screen
{
    Q_OBJECT
public:
    explicit ExamScreen(AppContext& context);
    ~ExamScreen() override;

    // The run this screen shows: made when the screen loads, kept until the exam ends whole.
    ExamRun* run() const;

    // The run's Timer1: one second of exam time; at 00:00:00 the exam ends.
    void countdownTick();
    // cmdEndExam and the close box.
    void endExam();
    void closeBox() override;

    int countdownTicks() const;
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
    void connectRun();
    void showStart();
    void showRevealed();
    void abandonOpening(const QString& message, bool warningIcon);
    void presentQuestion();
    void showExhibitButton();
    void showQuestionNumber();
    void describeMarks();
    void nextQuestion() { step(true); }
    void previousQuestion() { step(false); }
    void step(bool forward);
    void showMarks();
    void pauseOrRestart();
    void showPaused(bool paused);
    void tellTimeLeft();
    void tellMinutesLeft(int minutes);
    void showAnswer();
    void showFlag(int index);
    void openPalette();
    void openExhibit();
    void leaveForScoreSheet();
    void tell(const QString& message);

    // The run made as the screen loaded; it may be dropped under the screen (the exam ended).
    QPointer<ExamRun> m_run;
    FieldBinding m_binding;

    QPointer<QLabel> m_recCount;
    QPointer<QPlainTextEdit> m_question;
    QPointer<QLineEdit> m_id;
    QPointer<QLabel> m_clock;
    QPointer<ClickableLabel> m_pause;
    QPointer<ClickableLabel> m_picture;
    QPointer<QCheckBox> m_flag;
    ChoiceMarks m_marks;
};
