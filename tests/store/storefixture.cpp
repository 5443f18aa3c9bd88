#include "storefixture.h"

#include "store/contentstore.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>

#include <utility>

namespace fixture
{

namespace
{

// A separate plain connection, so the checks never go through the code under test.
template <typename Work> auto withConnection(const QString& storePath, Work work)
{
    static int counter = 0;
    const QString name = QStringLiteral("fixture-%1").arg(++counter);
    decltype(work(std::declval<QSqlDatabase&>())) result{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(storePath);
        if (db.open())
            result = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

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
    for (int exam = 1; exam <= exams; ++exam)
        files.append({QStringLiteral("exam%1.zq").arg(exam), examText(exam)});
    const QString path = QDir(dir).filePath(fileName);
    QString error;
    if (!::buildStore(path, files, exams, false, &error))
        QTest::qFail(qPrintable(QStringLiteral("fixture store not built: ") + error), __FILE__, __LINE__);
    QDir(dir).mkpath(QStringLiteral("exhibits"));
    QFile picture(QDir(dir).filePath(QStringLiteral("exhibits/q5.png")));
    if (picture.open(QIODevice::WriteOnly))
        picture.write(pngHeader());
    return path;
}

bool runSql(const QString& storePath, const QString& sql)
{
    return withConnection(storePath, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        const bool ok = query.exec(sql);
        if (!ok)
            qWarning("fixture SQL failed: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return ok;
    });
}

QVariant queryValue(const QString& storePath, const QString& sql)
{
    return withConnection(storePath, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    });
}

QString queryRows(const QString& storePath, const QString& sql)
{
    return withConnection(storePath, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        QStringList rows;
        if (!query.exec(sql))
            return QStringLiteral("error: ") + query.lastError().text();
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << values.join(QLatin1Char(','));
        }
        return rows.join(QLatin1Char('|'));
    });
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace fixture
