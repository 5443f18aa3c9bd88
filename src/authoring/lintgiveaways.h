#pragma once

#include "authoring/lint.h"

// Giveaways between questions: a question's key, with the words of its subject, stated in
// another question's explanation, stem, choices or exhibit text. A candidate who has read the
// other question (after an exam, in the review, or in the same sitting) needs no knowledge to
// answer this one. Every question of `content` is asked; the sources are all of `content` and
// every set of `others` (another edition's content, such as the Demo beside the Pro exams),
// named in the finding by its label.
void lintGiveaways(const ContentSet& content, const QList<LabelledContent>& others, QList<LintFinding>& findings);
