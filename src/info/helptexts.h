#pragma once

#include <QString>

// The fixed texts of the four help screens. Both editions show the same texts; addresses
// of the web site follow the configured host.
QString navigationHelpText();
QString certificationHelpText();
QString readMeText();
QString orderingText();

QString supportAddress();
QString salesAddress();
