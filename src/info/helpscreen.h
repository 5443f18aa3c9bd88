#pragma once

#include "shell/screen.h"

#include <QList>
#include <QUrl>

// One of the four help screens (Form31..Form34): a fixed text, its links to the web site
// and a Return button. The screen is never unloaded, so the scroll position stays until the
// program ends. Every text only shows: what a help screen says is not the candidate's to
// change, and a key meant for a button (Alt+R where Return has no access key) typed into it.
class HelpScreen : public Screen
{
    Q_OBJECT
public:
    struct Link {
        QString name;
        QString text;
        QUrl url;
    };
    struct Content {
        QString handle;
        QString caption;
        // What a screen reader calls the text box.
        QString spokenName;
        QString textBoxName;
        QString text;
        bool scrollBar = true;
        QString returnCaption;
        QList<Link> links;
    };

    HelpScreen(AppContext& context, Content content);

    // Command1: back to the main window; the help screen is only hidden.
    void returnToMain();
    void closeBox() override;

protected:
    QWidget* build() override;

private:
    Content m_content;
};
