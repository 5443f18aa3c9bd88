#include "platform/buildsettings.h"

QString webHost()
{
    return QStringLiteral(ZENQ_WEB_HOST);
}

QString storePassword()
{
    return QStringLiteral(ZENQ_STORE_PASSWORD);
}

QVersionNumber programVersion()
{
    return QVersionNumber::fromString(QStringLiteral(ZENQ_VERSION));
}
