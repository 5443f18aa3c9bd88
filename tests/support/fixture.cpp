/*
 * Test helpers that make SQLite stores and read them back for checks. A store comes from content
 * text (testText and examText fed to the store tool's buildStore), from RowStore, which creates
 * the schema and then runs one statement per Store it opens, or from placeStore, which copies a
 * template built once per program with RowStore and fills the other exams by SQL. Edition reads go
 * through readRows, which retries once after a busy error and records the reason for
 * lastReadFailure. The plain helpers open a PlainSqlite connection per call, and the page helpers
 * read the file's bytes and follow the SQLite file format directly.
 */
#include "fixture.h"

#include "authoring/contentstore.h"
#include "plainsqlite.h"
#include "shell/editionprofile.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storesync.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace fixture
{

// ---- From content files ----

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
    // Each exam gets the same three questions; for exam 2, question 2 reads "Exam 2 question 2",
    // its answers "2-2 answer 1" to "2-2 answer 4" and its explanation "Because of 2-2.".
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
        // Only exam 1's question 5 names the exhibit, which buildStore writes as a file beside the
        // store.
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
    // The explicit length keeps the embedded zero bytes, where the C-string constructor would stop
    // at the first one; four more zero bytes follow.
    return QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00", 29) +
           QByteArray(4, '\0');
}

QString buildStore(const QString& dir, int exams, const QString& fileName)
{
    QList<ContentFile> files{{QStringLiteral("test.zq"), testText()}};
    for (int exam = 1; exam <= exams; ++exam)
        files.append({QStringLiteral("exam%1.zq").arg(exam), examText(exam)});
    const QString path = QDir(dir).filePath(fileName);
    // A build error fails the running test with the tool's own message.
    if (const Result<QString> built = ::buildStore(path, files, exams, false); !built)
        QTest::qFail(qPrintable(QStringLiteral("fixture store not built: ") + built.message()), __FILE__, __LINE__);
    // The exhibit goes under exhibits/ in the store's own folder, where the exhibit path in the
    // content points; writeFile makes that folder.
    writeFile(QDir(dir).filePath(QStringLiteral("exhibits/q5.png")), pngHeader());
    return path;
}

// ---- Row by row ----

RowStore::RowStore(const QString& fileName, int exams) : m_fileName(fileName)
{
    Store store;
    // A failed create skips the schema; the message left becomes m_error, which every later exec
    // checks first, so a store that could not be made turns the whole chain into no-ops.
    Result<> made = store.create(fileName);
    if (made)
        made = createSchema(store, exams);
    m_error = made.message();
}

void RowStore::exec(const QString& sql, const QList<QVariant>& values)
{
    // Once a statement has failed, the rest are skipped and m_error keeps the first error.
    if (!ok())
        return;
    const Store::KeepJournal asMade;
    // Each statement opens its own Store, let go when the call returns, under the same KeepJournal
    // guard as runStatements.
    Store store;
    auto ran = store.open(m_fileName);
    if (ran)
        ran = store.execute(sql, values);
    if (!ran)
        m_error = ran.message() + QStringLiteral(" [") + sql + QStringLiteral("]");
}

