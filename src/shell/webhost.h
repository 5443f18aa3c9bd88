#pragma once

#include "platform/buildsettings.h"

#include <QString>
#include <QUrl>

// Pages of the publisher's web site (webHost(), fixed when the program is built). Only https
// pages of this host are ever opened, whatever a caller asks for.
QUrl publisherPage(const QString& path);
bool isPublisherPage(const QUrl& url);
