/*
 * Builds a question store from parsed content texts and reads a store back as content. buildStore
 * parses every text into one ContentSet, checks the exam count, creates the schema and writes the
 * content into a temporary file beside the target, then renames it over the target. writeContent
 * makes all its inserts inside one transaction: the test information, each exam's answer sheet and
 * bank, the exhibit texts, the question kinds, the domains and then the caller's extra writer.
 * readContent goes the other way, reading the test row and the banks in rowid order before
 * attaching exhibit texts, kinds and domains from their own tables, and dumpStore formats that
 * result as named content texts.
 */
#include "authoring/contentstore.h"

#include "authoring/domainwriter.h"
#include "authoring/exhibittexts.h"
#include "authoring/questionkinds.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{

// An empty text becomes a null QVariant typed as QString rather than an empty string, so a
// question with no exhibit binds a null.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Inserts every question as one row through a single prepared statement. The placeholder count
// comes from questionFieldNames(), so the values pushed for each question must match that list in
// number and order: id, type, question, the answers, the marks, the explanation and the exhibit.
// The first row that fails stops the rest.
Result<> insertQuestions(Store& store, const QString& table, const QList<ContentQuestion>& questions, bool withKey)
{
    // One placeholder per column; for example, three field names give "?, ?, ?".
    QStringList marks;
    for (int i = 0; i < questionFieldNames().size(); ++i)
        marks << QStringLiteral("?");
    Statement query(store);
    ZENQ_TRY(query.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoteName(table), questionFieldNames().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        true));
    for (const ContentQuestion& q : questions) {
        QVariantList values{q.id, q.type, q.question};
        for (const QString& answer : q.answers)
            values << answer;
        // The answer sheet starts with every mark No; the bank holds the key.
        for (bool correct : q.correct)
            values << (withKey && correct ? 1 : 0);
        values << q.explanation << textOrNull(q.exhibit);
        // The failure keeps the statement's code, and its message is prefixed with the question's
        // origin so the author can find the source.
        if (auto ran = query.exec(values); !ran)
            return Failure{QStringLiteral("%1: %2").arg(q.origin, ran.message()), ran.code()};
    }
    return {};
}

// The texts belong to the pictures; each question showing one gets it back.
Result<> attachExhibitTexts(Store& store, ContentSet& content)
{
    // The texts are keyed by exhibit path. QMap::value gives an empty string for a missing key, so
    // questions with no exhibit, or with an exhibit that has no stored text, get an empty text.
    const Result<QMap<QString, QString>> texts = readExhibitTexts(store);
    ZENQ_TRY(texts);
    for (QList<ContentQuestion>& questions : content.exams)
        for (ContentQuestion& q : questions)
            q.exhibitText = texts->value(q.exhibit);
    return {};
}

