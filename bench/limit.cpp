// The limit: the same statements as the program's store work, run straight through
// SQLite's C interface with each statement prepared once, no driver, no value wrappers, one
// connection per job. Nothing here is meant to be reused; it only sets the yardstick.

#include "benchutil.h"
#include "storeops.h"

#include "store/dialect.h"
#include "store/queries.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

namespace
{

// db may be null, as columnNamed passes it, and then "?" stands in for SQLite's message.
[[noreturn]] void fail(sqlite3* db, const char* what)
{
    std::fprintf(stderr, "zenq_bench (limit): %s: %s\n", what, db ? sqlite3_errmsg(db) : "?");
    std::exit(1);
}

// Owns one connection, closed in the destructor. Copying is deleted, so the handle is closed
// exactly once.
class Db
{
public:
    explicit Db(const std::string& path)
    {
        // Read-write on an existing file, never creating one, as the program opens a store.
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(m_db, path.c_str());
        // Waits up to five seconds on a locked database rather than failing at once.
        sqlite3_busy_timeout(m_db, 5000);
        // The program's durability choice: a write-ahead log whose commits do not wait for
        // the disk.
        if (sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            fail(m_db, "PRAGMA journal_mode=WAL");
    }
    ~Db() { sqlite3_close_v2(m_db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Holds one prepared statement on a Db's connection, finalised in the destructor. A failed prepare
// ends the process.
class Stmt
{
public:
    Stmt(const Db& db, const std::string& sql) : m_db(db.handle())
    {
        if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail(m_db, sql.c_str());
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // True on a row; false when done. Anything else ends the benchmark.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(m_db, sqlite3_sql(m_stmt));
        return false;
    }
    // Steps once and resets, so a statement such as BEGIN, COMMIT or the update can be bound and
    // run again. Any row it yields is ignored.
    void run()
    {
        step();
        reset();
    }
    void reset() { sqlite3_reset(m_stmt); }
    void bind(int i, long long v) { sqlite3_bind_int64(m_stmt, i, v); }
    long long integer(int i) const { return sqlite3_column_int64(m_stmt, i); }
    int columns() const { return sqlite3_column_count(m_stmt); }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// One value of a row, kept as the engine typed it.
struct Value {
    // The engine's type for the value. INTEGER fills number; every other non-NULL type is kept as
    // text.
    int type = SQLITE_NULL;
    long long number = 0;
    std::string text;
};
using Row = std::vector<Value>;

// Copies every column out, so the row stays valid after the statement steps on. Text is copied by
// its byte length.
Row readRow(const Stmt& stmt)
{
    Row row(size_t(stmt.columns()));
    for (int i = 0; i < stmt.columns(); ++i) {
        Value& v = row[size_t(i)];
        v.type = sqlite3_column_type(stmt.get(), i);
        if (v.type == SQLITE_INTEGER)
            v.number = sqlite3_column_int64(stmt.get(), i);
        else if (v.type != SQLITE_NULL)
            v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i)),
                          size_t(sqlite3_column_bytes(stmt.get(), i)));
    }
    return row;
}

// What a bound control does with a value: it shows its text.
std::string show(const Value& v)
{
    // A NULL shows as empty text, because its text is never filled.
    return v.type == SQLITE_INTEGER ? std::to_string(v.number) : v.text;
}

// Matches names case-insensitively from column from onward, and the first match wins. A name that
// is not found ends the process.
int columnNamed(const Stmt& stmt, const char* name, int from)
{
    for (int i = from; i < stmt.columns(); ++i)
        if (sqlite3_stricmp(sqlite3_column_name(stmt.get(), i), name) == 0)
            return i;
    fail(nullptr, name);
}

// Column positions of a screen's fields. In the exam join tblRandom's ID comes first and
// the answer sheet's columns follow, so every other name is looked for after it.
std::vector<int> fieldColumns(const Stmt& stmt, const char* const* fields, size_t count, bool firstIsDrawId)
{
    std::vector<int> columns;
    for (size_t f = 0; f < count; ++f)
        columns.push_back(firstIsDrawId && f == 0 ? 0 : columnNamed(stmt, fields[f], firstIsDrawId ? 1 : 0));
    return columns;
}

// Turns each field into text as a screen would, keeping only the last one, so the work is done
// without storing the results.
void showRow(const Row& row, const std::vector<int>& columns, std::string& last)
{
    for (int c : columns)
        last = show(row[size_t(c)]);
}

// The program's draw, step for step, with the same statements and the same fractions.
void draw(const Db& db, Fractions& fraction)
{
    // Everything runs in one transaction: tblRandom is cleared with the program's own statement,
    // then the first and last rows by rowid supply the range from their first column.
    Stmt(db, "BEGIN").run();
    Stmt(db, translateStatement(clearDrawStatement()).toStdString()).run();
    long long first = 0, last = 0, count = 0;
    {
        Stmt s(db, "SELECT * FROM \"exam1\" ORDER BY rowid LIMIT 1");
        first = s.step() ? s.integer(0) : 0;
    }
    {
        Stmt s(db, "SELECT * FROM \"exam1\" ORDER BY rowid DESC LIMIT 1");
        last = s.step() ? s.integer(0) : 0;
    }
    {
        // The LIMIT stops counting at examQuestions rows, so a large table is never counted in
        // full just to check there are enough.
        Stmt s(db, "SELECT count(*) FROM (SELECT 1 FROM \"exam1\" LIMIT ?)");
        s.bind(1, examQuestions);
        count = s.step() ? s.integer(0) : 0;
    }
    if (count < examQuestions)
        fail(db.handle(), "too few questions");
    const long long low = std::min(first, last), high = std::max(first, last);
    Stmt seek(db, "SELECT rowid FROM \"exam1\" WHERE \"ID\" = ? LIMIT 1");
    Stmt insert(db, "INSERT INTO \"tblRandom\" (\"sl_no\", \"ID\") VALUES (?, ?)");
    std::unordered_set<long long> drawn;
    int next = 1;
    auto add = [&](long long id) {
        insert.bind(1, next);
        insert.bind(2, id);
        insert.run();
        drawn.insert(id);
        ++next;
    };
    // Each candidate is floor(width × r + low), clamped to [low, high]. With low 1, high
    // 2,000,000,000 and r 0.5, this gives 1,000,000,001.
    const double width = double(high - low + 1);
    long long misses = 0;
    // A miss is either a repeat or an ID with no row. After more than 4 × examQuestions + 64
    // misses, the draw stops guessing and picks from the IDs that remain.
    const long long allowance = 4LL * examQuestions + 64;
    while (next <= examQuestions) {
        if (misses > allowance) {
            std::vector<long long> remaining;
            Stmt s(db, "SELECT ID FROM \"exam1\" WHERE ID BETWEEN ? AND ? ORDER BY ID");
            s.bind(1, low);
            s.bind(2, high);
            while (s.step()) {
                const long long id = s.integer(0);
                // The ORDER BY puts equal IDs next to each other, so comparing with the last kept
                // ID drops duplicates. IDs already drawn are left out.
                if (!drawn.count(id) && (remaining.empty() || remaining.back() != id))
                    remaining.push_back(id);
            }
            while (next <= examQuestions) {
                // Each pick is floor(fraction × size), clamped into the list, and then swapped to
                // the end and popped. No ID can be picked twice, and each pick still uses one
                // fraction.
                const auto pick = static_cast<long long>(std::floor(fraction() * double(remaining.size())));
                const size_t at = size_t(std::clamp<long long>(pick, 0, static_cast<long long>(remaining.size()) - 1));
                const long long id = remaining[at];
                std::swap(remaining[at], remaining.back());
                remaining.pop_back();
                add(id);
            }
            break;
        }
        const double r = fraction();
        const long long candidate =
            std::clamp<long long>(static_cast<long long>(std::floor(width * r + double(low))), low, high);
        // A repeat uses up a fraction and counts as a miss, but costs no query.
        if (drawn.count(candidate)) {
            ++misses;
            continue;
        }
        seek.bind(1, candidate);
        const bool found = seek.step();
        // Reset at once so the seek can be bound to the next candidate.
        seek.reset();
        if (!found) {
            ++misses;
            continue;
        }
        add(candidate);
    }
    Stmt(db, "COMMIT").run();
}

// Reads every row of the exam-1 join into memory. columns gets each exam field's position. When
// key is given, it gets the answer sheet's own ID, looked for after tblRandom's ID in column 0.
std::vector<Row> examRows(const Db& db, std::vector<int>& columns, int* key = nullptr)
{
    Stmt join(db, translateStatement(examJoinQuery(1)).toStdString());
    columns = fieldColumns(join, examFields, std::size(examFields), true);
    if (key)
        *key = columnNamed(join, "ID", 1); // the answer sheet's own key
    std::vector<Row> rows;
    while (join.step())
        rows.push_back(readRow(join));
    return rows;
}

// Gives -1 for a name that is not one of examFields.
int columnOf(const std::vector<int>& columns, const char* field)
{
    for (size_t f = 0; f < std::size(examFields); ++f)
        if (std::string(examFields[f]) == field)
            return columns[f];
    return -1;
}

class LimitWalker : public ExamWalker
{
public:
    explicit LimitWalker(const std::string& path)
        : m_db(path), m_begin(m_db, "BEGIN"), m_commit(m_db, "COMMIT"),
          m_update(m_db, "UPDATE \"exam1\" SET \"correctanswer2\" = ? WHERE \"ID\" = ?")
    {
        // The program's walk flips the first mark of the same rows; the engine skips writes
        // that change nothing, so this one flips the second, and both always write.
        m_rows = examRows(m_db, m_columns, &m_key);
        m_mark = columnOf(m_columns, "correctanswer2");
    }

    // Times one step: a committed update that flips the cached mark on disk, then a move to the
    // next row (wrapping to the first) shown from memory. The cache is updated too, so the next
    // pass over that row flips it back.
    long long nextWithChangedMark() override
    {
        const long long start = monotonicNs();
        Value& mark = m_rows[m_pos][size_t(m_mark)];
        const long long flipped = mark.number ? 0 : 1;
        m_begin.run();
        m_update.bind(1, flipped);
        m_update.bind(2, m_rows[m_pos][size_t(m_key)].number);
        m_update.run();
        m_commit.run();
        mark.number = flipped;
        m_pos = (m_pos + 1) % m_rows.size();
        std::string last;
        showRow(m_rows[m_pos], m_columns, last);
        return monotonicNs() - start;
    }

private:
    Db m_db;
    Stmt m_begin, m_commit, m_update;
    std::vector<Row> m_rows;
    std::vector<int> m_columns;
    int m_mark = -1;
    int m_key = 1;
    size_t m_pos = 0;
};

} // namespace

namespace limit
{

ExamOpening openExam(const std::string& store, std::uint64_t seed)
{
    Fractions fractions(seed);
    ExamOpening result;
    const long long cpuStart = threadCpuNs();
    const long long start = monotonicNs();
    Db db(store);
    draw(db, fractions);
    const long long drawn = monotonicNs();
    result.drawCpuNs = threadCpuNs() - cpuStart;
    std::vector<int> columns;
    const std::vector<Row> rows = examRows(db, columns);
    std::string last;
    if (rows.empty())
        fail(db.handle(), "no rows drawn");
    showRow(rows.front(), columns, last);
    const long long shown = monotonicNs();
    // drawNs covers opening the connection and the whole draw. viewNs covers reading the join and
    // showing the first row.
    result.drawNs = drawn - start;
    result.viewNs = shown - drawn;
    result.firstQuestion = show(rows.front()[size_t(columnOf(columns, "question"))]);
    // Drawn IDs come back in sl_no order, which is the order add() numbered them during the draw.
    Stmt ids(db, "SELECT ID FROM tblRandom ORDER BY sl_no");
    while (ids.step())
        result.drawn.push_back(ids.integer(0));
    return result;
}

std::unique_ptr<ExamWalker> walker(const std::string& store)
{
    return std::make_unique<LimitWalker>(store);
}

long long wrongAnswers(const std::string& store, long long& count)
{
    // The drawn questions answered wrongly, the least a score sheet on a pool can read.
    const std::string sql = translateStatement(drawnReviewQuery(1, false)).toStdString();
    // The braces close the statement and the connection before the clock is read, so open and
    // close fall inside the time.
    const long long start = monotonicNs();
    count = 0;
    {
        Db db(store);
        Stmt query(db, sql);
        while (query.step())
            ++count;
    }
    return monotonicNs() - start;
}

// Collects every rowid in ID order, then fetches and shows one row at a time by rowid, taking
// steps steps from the first. Heap growth is measured around the whole walk, so it includes the
// key list.
ReviewWalk bankReview(const std::string& store, int steps)
{
    ReviewWalk result;
    const long long heapBefore = heapInUse();
    const long long start = monotonicNs();
    Db db(store);
    std::vector<long long> keys;
    {
        Stmt s(db, "SELECT rowid FROM \"exam11\" ORDER BY \"ID\", rowid");
        while (s.step())
            keys.push_back(s.integer(0));
    }
    Stmt fetch(db, "SELECT * FROM \"exam11\" WHERE rowid = ?");
    const std::vector<int> columns = fieldColumns(fetch, reviewFields, std::size(reviewFields), false);
    std::string last;
    Row row;
    auto present = [&](size_t pos) {
        fetch.bind(1, keys[pos]);
        // A rowid whose row is no longer found shows an all-NULL row instead of failing.
        row = fetch.step() ? readRow(fetch) : Row(size_t(fetch.columns()));
        fetch.reset();
        showRow(row, columns, last);
    };
    size_t pos = 0;
    present(pos);
    for (int i = 0; i < steps; ++i) {
        // Wraps past the last key to the first; with three keys the positions run 0, 1, 2, 0.
        pos = pos + 1 < keys.size() ? pos + 1 : 0;
        present(pos);
    }
    result.ns = monotonicNs() - start;
    result.heapGrowth = heapInUse() - heapBefore;
    result.rows = static_cast<long long>(keys.size());
    result.lastQuestion = show(row[size_t(columns[2])]); // "question"
    return result;
}

} // namespace limit
