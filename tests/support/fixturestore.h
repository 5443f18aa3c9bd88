#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// A small store for a test, made in the working directory with the program's own schema.
// Question texts follow the ID ("Question 7", "Answer 2 of 7", "Explanation of 7") so a
// test can tell which question a screen shows.
class FixtureStore
{
public:
    FixtureStore(const QString& fileName, int exams);
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // A question of exam N: the bank row holds the key, the answer sheet row no marks.
    FixtureStore& question(int exam, int id, const QString& type = QStringLiteral("single_answer"),
                           const QList<int>& key = {1}, const QString& exhibit = QString());
    // Questions 1..count of exam N, single-answer with key 1, no exhibits.
    FixtureStore& questions(int exam, int count);
    // Sets the candidate's marks of one answer sheet row.
    FixtureStore& marks(int exam, int id, const QList<int>& marks);
    FixtureStore& testInformation(const QString& testName, int numberOfQuestions);
    // Runs any statement on the fixture (for odd cases: rows out of order, missing tables).
    FixtureStore& sql(const QString& statement);

    static QString questionText(int id) { return QStringLiteral("Question %1").arg(id); }
    static QString answerText(int k, int id) { return QStringLiteral("Answer %1 of %2").arg(k).arg(id); }
    static QString explanationText(int id) { return QStringLiteral("Explanation of %1").arg(id); }

    // Writes a small PNG of one colour, for an exhibit; returns whether it was written.
    static bool writePicture(const QString& fileName, const QSize& size);

private:
    void exec(const QString& sql, const QList<QVariant>& values = {});
    QString m_fileName;
    QString m_error;
};

// A file's bytes, to show that something left it as it was.
QByteArray fileBytes(const QString& fileName);
