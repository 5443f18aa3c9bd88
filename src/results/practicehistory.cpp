/*
 * Keeps practice runs and question stems in the attempt history database and chooses practice runs
 * from it. The write side adds the practice tables when needed, records the stems of exam attempts
 * and whole practice runs, and clears them by edition. The read side merges exam and practice
 * answers into one time-ordered list, which practice.cpp turns into standings. choosePractice and
 * countDue join the history with the question store: BankStems checks whether the store still
 * holds a question in the answered version, and DomainRows walks a domain's questions. A failure
 * inside a BankStems lookup is reported only after the choice is made.
 */
#include "results/practicehistory.h"

#include "results/domainresults.h"
#include "store/domains.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/store.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace
{

// The tables a history gains with practice. Each statement in parentheses, as with the exam
// attempts' tables: a missing comma between two would join their texts.
const char* const practiceTables[][2] = {
    {"question_key", ("CREATE TABLE question_key (attempt INTEGER NOT NULL REFERENCES attempt(id), question INTEGER "
                      "NOT NULL, stem INTEGER NOT NULL, PRIMARY KEY (attempt, question)) WITHOUT ROWID")},
    {"practice",
     ("CREATE TABLE practice (id INTEGER PRIMARY KEY, taken TEXT NOT NULL, edition TEXT NOT NULL, exam "
      "INTEGER NOT NULL, kind TEXT NOT NULL, candidate TEXT NOT NULL, asked INTEGER NOT NULL, wrong INTEGER "
      "NOT NULL, score INTEGER NOT NULL, pass_mark INTEGER NOT NULL, passed INTEGER NOT NULL, seconds "
      "INTEGER NOT NULL)")},
    {"practice_question", ("CREATE TABLE practice_question (practice INTEGER NOT NULL REFERENCES practice(id), "
                           "question INTEGER NOT NULL, stem INTEGER, answered_right INTEGER NOT NULL, PRIMARY KEY "
                           "(practice, question)) WITHOUT ROWID")},
};

// True only when all three practice tables exist. A history with only some of them is read as one
// without practice, which has no stems and no runs.
bool hasPracticeTables(const Store& history)
{
    return std::all_of(std::begin(practiceTables), std::end(practiceTables),
                       [&history](const auto& table) { return history.hasTable(QLatin1String(table[0])); });
}

// Writes the practice row, then one practice_question row per question of the record, all under
// the new row's ID. A question missing from the record's stems gets NULL, which answersOf reads as
// an answer to the question as it stands.
Result<> insertPractice(Store& history, const PracticeAttempt& p)
{
    const AttemptRecord& a = p.record;
    Statement insert(history);
    ZENQ_TRY(insert.run(QStringLiteral("INSERT INTO practice (taken, edition, exam, kind, candidate, asked, "
                                       "wrong, score, pass_mark, passed, seconds) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                       "?, ?, ?, ?)"),
                        {a.taken.toString(Qt::ISODate), a.edition, a.exam, practiceKindWord(p.kind), a.candidate,
                         a.asked, a.wrong, a.score, a.passMark, a.passed ? 1 : 0, a.seconds},
                        true));
    // Read straight after the insert; every question row below refers to this ID.
    const qint64 id = insert.lastInsertId();
    insert.finish();
    Statement question(history);
    ZENQ_TRY(question.prepare(QStringLiteral("INSERT OR REPLACE INTO practice_question (practice, "
                                             "question, stem, answered_right) VALUES (?, ?, ?, ?)"),
                              true));
    for (const auto& [questionId, right] : a.questions) {
        const auto stem = a.stems.constFind(questionId);
        // INSERT OR REPLACE: a question ID listed twice in one record keeps its later answer
        // instead of failing on the primary key.
        ZENQ_TRY(question.exec({id, questionId, stem == a.stems.cend() ? QVariant() : QVariant(*stem), right ? 1 : 0}));
        question.finish();
    }
    return {};
}

// Makes a choice with no questions, only the sentence saying why there are none.
PracticeChoice nothingToPractise(PracticeKind kind, int exam, const QString& sentence)
{
    PracticeChoice choice;
    choice.kind = kind;
    choice.exam = exam;
    choice.nothing = sentence;
    return choice;
}

} // namespace

// Creates only the tables that are missing, so it can run before every write, and tables that
// already exist keep their rows.
Result<> addPracticeTables(Store& history)
{
    for (const auto& table : practiceTables) {
        if (history.hasTable(QLatin1String(table[0])))
            continue;
        ZENQ_TRY(history.execute(QString::fromLatin1(table[1])));
    }
    return {};
}

