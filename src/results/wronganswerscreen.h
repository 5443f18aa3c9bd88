#pragma once

#include "shell/appstate.h"
#include "shell/fieldbinding.h"
#include "shell/screen.h"
#include "store/questionvalue.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>

// Form41, Form42, Form43: the questions of exam N answered wrongly, each with the key's
// choices beside the candidate's own and the explanation, as the ended run gives them.
// Read-only: nothing done here reaches the store.
class WrongAnswerScreen : public Screen
{
    Q_OBJECT
public:
    WrongAnswerScreen(AppContext& context, int exam);

    int exam() const { return m_exam; }

    // The buttons' handlers.
    void nextQuestion() { step(true); }      // cmdNextQ
    void previousQuestion() { step(false); } // cmdPrevQ
    void openExhibit();                      // Picture1
    void printQuestion();                    // cmdPrintQ
    void scoreReport();                      // cmdScoreRep
    void closeBox() override;

protected:
    QWidget* build() override;
    void load() override;
    void unloading() override;

private:
    void showCurrentRow();
    void step(bool forward);
    bool hasCurrentRow() const { return m_position >= 0 && m_position < m_answers.size(); }
    // A bound field's value on the question on view: "exam11.answer2", "exam1.correctanswer3".
    QVariant valueOf(const QString& field) const;

    int m_exam;
    QList<WrongAnswer> m_answers;
    int m_position = -1;
    FieldBinding m_binding;
    QPointer<QWidget> m_exhibit;
    QPointer<QPlainTextEdit> m_question;
    // The question's domain, where the store names domains.
    QPointer<QLabel> m_domain;
    bool m_withDomain = false;
    // Whether the candidate flagged the question for review during the exam.
    QPointer<QLabel> m_flagged;
    QSet<qint64> m_flaggedIds;
    // Per choice: the key's flag, the choice's text and the candidate's flag.
    QPointer<QCheckBox> m_key[ChoiceCount];
    QPointer<QPlainTextEdit> m_answer[ChoiceCount];
    QPointer<QCheckBox> m_yours[ChoiceCount];
};
