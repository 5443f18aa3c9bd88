#pragma once

#include "authoring/contentformat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The editor's second pair of eyes over a question bank: findings about exam design and
// style that the build and the store check do not judge, because the program runs fine
// either way.

struct LintFinding {
    enum Level { Warning, Error };
    Level level = Warning;
    int exam = 0;      // 0: the whole content
    qlonglong id = -1; // -1: the whole exam
    QString message;
};

struct LintOptions {
    // Two questions at least this similar (see questionSimilarity) are reported as
    // near-duplicates; 0..1.
    double nearDuplicate = 0.6;
    // A single-answer key counts as "the longest by far" above this many times the length
    // of the longest other choice.
    double longestKeyRatio = 1.3;
};

// Figures per exam that the findings refer to.
struct LintExamSummary {
    int exam = 0;
    int questions = 0;
    int singleAnswer = 0;
    int keyLongest = 0;      // single-answer keys longer than every other choice
    int keyLongestByFar = 0; // ... by more than LintOptions::longestKeyRatio
    std::array<int, 4> keyPositions{};
};

struct LintReport {
    QList<LintFinding> findings; // by exam, then question, then kind
    QList<LintExamSummary> exams;
    int errors() const;
    int warnings() const;
};

LintReport lintContent(const ContentSet& content, const LintOptions& options = {});

// Reads what lint looks at: a store file through the same reading the dump uses, or a folder
// of content files (every *.zq in it, by name).
Result<ContentSet> loadContentForLint(const QString& path);

// How alike two questions are, 0..1: the mean of the word overlap of their stems and the
// overlap of their choices, each after normalising case, punctuation and spacing.
double questionSimilarity(const ContentQuestion& a, const ContentQuestion& b);

// The report as the tool prints it, one line a finding and one a summary.
QStringList formatLintReport(const LintReport& report);
