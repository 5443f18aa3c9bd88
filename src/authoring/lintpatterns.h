#pragma once

#include "authoring/lint.h"

// The patterns lint looks for across the questions of an exam, or of all exams: cues that
// let a candidate find a key without knowing the subject (the longest choice, a favourite
// position, another exam's explanation), and the mix of what the exam asks (applied
// questions, exhibits in every domain).

// Fills the summary's figures per question type, kind and domain, and reports the patterns
// of one exam.
void lintExamPatterns(const QList<ContentQuestion>& questions, const LintOptions& options, LintExamSummary& summary,
                      QList<LintFinding>& findings);

// Choices with an absolute word ("always", "never", "must") across all exams: a key as often
// as chance has it, or the word itself tells the candidate which way to guess.
void lintAbsoluteWords(const ContentSet& content, const LintOptions& options, QList<LintFinding>& findings);

// The figures of lintExamPatterns as the tool prints them, a few lines an exam.
QStringList formatPatternSummary(const LintExamSummary& summary);

// The word handling the findings share.
namespace lintwords
{
// Words and numbers, lower case, addresses and paths kept whole.
QStringList tokens(const QString& text);
// Words that carry no meaning of their own (the, and, with, ...).
bool isFillerWord(const QString& word);
// A word reduced to its first letters, so that a plural or another form still matches.
QString stem(const QString& word);
} // namespace lintwords
