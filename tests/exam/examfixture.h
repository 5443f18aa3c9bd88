#pragma once

// Stores for tests of the exam road. The full question set of an edition takes a while to
// build, so it is built once per test program and copied into each test's working directory.

#include "fixturestore.h"
#include "shell/editionprofile.h"
#include "store/statement.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

namespace examfixture
{

// Questions 1..QuestionsPerExam of exam 1, single-answer, key on choice 1, and one row of
// test information. Other exams of the edition are empty until copy() fills them.
inline QString templateFor(const EditionProfile& profile)
{
    static QTemporaryDir dir;
    static QHash<QString, QString> built;
    if (!built.contains(profile.StoreFile)) {
        const QString path = dir.filePath(profile.StoreFile);
        FixtureStore fixture(path, profile.ExamsOffered);
        fixture.questions(1, profile.QuestionsPerExam)
            .testInformation(QStringLiteral("Fixture Test"), profile.QuestionsPerExam);
        built.insert(profile.StoreFile, fixture.ok() ? path : QString());
    }
    return built.value(profile.StoreFile);
}

// Runs statements on the edition's store in the working directory.
inline bool run(const EditionProfile& profile, const QStringList& statements)
{
    Store store;
    if (!store.open(profile.StoreFile))
        return false;
    for (const QString& statement : statements)
        if (!store.execute(statement))
            return false;
    return true;
}

// Puts the edition's store into the working directory; every exam the edition offers gets
// the same questions as exam 1.
inline bool place(const EditionProfile& profile)
{
    const QString source = templateFor(profile);
    if (source.isEmpty() || !QFile::copy(source, profile.StoreFile))
        return false;
    QStringList copies;
    for (int exam = 2; exam <= profile.ExamsOffered; ++exam)
        copies << QStringLiteral("INSERT INTO exam%1 SELECT * FROM exam1").arg(exam)
               << QStringLiteral("INSERT INTO exam%1 SELECT * FROM exam11").arg(exam * 11);
    return run(profile, copies);
}

// The candidate's four marks of one answer sheet row, as the numbers of the marked choices.
inline QList<int> marksOf(const EditionProfile& profile, int exam, int id)
{
    QList<int> marks;
    Store store;
    if (!store.open(profile.StoreFile))
        return {-1};
    Statement query(store);
    if (!query.run(QStringLiteral("SELECT correctanswer1, correctanswer2, correctanswer3, correctanswer4 FROM exam%1 "
                                  "WHERE ID = ?")
                       .arg(exam),
                   {id}, false) ||
        !query.next())
        return {-1};
    for (int k = 1; k <= 4; ++k)
        if (query.value(k - 1).toInt() != 0)
            marks.append(k);
    return marks;
}

// Rows of an answer sheet that carry any mark.
inline int markedRows(const EditionProfile& profile, int exam)
{
    Store store;
    if (!store.open(profile.StoreFile))
        return -1;
    Statement query(store);
    if (!query.run(QStringLiteral("SELECT count(*) FROM exam%1 WHERE correctanswer1 + correctanswer2 + "
                                  "correctanswer3 + correctanswer4 > 0")
                       .arg(exam),
                   {}, false) ||
        !query.next())
        return -1;
    return query.value(0).toInt();
}

// The IDs in the reveal table, as the show-answer screen finds them.
inline QList<int> revealedIds(const EditionProfile& profile)
{
    QList<int> ids;
    Store store;
    if (!store.open(profile.StoreFile))
        return {-1};
    Statement query(store);
    if (!query.run(QStringLiteral("SELECT id FROM showans"), {}, false))
        return {-1};
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

// The IDs of the last draw, in drawing order.
inline QList<int> drawnOrder(const EditionProfile& profile)
{
    QList<int> ids;
    Store store;
    if (!store.open(profile.StoreFile))
        return ids;
    Statement query(store);
    if (!query.run(QStringLiteral("SELECT ID FROM tblRandom ORDER BY sl_no"), {}, false))
        return ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

} // namespace examfixture
