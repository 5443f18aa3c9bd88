#pragma once

#include "results/attempthistory.h"
#include "results/practice.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Statement;
class Store;

// The practice part of the progress history, in the same file as the exam attempts and beside
// their tables: the stem of each question an exam attempt asked (question_key), and the
// practice runs with their questions (practice, practice_question). Practice attempts are
// never exam attempts: the exam chart and table do not see them. A history written before
// practice existed has none of these tables; they are made with the first write, and until
// then its questions are taken as they stand.

// Makes the practice tables where missing, inside the caller's transaction.
Result<> addPracticeTables(Store& history);
// Writes the stems of one exam attempt's questions.
Result<> writeAttemptStems(Store& history, qint64 attempt, const QHash<qlonglong, qint64>& stems);
// Forgets this edition's practice runs and the stems of its exam attempts.
Result<> clearPractice(Store& history, const QString& edition);

// One practice run as the history keeps it; its `record.questions` and `record.stems` are the
// questions put, by ID.
struct PracticeAttempt {
    PracticeKind kind = PracticeKind::Missed;
    AttemptRecord record;
};

// Records a finished practice run whole, or not at all.
Result<> recordPractice(const AttemptHistory& history, const PracticeAttempt& attempt, QStringList& notices);
// This edition's practice runs, oldest first, without their questions. No file yet: none.
Result<QList<PracticeAttempt>> practiceAttempts(const AttemptHistory& history, const QString& edition,
                                                QStringList& notices);
// Every answer the history holds to exam N's questions, exam and practice, oldest first.
Result<QList<PracticeAnswer>> answersOf(Store& history, const QString& edition, int exam);

// The stems of the questions of exam N's bank as it stands, looked up one by one (the bank
// may hold a million questions; a choice asks for a few dozen).
class BankStems
{
public:
    BankStems(Store& store, int exam);
    ~BankStems();
    BankStems(const BankStems&) = delete;
    BankStems& operator=(const BankStems&) = delete;
    // The stem of the question with this ID; none when the bank does not hold it.
    Result<std::optional<qint64>> stemOf(qlonglong id);
    // Whether the bank holds this question: the ID, with this stem where one is given. A read
    // that fails counts as not held and is kept for failure().
    bool holds(qlonglong id, std::optional<qint64> stem);
    const std::optional<Failure>& failure() const { return m_failure; }

private:
    Store& m_store;
    int m_exam;
    QString m_sql;
    std::unique_ptr<Statement> m_lookup;
    std::optional<Failure> m_failure;
};

// What a practice run asks, or the sentence that says why there is nothing to ask.
struct PracticeChoice {
    PracticeKind kind = PracticeKind::Missed;
    int exam = 0;
    QList<qlonglong> questions; // in the order the run puts them
    QString domain;             // the weakest domain's name, for that kind
    QString nothing;            // set when `questions` is empty
};

// Chooses a practice run of exam N from the history and the store, `limit` questions at most,
// as of `today`. A history that cannot be read is a Failure (set aside first, with a notice,
// when it is no history of ours); so is a store that cannot be read.
Result<PracticeChoice> choosePractice(const AttemptHistory& history, Store& store, const QString& edition, int exam,
                                      PracticeKind kind, int limit, const QDate& today, QStringList& notices);
// How many questions of exam N are due on `today` or before.
Result<int> countDue(const AttemptHistory& history, Store& store, const QString& edition, int exam, const QDate& today,
                     QStringList& notices);
// The same on a connection of its own to `storeFile`, for a screen that holds none.
Result<int> countDue(const AttemptHistory& history, const QString& storeFile, const QString& edition, int exam,
                     const QDate& today, QStringList& notices);

// How many of the latest exam attempts the domain figures take in.
inline constexpr int recentAttemptCount = 5;
// The domain figures of several attempts added up: each domain's right and asked over all
// of them, in the order the domains first appear.
QList<DomainResult> sumDomains(const QList<AttemptRecord>& attempts);

// "Practice Exam 2", as the history and the Progress screen name an exam.
QString practiceExamName(int exam);
