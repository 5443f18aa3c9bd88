#pragma once

#include <QString>
#include <QVersionNumber>

// Settings fixed when the program is built (the project version and ZENQ_WEB_HOST). They sit
// below every other folder, so the window-free core and the screens read the same values.

// The publisher's web site; only https pages of this host are ever opened.
QString webHost();
// The version set in CMake's project(), e.g. 2.5.1.
QVersionNumber programVersion();
