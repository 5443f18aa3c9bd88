#pragma once

#include "store/result.h"

#include <QString>

#include <functional>

class BoundView;
class Store;

// How a draw came out. The exam screen tells the candidate; the draw itself shows nothing.
// A store that cannot be used is a Failure of the DrawResult instead: its message says why,
// and tblRandom is left as it was.
enum class DrawOutcome {
    Drawn,  // tblRandom holds the requested number of distinct IDs, sl_no 1..N
    TooFew, // the exam has fewer questions than asked; tblRandom is left empty
};

using DrawResult = Result<DrawOutcome>;

// The message of a draw asked for more questions than the exam has, worded as it always was.
QString drawTooFewMessage();

// Uniform fractions in [0, 1). Left empty, the draw seeds its own generator from the clock.
using FractionSource = std::function<double()>;

// Fills tblRandom with `requested` distinct IDs of exam N's answer sheet, picked at random
// between the IDs of the first and the last stored row, numbered 1..N in drawing order.
// Everything happens in one transaction on `storeFile`.
DrawResult DrawQuestions(const QString& storeFile, int exam, int requested, FractionSource fraction = {});
// The same on a connection the caller has opened and keeps, e.g. to show the drawn questions.
DrawResult DrawQuestions(Store& store, int exam, int requested, FractionSource fraction = {});

// What the exam screen does on opening: the draw, then `view` opened as an editable view of
// the drawn questions on the very connection the draw used, so the file is opened once.
// A view that cannot open is reported as a Failure with the view's message.
DrawResult drawAndOpenExam(BoundView& view, const QString& storeFile, int exam, int requested,
                           FractionSource fraction = {});
