#pragma once

#include "shell/screen.h"

#include <QString>

class QLayout;

// Form3: the result of the exam just ended. The score is worked out once, when the sheet
// is created after the exam, and shown the same however often the candidate goes to the
// wrong answers and back. Exit is where the exam is put to rest.
class ScoreSheet : public Screen
{
    Q_OBJECT
public:
    explicit ScoreSheet(AppContext& context);

    // cmdPrint "&Print".
    void print();
    // CmdAnswers: the wrong answers of this exam.
    void viewAnswers();
    // CmdExit "&Exit ": clears the answer sheet, returns the program to idle.
    void exitSheet();
    void closeBox() override;

    int wrongCount() const { return m_wrong; }
    int score() const { return m_score; }
    // What the sheet says as it opens: why, when the time ran out, then score, pass mark and verdict.
    QString outcome() const;

protected:
    void initialize() override;
    QWidget* build() override;
    void load() override;

private:
    // The lines of the sheet: name, date, examination, pass score and score, each with its caption.
    QLayout* buildLines();
    void reset(bool clearAnswers);

    int m_exam = 0;
    int m_wrong = 0;
    int m_score = 0;
    QString m_candidate;
    QString m_date;
    QString m_time;
    QString m_verdict;
    QString m_problem;
    bool m_endedByTime = false;
};
