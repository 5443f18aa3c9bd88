/*
 * Turns a candidate's answers into per-question standings in five boxes and picks practice
 * questions from them. standingsOf replays the answers, oldest first, into a hash keyed by
 * question ID. missedQuestions, dueQuestions and dueCount filter that hash, sort what they keep
 * and ask the caller's check whether the store still holds each question. weakestDomainQuestions
 * instead pulls the domain's questions from a source function. questionStem makes the hash that
 * tells versions of one question apart, and the word and title functions map each kind to what the
 * history stores and what the candidate reads.
 */
#include "results/practice.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>

QString practiceKindWord(PracticeKind kind)
{
    switch (kind) {
    case PracticeKind::Missed:
        return QStringLiteral("missed");
    case PracticeKind::WeakestDomain:
        return QStringLiteral("weakest");
    case PracticeKind::DueAgain:
        return QStringLiteral("due");
    }
    return {};
}

std::optional<PracticeKind> practiceKindFromWord(const QString& word)
{
    // Goes back through practiceKindWord, so the two directions always agree; an empty or unknown
    // word gives no kind.
    for (PracticeKind kind : {PracticeKind::Missed, PracticeKind::WeakestDomain, PracticeKind::DueAgain})
        if (practiceKindWord(kind) == word)
            return kind;
    return std::nullopt;
}

QString practiceKindTitle(PracticeKind kind)
{
    switch (kind) {
    case PracticeKind::Missed:
        return QStringLiteral("Missed questions");
    case PracticeKind::WeakestDomain:
        return QStringLiteral("Weakest domain");
    case PracticeKind::DueAgain:
        return QStringLiteral("Questions due again");
    }
    return {};
}

QString practiceHeading(PracticeKind kind)
{
    return QStringLiteral("Practice: ") + practiceKindTitle(kind).toLower();
}

qint64 questionStem(const QString& text, const QStringList& choices)
{
    // Each part ends in a character no text holds, so moving words from one part to the next
    // makes another stem.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(text.toUtf8());
    for (const QString& choice : choices) {
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(choice.toUtf8());
    }
    const QByteArray digest = hash.result();
    // The stem is the first eight bytes of the 20-byte SHA-1 digest, read big-endian.
    return qFromBigEndian<qint64>(digest.constData());
}

int boxDays(int box)
{
    // The box is clamped to 1..boxCount first. Box 3 gives 1 << 2 = 4 days, and box 0 or below
    // counts as box 1, which is one day.
    return 1 << (std::clamp(box, 1, boxCount) - 1);
}

QDate QuestionStanding::due() const
{
    return lastTaken.date().addDays(boxDays(box));
}

QHash<qlonglong, QuestionStanding> standingsOf(const QList<PracticeAnswer>& answers)
{
    QHash<qlonglong, QuestionStanding> standings;
    for (const PracticeAnswer& a : answers) {
        // operator[] makes a default standing with box 0 the first time an ID is seen.
        QuestionStanding& s = standings[a.id];
        // A new text starts the question afresh; an answer whose text was not kept is taken
        // for the version answered before it.
        if (a.stem && s.stem && *a.stem != *s.stem)
            s = QuestionStanding{};
        s.id = a.id;
        if (a.stem)
            s.stem = a.stem;
        // A first answer puts the question in box 1, and a right one moves it up from there.
        const int from = std::max(s.box, 1);
        // For example, right, right, wrong moves a new question from box 0 to 2, then 3, then 1. A
        // question in box 5 that is answered right stays in box 5.
        s.box = a.right ? std::min(from + 1, boxCount) : 1;
        s.everRight = s.everRight || a.right;
        s.lastRight = a.right;
        s.lastTaken = a.taken;
    }
    return standings;
}

namespace
{

template <class Before>
QList<qlonglong> firstHeld(QList<const QuestionStanding*> candidates, Before before, const QuestionCheck& holds,
                           int limit)
{
    // Sorts the pointers only, then asks holds in that order and stops at limit. holds may read
    // the store, so it is never asked about questions past the limit.
    std::sort(candidates.begin(), candidates.end(), before);
    QList<qlonglong> chosen;
    for (const QuestionStanding* s : candidates) {
        if (chosen.size() >= limit)
            break;
        if (holds(s->id, s->stem))
            chosen.append(s->id);
    }
    return chosen;
}

QList<const QuestionStanding*> dueOn(const QHash<qlonglong, QuestionStanding>& standings, const QDate& today)
{
    // Box 0 means never answered and has no due date. The pointers point into the const hash and
    // stay valid while it is unchanged.
    QList<const QuestionStanding*> due;
    for (const QuestionStanding& s : standings)
        if (s.box > 0 && s.due() <= today)
            due.append(&s);
    return due;
}

} // namespace

QList<qlonglong> missedQuestions(const QHash<qlonglong, QuestionStanding>& standings, const QuestionCheck& holds,
                                 int limit)
{
    QList<const QuestionStanding*> missed;
    for (const QuestionStanding& s : standings)
        if (s.box > 0 && !s.lastRight)
            missed.append(&s);
    return firstHeld(
        missed,
        [](const QuestionStanding* a, const QuestionStanding* b) {
            // Newest last answer first. Answers from one attempt share its time, so they fall back
            // to ID order.
            if (a->lastTaken != b->lastTaken)
                return a->lastTaken > b->lastTaken;
            return a->id < b->id;
        },
        holds, limit);
}

QList<qlonglong> dueQuestions(const QHash<qlonglong, QuestionStanding>& standings, const QuestionCheck& holds,
                              const QDate& today, int limit)
{
    return firstHeld(
        dueOn(standings, today),
        [](const QuestionStanding* a, const QuestionStanding* b) {
            // Earliest due date first, so the longest-overdue question leads.
            if (a->due() != b->due())
                return a->due() < b->due();
            if (a->lastTaken != b->lastTaken)
                return a->lastTaken < b->lastTaken;
            return a->id < b->id;
        },
        holds, limit);
}

int dueCount(const QHash<qlonglong, QuestionStanding>& standings, const QuestionCheck& holds, const QDate& today)
{
    const QList<const QuestionStanding*> due = dueOn(standings, today);
    // There is no limit here, so holds is asked about every due question.
    return int(
        std::count_if(due.cbegin(), due.cend(), [&holds](const QuestionStanding* s) { return holds(s->id, s->stem); }));
}

QList<qlonglong> weakestDomainQuestions(const QHash<qlonglong, QuestionStanding>& standings,
                                        const DomainQuestionSource& questions, int limit)
{
    QList<qlonglong> neverRight;
    QList<qlonglong> others;
    // Stops drawing once limit never-right questions are found, because no other question could
    // then reach the result. With limit 3 and IDs 1 (right before), 2, 3 and 4, the result is 2,
    // 3, 4 and a fifth is never asked for. A source that ends after 1, 2 and 5, with only 1 right
    // before, gives 2, 5, 1.
    while (neverRight.size() < limit) {
        const std::optional<DomainQuestion> q = questions();
        if (!q)
            break;
        const auto at = standings.constFind(q->id);
        // Answers to another text of this ID are not this question's.
        const bool rightBefore = at != standings.cend() && at->everRight && (!at->stem || *at->stem == q->stem);
        (rightBefore ? others : neverRight).append(q->id);
    }
    return (neverRight + others).mid(0, limit);
}