// countText(1, "exam", "exams") gives "1 exam", while 3 gives "3 exams"; zero takes the plural,
// giving "0 exams".
QString countText(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

// The checks run in order, and the first one that fails is returned.
Result<> validateContent(const ContentSet& content, int exams)
{
    if (exams < 1 || exams > 3) {
        return Failure{QStringLiteral("a store holds 1, 2 or 3 exams, not %1").arg(exams)};
    }
    if (!content.test) {
        return Failure{QStringLiteral("the content has no @test record; the store needs its test information")};
    }
    for (int exam = 1; exam <= exams; ++exam) {
        // value() gives an empty list for a missing key, so an exam the content never names fails
        // the same way as one that has no questions.
        if (content.exams.value(exam).isEmpty()) {
            return Failure{QStringLiteral("exam %1 has no questions (the store is to hold %2)")
                               .arg(exam)
                               .arg(countText(exams, "exam", "exams"))};
        }
    }
    for (auto it = content.exams.cbegin(); it != content.exams.cend(); ++it) {
        // An exam above the count is refused only when it holds questions; the message names the
        // origin of its first one.
        if (it.key() > exams && !it.value().isEmpty()) {
            return Failure{QStringLiteral("%1: exam %2 is given, but the store is to hold %3")
                               .arg(it.value().first().origin)
                               .arg(it.key())
                               .arg(countText(exams, "exam", "exams"))};
        }
    }
    return {};
}

// Every step returns early on failure, so commit is reached only when all the writes have
// succeeded.
Result<> writeContent(Store& store, const ContentSet& content, const std::function<Result<>(Store&)>& more)
{
    Transaction transaction(store);
    ZENQ_TRY(transaction.began());
    if (content.test) {
        const TestInformation& t = *content.test;
        Result<> written = store.execute(
            QStringLiteral("INSERT INTO \"Test Information\" (test_name, author_name, copyright_date, "
                           "test_description, test_disclaimer, number_of_questions) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {t.testName, t.authorName, t.copyrightDate, t.testDescription, t.testDisclaimer, t.numberOfQuestions});
        ZENQ_TRY(written);
    }
    for (auto it = content.exams.cbegin(); it != content.exams.cend(); ++it) {
        // Stored in ascending ID order: the draw takes the first and last row as its range.
        QList<ContentQuestion> questions = it.value();
        // The questions are sorted on a copy, so the caller's content is left as it is; the stable
        // sort keeps equal IDs in their content order.
        std::stable_sort(questions.begin(), questions.end(),
                         [](const ContentQuestion& a, const ContentQuestion& b) { return a.id < b.id; });
        // Each exam is written twice: first the answer sheet with every mark 0, then the bank with
        // the real key.
        ZENQ_TRY(insertQuestions(store, answerSheetTable(it.key()), questions, false));
        ZENQ_TRY(insertQuestions(store, bankTable(it.key()), questions, true));
    }
    {
        // The texts are collected again here because writeContent can be called without
        // buildStore, so conflicting texts still fail inside the transaction.
        const Result<QMap<QString, QString>> exhibitTexts = collectExhibitTexts(content);
        ZENQ_TRY(exhibitTexts);
        ZENQ_TRY(writeExhibitTexts(store, *exhibitTexts));
    }
    ZENQ_TRY(writeQuestionKinds(store, content));
    ZENQ_TRY(writeDomains(store, content));
    // The optional writer runs before the commit, so its writes are kept or lost together with the
    // content.
    if (more) {
        ZENQ_TRY(more(store));
    }
    ZENQ_TRY(transaction.commit());
    return {};
}

Result<QString> buildStore(const QString& outFile, const QList<ContentFile>& files, int exams, bool overwrite)
{
    // The check comes before parsing so that an existing file costs no work. buildStoreFromFiles
    // makes the same check before it reads any file.
    if (QFileInfo::exists(outFile) && !overwrite)
        return Failure{QStringLiteral("%1 already exists and was left as it is").arg(outFile)};
    ContentSet content;
    for (const ContentFile& file : files) {
        ZENQ_TRY(parseContent(file.name, file.text, content));
    }
    // Zero means the highest exam key. Content naming exams 1 and 3 gives 3, and validation then
    // fails on the empty exam 2. Content with no exams gives 0, which validation refuses.
    if (exams == 0)
        exams = content.exams.isEmpty() ? 0 : content.exams.lastKey();
    ZENQ_TRY(validateContent(content, exams));
    // The result is discarded; the call only catches conflicting exhibit texts before any file is
    // made.
    ZENQ_TRY(collectExhibitTexts(content));

    const QFileInfo target(outFile);
    if (!QDir().mkpath(target.absolutePath()))
        return Failure{QStringLiteral("the folder of %1 cannot be made").arg(outFile)};
    // The temporary file sits in the target's folder, so the rename stays within one folder. A
    // leftover from an earlier build is removed first.
    const QString temporary = target.absoluteFilePath() + QStringLiteral(".building");
    QFile::remove(temporary);
    {
        // The block ends the Store's life before the rename below touches the file.
        Store store;
        Result<> built = store.create(temporary);
        if (built)
            built = createSchema(store, exams);
        if (built)
            built = writeContent(store, content);
        if (!built) {
            // The store is closed before its file is removed.
            store.close();
            QFile::remove(temporary);
            return built.failure();
        }
    }
    // The error_code overload reports a failed rename through this value instead of throwing.
    std::error_code failure;
    // A rename within one folder replaces the old store in one step.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary).toStdString()),
                            std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()), failure);
    if (failure) {
        QFile::remove(temporary);
        return Failure{QStringLiteral("%1 could not be written: %2")
                           .arg(outFile, QString::fromLocal8Bit(failure.message().c_str()))};
    }
    // Only exams 1 to exams are counted. For example, two exams with 40 and 35 questions give
    // "out.db: 2 exams, 75 questions".
    int questions = 0;
    for (int exam = 1; exam <= exams; ++exam)
        questions += int(content.exams.value(exam).size());
    return QStringLiteral("%1: %2, %3")
        .arg(outFile, countText(exams, "exam", "exams"), countText(questions, "question", "questions"));
}

// Each path is read whole, and its path becomes the name used in messages. The first unreadable
// path stops the build before anything is written.
Result<QString> buildStoreFromFiles(const QString& outFile, const QStringList& paths, int exams, bool overwrite)
{
    if (QFileInfo::exists(outFile) && !overwrite)
        return Failure{QStringLiteral("%1 already exists and was left as it is").arg(outFile)};
    QList<ContentFile> files;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Failure{QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString())};
        files.append({path, file.readAll()});
    }
    return buildStore(outFile, files, exams, overwrite);
}

