#include "results/scoring.h"

#include "store/dialect.h"
#include "store/queries.h"
#include "store/statement.h"
#include "store/store.h"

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

Result<int> countWrongAnswers(const QString& storeFile, int exam)
{
    const QString text = wrongAnswerQuery(exam);
    if (text.isEmpty())
        return 0; // no exam of ours: nothing counted, nothing wrong
    Store store;
    if (auto opened = store.open(storeFile); !opened)
        return opened.failure();
    // Only the number of rows matters, so the engine counts them instead of handing every
    // row's columns over one by one.
    QString statement = translateStatement(text).trimmed();
    while (statement.endsWith(QLatin1Char(';')))
        statement.chop(1);
    Statement query(store);
    if (auto ran = query.run(QStringLiteral("SELECT count(*) FROM (%1)").arg(statement), {}, false); !ran)
        return ran.failure();
    const int wrong = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    if (auto read = query.status(); !read)
        return read.failure();
    return wrong;
}

Result<> resetAnswerSheet(const QString& storeFile, int exam)
{
    const QString statement = resetFlagsStatement(exam);
    if (statement.isEmpty())
        return {}; // no exam in progress, nothing of ours to clear
    Store store;
    if (auto opened = store.open(storeFile); !opened)
        return opened;
    return store.execute(statement);
}
