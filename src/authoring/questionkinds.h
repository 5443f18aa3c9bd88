#pragma once

#include "store/result.h"

#include <QString>
#include <QStringList>

class Store;
struct ContentSet;

// What a question asks of the candidate: to recall a fact, or to apply it (read a situation,
// work out a figure, read an exhibit). Authors may name it with "kind:"; lint measures how
// much of an exam is applied. The kinds live in a table of their own, keyed by exam and
// question ID, so the question tables keep exactly their fields and a store without the
// table works as before.
inline constexpr auto questionKindTable = "question_kind";

// "recall", "scenario", "calculation", "exhibit", in that order.
const QStringList& questionKinds();
// Every kind but recall asks the candidate to apply what they know.
bool isAppliedKind(const QString& kind);

// Creates the table and writes every named kind, inside the caller's transaction; writes
// nothing (and makes no table) when no question names one.
Result<> writeQuestionKinds(Store& store, const ContentSet& content);
// Gives each question its stored kind; none (and no error) when the store has no such table.
Result<> attachQuestionKinds(Store& store, ContentSet& content);
