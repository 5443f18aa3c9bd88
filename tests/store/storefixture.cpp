/*
 * Builds small stores for the tests from generated content text and reads them back through a
 * PlainSqlite connection that each helper opens for itself. buildStore turns testText and one
 * examText per exam into content files and hands them to the store builder. It then writes the one
 * exhibit picture that exam 1's text names. runSql, queryValue and queryRows each open the store,
 * do one job and drop the connection when the call ends, so they see only what has reached the
 * file.
 */
#include "storefixture.h"

#include "store/contentstore.h"

#include "plainsqlite.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

namespace fixture
{

QByteArray testText()
{
    return "@test\n"
           "test_name: Fixture Test\n"
           "author_name: Store Tests\n"
           "copyright_date: 2026\n"
           "test_description:\n"
           "  A store for the tests.\n"
           "test_disclaimer:\n"
           "  None.\n"
           "number_of_questions: 3\n";
}

// Each exam's questions carry its number: in exam 2, question 5 gets answer1 "2-5 answer 1" and
// the explanation "Because of 2-5."
QByteArray examText(int exam)
{
    const QByteArray n = QByteArray::number(exam);
    QByteArray text = "@exam " + n + "\n";
    const struct {
        int id;
        const char* type;
        const char* correct;
    } questions[] = {{1, "single_answer", "2"}, {2, "multiple_answer", "1, 3"}, {5, "single_answer", "4"}};
    for (const auto& q : questions) {
        const QByteArray id = QByteArray::number(q.id);
        text += "\n@question " + id + "\ntype: " + q.type + "\nquestion:\n  Exam " + n + " question " + id + "\n";
        // Only exam 1's question 5 names an exhibit, so buildStore has a single picture to write.
        if (exam == 1 && q.id == 5)
            text += "exhibit: exhibits/q5.png\n";
        for (int k = 1; k <= 4; ++k)
            text += "answer" + QByteArray::number(k) + ": " + n + "-" + id + " answer " + QByteArray::number(k) + "\n";
        text += QByteArray("correct: ") + q.correct + "\nexplanation:\n  Because of " + n + "-" + id + ".\n";
    }
    return text;
}

QByteArray pngHeader()
{
    return QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00", 29) +
           QByteArray(4, '\0');
}

QString buildStore(const QString& dir, int exams, const QString& fileName)
{
    QList<ContentFile> files{{QStringLiteral("test.zq"), testText()}};
    // With exams = 3 the list holds test.zq, exam1.zq, exam2.zq and exam3.zq.
    for (int exam = 1; exam <= exams; ++exam)
        files.append({QStringLiteral("exam%1.zq").arg(exam), examText(exam)});
    const QString path = QDir(dir).filePath(fileName);
    // qFail marks the running test failed but does not return, so the exhibit is still written and
    // the path still returned.
    if (const Result<QString> built = ::buildStore(path, files, exams, false); !built)
        QTest::qFail(qPrintable(QStringLiteral("fixture store not built: ") + built.message()), __FILE__, __LINE__);
    QDir(dir).mkpath(QStringLiteral("exhibits"));
    QFile picture(QDir(dir).filePath(QStringLiteral("exhibits/q5.png")));
    if (picture.open(QIODevice::WriteOnly))
        picture.write(pngHeader());
    return path;
}

// A separate plain connection, so the checks never go through the code under test.
bool runSql(const QString& storePath, const QString& sql)
{
    PlainSqlite db(storePath);
    const bool ok = db.ok() && db.exec(sql);
    if (!ok)
        qWarning("fixture SQL failed: %s: %s", qPrintable(sql), qPrintable(db.error()));
    return ok;
}

QVariant queryValue(const QString& storePath, const QString& sql)
{
    PlainSqlite db(storePath);
    return db.value(sql);
}

QString queryRows(const QString& storePath, const QString& sql)
{
    PlainSqlite db(storePath);
    QStringList rows;
    for (const QVariantList& row : db.rows(sql)) {
        QStringList values;
        for (const QVariant& value : row)
            values << value.toString();
        rows << values.join(QLatin1Char(','));
    }
    // An engine error turns the whole result into an "error: " text, which can never equal a list
    // of expected rows.
    if (!db.error().isEmpty())
        return QStringLiteral("error: ") + db.error();
    return rows.join(QLatin1Char('|'));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace fixture