RowStore& RowStore::question(int exam, int id, const QString& type, const QList<int>& key, const QString& exhibit)
{
    const QString insert = QStringLiteral(
        "INSERT INTO exam%1 (ID, question_type, question, answer1, answer2, answer3, answer4, correctanswer1, "
        "correctanswer2, correctanswer3, correctanswer4, explanation, diagram1) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A null exhibit string becomes an invalid QVariant rather than an empty text value.
    const QVariant picture = exhibit.isNull() ? QVariant() : QVariant(exhibit);
    QList<QVariant> row{
        id, type, questionText(id), answerText(1, id), answerText(2, id), answerText(3, id), answerText(4, id)};
    // The answer sheet table examN and the bank table exam(N*11) get the same texts and differ
    // only in the four mark columns: with exam 2 and key {1, 3}, exam22 gets 1, 0, 1, 0 and exam2
    // gets 0, 0, 0, 0. The bank insert runs only if the sheet insert succeeded.
    QList<QVariant> bank = row;
    QList<QVariant> sheet = row;
    for (int k = 1; k <= 4; ++k) {
        bank.append(key.contains(k) ? 1 : 0);
        sheet.append(0);
    }
    bank << explanationText(id) << picture;
    sheet << explanationText(id) << picture;
    exec(insert.arg(exam), sheet);
    exec(insert.arg(exam * 11), bank);
    return *this;
}

RowStore& RowStore::questions(int exam, int count)
{
    for (int id = 1; id <= count; ++id)
        question(exam, id);
    return *this;
}

RowStore& RowStore::marks(int exam, int id, const QList<int>& marks)
{
    // Only the answer sheet table examN changes; each listed choice sets its column to 1, so marks
    // {2, 4} writes 0, 1, 0, 1 to the row with that ID.
    exec(QStringLiteral("UPDATE exam%1 SET correctanswer1 = ?, correctanswer2 = ?, correctanswer3 = ?, "
                        "correctanswer4 = ? WHERE ID = ?")
             .arg(exam),
         {marks.contains(1) ? 1 : 0, marks.contains(2) ? 1 : 0, marks.contains(3) ? 1 : 0, marks.contains(4) ? 1 : 0,
          id});
    return *this;
}

RowStore& RowStore::testInformation(const QString& testName, int numberOfQuestions)
{
    exec(QStringLiteral("INSERT INTO [Test Information] (test_name, author_name, copyright_date, test_description, "
                        "test_disclaimer, number_of_questions) VALUES (?, ?, ?, ?, ?, ?)"),
         {testName, QStringLiteral("Fixture Author"), QStringLiteral("2026"), QStringLiteral("A fixture test."),
          QStringLiteral("Fixture disclaimer."), numberOfQuestions});
    return *this;
}

RowStore& RowStore::sql(const QString& statement)
{
    exec(statement);
    return *this;
}

// ---- An edition's store in the working directory ----

namespace
{

// The full question set of an edition takes a while to build, so it is built once per test
// program (exam 1 only; the other exams stay empty) and copied into each test's directory.
QString templateFor(const EditionProfile& profile)
{
    // Both statics last until the program ends: the temporary folder holds one template per store
    // file name, and the hash maps that name to its path.
    static QTemporaryDir dir;
    static QHash<QString, QString> built;
    if (!built.contains(profile.StoreFile)) {
        const QString path = dir.filePath(profile.StoreFile);
        RowStore store(path, profile.ExamsOffered);
        store.questions(1, profile.QuestionsPerExam)
            .testInformation(QStringLiteral("Fixture Test"), profile.QuestionsPerExam);
        // A failed build is kept as an empty path, so later calls do not build again and
        // placeStore returns false for that edition.
        built.insert(profile.StoreFile, store.ok() ? path : QString());
    }
    return built.value(profile.StoreFile);
}

QString& readFailure()
{
    // Shared by every read, so lastReadFailure reports only the most recent one.
    static QString failure;
    return failure;
}

// One try at the rows of a query; the failure says why.
Result<> readRowsOnce(const EditionProfile& profile, const QString& sql, const QList<QVariant>& values, int columns,
                      QList<QList<QVariant>>& rows)
{
    // Cleared first so a second try does not append to rows left by a failed first one.
    rows.clear();
    Store store;
    ZENQ_TRY(store.open(profile.StoreFile));
    Statement query(store);
    ZENQ_TRY(query.run(sql, values, false));
    while (query.next()) {
        QList<QVariant> row;
        for (int c = 0; c < columns; ++c)
            row << query.value(c);
        rows << row;
    }
    // The result is the statement's status after the last next(), not only whether the open and
    // the run worked.
    return query.status();
}

// Every row of a query on the edition's store, read through the store's own statement;
// false if the store or the query failed.
bool readRows(const EditionProfile& profile, const QString& sql, const QList<QVariant>& values, int columns,
              QList<QList<QVariant>>& rows)
{
    // A failure's code is masked to its low byte, the primary SQLite code, so extended busy codes
    // such as SQLITE_BUSY_SNAPSHOT also lead to the single retry.
    Result<> read = readRowsOnce(profile, sql, values, columns, rows);
    // The tests read on the screens' thread, where the store never waits for a lock: the
    // program's own background sync may hold the file for a moment. The check waits for it
    // to be done, as a tool reading the store would, and reads again.
    if (!read && (read.code() & 0xff) == SQLITE_BUSY) {
        // Without an active sync there is nothing to wait for, and the second try follows at once.
        if (StoreSync* sync = StoreSync::active())
            sync->flush();
        read = readRowsOnce(profile, sql, values, columns, rows);
    }
    // A read that fails says why: a test that sees only "no rows" cannot tell a store that
    // lost its rows from one that could not be read.
    readFailure() = read.message();
    if (!read)
        qWarning("the store could not be read to check it: %s", qPrintable(read.message()));
    return read.ok();
}

} // namespace

QString lastReadFailure()
{
    return readFailure();
}

bool placeStore(const EditionProfile& profile)
{
    const QString source = templateFor(profile);
    // QFile::copy does not overwrite, so a store already in the working directory makes this
    // return false.
    if (source.isEmpty() || !QFile::copy(source, profile.StoreFile))
        return false;
    QStringList copies;
    // Exam 1's two tables are copied into every other exam: with ExamsOffered 3, exam2 and exam3
    // get exam1's rows, and exam22 and exam33 get exam11's.
    for (int exam = 2; exam <= profile.ExamsOffered; ++exam)
        copies << QStringLiteral("INSERT INTO exam%1 SELECT * FROM exam1").arg(exam)
               << QStringLiteral("INSERT INTO exam%1 SELECT * FROM exam11").arg(exam * 11);
    return runStatements(profile, copies);
}

QString drawEveryQuestion(int exam)
{
    // sl_no takes the question's ID, so drawnOrder, which sorts by sl_no, reads this draw back in
    // ID order.
    return QStringLiteral("INSERT OR IGNORE INTO tblRandom (sl_no, ID) SELECT ID, ID FROM exam%1").arg(exam);
}

bool runStatements(const EditionProfile& profile, const QStringList& statements)
{
    // The fixture is another program: a store it changes stays in the journal it had.
    const Store::KeepJournal asMade;
    Store store;
    if (!store.open(profile.StoreFile))
        return false;
    // The first failing statement ends the run with false; the statements after it are not run.
    for (const QString& statement : statements)
        if (!store.execute(statement))
            return false;
    return true;
}

QList<int> marksOf(const EditionProfile& profile, int exam, int id)
{
    QList<QList<QVariant>> rows;
    // {-1} stands for a failed read or a missing row, which an empty list, meaning no marks, could
    // not show.
    if (!readRows(profile,
                  QStringLiteral("SELECT correctanswer1, correctanswer2, correctanswer3, correctanswer4 FROM exam%1 "
                                 "WHERE ID = ?")
                      .arg(exam),
                  {id}, 4, rows) ||
        rows.isEmpty())
        return {-1};
    QList<int> marks;
    // The columns map to choices 1 to 4 in order: values 0, 1, 0, 1 give {2, 4}.
    for (int k = 1; k <= 4; ++k)
        if (rows.first().at(k - 1).toInt() != 0)
            marks.append(k);
    return marks;
}

int markedRows(const EditionProfile& profile, int exam)
{
    QList<QList<QVariant>> rows;
    // A row counts when its four marks add up to more than 0, for example 0, 1, 0, 0.
    if (!readRows(profile,
                  QStringLiteral("SELECT count(*) FROM exam%1 WHERE correctanswer1 + correctanswer2 + "
                                 "correctanswer3 + correctanswer4 > 0")
                      .arg(exam),
                  {}, 1, rows) ||
        rows.isEmpty())
        return -1;
    return rows.first().first().toInt();
}

QList<int> revealedIds(const EditionProfile& profile)
{
    QList<QList<QVariant>> rows;
    if (!readRows(profile, QStringLiteral("SELECT id FROM showans"), {}, 1, rows))
        return {-1};
    QList<int> ids;
    for (const QList<QVariant>& row : rows)
        ids.append(row.first().toInt());
    return ids;
}

QList<int> drawnOrder(const EditionProfile& profile)
{
    QList<QList<QVariant>> rows;
    QList<int> ids;
    // A failed read gives an empty list here, the same as no draw; lastReadFailure tells the two
    // apart.
    if (!readRows(profile, QStringLiteral("SELECT ID FROM tblRandom ORDER BY sl_no"), {}, 1, rows))
        return ids;
    for (const QList<QVariant>& row : rows)
        ids.append(row.first().toInt());
    return ids;
}

// ---- Plain looks at a store ----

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
    // A look at the file waits for a lock, as a tool would: the program's own background sync
    // may hold the file for a moment.
    sqlite3_busy_timeout(db.handle(), Store::busyTimeoutMs);
    return db.value(sql);
}

