#pragma once

#include <QString>

#include "store/schema.h"

// The statement texts the screens run, in one place so no screen retypes them. Table names
// are made only from the exam number 1, 2 or 3; any other number gives an empty text.

// The exam screen's rows: the drawn questions joined with the answer sheet, in the order
// of the draw (sl_no), so every exam presents its own random sequence.
QString examJoinQuery(int exam);
// The show-answer screen's row: the bank row of the question named in showans.
QString showAnswerQuery(int exam);
// The score sheet's count: answer sheet rows whose four marks differ from the key.
QString wrongAnswerQuery(int exam);
// The wrong-answer review: the same rows with the bank's texts and both sets of flags.
QString reviewQuery(int exam);
// The same two for a bank that may hold more questions than were asked: only the questions
// drawn for this exam (the rows of tblRandom) count. The joins start from the drawn rows and
// reach each table by its ID index, so their cost follows the exam's length, not the bank's.
// With `withDomain`, each row also carries its question's domain (empty where none is known)
// from the optional question_domain table, which then must exist.
//   drawnAnswersQuery: ID, answered_right (1/0), domain; one row per drawn question, in the
//   order of the draw. In SQLite's own dialect.
QString drawnAnswersQuery(int exam, bool withDomain);
//   drawnReviewQuery: reviewQuery's columns (and domain), the drawn questions answered
//   wrongly, by ID.
QString drawnReviewQuery(int exam, bool withDomain);
// The score sheet's Exit: every mark of the answer sheet back to No.
QString resetFlagsStatement(int exam);
// The draw and the reveal empty their tables with these.
QString clearDrawStatement();
QString clearRevealStatement();
