#pragma once

#include <QString>

// The statement texts the screens run, in one place so no screen retypes them. Table names
// are made only from the exam number 1, 2 or 3; any other number gives an empty text.

// "exam1".."exam3": the candidate's answer sheet of exam N.
QString answerSheetTable(int exam);
// "exam11", "exam22", "exam33": the question bank (the key) of exam N.
QString bankTable(int exam);

// The exam screen's rows: the drawn questions joined with the answer sheet, in the order
// of the draw (sl_no), so every exam presents its own random sequence.
QString examJoinQuery(int exam);
// The show-answer screen's row: the bank row of the question named in showans.
QString showAnswerQuery(int exam);
// The score sheet's count: answer sheet rows whose four marks differ from the key.
QString wrongAnswerQuery(int exam);
// The wrong-answer review: the same rows with the bank's texts and both sets of flags.
QString reviewQuery(int exam);
// The score sheet's Exit: every mark of the answer sheet back to No.
QString resetFlagsStatement(int exam);
// The draw and the reveal empty their tables with these.
QString clearDrawStatement();
QString clearRevealStatement();
