#pragma once

#include "authoring/contentformat.h"

#include <QList>
#include <QMap>
#include <QPair>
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
    // The longest choice of a question type's questions is a key this many times more (or
    // less) often than chance would have it, and by at least minExcess questions: a cue to the
    // key either way.
    double longestKeyOverChance = 1.5;
    double minExcess = 2.0;
    // A position holding fewer than low or more than high times its even share of a question
    // type's key marks (from minKeyMarks marks on).
    double keySpreadLow = 0.5;
    double keySpreadHigh = 1.6;
    int minKeyMarks = 12;
    // The share of an exam's questions that must ask to apply knowledge (a kind other than
    // recall), when its questions name their kinds.
    double minAppliedShare = 0.4;
    // Exhibits each domain of an exam should have, when its questions name their domains.
    int minExhibitsPerDomain = 2;
};

// Figures for one question type of an exam.
struct LintTypeSummary {
    QString type;
    int questions = 0;
    int withLongest = 0;           // questions whose longest choice is longer than every other
    int longestIsKey = 0;          // ... and that choice is a key
    double longestIsKeyChance = 0; // what chance gives: the keys' share of the choices, summed
    int longestAreTheKey = 0;      // multiple answer: the N longest choices are exactly the N keys
    double longestAreTheKeyChance = 0;
    std::array<int, 4> keyPositions{};
};

// Figures per exam that the findings refer to.
struct LintExamSummary {
    int exam = 0;
    int questions = 0;
    int singleAnswer = 0;
    int keyLongest = 0;      // single-answer keys longer than every other choice
    int keyLongestByFar = 0; // ... by more than LintOptions::longestKeyRatio
    std::array<int, 4> keyPositions{};
    QList<LintTypeSummary> types;           // single_answer, then multiple_answer, as present
    QMap<QString, int> kinds;               // kind -> questions; "" for none named
    int applied = 0;                        // questions of a kind other than recall
    QMap<QString, QPair<int, int>> domains; // domain -> (questions, exhibits); "" for none named
};

struct LintReport {
    QList<LintFinding> findings; // by exam, then question, then kind
    QList<LintExamSummary> exams;
    int errors() const;
    int warnings() const;
};

// Content read beside the content being judged, such as the other edition's questions: a
// candidate may have read it before, so its texts must not give away a key either.
struct LabelledContent {
    QString label; // names it in a finding, e.g. "the Demo"
    ContentSet content;
};

LintReport lintContent(const ContentSet& content, const LintOptions& options = {},
                       const QList<LabelledContent>& others = {});

// Reads what lint looks at: a store file through the same reading the dump uses, or a folder
// of content files (every *.zq in it, by name).
Result<ContentSet> loadContentForLint(const QString& path);

// How alike two questions are, 0..1: the mean of the word overlap of their stems and the
// overlap of their choices, each after normalising case, punctuation and spacing.
double questionSimilarity(const ContentQuestion& a, const ContentQuestion& b);

// The report as the tool prints it, one line a finding and one a summary.
QStringList formatLintReport(const LintReport& report);
