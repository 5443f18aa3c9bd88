#include "info/aboutbox.h"

#include "info/sysinfo.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screens.h"
#include "shell/widgets.h"
#include "shell/windowservices.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace
{

const int TextWidth = 320;

// Escape reaches a dialog as reject(); here it must do what OK does, so the box has one
// way out and the window frame's close control is left to the screen.
class AboutDialog : public QDialog
{
public:
    void setOkButton(QPushButton* ok) { m_ok = ok; }
    void reject() override
    {
        if (m_ok)
            m_ok->click();
    }

private:
    QPointer<QPushButton> m_ok;
};

QLabel* wrappedLabel(const QString& name, const QString& text)
{
    QLabel* label = makeLabel(name, text);
    label->setWordWrap(true);
    label->setMinimumWidth(TextWidth);
    return label;
}

} // namespace

AboutBox::AboutBox(AppContext& context) : Screen(context, Handles::about, Kind::Dialog) {}

QWidget* AboutBox::build()
{
    auto* dialog = new AboutDialog;
    // A tool window stays out of the task bar; a close box and no minimise or maximise.
    dialog->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);

    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/sheet.png")));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    describe(picture, QStringLiteral("Program icon"));

    QLabel* title = makeLabel(QStringLiteral("lblTitle"), QString());
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(makeLabel(QStringLiteral("lblVersion"), QString()));
    text->addSpacing(8);
    text->addWidget(wrappedLabel(QStringLiteral("lblDescription"), m_context.profile.AboutDescription));

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(text, 1);

    // The etched look: a grey line with a white one just below.
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);

    QLabel* disclaimer = wrappedLabel(QStringLiteral("lblDisclaimer"),
                                      QStringLiteral("Warning: This program is protected by copyright law. Copies "
                                                     "of it, or of its questions,  may not be made or passed on "
                                                     "without permission."));

    QPushButton* ok = makeButton(QStringLiteral("cmdOK"), QStringLiteral("OK"));
    ok->setDefault(true);
    dialog->setOkButton(ok);
    connect(ok, &QPushButton::clicked, this, &AboutBox::ok);
    QPushButton* sysInfo = makeButton(QStringLiteral("cmdSysInfo"), QStringLiteral("&System Info..."));
    connect(sysInfo, &QPushButton::clicked, this, &AboutBox::systemInfo);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    buttons->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(disclaimer, 1);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(bottom);
    ok->setFocus();
    return dialog;
}

void AboutBox::load()
{
    const EditionProfile& profile = m_context.profile;
    window()->setWindowTitle(QStringLiteral("About ") + profile.ApplicationTitle);
    control<QLabel>(QStringLiteral("lblVersion"))->setText(profile.versionText());
    // The focus lands on OK, so a screen reader would reach the version only by reading the
    // screen line by line; the box says it as it opens.
    window()->setAccessibleDescription(profile.versionText());
    control<QLabel>(QStringLiteral("lblTitle"))->setText(profile.ApplicationTitle);
}

void AboutBox::ok()
{
    unload();
}

void AboutBox::closeBox()
{
    ok();
}

void AboutBox::systemInfo()
{
    WindowServices& services = m_context.services;
    const SysInfoPlatform platform{
        services.registry(),
        [&services](const QString& path) { return services.fileExists(path); },
        [&services](const QString& program) { return services.startProgram(program, {}); },
    };
    if (!StartSysInfo(platform))
        services.messageBox(sysInfoUnavailableMessage(), WindowServices::Buttons::Ok);
}

void registerAboutBox(AppContext& context)
{
    context.screens.add(Handles::about, [](AppContext& c) { return std::make_unique<AboutBox>(c); });
}
