#include "exam/exhibitscreen.h"

#include "exam/examflow.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/picture.h"
#include "shell/widgets.h"
#include "store/exhibittext.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

ExhibitScreen::ExhibitScreen(AppContext& context) : Screen(context, Handles::exhibit) {}

QWidget* ExhibitScreen::build()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(m_context.profile.ExhibitCaption);
    auto* layout = new QVBoxLayout(window);

    // The picture keeps its own size from the top-left corner; a larger one scrolls.
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("Picture1Area"));
    area->setWidgetResizable(false);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setBackgroundRole(QPalette::Base);
    // The area takes the focus, so the arrow keys scroll a picture larger than the screen.
    describe(area, QStringLiteral("Exhibit"));
    m_picture = makeLabel(QStringLiteral("Picture1"), QString());
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_picture->setFocusPolicy(Qt::NoFocus);
    m_picture->setTextInteractionFlags(Qt::NoTextInteraction);
    describe(m_picture, QStringLiteral("Exhibit picture"));
    area->setWidget(m_picture);
    layout->addWidget(area, 1);

    // The picture's text, for a candidate who cannot see it: a `dig` answer or a unit listing
    // is stepped through line by line here, which a description spoken as one block does not
    // allow. It can be read and selected, never changed; a sighted candidate may copy from it.
    m_text = makeTextBox(QStringLiteral("txtExhibitText"), true, true);
    makeShowOnly(m_text);
    describe(m_text, QStringLiteral("Exhibit text"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setMaximumHeight(m_text->fontMetrics().lineSpacing() * 8);
    m_text->hide();
    layout->addWidget(m_text);

    QPushButton* back = makeButton(QStringLiteral("Command1"), QStringLiteral("&Return"));
    connect(back, &QPushButton::clicked, this, &ExhibitScreen::returnToCaller);
    layout->addWidget(back, 0, Qt::AlignHCenter);

    // Every show raises the window; an opening while this screen is still loaded (the
    // Demo opener stays usable beneath it) must show the new exhibit all the same.
    window->installEventFilter(this);
    return window;
}

void ExhibitScreen::load()
{
    m_shownPath.clear();
    m_shownOk = false;
    showExhibit();
}

bool ExhibitScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the window only.
    const bool opening = event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show;
    if (opening && m_picture && (!m_shownOk || m_shownPath != m_context.state.ExhibitPath))
        showExhibit();
    return Screen::eventFilter(watched, event);
}

void ExhibitScreen::showExhibit()
{
    if (!m_picture)
        return;
    const QString path = m_context.state.ExhibitPath;
    const Picture picture = loadPicture(path);
    m_shownPath = path;
    m_shownOk = picture.ok();
    if (picture.ok()) {
        m_picture->setMargin(0);
        m_picture->setPixmap(QPixmap::fromImage(picture.image));
        // What the picture shows, told to a candidate who cannot see it; a store without
        // descriptions leaves only the picture's file to tell.
        const QString description = pictureDescription(path);
        m_picture->setAccessibleDescription(description.isEmpty() ? path : description);
        // The area has the focus as the screen opens, so it tells the same.
        if (auto* area = qobject_cast<QScrollArea*>(
                m_picture->parentWidget() ? m_picture->parentWidget()->parentWidget() : nullptr))
            area->setAccessibleDescription(description);
        if (m_text) {
            m_text->setPlainText(description);
            m_text->setVisible(!description.isEmpty());
        }
    } else {
        m_picture->setMargin(12);
        m_picture->setText(picture.problem);
        m_picture->setAccessibleDescription(picture.problem);
        if (m_text)
            m_text->hide();
    }
    m_picture->adjustSize();
}

QString ExhibitScreen::pictureDescription(const QString& path) const
{
    return exhibitDescription(m_context.profile.StoreFile, path);
}

void ExhibitScreen::routeToCaller(const std::function<void(const QString&)>& bringUp) const
{
    const AppState& state = m_context.state;
    if (const int bank = AppState::examOfBankCode(state.CurrentExam))
        bringUp(Handles::bankReview(bank));
    for (int n = 1; n <= ExamCount; ++n) {
        if (state.WrongAnswersExam == n)
            bringUp(Handles::wrongAnswers(n));
        else if (state.CurrentExam == n)
            bringUp(Handles::exam);
    }
}

void ExhibitScreen::returnToCaller()
{
    AppContext& context = m_context;
    ScreenRegistry& screens = context.screens;
    if (context.profile.ExhibitKeepsCaller) {
        // The opener stayed in view beneath; each opening starts afresh. It gets the
        // keyboard back, since not every window system hands it on when a window closes.
        hide();
        unload();
        routeToCaller([&screens](const QString& caller) {
            if (Screen* screen = screens.existing(caller))
                screen->activate();
        });
        screens.release(handle());
    } else {
        routeToCaller([&screens](const QString& caller) {
            // An exam screen that End Exam has closed must not be loaded again.
            if (caller == Handles::exam)
                screens.showIfLoaded(caller);
            else
                screens.show(caller);
        });
        hide();
        unload();
    }
    ExamFlow(context).keepAWindowInView();
}

void ExhibitScreen::closeBox()
{
    returnToCaller();
}
