#pragma once

#include "store/questionvalue.h"
#include "store/result.h"

#include <QString>

class Store;

// The question the store's reveal table holds, with exam N's key beside it: what the
// show-answer screen shows. Empty when the reveal holds no question (or one the bank does not
// know); a store that cannot be read is a failure with its message.
Result<MarkedQuestion> readShownAnswer(Store& store, int exam);
// The same on a connection of its own, for a reveal shown without a run.
Result<MarkedQuestion> readShownAnswer(const QString& storeFile, int exam);
