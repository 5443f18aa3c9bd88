/*
 * Builds the help windows from a list of Content records, each registered as its own HelpScreen
 * under its own handle. Every window shows a read-only text box, a row of links and one return
 * button. That button, like the close box, hides the window and then shows the main window.
 */
#include "info/helpscreen.h"

#include "info/helptexts.h"
#include "info/hyperlink.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screens.h"
#include "shell/webhost.h"
#include "shell/widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

HelpScreen::HelpScreen(AppContext& context, Content content)
    : Screen(context, content.handle), m_content(std::move(content))
{
}

QWidget* HelpScreen::build()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(m_content.caption);
    auto* layout = new QVBoxLayout(window);

    QPlainTextEdit* text = makeTextBox(m_content.textBoxName, true);
    makeShowOnly(text);
    describe(text, m_content.spokenName);
    // Only the Ordering record turns scrolling off; the others let the bar appear as needed.
    text->setVerticalScrollBarPolicy(m_content.scrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    text->setPlainText(m_content.text);
    layout->addWidget(text, 1);

    auto* links = new QHBoxLayout;
    // The links are added in the order listed; Ordering has two, its order page and the web help.
    for (const Link& link : m_content.links)
        links->addWidget(makeHyperLink(m_context.services, link.name, link.text, link.url));
    links->addStretch(1);
    layout->addLayout(links);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* back = makeButton(QStringLiteral("Command1"), m_content.returnCaption);
    connect(back, &QPushButton::clicked, this, &HelpScreen::returnToMain);
    buttons->addWidget(back);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return window;
}

void HelpScreen::returnToMain()
{
    // The window is hidden, not unloaded as the about box is on OK, and then the main window is
    // shown.
    hide();
    m_context.screens.show(Handles::mainWindow);
}

void HelpScreen::closeBox()
{
    returnToMain();
}

namespace
{

HelpScreen::Link webHelpLink(const QString& name)
{
    // Each help screen's web link points at the same help page under the publisher's site; only
    // its control name differs.
    return {name, QStringLiteral("Click Here for Web help"), publisherPage(QStringLiteral("/help/help.htm"))};
}

QList<HelpScreen::Content> helpScreens()
{
    const QUrl orderPage = publisherPage(QStringLiteral("/order.htm"));
    const QString text1 = QStringLiteral("Text1");
    const QString link1 = QStringLiteral("HyperLink1");
    // The fields in order: handle, caption, spoken name, text box name, text, whether it scrolls,
    // return caption and links; only two return captions carry the & that gives Alt+R.
    return {
        {QStringLiteral("Form31"),
         QStringLiteral("Navigation"),
         QStringLiteral("Navigation help"),
         text1,
         navigationHelpText(),
         true,
         QStringLiteral("&Return"),
         {webHelpLink(link1)}},
        {QStringLiteral("Form32"),
         QStringLiteral("Certification.."),
         QStringLiteral("Certification help"),
         text1,
         certificationHelpText(),
         true,
         QStringLiteral("&Return"),
         {webHelpLink(link1)}},
        {QStringLiteral("Form33"),
         QStringLiteral("Read Me"),
         QStringLiteral("Read me"),
         text1,
         readMeText(),
         true,
         QStringLiteral("Return"),
         {webHelpLink(link1)}},
        {QStringLiteral("Form34"),
         QStringLiteral("Ordering"),
         QStringLiteral("Ordering information"),
         QStringLiteral("Text2"),
         orderingText(),
         false,
         QStringLiteral("Return"),
         {{QStringLiteral("HyperLink2"), orderPage.toString(), orderPage}, webHelpLink(QStringLiteral("HyperLink3"))}},
    };
}

} // namespace

void registerHelpScreens(AppContext& context)
{
    for (const HelpScreen::Content& content : helpScreens()) {
        // The lambda captures the content by value, so each factory builds its screen from its own
        // copy after the list from helpScreens() is gone.
        context.screens.add(content.handle,
                            [content](AppContext& c) { return std::make_unique<HelpScreen>(c, content); });
    }
}
