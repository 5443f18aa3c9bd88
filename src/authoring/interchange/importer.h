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

struct InterchangeOutcome {
    // 0: everything came over; 1: some questions were skipped; 2: unusable input or the
    // work failed, and nothing was written.
    int status = 0;
    QString error;
    ImportReport report;
    int questions = 0;   // questions that came over
    QStringList written; // files written
};

InterchangeOutcome importQuestions(const QStringList& files, const ImportOptions& options);

struct ExportOptions {
    InterchangeFormat format = InterchangeFormat::Gift;
    int exam = 1;
    QString output;
};

// `source` is a store file or a folder of content files; exhibits are taken relative to it.
InterchangeOutcome exportQuestions(const QString& source, const ExportOptions& options);
