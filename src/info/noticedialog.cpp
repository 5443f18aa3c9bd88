#include "info/noticedialog.h"

#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

NoticeDialog::NoticeDialog(AppContext& context) : Screen(context, Handles::notice, Kind::Dialog) {}

QWidget* NoticeDialog::build()
{
    // A tool window keeps the notice out of the task bar; it has a close box and nothing else.
    auto* window =
        new QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QStringLiteral("Please Note..."));
    auto* layout = new QVBoxLayout(window);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QLabel* text = makeLabel(QStringLiteral("Label1"), m_context.profile.NoticeText);
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    // A screen reader reads a dialog's label with its title as the box opens; the same text
    // as the box's description as well would be read twice.
    layout->addWidget(text);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = makeButton(QStringLiteral("OKButton"), QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &NoticeDialog::accept);
    buttons->addWidget(ok);
    QPushButton* cancel = makeButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &NoticeDialog::cancel);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    return window;
}

void NoticeDialog::accept()
{
    // The main window's menus stay usable under the notice, so the exam number may have
    // turned into a review code since; then OK has nothing to start.
    if (!m_context.profile.offersExam(m_context.state.CurrentExam))
        return;
    ScreenRegistry& screens = m_context.screens;
    screens.show(Handles::exam);
    // An exam that could not start has already said why and put the main window back.
    const Screen* exam = screens.existing(Handles::exam);
    const bool started = exam && exam->isVisible();
    screens.hide(Handles::splash);
    if (started)
        screens.hide(Handles::mainWindow);
    screens.hide(Handles::notice);
    if (!started)
        screens.show(Handles::mainWindow);
}

void NoticeDialog::cancel()
{
    m_context.screens.show(Handles::mainWindow);
    hide();
}

void NoticeDialog::closeBox()
{
    unload();
}
