#pragma once

#include <QStringList>

// The tool's import and export commands. Each returns the exit status: 0 everything came
// over, 1 some questions were skipped, 2 unusable input or a wrong command line.
int importCommand(const QStringList& args);
int exportCommand(const QStringList& args);

extern const char* const interchangeUsageText;