Result<ContentSet> readContent(Store& store)
{
    ContentSet content;
    const QString testTable = store.resolveTable(QLatin1String(testInformationTable));
    // An empty resolved name means the store has no test table; content.test then stays unset.
    if (!testTable.isEmpty()) {
        Statement query(store);
        ZENQ_TRY(
            query.run(QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(quoteName(testTable)), {}, false));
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
        // The statement is finished before its status is checked.
        query.finish();
        ZENQ_TRY(query.status());
    }
    const int exams = examsInStore(store);
    for (int exam = 1; exam <= exams; ++exam) {
        Statement query(store);
        ZENQ_TRY(
            query.run(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteName(bankTable(exam))), {}, false));
        QList<ContentQuestion>& questions = content.exams[exam];
        while (query.next()) {
            ContentQuestion q;
            q.id = query.value(schemaName(idField)).toLongLong();
            q.type = query.value(schemaName(questionTypeField)).toString();
            q.question = query.value(schemaName(questionField)).toString();
            // Four answers and four flags are read, and any nonzero flag counts as correct.
            for (int k = 0; k < 4; ++k) {
                q.answers[k] = query.value(answerField(k + 1)).toString();
                q.correct[k] = query.value(flagField(k + 1)).toInt() != 0;
            }
            q.explanation = query.value(schemaName(explanationField)).toString();
            q.exhibit = query.value(schemaName(exhibitField)).toString();
            questions.append(q);
        }
        ZENQ_TRY(query.status());
    }
    // These steps match stored rows to questions by exhibit or ID, so the banks must be read
    // before them.
    ZENQ_TRY(attachExhibitTexts(store, content));
    ZENQ_TRY(attachQuestionKinds(store, content));
    ZENQ_TRY(attachDomains(store, content));
    return content;
}

// Returns "test.zq" only when a test record exists, plus one text per exam key read; for example,
// exam 2 becomes "exam2.zq".
Result<QMap<QString, QString>> dumpStore(Store& store)
{
    const Result<ContentSet> read = readContent(store);
    ZENQ_TRY(read);
    const ContentSet& content = *read;
    QMap<QString, QString> files;
    if (content.test)
        files.insert(QStringLiteral("test.zq"), formatTestInformation(*content.test));
    for (auto it = content.exams.cbegin(); it != content.exams.cend(); ++it)
        files.insert(QStringLiteral("exam%1.zq").arg(it.key()), formatExam(it.key(), it.value()));
    return files;
}

Result<> writeContentVersion(const QString& fileName, int version)
{
    Store store;
    ZENQ_TRY(store.open(fileName));
    // A pragma takes no bound value; the number is written into its text.
    Statement pragma(store);
    if (auto ran = pragma.run(QStringLiteral("PRAGMA user_version = %1").arg(version), {}, true); !ran)
        return Failure{QStringLiteral("%1: the content version cannot be written: %2").arg(fileName, ran.message()),
                       ran.code()};
    return {};
}
