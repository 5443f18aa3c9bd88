#pragma once

#include "authoring/lint.h"

// Pairs of choices that give the key away by their form alone: the same words with two values
// swapped ("type 8 ... type 0" beside "type 0 ... type 8"), or a statement beside its own
// negation. When one of the pair is a key and the other not, a candidate who knows nothing
// keeps two choices of four; an order question, whose choices are all the same words in
// another order, is judged by knowing the order and is left alone.
void lintChoicePairs(int exam, const ContentQuestion& q, QList<LintFinding>& findings);
