/*
 * Builds the main window: a blank central widget in a fixed colour, and Exam, Review, Help and
 * Progress menus. Exam and Review get one entry per exam the program knows of, enabled only where
 * the edition offers it. An Exam entry records the exam and the candidate's name in the shared
 * state, then shows the splash. A Review entry sets the bank code and shows that bank's review,
 * hiding the main window only if the review stayed open. Help entries open screens by handle.
 * Progress entries show the Progress screen, start practice through the context's callback, or
 * toggle untimed practice.
 */
#include "shell/mainwindow.h"

#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/windowservices.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace
{

// Adds one entry with its object name; a disabled entry stays listed but cannot be triggered.
QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, bool enabled)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setEnabled(enabled);
    return action;
}

} // namespace

// Registered under the main window's handle, the one runApplication shows first.
MainWindow::MainWindow(AppContext& context) : Screen(context, Handles::mainWindow) {}

QWidget* MainWindow::build()
{
    const EditionProfile& profile = m_context.profile;
    auto* window = new QMainWindow;
    window->setWindowTitle(profile.ApplicationTitle);
    // The main window has no controls of its own; it is painted in the desktop colour.
    auto* desk = new QWidget;
    desk->setObjectName(QStringLiteral("desktop"));
    desk->setAutoFillBackground(true);
    QPalette palette = desk->palette();
    palette.setColor(QPalette::Window, QColor(0x3A, 0x6E, 0xA5));
    desk->setPalette(palette);
    window->setCentralWidget(desk);

    QMenuBar* bar = window->menuBar();
    QMenu* exam = bar->addMenu(QStringLiteral("&Exam"));
    exam->setObjectName(QStringLiteral("mnuExam"));
    // The loop covers every known exam, not only those offered, so the menu always has ExamCount
    // entries. value gives an empty caption where the captions list is short, and offersExam
    // disables such entries.
    for (int n = 1; n <= ExamCount; ++n) {
        QAction* entry = addEntry(exam, QStringLiteral("mnuExamsub%1").arg(n), profile.ExamMenuCaptions.value(n - 1),
                                  profile.offersExam(n));
        // n is captured by value, so each entry opens its own exam.
        connect(entry, &QAction::triggered, this, [this, n] { examEntry(n); });
    }
    // Exit follows the exam entries and is always enabled.
    QAction* exit = addEntry(exam, QStringLiteral("mnuFileSubExit"), QStringLiteral("&Exit"), true);
    connect(exit, &QAction::triggered, this, &MainWindow::exitConfirmation);

    QMenu* review = bar->addMenu(QStringLiteral("&Review"));
    review->setObjectName(QStringLiteral("mnuFile"));
    for (int n = 1; n <= ExamCount; ++n) {
        QAction* entry = addEntry(review, QStringLiteral("menuFileSubExam%1").arg(n),
                                  profile.ReviewMenuCaptions.value(n - 1), profile.offersExam(n));
        connect(entry, &QAction::triggered, this, [this, n] { reviewEntry(n); });
    }

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuhelp"));
    // Each help entry opens the screen named by its handle; the last one is the About screen's
    // handle.
    const struct {
        const char* name;
        const char* caption;
        const char* screen;
    } helpEntries[] = {
        {"mnuHelpsubNavigate", "&Navigation", "Form31"},    {"mnuHelpSubCer", "&Certification", "Form32"},
        {"mnuhelpsubmnureadme", "&Read Me", "Form33"},      {"mnuhelpsubmnuorder", "&Ordering", "Form34"},
        {"mnuHelpsubCertification", "&About ", "frmAbout"},
    };
    for (const auto& entry : helpEntries) {
        QAction* action = addEntry(help, QString::fromLatin1(entry.name), QString::fromLatin1(entry.caption), true);
        const QString screen = QString::fromLatin1(entry.screen);
        // The handle is copied into the lambda, so each entry keeps its own after the loop moves
        // on.
        connect(action, &QAction::triggered, this, [this, screen] { m_context.screens.show(screen); });
    }
    // A menu of its own, after the program's three, so those keep exactly their entries and
    // their places.
    QMenu* progress = bar->addMenu(QStringLiteral("&Progress"));
    progress->setObjectName(QStringLiteral("mnuProgress"));
    QAction* scores =
        addEntry(progress, QStringLiteral("mnuProgressSubShow"), QStringLiteral("&Scores and Domains"), true);
    connect(scores, &QAction::triggered, this, [this] { m_context.screens.show(Handles::progress); });
    // Practice from the history, after the entries the menu has always had.
    const struct {
        const char* name;
        const char* caption;
        const char* kind;
    } practiceEntries[] = {
        {"mnuProgressSubMissed", "Practise &Missed Questions", "missed"},
        {"mnuProgressSubWeakest", "Practise &Weakest Domain", "weakest"},
        {"mnuProgressSubDue", "Practise Questions &Due Again", "due"},
    };
    for (const auto& entry : practiceEntries) {
        QAction* action = addEntry(progress, QString::fromLatin1(entry.name), QString::fromLatin1(entry.caption), true);
        const QString kind = QString::fromLatin1(entry.kind);
        connect(action, &QAction::triggered, this, [this, kind] {
            // Calling an empty std::function would throw, so an unset practise callback leaves the
            // entry doing nothing.
            if (m_context.practise)
                m_context.practise(kind);
        });
    }
    QAction* untimed = addEntry(progress, QStringLiteral("mnuProgressSubUntimed"),
                                QStringLiteral("Practice Without a &Time Limit"), true);
    untimed->setCheckable(true);
    // The check starts from the shared setting and writes back on every toggle.
    untimed->setChecked(m_context.state.PracticeUntimed);
    // When aboutToShow re-sets the check, toggled fires only if the value differs, and then it
    // writes back the value just read.
    connect(untimed, &QAction::toggled, this, [this](bool on) { m_context.state.PracticeUntimed = on; });
    // The Progress screen's check box may have changed it since.
    connect(progress, &QMenu::aboutToShow, untimed,
            [this, untimed] { untimed->setChecked(m_context.state.PracticeUntimed); });

    return window;
}

