#pragma once

#include "exam/clock.h"
#include "shell/fieldbinding.h"
#include "shell/screen.h"
#include "store/boundview.h"

#include <QPointer>
#include <QTimer>

class QLabel;

// Form5: the key of the question on which the candidate asked for the answer, in the
// middle of an exam, with an elapsed clock. Its Return resumes the exam.
class ShowAnswerScreen : public Screen
{
    Q_OBJECT
public:
    explicit ShowAnswerScreen(AppContext& context);

    // Timer1: one second more on the elapsed clock.
    void tick();
    // cmdEnd "&Return".
    void returnToExam();
    void closeBox() override;

    int ticks() const { return m_elapsed.ticks(); }

protected:
    QWidget* build() override;
    void load() override;
    void unloading() override;

private:
    QTimer m_timer;
    ElapsedClock m_elapsed;
    BoundView m_view;
    FieldBinding m_binding;
    QPointer<QLabel> m_clock;
};
