#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Practice from the candidate's history: which questions a practice run puts again, and the
// boxes that say when a question comes due. Everything here works on values read before;
// practicehistory.h reads them from the history and the store.

// What a practice run is made of.
enum class PracticeKind {
    Missed,        // the questions whose latest answer was wrong
    WeakestDomain, // the questions of the domain weakest over the last exam attempts
    DueAgain,      // the questions whose box has come due
};
// The word the history keeps for a kind ("missed", "weakest", "due"), and back; any other word is none.
QString practiceKindWord(PracticeKind kind);
std::optional<PracticeKind> practiceKindFromWord(const QString& word);
// What the candidate reads for a kind: "Missed questions", "Weakest domain", "Questions due again".
QString practiceKindTitle(PracticeKind kind);
// How a practice run's screens are marked: "Practice: missed questions".
QString practiceHeading(PracticeKind kind);

// What tells a question from its other versions: its text and its choices, hashed. A question
// whose text or choices change in a content update is another question to the history; one
// left as it was keeps its past.
qint64 questionStem(const QString& text, const QStringList& choices);

// One answer the history holds to one question of an exam: when, whether right, and the stem
// of the question as it was answered (none where the history did not keep it: taken for the
// question as it stands).
struct PracticeAnswer {
    QDateTime taken;
    qlonglong id = 0;
    std::optional<qint64> stem;
    bool right = false;
};

// Where a question stands by its answers, oldest first.
//
// Boxes 1 to boxCount: a question answered for the first time goes into box 1 and one up when
// the answer was right; every right answer moves it up one box (box 5 keeps it), every wrong
// one back to box 1. Box n comes due 2^(n-1) days after the day of its last answer.
struct QuestionStanding {
    qlonglong id = 0;
    std::optional<qint64> stem; // of the answers that count: those to the question as it stands
    int box = 0;                // 0: never answered
    bool everRight = false;
    bool lastRight = false;
    QDateTime lastTaken;
    QDate due() const;
};

inline constexpr int boxCount = 5;
// Days from the last answer until a question in `box` comes due: 1, 2, 4, 8, 16.
int boxDays(int box);

// Every question's standing by the answers given, in `answers`' order (oldest first). Where
// one ID was answered in several versions, only the answers to the newest version count: its
// older texts are other questions, gone from the store.
QHash<qlonglong, QuestionStanding> standingsOf(const QList<PracticeAnswer>& answers);

// The choices themselves, each in the order the run puts the questions. `holds` answers
// whether the store still holds a question with that stem (no stem: whether it holds the ID);
// a question it does not hold is skipped. At most `limit` questions.
using QuestionCheck = std::function<bool(qlonglong id, std::optional<qint64> stem)>;

// Latest answer wrong: the most recent misses first, one attempt's misses by ID.
QList<qlonglong> missedQuestions(const QHash<qlonglong, QuestionStanding>& standings, const QuestionCheck& holds,
                                 int limit);
// Due on `today` or before: the longest due first, then the one answered longer ago, then by ID.
QList<qlonglong> dueQuestions(const QHash<qlonglong, QuestionStanding>& standings, const QuestionCheck& holds,
                              const QDate& today, int limit);
// How many questions are due on `today` or before that the store still holds.
int dueCount(const QHash<qlonglong, QuestionStanding>& standings, const QuestionCheck& holds, const QDate& today);

// One question of a domain as the store holds it now, in ID order.
struct DomainQuestion {
    qlonglong id = 0;
    qint64 stem = 0;
};
// The domain's questions never answered right first (never answered counts so), then the
// others, each group by ID. `questions` is read lazily: asked for the next one until it gives
// none, and not asked further once `limit` never-right questions are found.
using DomainQuestionSource = std::function<std::optional<DomainQuestion>()>;
QList<qlonglong> weakestDomainQuestions(const QHash<qlonglong, QuestionStanding>& standings,
                                        const DomainQuestionSource& questions, int limit);