void MainWindow::examEntry(int exam)
{
    // Guards on its own as well as through the disabled entry: an exam the edition does not offer
    // changes no state.
    if (!m_context.profile.offersExam(exam))
        return;
    // Said before the name is asked for: an exam on a read-only store could keep nothing.
    if (!m_context.readOnlyReason.isEmpty()) {
        m_context.services.messageBox(m_context.readOnlyReason, WindowServices::Buttons::Ok, true);
        return;
    }
    // CurrentExam is set before the splash shows, since screens hand over only through the shared
    // state. The input box's reply is stored as given, with no check for an empty name.
    m_context.state.CurrentExam = exam;
    m_context.state.CandidateName = m_context.services.inputBox(QStringLiteral("Please Type your Name"),
                                                                QStringLiteral("Type_Name"), QStringLiteral("Name1"));
    m_context.screens.show(Handles::splash);
}

void MainWindow::reviewEntry(int exam)
{
    if (!m_context.profile.offersExam(exam))
        return;
    // A review uses the bank code rather than the exam number. For example, exam 2 becomes 22,
    // which tells the screens a bank review apart from a practice exam 1..3.
    m_context.state.CurrentExam = AppState::bankCodeOf(exam);
    const QString review = Handles::bankReview(exam);
    m_context.screens.show(review);
    // A review that could not open its store has already put itself away; then the main
    // window stays, so a window is always in view.
    const Screen* screen = m_context.screens.existing(review);
    // A null or hidden review means it did not stay open, so the main window is left in view.
    if (screen && screen->isVisible())
        hide();
}

void MainWindow::exitConfirmation()
{
    const int answer = m_context.services.messageBox(QStringLiteral("Do you really want to Quit?"),
                                                     WindowServices::Buttons::YesNo, true);
    // Only Yes ends the program, through the window services; any other answer leaves the run
    // going.
    if (answer == WindowServices::Yes)
        m_context.services.end();
}

void MainWindow::closeBox()
{
    // Asks the same question as the Exit entry, so closing from here cannot skip the confirmation.
    exitConfirmation();
}
