/*
 * Builds SQLite stores with the program's schema through chained calls: the constructor creates
 * the file and its tables, and each later call runs one statement through exec. exec opens a fresh
 * Store for every statement and runs nothing more once an error is recorded, so ok() and error()
 * after a chain report the first failure. Each question goes into two tables, the answer sheet
 * examN without marks and the bank exam(N*11) with the key. writePicture and the free fileBytes
 * are file helpers beside the store.
 */
#include "fixturestore.h"

#include "store/schema.h"
#include "store/store.h"

#include <QFile>
#include <QImage>
#include <QVariant>

FixtureStore::FixtureStore(const QString& fileName, int exams) : m_fileName(fileName)
{
    Store store;
    Result<> made = store.create(fileName);
    if (made)
        made = createSchema(store, exams);
    m_error = made.message();
}

void FixtureStore::exec(const QString& sql, const QList<QVariant>& values)
{
    if (!ok())
        return;
    Store store;
    // Either an open or a statement failure takes its text from store.error(), with the failing
    // SQL added in brackets.
    if (!store.open(m_fileName) || !store.execute(sql, values))
        m_error = store.error() + QStringLiteral(" [") + sql + QStringLiteral("]");
}

FixtureStore& FixtureStore::question(int exam, int id, const QString& type, const QList<int>& key,
                                     const QString& exhibit)
{
    const QString insert = QStringLiteral(
        "INSERT INTO exam%1 (ID, question_type, question, answer1, answer2, answer3, answer4, correctanswer1, "
        "correctanswer2, correctanswer3, correctanswer4, explanation, diagram1) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant picture = exhibit.isNull() ? QVariant() : QVariant(exhibit);
    QList<QVariant> row{
        id, type, questionText(id), answerText(1, id), answerText(2, id), answerText(3, id), answerText(4, id)};
    QList<QVariant> bank = row;
    QList<QVariant> sheet = row;
    for (int k = 1; k <= 4; ++k) {
        bank.append(key.contains(k) ? 1 : 0);
        sheet.append(0);
    }
    bank << explanationText(id) << picture;
    sheet << explanationText(id) << picture;
    // For exam 3 with key {2}, exam3 gets marks 0, 0, 0, 0 and exam33 gets 0, 1, 0, 0; the bank
    // insert is tried only if the sheet insert succeeded.
    exec(insert.arg(exam), sheet);
    exec(insert.arg(exam * 11), bank);
    return *this;
}

FixtureStore& FixtureStore::questions(int exam, int count)
{
    for (int id = 1; id <= count; ++id)
        question(exam, id);
    return *this;
}

FixtureStore& FixtureStore::marks(int exam, int id, const QList<int>& marks)
{
    exec(QStringLiteral("UPDATE exam%1 SET correctanswer1 = ?, correctanswer2 = ?, correctanswer3 = ?, "
                        "correctanswer4 = ? WHERE ID = ?")
             .arg(exam),
         {marks.contains(1) ? 1 : 0, marks.contains(2) ? 1 : 0, marks.contains(3) ? 1 : 0, marks.contains(4) ? 1 : 0,
          id});
    return *this;
}

FixtureStore& FixtureStore::testInformation(const QString& testName, int numberOfQuestions)
{
    exec(QStringLiteral("INSERT INTO [Test Information] (test_name, author_name, copyright_date, test_description, "
                        "test_disclaimer, number_of_questions) VALUES (?, ?, ?, ?, ?, ?)"),
         {testName, QStringLiteral("Fixture Author"), QStringLiteral("2026"), QStringLiteral("A fixture test."),
          QStringLiteral("Fixture disclaimer."), numberOfQuestions});
    return *this;
}

bool FixtureStore::writePicture(const QString& fileName, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x3C, 0x7A, 0x3F));
    return image.save(fileName, "PNG");
}

QByteArray fileBytes(const QString& fileName)
{
    // A missing or unreadable file gives an empty array, the same as an empty file.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FixtureStore& FixtureStore::sql(const QString& statement)
{
    exec(statement);
    return *this;
}
