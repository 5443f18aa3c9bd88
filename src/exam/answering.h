#pragma once

#include "store/questionvalue.h"
#include "store/result.h"

#include <QString>

#include <array>

// The rules of answering a question, apart from the screen that shows it.

// On a single-answer question turning an option on is choosing it, so of several marks found
// on such a row the lowest stays: the choice (1..choiceCount) that does, 0 when none is held.
int singleAnswerChoice(const Marks& held);

// Makes the question with this ID, as the exam screen shows it, the one the show-answer
// screen reveals: the store's reveal table is emptied, then holds that question alone.
Result<> writeReveal(const QString& storeFile, const QString& idText);
