#pragma once

#include "results/attempthistory.h"
#include "results/domainresults.h"
#include "results/practice.h"
#include "shell/screen.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLayout;
class WindowServices;

// Form3: the result of the exam just ended. The run works the score out once, as it ends, and
// puts the attempt into the candidate's history; the sheet shows it the same however often
// the candidate goes to the wrong answers and back. Exit is where the run is put to rest.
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
    const QList<DomainResult>& domainResults() const { return m_domains; }
    // What the sheet says as it opens: why, when the time ran out, then score, pass mark and verdict.
    QString outcome() const;

protected:
    void initialize() override;
    QWidget* build() override;
    void load() override;

private:
    // The lines of the sheet: name, date, examination, pass score and score, each with its caption.
    QLayout* buildLines();
    // Back to the main window once the run is put to rest.
    void leave();

    int m_exam = 0;
    int m_wrong = 0;
    int m_score = 0;
    QString m_candidate;
    QString m_date;
    QString m_time;
    QString m_verdict;
    QString m_problem;
    QList<DomainResult> m_domains;
    // Recorded once the sheet has painted, off the way from End Exam to the score.
    std::optional<AttemptRecord> m_attempt;
    bool m_endedByTime = false;
    // A practice run's sheet says so, and its record goes to the practice runs.
    std::optional<PracticeKind> m_practice;
    // Who hears what became of the record, for as long as the sheet lives.
    std::shared_ptr<WindowServices*> m_teller;
};
