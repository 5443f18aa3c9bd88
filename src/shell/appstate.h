#pragma once

#include "store/schema.h"

#include <QString>

// The schema's counts under the screens' names: the practice exams the program knows of (an
// edition may offer fewer), and the choices of every question.
constexpr int ExamCount = examCount;
constexpr int ChoiceCount = choiceCount;

// The one record the screens leave for each other. Screens hand over by showing and
// hiding windows only, so whatever the next screen must know travels through here.
// Field names are the program's own; it is read and written directly.
struct AppState {
    // 0: nothing chosen; 1..3: practice exam N; 11, 22, 33: the question bank of exam N.
    int CurrentExam = 0;
    // N while the wrong-answer screen of exam N is loaded, until the score sheet's Exit.
    int WrongAnswersExam = 0;
    QString CandidateName;
    // The number shown in the exam screen's question counter.
    int QuestionNumber = 0;
    // Seconds the exam just ended ran for, set by End Exam for the score sheet's record.
    int ExamSeconds = 0;
    // diagram1 of the row last looked at; a null or empty text means "no exhibit".
    QString ExhibitPath;
    // Practice runs go without a time limit (the Progress menu's check and the Progress
    // screen's check box are this one setting).
    bool PracticeUntimed = false;

    bool hasExhibit() const { return !ExhibitPath.isEmpty(); }

    // The code of exam N's question bank: 11, 22 or 33 (also in its counter's name).
    static constexpr int bankCodeOf(int exam) { return 11 * exam; }
    // The exam whose bank a code names; 0 for a code that names no bank (0, 1..3, 12, 44...).
    static constexpr int examOfBankCode(int code)
    {
        return code > 0 && code % 11 == 0 && code / 11 <= ExamCount ? code / 11 : 0;
    }
};
