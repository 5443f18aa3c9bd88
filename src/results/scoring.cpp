#include "results/scoring.h"

#include "store/domains.h"
#include "store/queries.h"
#include "store/statement.h"
#include "store/store.h"

#include <algorithm>
#include <cmath>

int examScore(int questions, int wrong)
{
    if (questions <= 0)
        return 0;
    // 1000 * (Q - W) is exact in a double and the division is rounded once, so the floor is
    // the exact one for every count a store can hold.
    return int(std::floor(1000.0 * double(questions - wrong) / double(questions)));
}

bool examPassed(int score, int passMark)
{
    return score >= passMark;
}

QString examVerdict(int score, int passMark, int exam)
{
    if (examPassed(score, passMark))
        return QStringLiteral("Congratulations!");
    return exam == 3 ? QStringLiteral("Sorry, Please try again!") : QStringLiteral("Please try again!");
}

Result<QList<DrawnAnswer>> readDrawnAnswers(const QString& storeFile, int exam)
{
    if (answerSheetTable(exam).isEmpty())
        return QList<DrawnAnswer>(); // no exam of ours: nothing asked, nothing wrong
    Store store;
    ZENQ_TRY(store.open(storeFile));
    return readDrawnAnswers(store, exam);
}

Result<QList<DrawnAnswer>> readDrawnAnswers(Store& store, int exam)
{
    QList<DrawnAnswer> answers;
    if (answerSheetTable(exam).isEmpty())
        return answers;
    const bool withDomain = store.hasTable(QLatin1String(questionDomainTable));
    Statement query(store);
    ZENQ_TRY(query.run(drawnAnswersQuery(exam, withDomain), {}, false));
    while (query.next())
        answers.append({query.value(0).toLongLong(), query.value(1).toInt() != 0, query.value(2).toString()});
    ZENQ_TRY(query.status());
    return answers;
}

Result<int> countWrongAnswers(const QString& storeFile, int exam)
{
    const Result<QList<DrawnAnswer>> answers = readDrawnAnswers(storeFile, exam);
    ZENQ_TRY(answers);
    return int(std::count_if(answers->cbegin(), answers->cend(), [](const DrawnAnswer& a) { return !a.right; }));
}

Result<> resetAnswerSheet(const QString& storeFile, int exam)
{
    const QString statement = resetFlagsStatement(exam);
    if (statement.isEmpty())
        return {}; // no exam in progress, nothing of ours to clear
    Store store;
    ZENQ_TRY(store.open(storeFile));
    return store.execute(statement);
}
