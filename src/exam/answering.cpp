#include "exam/answering.h"

#include "store/boundview.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/store.h"

int singleAnswerChoice(const Marks& held)
{
    for (int k = 1; k <= choiceCount; ++k)
        if (held[k - 1])
            return k;
    return 0;
}

Result<> writeReveal(const QString& storeFile, const QString& idText)
{
    {
        Store store;
        ZENQ_TRY(store.open(storeFile));
        ZENQ_TRY(store.execute(clearRevealStatement()));
    }
    // The reveal's question goes by position into the table's second field; the first
    // numbers itself. An ID that is not a number is kept as the text shown.
    bool isNumber = false;
    const qlonglong id = idText.toLongLong(&isNumber);
    BoundView view;
    view.setStoreFile(storeFile);
    view.setKind(ViewKind::Dynaset);
    view.setSource(schemaName(revealTable));
    ZENQ_TRY(view.open());
    auto added = view.addRow(1, isNumber ? QVariant(id) : QVariant(idText));
    view.close();
    return added;
}
