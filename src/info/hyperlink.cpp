/*
 * Builds the link label: underlined text in the palette's link colour, a tool tip showing the
 * address, and a click routed to open. open hands the URL to the window services and announces any
 * failure to a screen reader.
 */
#include "info/hyperlink.h"

#include "shell/windowservices.h"

#include <QPalette>

HyperLink::HyperLink(WindowServices& services, QWidget* parent) : ClickableLabel(parent), m_services(services)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette linkPalette = palette();
    // Painting the text in the palette's link colour makes the label look like a link under any
    // style.
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    setPalette(linkPalette);
    connect(this, &ClickableLabel::clicked, this, &HyperLink::open);
}

void HyperLink::setUrl(const QUrl& url)
{
    m_url = url;
    setToolTip(url.toString());
}

void HyperLink::open()
{
    // A browser that does not come up shows a sighted candidate that nothing happened; a
    // candidate who cannot see it is told.
    if (!m_url.isEmpty() && !m_services.openUrl(m_url))
        m_services.announce(this, QStringLiteral("The web page could not be opened"));
}

HyperLink* makeHyperLink(WindowServices& services, const QString& name, const QString& text, const QUrl& url)
{
    auto* link = new HyperLink(services);
    link->setObjectName(name);
    link->setCaption(text);
    link->setUrl(url);
    // A screen reader hears the full address, while the caption may show only friendly words.
    link->setAccessibleDescription(QStringLiteral("Opens %1 in the web browser").arg(url.toString()));
    return link;
}
