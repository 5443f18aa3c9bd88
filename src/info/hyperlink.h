#pragma once

#include "shell/widgets.h"

#include <QUrl>

class WindowServices;

// A label that reads like a link and opens its page through the window services, so the
// browser is reached by the same guarded road everywhere (and tests see what was opened).
// A click, or Enter or Space while it has the focus, opens the page.
class HyperLink : public ClickableLabel
{
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
public:
    explicit HyperLink(WindowServices& services, QWidget* parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url);
    QAccessible::Role accessibleRole() const override { return QAccessible::Link; }

private:
    void open();

    WindowServices& m_services;
    QUrl m_url;
};

HyperLink* makeHyperLink(WindowServices& services, const QString& name, const QString& text, const QUrl& url);
