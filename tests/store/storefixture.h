#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Small stores for the store tests, built by the same code the content tool uses.
//
// Every exam N of the fixture has three questions, IDs 1, 2 and 5 (a gap on purpose):
//   1  single_answer,   key 2,     texts "Exam N question 1", "N-1 answer k"
//   2  multiple_answer, key 1 + 3
//   5  single_answer,   key 4,     exhibit "exhibits/q5.png" (exam 1 only)
namespace fixture
{

QByteArray testText();
QByteArray examText(int exam);

// Builds `fileName` in `dir` with `exams` exams and writes the exhibit picture's header, so
// the store checks clean. Returns the store's full path; fails the running test on error.
QString buildStore(const QString& dir, int exams = 3, const QString& fileName = QStringLiteral("zenq09.mdb"));

// A PNG signature and header for a 1 x 1 picture: enough for the signature check.
QByteArray pngHeader();

// Runs plain SQL on the store through a connection of its own and closes it again.
bool runSql(const QString& storePath, const QString& sql);
// The first column of the first row of a query, through a connection of its own.
QVariant queryValue(const QString& storePath, const QString& sql);
// Every row of a query, values joined by "," and rows by "|", through its own connection.
QString queryRows(const QString& storePath, const QString& sql);

QByteArray readFile(const QString& path);

} // namespace fixture
