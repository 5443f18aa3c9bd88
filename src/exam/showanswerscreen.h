#pragma once

#include "exam/clockedscreen.h"
#include "shell/fieldbinding.h"

// Form5: the key of the question on which the candidate asked for the answer, in the
// middle of an exam, with an elapsed clock. Its Return resumes the exam.
class ShowAnswerScreen : public ClockedScreen
{
    Q_OBJECT
public:
    explicit ShowAnswerScreen(AppContext& context);

    // cmdEnd "&Return".
    void returnToExam();
    void closeBox() override;

protected:
    QWidget* build() override;
    void load() override;

private:
    FieldBinding m_binding;
};
