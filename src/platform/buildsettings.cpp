/*
 * Turns the build-time macros ZENQ_WEB_HOST and ZENQ_VERSION into a text and a version number.
 */
#include "platform/buildsettings.h"

QString webHost()
{
    return QStringLiteral(ZENQ_WEB_HOST);
}

QVersionNumber programVersion()
{
    return QVersionNumber::fromString(QStringLiteral(ZENQ_VERSION));
}