Result<> writeAttemptStems(Store& history, qint64 attempt, const QHash<qlonglong, qint64>& stems)
{
    // With no stems there is nothing to write, and no tables are created.
    if (stems.isEmpty())
        return {};
    ZENQ_TRY(addPracticeTables(history));
    Statement insert(history);
    ZENQ_TRY(insert.prepare(
        QStringLiteral("INSERT OR REPLACE INTO question_key (attempt, question, stem) VALUES (?, ?, ?)"), true));
    for (auto it = stems.cbegin(); it != stems.cend(); ++it) {
        ZENQ_TRY(insert.exec({attempt, it.key(), it.value()}));
        insert.finish();
    }
    return {};
}

Result<> clearPractice(Store& history, const QString& edition)
{
    // A history without all the practice tables has nothing to clear.
    if (!hasPracticeTables(history))
        return {};
    // The order matters. practice_question rows are found through their practice row's edition, so
    // the practice rows go last. question_key rows are found through the attempt table, so this
    // has to run while the edition's attempts are still there.
    for (const QString& statement :
         {QStringLiteral("DELETE FROM question_key WHERE attempt IN (SELECT id FROM attempt WHERE edition = ?)"),
          QStringLiteral("DELETE FROM practice_question WHERE practice IN (SELECT id FROM practice WHERE edition = ?)"),
          QStringLiteral("DELETE FROM practice WHERE edition = ?")})
        ZENQ_TRY(history.execute(statement, {edition}));
    return {};
}

// Adds the tables if needed and inserts the run inside one transaction. The commit is reached only
// if every earlier step succeeded; any failure returns before it.
Result<> recordPractice(const AttemptHistory& history, const PracticeAttempt& attempt, QStringList& notices)
{
    Store store;
    ZENQ_TRY(history.open(store, notices));
    Transaction transaction(store);
    ZENQ_TRY(transaction.began());
    ZENQ_TRY(addPracticeTables(store));
    ZENQ_TRY(insertPractice(store, attempt));
    return transaction.commit();
}

Result<QList<PracticeAttempt>> practiceAttempts(const AttemptHistory& history, const QString& edition,
                                                QStringList& notices)
{
    QList<PracticeAttempt> list;
    // No history file means no runs. The file is not opened, so reading creates nothing.
    if (!QFileInfo::exists(history.fileName()))
        return list;
    Store store;
    ZENQ_TRY(history.open(store, notices));
    if (!hasPracticeTables(store))
        return list;
    Statement query(store);
    ZENQ_TRY(query.run(QStringLiteral("SELECT taken, exam, kind, candidate, asked, wrong, score, pass_mark, "
                                      "passed, seconds FROM practice WHERE edition = ? ORDER BY id"),
                       {edition}, false));
    while (query.next()) {
        PracticeAttempt p;
        // A kind this program does not know (written by a newer one) is not shown as another.
        const auto kind = practiceKindFromWord(query.value(2).toString());
        if (!kind)
            continue;
        p.kind = *kind;
        AttemptRecord& a = p.record;
        // The edition is the one asked for, not one read from the row.
        a.taken = QDateTime::fromString(query.value(0).toString(), Qt::ISODate);
        a.edition = edition;
        a.exam = query.value(1).toInt();
        a.candidate = query.value(3).toString();
        a.asked = query.value(4).toInt();
        a.wrong = query.value(5).toInt();
        a.score = query.value(6).toInt();
        a.passMark = query.value(7).toInt();
        a.passed = query.value(8).toInt() != 0;
        a.seconds = query.value(9).toInt();
        list.append(p);
    }
    ZENQ_TRY(query.status());
    return list;
}

