/*
 * Builds a store file from parsed content and reads a store back into content. buildStore() parses
 * the files into a ContentSet, settles the exam count, validates it, and writes everything into a
 * temporary file beside the target through createSchema() and writeContent(). writeContent() puts
 * the test information, each exam's answer sheet and bank, and the exhibit texts into one
 * transaction. Only a finished temporary file is renamed over the target. readContent() goes the
 * other way, from the test table and each bank back to a ContentSet with its exhibit texts, and
 * dumpStore() formats that as one text per exam plus the test file.
 */
#include "store/contentstore.h"

#include "store/exhibittext.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

QVariant textOrNull(const QString& text)
{
    // An empty text is stored as a typed null string, not as an empty string.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

bool insertQuestions(Store& store, const QString& table, const QList<ContentQuestion>& questions, bool withKey,
                     QString* error)
{
    // One placeholder per question field in questionFieldNames() order; the bindings below follow
    // that order: ID, type, question, answers, flags, explanation, exhibit.
    QStringList marks;
    for (int i = 0; i < questionFieldNames().size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(store.database());
    if (!query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(quoteName(table), questionFieldNames().join(QStringLiteral(", ")),
                                marks.join(QStringLiteral(", "))))) {
        store.setEngineError(query.lastError(), true);
        setError(error, store.error());
        return false;
    }
    for (const ContentQuestion& q : questions) {
        query.addBindValue(q.id);
        query.addBindValue(q.type);
        query.addBindValue(q.question);
        for (const QString& answer : q.answers)
            query.addBindValue(answer);
        // The answer sheet starts with every mark No; the bank holds the key.
        for (bool correct : q.correct)
            query.addBindValue(withKey && correct ? 1 : 0);
        query.addBindValue(q.explanation);
        query.addBindValue(textOrNull(q.exhibit));
        if (!query.exec()) {
            store.setEngineError(query.lastError(), true);
            // The failing question's origin heads the message, so its source can be found.
            setError(error, QStringLiteral("%1: %2").arg(q.origin, store.error()));
            return false;
        }
    }
    return true;
}

// The texts belong to the pictures; each question showing one gets it back.
bool attachExhibitTexts(Store& store, ContentSet& content, QString* error)
{
    QMap<QString, QString> texts;
    if (!readExhibitTexts(store, texts, error))
        return false;
    for (QList<ContentQuestion>& questions : content.exams)
        for (ContentQuestion& q : questions)
            q.exhibitText = texts.value(q.exhibit);
    return true;
}

QString countText(int count, const char* one, const char* many)
{
    // The count picks the singular only for one, as in "1 exam" and "3 exams".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

bool validateContent(const ContentSet& content, int exams, QString* error)
{
    // The exam count must lie between 1 and 3.
    if (exams < 1 || exams > 3) {
        setError(error, QStringLiteral("a store holds 1, 2 or 3 exams, not %1").arg(exams));
        return false;
    }
    if (!content.test) {
        setError(error, QStringLiteral("the content has no @test record; the store needs its test information"));
        return false;
    }
    for (int exam = 1; exam <= exams; ++exam) {
        // Every exam from 1 to the count needs at least one question; with a count of 2 and only
        // exam 1 given, exam 2 fails here.
        if (content.exams.value(exam).isEmpty()) {
            setError(error, QStringLiteral("exam %1 has no questions (the store is to hold %2)")
                                .arg(exam)
                                .arg(countText(exams, "exam", "exams")));
            return false;
        }
    }
    for (auto it = content.exams.cbegin(); it != content.exams.cend(); ++it) {
        // An exam numbered beyond the count fails only when it has questions, and its first
        // question's origin says where it came from.
        if (it.key() > exams && !it.value().isEmpty()) {
            setError(error, QStringLiteral("%1: exam %2 is given, but the store is to hold %3")
                                .arg(it.value().first().origin)
                                .arg(it.key())
                                .arg(countText(exams, "exam", "exams")));
            return false;
        }
    }
    return true;
}

bool writeContent(Store& store, const ContentSet& content, QString* error)
{
    // Everything below runs in one transaction; any failure rolls it back.
    if (!store.transaction()) {
        setError(error, store.error());
        return false;
    }
    bool ok = true;
    if (content.test) {
        const TestInformation& t = *content.test;
        ok = store.execute(
            QStringLiteral("INSERT INTO \"Test Information\" (test_name, author_name, copyright_date, "
                           "test_description, test_disclaimer, number_of_questions) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {t.testName, t.authorName, t.copyrightDate, t.testDescription, t.testDisclaimer, t.numberOfQuestions});
        if (!ok)
            setError(error, store.error());
    }
    // The loop stops at the first failure, whose message insertQuestions() has already set.
    for (auto it = content.exams.cbegin(); ok && it != content.exams.cend(); ++it) {
        // Stored in ascending ID order: the draw takes the first and last row as its range.
        QList<ContentQuestion> questions = it.value();
        std::stable_sort(questions.begin(), questions.end(),
                         [](const ContentQuestion& a, const ContentQuestion& b) { return a.id < b.id; });
        // Both tables are filled from the same sorted list: the answer sheet with every flag 0,
        // the bank with the key.
        ok = insertQuestions(store, answerSheetTable(it.key()), questions, false, error) &&
             insertQuestions(store, bankTable(it.key()), questions, true, error);
    }
    QMap<QString, QString> exhibitTexts;
    // The exhibit texts are written inside the same transaction, so a failure there rolls back the
    // questions too.
    ok = ok && collectExhibitTexts(content, exhibitTexts, error) && writeExhibitTexts(store, exhibitTexts, error);
    if (!ok) {
        store.rollback();
        return false;
    }
    if (!store.commit()) {
        setError(error, store.error());
        return false;
    }
    return true;
}

bool buildStore(const QString& outFile, const QList<ContentFile>& files, int exams, bool overwrite, QString* error,
                QString* summary)
{
    // Refused before anything is parsed, so an existing file stays untouched.
    if (QFileInfo::exists(outFile) && !overwrite) {
        setError(error, QStringLiteral("%1 already exists and was left as it is").arg(outFile));
        return false;
    }
    ContentSet content;
    for (const ContentFile& file : files)
        if (!parseContent(file.name, file.text, content, error))
            return false;
    // A count of 0 means the highest exam number given; with no exams at all it stays 0, which
    // validation rejects.
    if (exams == 0)
        exams = content.exams.isEmpty() ? 0 : content.exams.lastKey();
    if (!validateContent(content, exams, error))
        return false;
    QMap<QString, QString> exhibitTexts;
    // Collected before any folder or file is made, so a problem with the exhibits leaves nothing
    // on disk.
    if (!collectExhibitTexts(content, exhibitTexts, error))
        return false;

    const QFileInfo target(outFile);
    if (!QDir().mkpath(target.absolutePath())) {
        setError(error, QStringLiteral("the folder of %1 cannot be made").arg(outFile));
        return false;
    }
    // The store is built beside the target under a .building suffix, so the rename stays within
    // one folder; a leftover from an earlier build is removed first.
    const QString temporary = target.absoluteFilePath() + QStringLiteral(".building");
    QFile::remove(temporary);
    {
        // Scoped so that this Store is gone before the file is renamed.
        Store store;
        const bool ok = store.create(temporary) && createSchema(store, exams);
        if (!ok)
            setError(error, store.error());
        // A failure in create() or createSchema() keeps the store's message; writeContent() sets
        // its own.
        if (!ok || !writeContent(store, content, error)) {
            store.close();
            QFile::remove(temporary);
            return false;
        }
    }
    std::error_code failure;
    // A rename within one folder replaces the old store in one step.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                            std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()), failure);
    // After a failed rename the temporary file is removed.
    if (failure) {
        QFile::remove(temporary);
        setError(error, QStringLiteral("%1 could not be written: %2")
                            .arg(outFile, QString::fromLocal8Bit(failure.message().c_str())));
        return false;
    }
    if (summary) {
        // Only exams 1 to the count are summed: 2 exams of 40 and 35 questions give "out.db: 2
        // exams, 75 questions".
        int questions = 0;
        for (int exam = 1; exam <= exams; ++exam)
            questions += int(content.exams.value(exam).size());
        *summary = QStringLiteral("%1: %2, %3")
                       .arg(outFile, countText(exams, "exam", "exams"), countText(questions, "question", "questions"));
    }
    return true;
}

bool buildStoreFromFiles(const QString& outFile, const QStringList& paths, int exams, bool overwrite, QString* error,
                         QString* summary)
{
    // The same check runs before any file is read, so a refused target costs no reads.
    if (QFileInfo::exists(outFile) && !overwrite) {
        setError(error, QStringLiteral("%1 already exists and was left as it is").arg(outFile));
        return false;
    }
    QList<ContentFile> files;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            setError(error, QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
            return false;
        }
        // Any unreadable path stops the build before parsing.
        files.append({path, file.readAll()});
    }
    return buildStore(outFile, files, exams, overwrite, error, summary);
}

bool readContent(Store& store, ContentSet& content, QString* error)
{
    // The test table is optional; when it is present, only its first row by rowid is read.
    const QString testTable = store.resolveTable(QLatin1String(testInformationTable));
    if (!testTable.isEmpty()) {
        QSqlQuery query(store.database());
        if (!store.run(query, QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(quoteName(testTable)), {},
                       false)) {
            setError(error, store.error());
            return false;
        }
        if (query.next()) {
            TestInformation t;
            t.testName = query.value(QStringLiteral("test_name")).toString();
            t.authorName = query.value(QStringLiteral("author_name")).toString();
            t.copyrightDate = query.value(QStringLiteral("copyright_date")).toString();
            t.testDescription = query.value(QStringLiteral("test_description")).toString();
            t.testDisclaimer = query.value(QStringLiteral("test_disclaimer")).toString();
            t.numberOfQuestions = query.value(QStringLiteral("number_of_questions")).toLongLong();
            content.test = t;
        }
    }
    // Banks 1 through examsInStore() are read in rowid order.
    const int exams = examsInStore(store);
    for (int exam = 1; exam <= exams; ++exam) {
        QSqlQuery query(store.database());
        if (!store.run(query, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteName(bankTable(exam))), {},
                       false)) {
            setError(error, store.error());
            return false;
        }
        QList<ContentQuestion>& questions = content.exams[exam];
        while (query.next()) {
            ContentQuestion q;
            q.id = query.value(QStringLiteral("ID")).toLongLong();
            q.type = query.value(QStringLiteral("question_type")).toString();
            q.question = query.value(QStringLiteral("question")).toString();
            // Each question has four answers, answer1 to answer4, with correctanswer1 to
            // correctanswer4 read as flags that are true when nonzero.
            for (int k = 0; k < 4; ++k) {
                q.answers[k] = query.value(QStringLiteral("answer%1").arg(k + 1)).toString();
                q.correct[k] = query.value(QStringLiteral("correctanswer%1").arg(k + 1)).toInt() != 0;
            }
            q.explanation = query.value(QStringLiteral("explanation")).toString();
            q.exhibit = query.value(QStringLiteral("diagram1")).toString();
            questions.append(q);
        }
    }
    // Exhibit texts are read and attached last, and a failure there fails the whole read.
    return attachExhibitTexts(store, content, error);
}

bool dumpStore(Store& store, QMap<QString, QString>& files, QString* error)
{
    ContentSet content;
    if (!readContent(store, content, error))
        return false;
    if (content.test)
        files.insert(QStringLiteral("test.zq"), formatTestInformation(*content.test));
    // One text per exam, named exam1.zq, exam2.zq and so on, alongside test.zq when the store has
    // test information.
    for (auto it = content.exams.cbegin(); it != content.exams.cend(); ++it)
        files.insert(QStringLiteral("exam%1.zq").arg(it.key()), formatExam(it.key(), it.value()));
    return true;
}
