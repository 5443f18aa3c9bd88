/*
 * Builds publisher page addresses from webHost() and checks whether a given address is one of
 * them.
 */
#include "shell/webhost.h"

QUrl publisherPage(const QString& path)
{
    QUrl url(webHost());
    url.setPath(path);
    return url;
}

bool isPublisherPage(const QUrl& url)
{
    const QUrl host(webHost());
    // port(443) counts an absent port as 443 on both sides, so writing :443 or leaving it out
    // makes no difference.
    return url.isValid() && url.scheme() == QLatin1String("https") && host.scheme() == QLatin1String("https") &&
           url.host().compare(host.host(), Qt::CaseInsensitive) == 0 && url.port(443) == host.port(443) &&
           url.userInfo().isEmpty();
}
