#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

struct EditionProfile;

// Stores and files for the tests, all in one place. Three ways to a store, each as small as
// the fault it shows:
//   - buildStore(): from content files, by the same code the store tool uses;
//   - RowStore: the program's schema, filled row by row (for odd rows and marks);
//   - placeStore(): an edition's full store in the working directory, copied from one built
//     once per test program.
// Checks read stores through a plain connection of their own (runSql, queryValue,
// queryRows), so they never go through the code under test.
namespace fixture
{

// ---- From content files ----
//
// Every exam N of such a store has three questions, IDs 1, 2 and 5 (a gap on purpose):
//   1  single_answer,   key 2,     texts "Exam N question 1", "N-1 answer k"
//   2  multiple_answer, key 1 + 3
//   5  single_answer,   key 4,     exhibit "exhibits/q5.png" (exam 1 only)
QByteArray testText();
QByteArray examText(int exam);

// Builds `fileName` in `dir` with `exams` exams and writes the exhibit picture's header, so
// the store checks clean. Returns the store's full path; fails the running test on error.
QString buildStore(const QString& dir, int exams = 3, const QString& fileName = QStringLiteral("zenq09.mdb"));

// A PNG signature and header for a 1 x 1 picture: enough for the signature check.
QByteArray pngHeader();

// ---- Row by row ----

// A store made with the program's own schema. Question texts follow the ID ("Question 7",
// "Answer 2 of 7", "Explanation of 7") so a test can tell which question a screen shows.
class RowStore
{
public:
    RowStore(const QString& fileName, int exams);
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // A question of exam N: the bank row holds the key, the answer sheet row no marks.
    RowStore& question(int exam, int id, const QString& type = QStringLiteral("single_answer"),
                       const QList<int>& key = {1}, const QString& exhibit = QString());
    // Questions 1..count of exam N, single-answer with key 1, no exhibits.
    RowStore& questions(int exam, int count);
    // Sets the candidate's marks of one answer sheet row.
    RowStore& marks(int exam, int id, const QList<int>& marks);
    RowStore& testInformation(const QString& testName, int numberOfQuestions);
    // Runs any statement on the store (for odd cases: rows out of order, missing tables).
    RowStore& sql(const QString& statement);

    static QString questionText(int id) { return QStringLiteral("Question %1").arg(id); }
    static QString answerText(int k, int id) { return QStringLiteral("Answer %1 of %2").arg(k).arg(id); }
    static QString explanationText(int id) { return QStringLiteral("Explanation of %1").arg(id); }

private:
    void exec(const QString& sql, const QList<QVariant>& values = {});
    QString m_fileName;
    QString m_error;
};

// ---- An edition's store in the working directory ----

// Puts the edition's store into the working directory: questions 1..QuestionsPerExam of
// every exam it offers, single-answer with the key on choice 1, and one row of test
// information.
bool placeStore(const EditionProfile& profile);
// Runs statements on the edition's store in the working directory.
bool runStatements(const EditionProfile& profile, const QStringList& statements);
// The candidate's four marks of one answer sheet row, as the numbers of the marked choices.
QList<int> marksOf(const EditionProfile& profile, int exam, int id);
// Rows of an answer sheet that carry any mark.
int markedRows(const EditionProfile& profile, int exam);
// Why the last of the reads above failed (markedRows' -1, an empty list), or empty.
QString lastReadFailure();
// The IDs in the reveal table, as the show-answer screen finds them.
QList<int> revealedIds(const EditionProfile& profile);
// The statement that stands for a draw of every question of exam N, in ID order: the score
// sheet and the wrong-answer review count only drawn questions, so a test that opens them
// without an exam screen draws this way first.
QString drawEveryQuestion(int exam);
// The IDs of the last draw, in drawing order.
QList<int> drawnOrder(const EditionProfile& profile);

// ---- Plain looks at a store ----

// Runs plain SQL on the store through a connection of its own and closes it again.
bool runSql(const QString& storePath, const QString& sql);
// The first column of the first row of a query, through a connection of its own.
QVariant queryValue(const QString& storePath, const QString& sql);
// Every row of a query, values joined by "," and rows by "|", through its own connection.
QString queryRows(const QString& storePath, const QString& sql);
// Makes `path` a SQLite database of some other program: a valid file without our tables.
bool otherProgramsDatabase(const QString& path);

// ---- Damaged pages ----

// The page (counted from 1) at the top of a table's or an index's tree, read through a plain
// connection; 0 when the store has no such table or index.
int rootPage(const QString& storePath, const QString& name);
// The last page of a table's rows (the right-most leaf of its tree): zeroed, the first rows
// still read and the last ones fail. The root page when the rows fit on one page.
int lastLeafPage(const QString& storePath, const QString& table);
// Overwrites `count` pages from page `first` (counted from 1) of a store with zeros or with
// random bytes of a fixed seed, leaving every other byte; whether it was written.
enum class PageFill { Zeros, Random };
bool overwritePages(const QString& storePath, int first, int count, PageFill fill);

// ---- Files ----

// A file's bytes (empty if it cannot be read), to show that something left it as it was.
QByteArray readFile(const QString& path);
// Writes the bytes as the whole file, making its folder first; whether all were written.
bool writeFile(const QString& path, const QByteArray& bytes);
// Writes a small PNG of one colour, for an exhibit; whether it was written.
bool writePicture(const QString& fileName, const QSize& size);

} // namespace fixture
