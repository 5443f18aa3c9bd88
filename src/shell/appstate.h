#pragma once

#include <QString>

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
    // diagram1 of the row last looked at; a null or empty text means "no exhibit".
    QString ExhibitPath;

    bool hasExhibit() const { return !ExhibitPath.isEmpty(); }
};
