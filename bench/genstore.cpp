// zenq_bench_genstore: makes a large store for the benchmarks.
//
//   zenq_bench_genstore OUT.mdb QUESTIONS [--exams N] [--sparse]
//
// The tables come from the program's own createSchema, so the store has exactly the
// fields, constraints and indexes a real one has. The rows are written straight through
// SQLite in one transaction with prepared inserts and short texts: a million questions take
// seconds, not the minutes the content tool would need for a text of that size.
//
// Every question has one correct choice (single_answer) or two (multiple_answer, every
// fifth), every tenth names an exhibit. The answer sheets are clean (every mark No), as the
// score sheet's Exit leaves them. With --sparse the IDs are spread evenly over
// 1..2,000,000,000 instead of 1..QUESTIONS.

#include "store/queries.h"
#include "store/schema.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

bool exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "zenq_bench_genstore: %s: %s\n", sql, message ? message : "?");
        sqlite3_free(message);
        return false;
    }
    return true;
}

long long questionId(long long index, long long count, bool sparse)
{
    if (!sparse || count < 2)
        return index + 1;
    // First 1, last 2,000,000,000, the rest evenly between.
    return 1 + index * (2000000000LL - 1) / (count - 1);
}

bool fillTable(sqlite3* db, const std::string& table, long long count, bool sparse, bool bank)
{
    const std::string sql = "INSERT INTO \"" + table +
                            "\" (ID, question_type, question, answer1, answer2, answer3, answer4, correctanswer1, "
                            "correctanswer2, correctanswer3, correctanswer4, explanation, diagram1) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "zenq_bench_genstore: %s\n", sqlite3_errmsg(db));
        return false;
    }
    // The type texts as the store holds them, made once for the whole bank.
    const QByteArray singleText = questionTypeText(QuestionType::SingleAnswer).toUtf8();
    const QByteArray multipleText = questionTypeText(QuestionType::MultipleAnswer).toUtf8();
    std::string text;
    for (long long i = 0; i < count; ++i) {
        const long long id = questionId(i, count, sparse);
        const bool multiple = i % 5 == 4;
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_text(insert, 2, (multiple ? multipleText : singleText).constData(), -1, SQLITE_STATIC);
        text = "Question " + std::to_string(id);
        sqlite3_bind_text(insert, 3, text.c_str(), -1, SQLITE_TRANSIENT);
        for (int k = 1; k <= 4; ++k) {
            text = "Answer " + std::to_string(k) + " of " + std::to_string(id);
            sqlite3_bind_text(insert, 3 + k, text.c_str(), -1, SQLITE_TRANSIENT);
        }
        const int key = int(id % 4) + 1;
        for (int k = 1; k <= 4; ++k) {
            const bool correct = k == key || (multiple && k == key % 4 + 1);
            sqlite3_bind_int(insert, 7 + k, bank && correct ? 1 : 0);
        }
        text = "Explanation of " + std::to_string(id);
        sqlite3_bind_text(insert, 12, text.c_str(), -1, SQLITE_TRANSIENT);
        if (i % 10 == 9)
            sqlite3_bind_text(insert, 13, "exhibits/exhibit.png", -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(insert, 13);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "zenq_bench_genstore: %s: %s\n", table.c_str(), sqlite3_errmsg(db));
            sqlite3_finalize(insert);
            return false;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return true;
}

bool fill(const char* path, int exams, long long count, bool sparse)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "zenq_bench_genstore: %s: %s\n", path, sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // Nothing to protect while the file is being made: a failed run is deleted.
    bool ok = exec(db, "PRAGMA journal_mode = OFF") && exec(db, "PRAGMA synchronous = OFF") &&
              exec(db, "PRAGMA cache_size = -65536") && exec(db, "BEGIN");
    for (int exam = 1; ok && exam <= exams; ++exam) {
        ok = fillTable(db, answerSheetTable(exam).toStdString(), count, sparse, false) &&
             fillTable(db, bankTable(exam).toStdString(), count, sparse, true);
    }
    const std::string info = "INSERT INTO \"Test Information\" VALUES ('ZENQ 2000 benchmark', 'Brevantis', '2024', "
                             "'A generated store of " +
                             std::to_string(count) + " questions per exam.', 'For measurements only.', " +
                             std::to_string(count) + ")";
    ok = ok && exec(db, info.c_str()) && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zenq_bench_genstore OUT.mdb QUESTIONS [--exams N] [--sparse]\n");
        return 2;
    }
    const char* out = argv[1];
    const long long count = std::atoll(argv[2]);
    int exams = 3;
    bool sparse = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exams") == 0 && i + 1 < argc)
            exams = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--sparse") == 0)
            sparse = true;
    }
    if (count < 1 || exams < 1 || exams > 3) {
        std::fprintf(stderr, "zenq_bench_genstore: QUESTIONS must be at least 1 and N 1 to 3\n");
        return 2;
    }
    const QString partial = QString::fromLocal8Bit(out) + QStringLiteral(".part");
    QFile::remove(partial);
    {
        Store store;
        auto made = store.create(partial);
        if (made)
            made = createSchema(store, exams);
        if (!made) {
            std::fprintf(stderr, "zenq_bench_genstore: %s\n", qPrintable(made.message()));
            return 1;
        }
    }
    if (!fill(QFile::encodeName(partial).constData(), exams, count, sparse)) {
        QFile::remove(partial);
        return 1;
    }
    QFile::remove(QString::fromLocal8Bit(out));
    if (!QFile::rename(partial, QString::fromLocal8Bit(out))) {
        std::fprintf(stderr, "zenq_bench_genstore: cannot rename %s\n", qPrintable(partial));
        return 1;
    }
    return 0;
}
