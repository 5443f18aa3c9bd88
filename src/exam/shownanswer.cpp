/*
 * Reads an exam's reveal query on a given connection or on one opened for the call; no row gives
 * an empty key rather than a failure.
 */
#include "exam/shownanswer.h"

#include "store/dialect.h"
#include "store/queries.h"
#include "store/statement.h"
#include "store/store.h"

Result<MarkedQuestion> readShownAnswer(Store& store, int exam)
{
    Statement row(store);
    ZENQ_TRY(row.run(translateStatement(showAnswerQuery(exam)), {}, false));
    MarkedQuestion key;
    if (row.next())
        key = {questionOfRow(row), flagsOfRow(row)};
    ZENQ_TRY(row.status());
    return key;
}

Result<MarkedQuestion> readShownAnswer(const QString& storeFile, int exam)
{
    Store store;
    ZENQ_TRY(store.open(storeFile));
    return readShownAnswer(store, exam);
}