Result<QList<PracticeAnswer>> answersOf(Store& history, const QString& edition, int exam)
{
    const bool practised = hasPracticeTables(history);
    // Without the practice tables no stem was kept: every answer is to the question as it stands.
    const QString examAnswers =
        practised ? QStringLiteral("SELECT a.taken, q.question, q.answered_right, k.stem, 0, a.id FROM attempt a "
                                   "JOIN attempt_question q ON q.attempt = a.id LEFT JOIN question_key k ON "
                                   "k.attempt = q.attempt AND k.question = q.question WHERE a.edition = ? AND "
                                   "a.exam = ?")
                  : QStringLiteral("SELECT a.taken, q.question, q.answered_right, NULL, 0, a.id FROM attempt a "
                                   "JOIN attempt_question q ON q.attempt = a.id WHERE a.edition = ? AND a.exam = ?");
    // The fifth column marks the source, 0 for an exam attempt and 1 for a practice run, and the
    // sixth column is the row's ID; both are used only for ordering.
    QString sql = examAnswers;
    QVariantList values{edition, exam};
    // Practice answers are added only where the practice tables exist, together with two more
    // bound values for the second SELECT's edition and exam.
    if (practised) {
        sql += QStringLiteral(" UNION ALL SELECT p.taken, q.question, q.answered_right, q.stem, 1, p.id FROM "
                              "practice p JOIN practice_question q ON q.practice = p.id WHERE p.edition = ? AND "
                              "p.exam = ?");
        values << edition << exam;
    }
    // In the order they were given; within one second, an exam before a practice run.
    sql += QStringLiteral(" ORDER BY 1, 5, 6");
    Statement query(history);
    ZENQ_TRY(query.run(sql, values, false));
    QList<PracticeAnswer> answers;
    Statement::RawRow row;
    // The rows come by time, every question of an attempt with its attempt's: each time is
    // made a date once. Making a local date and time asks the system for the zone's offset,
    // which on a history of a thousand exams cost more than the whole rest of the read.
    QString takenText;
    QDateTime taken;
    while (query.next()) {
        query.copyRow(row);
        PracticeAnswer a;
        // A row's time text is parsed only when it differs from the previous row's, so all rows of
        // one attempt share one QDateTime.
        if (const QString text = row.value(0).toString(); text != takenText) {
            takenText = text;
            taken = QDateTime::fromString(text, Qt::ISODate);
        }
        a.taken = taken;
        a.id = row.value(1).toLongLong();
        a.right = row.value(2).toInt() != 0;
        // A NULL stem, from the older query or from a question without a key row, leaves stem
        // empty, so the answer counts for the question as it stands.
        if (const QVariant stem = row.value(3); !stem.isNull())
            a.stem = stem.toLongLong();
        answers.append(a);
    }
    ZENQ_TRY(query.status());
    return answers;
}

// Builds the lookup text once: the question and the choiceCount answer fields of the exam's bank
// table, by ID. If the store has no bank table for the exam, the text stays empty and every lookup
// fails.
BankStems::BankStems(Store& store, int exam) : m_store(store), m_exam(exam)
{
    QStringList fields{QStringLiteral("question")};
    for (int k = 1; k <= choiceCount; ++k)
        fields << answerField(k);
    const QString table = m_store.resolveTable(bankTable(exam));
    if (!table.isEmpty())
        m_sql =
            QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(fields.join(QStringLiteral(", ")), quoteName(table));
}

BankStems::~BankStems() = default;

// Returns the stem of the question as the store holds it now, or none when no row has this ID. The
// statement is prepared on the first call and reused by later ones.
Result<std::optional<qint64>> BankStems::stemOf(qlonglong id)
{
    if (m_sql.isEmpty())
        return Failure{
            QStringLiteral("The store %1 has no questions for exam %2.").arg(m_store.fileName()).arg(m_exam)};
    if (!m_lookup) {
        m_lookup = std::make_unique<Statement>(m_store);
        ZENQ_TRY(m_lookup->prepare(m_sql, false));
    }
    ZENQ_TRY(m_lookup->exec({id}));
    std::optional<qint64> stem;
    if (m_lookup->next()) {
        QStringList choices;
        for (int k = 1; k <= choiceCount; ++k)
            choices << m_lookup->value(k).toString();
        // Column 0 is the question text and columns 1..choiceCount are the answers, fed to
        // questionStem in the same order DomainRows uses.
        stem = questionStem(m_lookup->value(0).toString(), choices);
    }
    ZENQ_TRY(m_lookup->status());
    m_lookup->finish();
    return stem;
}

// Returns false on a failed lookup and keeps only the first failure, so callers of QuestionCheck
// get a plain bool and failure() is read afterwards. With no stem given, any question with the ID
// holds. With a stem, only the same version holds, so a question whose text changed since has
// another stem and is skipped.
bool BankStems::holds(qlonglong id, std::optional<qint64> stem)
{
    const Result<std::optional<qint64>> now = stemOf(id);
    if (!now) {
        if (!m_failure)
            m_failure = now.failure();
        return false;
    }
    return now->has_value() && (!stem || **now == *stem);
}

