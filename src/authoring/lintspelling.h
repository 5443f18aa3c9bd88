#pragma once

#include "authoring/lint.h"

// Adds a warning for each word the content spells two ways (American and British, or
// "Internet" with and without its capital). Part of lintContent.
void countSpellings(const ContentSet& content, QList<LintFinding>& findings);
