#pragma once

#include "authoring/lint.h"

// The blueprint from the data: the listed weights add up to 100, every question names a
// listed domain, and each exam holds each domain's share of its questions to within one
// question (58 questions at 15% make 8.7, so 8 or 9 fit and 10 does not).
void lintDomains(const ContentSet& content, QList<LintFinding>& findings);