// Adds asked and right for each domain name across the attempts, with domains in the order they
// are first met.
QList<DomainResult> sumDomains(const QList<AttemptRecord>& attempts)
{
    QList<DomainResult> sums;
    for (const AttemptRecord& a : attempts) {
        for (const DomainResult& d : a.domains) {
            auto it = std::find_if(sums.begin(), sums.end(), [&d](const DomainResult& s) { return s.name == d.name; });
            if (it == sums.end()) {
                sums.append({d.name, 0, 0});
                it = sums.end() - 1;
            }
            it->asked += d.asked;
            it->right += d.right;
        }
    }
    // The unknown ones stay last, as on the score sheet.
    std::stable_partition(sums.begin(), sums.end(), [](const DomainResult& s) { return s.name != noDomainName(); });
    return sums;
}

QString practiceExamName(int exam)
{
    return QStringLiteral("Practice Exam %1").arg(exam);
}

namespace
{

// The exam attempts' domains over the last few attempts at exam N, added up.
QList<DomainResult> recentDomains(const QList<AttemptRecord>& attempts, int exam)
{
    QList<AttemptRecord> mine;
    for (const AttemptRecord& a : attempts)
        if (a.exam == exam)
            mine.append(a);
    // Takes the last recentAttemptCount of this exam's attempts in the list's order; fewer
    // attempts than that are all used.
    return sumDomains(mine.mid(std::max<qsizetype>(0, mine.size() - recentAttemptCount)));
}

// The questions of one domain of exam N with their stems as the bank holds them now, by ID,
// read a row at a time as the choice asks for them.
class DomainRows
{
public:
    // m_query is tied to the same store, and nothing runs until open.
    DomainRows(Store& store, int exam) : m_query(store), m_store(store), m_exam(exam) {}

    Result<> open(const QString& domain)
    {
        const QString domains = m_store.resolveTable(QLatin1String(questionDomainTable));
        const QString bank = m_store.resolveTable(bankTable(m_exam));
        // A store without the domain table or the bank leaves the rows unopened. next then gives
        // none, and the choice reports no questions.
        if (domains.isEmpty() || bank.isEmpty())
            return {};
        QStringList fields{QStringLiteral("b.question")};
        for (int k = 1; k <= choiceCount; ++k)
            fields << QStringLiteral("b.") + answerField(k);
        // From the domain's rows to the bank by its ID index: a question listed in a domain but
        // gone from the bank is left out here.
        m_opened = true;
        // Columns: 0 is the ID, 1 the question text, and 2 onward the answers, which next reads at
        // 1 + k.
        return m_query.run(QStringLiteral("SELECT d.ID, %1 FROM %2 d JOIN %3 b ON b.ID = d.ID WHERE d.exam = ? AND "
                                          "d.domain = ? ORDER BY d.ID")
                               .arg(fields.join(QStringLiteral(", ")), quoteName(domains), quoteName(bank)),
                           {m_exam, domain}, false);
    }

    std::optional<DomainQuestion> next()
    {
        // Gives none before open has run a query, and once the rows run out.
        if (!m_opened || !m_query.next())
            return std::nullopt;
        QStringList choices;
        for (int k = 1; k <= choiceCount; ++k)
            choices << m_query.value(1 + k).toString();
        return DomainQuestion{m_query.value(0).toLongLong(), questionStem(m_query.value(1).toString(), choices)};
    }

    Result<> status() const { return m_query.status(); }

private:
    Statement m_query;
    Store& m_store;
    int m_exam;
    bool m_opened = false;
};

struct HistoryRead {
    QList<AttemptRecord> attempts;
    QHash<qlonglong, QuestionStanding> standings;
    bool anything = false; // any exam or practice attempt of the edition at all
};

// Reads the edition's exam attempts through the history. If the file exists, it then reads every
// answer to exam N from exams and practice runs and replays them into standings.
Result<HistoryRead> readStandings(const AttemptHistory& history, const QString& edition, int exam, QStringList& notices)
{
    HistoryRead read;
    // Read first: it sets a history that is no history aside, and tells of a missing file.
    Result<QList<AttemptRecord>> attempts = history.attempts(edition, notices);
    ZENQ_TRY(attempts);
    read.attempts = *attempts;
    // With no file, standings stay empty and anything stays false.
    if (!QFileInfo::exists(history.fileName()))
        return read;
    Store store;
    ZENQ_TRY(history.open(store, notices));
    Result<QList<PracticeAnswer>> answers = answersOf(store, edition, exam);
    ZENQ_TRY(answers);
    read.standings = standingsOf(*answers);
    // anything also counts practice answers, so a history holding only practice runs still has
    // something to practise.
    read.anything = !read.attempts.isEmpty() || !answers->isEmpty();
    return read;
}

// Finds the earliest due date after today over all answered questions. Questions due tomorrow and
// in four days give tomorrow's date, written in the system locale's long format.
QString nextDueSentence(const QHash<qlonglong, QuestionStanding>& standings, const QDate& today, int exam)
{
    QDate next;
    for (const QuestionStanding& s : standings)
        if (s.box > 0 && s.due() > today && (!next.isValid() || s.due() < next))
            next = s.due();
    QString none = QStringLiteral("No question of %1 is due again today.").arg(practiceExamName(exam));
    if (!next.isValid())
        return none;
    return none +
           QStringLiteral(" The next ones come due on %1.").arg(QLocale::system().toString(next, QLocale::LongFormat));
}

} // namespace

