#pragma once

#include <QString>
#include <QUrl>

// The publisher's web site, fixed when the program is built. Only https pages of this
// host are ever opened, whatever a caller asks for.
QString webHost();
QUrl publisherPage(const QString& path);
bool isPublisherPage(const QUrl& url);
// The password the bound views name in their connect texts; the store itself has none.
QString storePassword();
