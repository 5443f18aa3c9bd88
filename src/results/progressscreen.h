#pragma once

#include "results/practicehistory.h"
#include "shell/screen.h"

#include <QPointer>

class QChartView;
class QComboBox;
class QLabel;
class QTableWidget;
class QVBoxLayout;

// frmProgress: the candidate's scored exams. Per exam, the scores over the attempts as a
// chart with the pass mark drawn, the table of the same attempts (the chart's text
// alternative: everything the chart shows is in it, reachable by keyboard), and each
// domain's share right over the last attempts with the weakest named. The history can be
// cleared after a confirmation. It is read afresh each time the screen opens.
class ProgressScreen : public Screen
{
    Q_OBJECT
public:
    explicit ProgressScreen(AppContext& context);

    // How many of the latest attempts the domain figures take in.
    static constexpr int recentAttempts = recentAttemptCount;

    void showExam(int exam); // cboExam
    void clearHistory();     // cmdClearHistory
    void closeScreen();      // cmdClose
    void closeBox() override;

    int attemptCount() const { return int(m_attempts.size()); }
    // The practice buttons: a run of that kind over the exam on view.
    void practise(PracticeKind kind);

protected:
    QWidget* build() override;
    void load() override;

private:
    QList<AttemptRecord> attemptsOf(int exam) const;
    void fillChart(const QList<AttemptRecord>& attempts, int exam);
    void fillTable(const QList<AttemptRecord>& attempts);
    void fillDomains(const QList<AttemptRecord>& attempts);
    void fillFlagged(const QList<AttemptRecord>& attempts);
    void readHistory();
    // What the screen shows for the chosen exam, in a sentence: its name, the attempts and
    // the last score, or that it has none.
    QString examSummary() const;
    void tellExam();
    QWidget* buildPractice();
    void fillPractice(int exam);

    QList<AttemptRecord> m_attempts;
    int m_exam = 1;
    QPointer<QComboBox> m_examChoice;
    QPointer<QLabel> m_empty;
    QPointer<QChartView> m_chart;
    QPointer<QTableWidget> m_table;
    QPointer<QWidget> m_domains;
    QPointer<QLabel> m_flagged;
    QPointer<QVBoxLayout> m_domainsLayout;
    // Practice, beside the exam chart and apart from it.
    QList<PracticeAttempt> m_practised;
    QPointer<QLabel> m_due;
    QPointer<QTableWidget> m_practiceTable;
};