// Reads the history first and stops with a sentence if there is nothing at all, then chooses by
// kind. Missed and due questions are filtered through bank.holds. The weakest domain comes from
// the domain sums of the last attempts, and its questions come straight from the store's domain
// rows.
Result<PracticeChoice> choosePractice(const AttemptHistory& history, Store& store, const QString& edition, int exam,
                                      PracticeKind kind, int limit, const QDate& today, QStringList& notices)
{
    const Result<HistoryRead> read = readStandings(history, edition, exam, notices);
    ZENQ_TRY(read);
    if (!read->anything)
        return nothingToPractise(kind, exam,
                                 QStringLiteral("There is nothing to practise yet: practice is drawn from the exams "
                                                "you have scored, and %1 has not been scored.")
                                     .arg(practiceExamName(exam)));
    BankStems bank(store, exam);
    // Captures bank by reference; the check is used only within this call, while bank is alive.
    const QuestionCheck holds = [&bank](qlonglong id, std::optional<qint64> stem) { return bank.holds(id, stem); };
    PracticeChoice choice;
    choice.kind = kind;
    choice.exam = exam;
    switch (kind) {
    case PracticeKind::Missed:
        choice.questions = missedQuestions(read->standings, holds, limit);
        if (choice.questions.isEmpty())
            choice.nothing = QStringLiteral("You have no missed questions in %1: every question you answered "
                                            "wrongly has since been answered right.")
                                 .arg(practiceExamName(exam));
        break;
    case PracticeKind::DueAgain:
        choice.questions = dueQuestions(read->standings, holds, today, limit);
        if (choice.questions.isEmpty())
            choice.nothing = nextDueSentence(read->standings, today, exam);
        break;
    case PracticeKind::WeakestDomain: {
        const QList<DomainResult> domains = recentDomains(read->attempts, exam);
        const int weakest = weakestDomain(domains);
        if (weakest < 0) {
            choice.nothing = domains.isEmpty()
                                 ? QStringLiteral("%1 has no results by domain yet, so it has no weakest domain.")
                                       .arg(practiceExamName(exam))
                                 : QStringLiteral("%1 has no weakest domain: every domain was answered all right "
                                                  "over the last attempts.")
                                       .arg(practiceExamName(exam));
            break;
        }
        choice.domain = domains.at(weakest).name;
        DomainRows rows(store, exam);
        // A store without domain or bank tables opens nothing, which leads to an empty choice with
        // the sentence below.
        ZENQ_TRY(rows.open(choice.domain));
        choice.questions = weakestDomainQuestions(
            read->standings, [&rows] { return rows.next(); }, limit);
        ZENQ_TRY(rows.status());
        if (choice.questions.isEmpty())
            choice.nothing = QStringLiteral("The store holds no questions of %1's weakest domain, %2.")
                                 .arg(practiceExamName(exam), choice.domain);
        break;
    }
    }
    // A store failure met inside holds replaces the choice, even when some questions were chosen.
    if (bank.failure())
        return *bank.failure();
    return choice;
}

Result<int> countDue(const AttemptHistory& history, Store& store, const QString& edition, int exam, const QDate& today,
                     QStringList& notices)
{
    const Result<HistoryRead> read = readStandings(history, edition, exam, notices);
    ZENQ_TRY(read);
    BankStems bank(store, exam);
    const int due = dueCount(
        read->standings, [&bank](qlonglong id, std::optional<qint64> stem) { return bank.holds(id, stem); }, today);
    if (bank.failure())
        return *bank.failure();
    return due;
}

// Opens the store file, then counts through the overload that takes an open store.
Result<int> countDue(const AttemptHistory& history, const QString& storeFile, const QString& edition, int exam,
                     const QDate& today, QStringList& notices)
{
    Store store;
    ZENQ_TRY(store.open(storeFile));
    return countDue(history, store, edition, exam, today, notices);
}
