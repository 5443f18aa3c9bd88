/*
 * Gives screens that are not built yet an entry in the registry. addPlaceholder registers a
 * factory that makes a PlaceholderScreen, whose window shows a notice and a Return button. That
 * button goes through closeBox, so it does the same as the frame's close control.
 */
#include "shell/placeholderscreen.h"

#include "shell/appcontext.h"
#include "shell/widgets.h"

#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(AppContext& context, const QString& handle, const QString& caption, Kind kind)
    : Screen(context, handle, kind), m_caption(caption)
{
}

QWidget* PlaceholderScreen::build()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(m_caption);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(makeLabel(QStringLiteral("lblNotYet"), QStringLiteral("This screen is not available yet.")));
    QPushButton* back = makeButton(QStringLiteral("cmdReturn"), QStringLiteral("&Return"));
    connect(back, &QPushButton::clicked, this, [this] { closeBox(); });
    layout->addWidget(back);
    return window;
}

void addPlaceholder(AppContext& context, const QString& handle, const QString& caption, Screen::Kind kind)
{
    // The factory keeps its own copies of handle, caption and kind, so it does not depend on the
    // caller's strings.
    context.screens.add(handle, [handle, caption, kind](AppContext& c) {
        return std::make_unique<PlaceholderScreen>(c, handle, caption, kind);
    });
}