QString queryRows(const QString& storePath, const QString& sql)
{
    PlainSqlite db(storePath);
    sqlite3_busy_timeout(db.handle(), Store::busyTimeoutMs);
    QStringList rows;
    for (const QVariantList& row : db.rows(sql)) {
        QStringList values;
        for (const QVariant& value : row)
            values << value.toString();
        rows << values.join(QLatin1Char(','));
    }
    // The error is checked after the loop, so a query that fails part way returns only the error
    // text, not the rows read before it.
    if (!db.error().isEmpty())
        return QStringLiteral("error: ") + db.error();
    // Rows (1, a) and (2, b) come back as "1,a|2,b".
    return rows.join(QLatin1Char('|'));
}

bool otherProgramsDatabase(const QString& path)
{
    PlainSqlite db(path, true);
    return db.ok() && db.exec(QStringLiteral("CREATE TABLE bookmarks (url TEXT, title TEXT)")) &&
           db.exec(QStringLiteral("INSERT INTO bookmarks VALUES ('https://example.org', 'Example')"));
}

// ---- Files ----

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write returns false although the file was already opened and truncated.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool writePicture(const QString& fileName, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x3C, 0x7A, 0x3F));
    return image.save(fileName, "PNG");
}

int rootPage(const QString& storePath, const QString& name)
{
    PlainSqlite db(storePath);
    return db.value(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {name}).toInt();
}

