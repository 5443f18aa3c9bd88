#pragma once

#include "store/result.h"

#include <QString>
#include <QStringList>

#include <optional>

class Store;

// The practice exams a store can hold (exam1..exam3, with banks exam11..exam33); an edition
// may offer fewer.
inline constexpr int examCount = 3;
// Every question has this many choices, each with its answer text and its Yes/No flag.
inline constexpr int choiceCount = 4;

// What a question asks for: exactly one choice, or any number of them. The store keeps it as
// text in the question_type field; it is turned into this where it is read and back where it
// is written, nowhere else.
enum class QuestionType { SingleAnswer, MultipleAnswer };
QString questionTypeText(QuestionType type);
// Exactly a text questionTypeText() gives, in its case; any other text is no type.
std::optional<QuestionType> questionTypeFromText(const QString& text);

// The fields of the k-th choice (1..choiceCount): its text, and its flag (on the answer
// sheet the candidate's mark, in the bank the key).
QString answerField(int k);
QString flagField(int k);

// The other fields of every question table, by what they hold.
inline constexpr auto idField = "ID";
inline constexpr auto questionTypeField = "question_type";
inline constexpr auto questionField = "question";
inline constexpr auto explanationField = "explanation";
inline constexpr auto exhibitField = "diagram1"; // the exhibit picture's path, empty for none

// "exam1".."exam3": the candidate's answer sheet of exam N; "exam11", "exam22", "exam33": the
// question bank (the key) of exam N. Empty for a number that is no exam.
QString answerSheetTable(int exam);
QString bankTable(int exam);

// The draw table (the questions of the exam in progress, by sl_no) and the reveal table (the
// one question whose answer is shown, by position: its second field).
inline constexpr auto drawTable = "tblRandom";
inline constexpr auto drawOrderField = "sl_no";
inline constexpr auto revealTable = "showans";
inline constexpr auto revealOrderField = "row_no";
inline constexpr auto revealIdField = "id";

// A name above as text, for statements and lookups.
inline QString schemaName(const char* name)
{
    return QString::fromLatin1(name);
}

// The fields of every question table (answer sheets exam1..exam3 and banks exam11..exam33),
// in their defined order.
QStringList questionFieldNames();
// The fields of the "Test Information" table, in their defined order.
QStringList testInformationFieldNames();
inline constexpr auto testInformationTable = "Test Information";

// The candidate's flags for review: an optional table beside the answer sheets, one row per
// flagged question (exam, ID). It is made at the first flag, so every other table keeps
// exactly its fields and a store without it works as before (it simply has no flags).
inline constexpr auto reviewFlagTable = "review_flag";

// Creates every table and index of a store with `exams` practice exams (1 to 3) in an empty
// database. A Demo store (1 exam) has exam1, exam11 and the shared tables only.
Result<> createSchema(Store& store, int exams);

// The highest exam number whose answer sheet or bank table is in the store; 0 if none.
int examsInStore(const Store& store);
