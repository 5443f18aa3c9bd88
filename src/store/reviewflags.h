#pragma once

#include "store/result.h"

#include <QSet>

class Store;

// The questions of one exam that the candidate flagged for review, kept like the marks: in
// the store, beside the answer sheet, so a killed program loses none of them, until the
// score sheet's Exit forgets them with the marks.
//
// The table is made at the first flag. A store that cannot take it (write-protected, or
// another program's table of the same name in the way) keeps the flags of this run in
// memory only, and nothing of the store is changed.
class ReviewFlags
{
public:
    ReviewFlags(Store& store, int exam) : m_store(store), m_exam(exam) {}

    // Reads the flags the store keeps for the exam: none, and no error, without the table.
    Result<> load();
    bool isFlagged(qint64 id) const { return m_flagged.contains(id); }
    const QSet<qint64>& flagged() const { return m_flagged; }
    // Flags or unflags one question. A write that fails leaves the flag as it was, here and in
    // the store, and says why.
    Result<> set(qint64 id, bool on);
    // Forgets every flag of the exam, in the store and here.
    Result<> clear();
    // False once the flags are kept for this run only.
    bool keptInStore() const { return m_inStore; }

private:
    // The table as stored, made when missing; empty (and m_inStore false) where it cannot be,
    // a failure where the store is busy.
    Result<QString> usableTable();

    Store& m_store;
    int m_exam;
    QSet<qint64> m_flagged;
    bool m_inStore = true;
};

// The statement that makes the table.
QString createReviewFlagTableStatement();
// The exam's flags in the store; none without the table.
Result<QSet<qint64>> readReviewFlags(Store& store, int exam);
// Removes the exam's flags from the store, where it has the table.
Result<> clearReviewFlags(Store& store, int exam);
