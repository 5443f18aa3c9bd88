#pragma once

#include "platform/commandline.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Reads one command's arguments with `parser` (its options added). Returns the reason for a
// usage error, or an empty text: an unknown option is named as typed; an option whose value
// is missing, empty or given twice is answered with its sentence from `needs` (by the
// option's first name). Options named in `repeatable` may be given more than once.
QString readOptions(QCommandLineParser& parser, const QStringList& arguments, const QHash<QString, QString>& needs,
                    const QStringList& repeatable = {});

// A value-taking option for a command's parser; the tool's help is written by hand, so no
// description.
QCommandLineOption valueOption(const QString& name);
