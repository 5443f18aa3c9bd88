#pragma once

#include <QString>

// The handles by which the screens reach each other, as the program names its windows.
namespace Handles
{
inline const QString mainWindow = QStringLiteral("Form1");
inline const QString splash = QStringLiteral("frmSplash");
inline const QString notice = QStringLiteral("Dialog");
inline const QString exam = QStringLiteral("Form211");
inline const QString showAnswer = QStringLiteral("Form5");
inline const QString exhibit = QStringLiteral("Form2C");
inline const QString scoreSheet = QStringLiteral("Form3");
inline const QString about = QStringLiteral("frmAbout");
// The candidate's scored exams over time.
inline const QString progress = QStringLiteral("frmProgress");
// Every question of the exam in progress at a glance.
inline const QString palette = QStringLiteral("frmPalette");

// Form11..Form13: the question bank of exam N.
inline QString bankReview(int n)
{
    return QStringLiteral("Form1%1").arg(n);
}
// Form41..Form43: the wrong answers of exam N.
inline QString wrongAnswers(int n)
{
    return QStringLiteral("Form4%1").arg(n);
}
} // namespace Handles