int lastLeafPage(const QString& storePath, const QString& table)
{
    const QByteArray bytes = readFile(storePath);
    if (bytes.size() < 100)
        return 0;
    // The page size is the big-endian 16-bit value at byte 16 of the SQLite header; the value 1
    // stands for 65536, which does not fit in 16 bits.
    int pageSize = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
    pageSize = pageSize == 1 ? 65536 : pageSize;
    auto byteAt = [&bytes](qsizetype at) { return at < bytes.size() ? quint32(quint8(bytes.at(at))) : 0U; };
    // An interior page of a table's tree (type 5) keeps its right-most child in the four
    // bytes after its header's first eight; page 1's header comes after the file's.
    int page = rootPage(storePath, table);
    // Each step goes one level down the right edge of the tree; a root page of 0 (no such table)
    // skips the loop, and the depth bound of 16 ends a walk that does not reach a leaf, both
    // returning 0.
    for (int depth = 0; page > 0 && depth < 16; ++depth) {
        // With 4096-byte pages, page 3's header starts at byte 8192; page 1's starts at byte 100,
        // after the file header.
        const qsizetype header = qsizetype(page - 1) * pageSize + (page == 1 ? 100 : 0);
        // Any other page type, including a leaf or a header past the end of the file (read as 0),
        // ends the walk at this page.
        if (byteAt(header) != 5)
            return page;
        page = int((byteAt(header + 8) << 24) | (byteAt(header + 9) << 16) | (byteAt(header + 10) << 8) |
                   byteAt(header + 11));
    }
    return 0;
}

bool overwritePages(const QString& storePath, int first, int count, PageFill fill)
{
    QByteArray bytes = readFile(storePath);
    if (bytes.size() < 100 || first < 1 || count < 1)
        return false;
    int pageSize = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
    pageSize = pageSize == 1 ? 65536 : pageSize;
    // With 4096-byte pages, first 3 and count 2 on a 12288-byte file: from is 8192 and size is
    // min(8192, 4096) = 4096, so only the last page changes.
    const qsizetype from = qsizetype(first - 1) * pageSize;
    const qsizetype size = std::min<qsizetype>(qsizetype(count) * pageSize, bytes.size() - from);
    // A first page at or past the end of the file leaves no bytes to change.
    if (size <= 0)
        return false;
    // A fixed seed gives the same bytes on every run, so a test on random pages repeats exactly.
    QRandomGenerator random(20261);
    for (qsizetype i = from; i < from + size; ++i)
        bytes[i] = fill == PageFill::Zeros ? '\0' : char(random.bounded(256));
    return writeFile(storePath, bytes);
}

} // namespace fixture
