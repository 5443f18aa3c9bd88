#pragma once

#include "results/domainresults.h"
#include "store/result.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QObject;
class Store;

// One scored exam as the candidate's progress keeps it.
struct AttemptRecord {
    QDateTime taken; // when the score sheet was made, local time
    QString edition; // the edition's install name: "pro", "demo"
    int exam = 0;
    QString candidate;
    int asked = 0;
    int wrong = 0;
    int score = 0;
    int passMark = 0;
    bool passed = false;
    int seconds = 0; // time used
    QList<DomainResult> domains;
    QList<std::pair<qlonglong, bool>> questions; // question ID, answered right
    // The questions flagged for review (IDs among `questions`); read back from the history
    // with how many of them were answered right.
    QList<qlonglong> flagged;
    int flaggedRight = 0;
    // Each question's stem (practice.h) by ID, where known: what tells the question asked from
    // another text under the same ID after a content update.
    QHash<qlonglong, qint64> stems;
};

// The history of scored exams: a small SQLite file of its own, apart from the store, so a
// newer store replacing the user's copy, or a copy set aside, leaves it as it was. Every
// attempt is written in one transaction: it is there whole or not at all.
//
// The program opens each history once, at its first use, and keeps that connection until
// closeAll(). It runs as the store does: commits go to a write-ahead log and are synced by
// the background thread, so recording an attempt never waits for the disk.
//
// A file that is no history of ours (not a database, damaged, or another program's tables) is
// set aside under a dated name and a new history started; `notices` then gets one sentence
// naming both files. A file that cannot be written (read-only, locked, disk full) is a Failure
// and is left as it is.
class AttemptHistory
{
public:
    explicit AttemptHistory(const QString& fileName) : m_fileName(fileName) {}

    QString fileName() const { return m_fileName; }

    Result<> record(const AttemptRecord& attempt, QStringList& notices) const;
    // What a screen is told once a queued attempt has been written (or not): how it went, and
    // the notices of a history set aside meanwhile.
    using Told = std::function<void(const Result<>& recorded, const QStringList& notices)>;
    // Queues the attempt behind the painting of `shown` (the window that shows the score):
    // it is written once that window has painted, or earlier when the history is next used,
    // when `shown` goes, or at closeAll(); `told` runs on this thread right after the write.
    void recordAfterPaint(const AttemptRecord& attempt, QObject* shown, Told told) const;
    // The same for another write to the history (a practice run), queued with the attempts.
    using Write = std::function<Result<>(const AttemptHistory& history, QStringList& notices)>;
    void writeAfterPaint(Write write, QObject* shown, Told told) const;
    // This edition's attempts, oldest first, with their domains (not their questions). No
    // file yet: no attempts and no error.
    Result<QList<AttemptRecord>> attempts(const QString& edition, QStringList& notices) const;
    // The question-by-question part of one attempt, by its place in attempts() (0: oldest).
    Result<QList<std::pair<qlonglong, bool>>> questionsOf(const QString& edition, int index) const;
    // Forgets this edition's attempts.
    Result<> clear(const QString& edition, QStringList& notices) const;
    // Opens the history on `store`, made when missing and set aside when it is no history.
    Result<> open(Store& store, QStringList& notices) const;

    // Writes the queued attempts now.
    static void writeQueued();
    // Writes the queued attempts and closes the program's connections to its histories, so
    // the background sync can put them back into their rollback journals.
    static void closeAll();

private:
    // Has the queue written once `shown` has painted (at once without it).
    static void watchForPaint(QObject* shown);

    QString m_fileName;
};

// The history's file for a program that runs on the user's copy in `userFolder`: beside that
// folder, not in it, named after the edition ("pro-progress.sqlite").
QString historyFileBeside(const QString& userFolder, const QString& installName);
