#pragma once

#include "authoring/interchange/interchange.h"

#include <QStringList>

#include <optional>

// The import and export commands of the content tool, apart from their command lines.

struct ImportOptions {
    InterchangeFormat format = InterchangeFormat::Gift;
    int exam = 1;
    std::optional<qlonglong> firstId;
    bool pad = false;
    bool trimChoices = false;
    bool dryRun = false;
    QString outputFolder; // writes examN.zq and the exhibits there
    QString intoStore;    // or adds the questions to this store
};

// What an import or export did. A failure (unusable input, or the work failed) has written
// nothing; its report still names what was found on the way.
struct InterchangeOutcome {
    // 0: every question came over; 1: some were skipped (and reported).
    int status = 0;
    int found = 0;       // questions in the input, by the format's own rules for where one starts
    int questions = 0;   // questions that came over
    int skipped = 0;     // questions skipped, each a line of the report
    QStringList written; // files written
};

// Every question found is imported or reported skipped: when the counts disagree, the import
// fails and says so rather than lose a question without a word.
Result<InterchangeOutcome> importQuestions(const QStringList& files, const ImportOptions& options,
                                           ImportReport& report);

struct ExportOptions {
    InterchangeFormat format = InterchangeFormat::Gift;
    int exam = 1;
    QString output;
};

// `source` is a store file or a folder of content files; exhibits are taken relative to it.
Result<InterchangeOutcome> exportQuestions(const QString& source, const ExportOptions& options, ImportReport& report);
