/*
 * Times the history reads that a practice run makes, on one connection that the constructor opens
 * and the destructor closes. Each read() prepares the four statements in turn and binds this
 * edition. Where a statement has a second parameter, it also binds the exam. It then steps every
 * row and folds every column into a running sum, so each value is really fetched. The time comes
 * from PaintClock and covers preparing, stepping and finalising. Any SQLite error ends the process
 * through fail().
 */
#include "historyread.h"

#include "paintclock.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// Prints the failed step with SQLite's last message and exits with status 1. db may be null, and
// then the message is "?".
[[noreturn]] void fail(sqlite3* db, const char* what)
{
    std::fprintf(stderr, "zenq_bench_paint_ours (history limit): %s: %s\n", what, db ? sqlite3_errmsg(db) : "?");
    std::exit(1);
}

// The statements the practice run's choice reads with, in the same texts.
const char* const attemptsSql = "SELECT id, taken, exam, candidate, asked, wrong, score, pass_mark, passed, seconds "
                                "FROM attempt WHERE edition = ?1 ORDER BY id";
const char* const domainsSql = "SELECT d.attempt, d.domain, d.asked, d.answered_right FROM attempt_domain d JOIN "
                               "attempt a ON a.id = d.attempt WHERE a.edition = ?1 ORDER BY d.attempt, d.position";
const char* const flagsSql =
    "SELECT f.attempt, f.question, coalesce(q.answered_right, 0) FROM attempt_flag f JOIN attempt a ON a.id = "
    "f.attempt LEFT JOIN attempt_question q ON q.attempt = f.attempt AND q.question = f.question WHERE a.edition = "
    "?1 ORDER BY f.attempt, f.question";
const char* const answersSql =
    "SELECT a.taken, q.question, q.answered_right, k.stem, 0, a.id FROM attempt a JOIN attempt_question q ON "
    "q.attempt = a.id LEFT JOIN question_key k ON k.attempt = q.attempt AND k.question = q.question WHERE "
    "a.edition = ?1 AND a.exam = ?2 UNION ALL SELECT p.taken, q.question, q.answered_right, q.stem, 1, p.id FROM "
    "practice p JOIN practice_question q ON q.practice = p.id WHERE p.edition = ?1 AND p.exam = ?2 ORDER BY 1, 5, 6";

} // namespace

HistoryReader::HistoryReader(const QString& historyFile, const QString& edition, int exam)
    : m_edition(edition.toUtf8()), m_exam(exam)
{
    // Opens read-write without SQLITE_OPEN_CREATE, so a missing history file is an error rather
    // than a new empty database.
    if (sqlite3_open_v2(historyFile.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(m_db, "open");
    // Waits up to five seconds on a locked database instead of failing at once while another
    // connection holds it.
    sqlite3_busy_timeout(m_db, 5000);
}

HistoryReader::~HistoryReader()
{
    sqlite3_close_v2(m_db);
}

long long HistoryReader::read()
{
    const long long start = PaintClock::now();
    // Cleared for each read, so rows() counts only the last read's rows across all four
    // statements.
    m_rows = 0;
    long long sink = 0;
    for (const char* sql : {attemptsSql, domainsSql, flagsSql, answersSql}) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            fail(m_db, sql);
        sqlite3_bind_text(stmt, 1, m_edition.constData(), int(m_edition.size()), SQLITE_STATIC);
        // Only answersSql uses ?2, so only that statement gets the exam bound.
        if (sqlite3_bind_parameter_count(stmt) > 1)
            sqlite3_bind_int(stmt, 2, m_exam);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++m_rows;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Text columns add their byte length and every other type adds its integer value,
                // so NULLs and REALs still go through a column read.
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    sink += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 0 : 1);
                else
                    sink += sqlite3_column_int64(stmt, c);
            }
        }
        if (rc != SQLITE_DONE)
            fail(m_db, sql);
        sqlite3_finalize(stmt);
    }
    const long long elapsed = PaintClock::now() - start;
    if (sink == -1) // keeps the values' reads from being optimised away
        std::fputc(' ', stderr);
    return elapsed;
}
