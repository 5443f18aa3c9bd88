// Walks an edition through its screens on a copy of its sample store, as a candidate
// would, and saves a picture of every screen on the way. The README's pictures come from
// here (scripts/screenshots), so they always show the program as it is.
#include "editions/registerscreens.h"
#include "fixture.h"
#include "scriptedservices.h"
#include "shell/appcontext.h"
#include "shell/screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <chrono>

namespace
{

// Drives the screens of one AppContext by control name and saves each visible window as a PNG in
// m_outDir, named by m_prefix and the screen handle.
class Tour
{
public:
    Tour(AppContext& context, const QString& outDir, const QString& prefix)
        : m_context(context), m_outDir(outDir), m_prefix(prefix)
    {
    }

    // Looks the screen up with existing(), so a screen that was never made is reported on stderr
    // rather than created just to be photographed.
    void snap(const QString& handle, const QString& name = QString())
    {
        Screen* screen = m_context.screens.existing(handle);
        if (!screen || !screen->isVisible()) {
            QTextStream(stderr) << "not shown: " << handle << "\n";
            return;
        }
        QWidget* window = screen->window();
        // A maximized window is resized to 1280 by 800, so pictures have the same size on any
        // display.
        if (screen->window()->windowState() & Qt::WindowMaximized)
            window->resize(1280, 800);
        // Processing events first lets the resize and any pending repaint finish before the grab.
        QApplication::processEvents();
        // For example, prefix "pro" and handle "Form1" give OUT/pro-Form1.png; a non-empty name
        // replaces the handle, as in pro-Form211-exhibit.png.
        const QString file = QStringLiteral("%1/%2-%3.png").arg(m_outDir, m_prefix, name.isEmpty() ? handle : name);
        window->grab().save(file);
        QTextStream(stdout) << file << "\n";
    }

    // Unlike snap, this uses get(), which returns the screen by handle. A button is clicked
    // directly; any other control with that name gets its "clicked" invoked by name. That is how
    // labels that act as buttons respond.
    void click(const QString& handle, const QString& control)
    {
        Screen* screen = m_context.screens.get(handle);
        if (auto* button = screen->control<QAbstractButton>(control)) {
            button->click();
        } else if (QObject* other = screen->control<QObject>(control)) {
            QMetaObject::invokeMethod(other, "clicked");
        } else {
            QTextStream(stderr) << "no control " << handle << "." << control << "\n";
        }
        QApplication::processEvents();
    }

    // The menu entries are actions on the main window "Form1"; a missing name is skipped quietly,
    // and events are still processed afterwards.
    void menu(const QString& action)
    {
        if (auto* a = m_context.screens.get(QStringLiteral("Form1"))->control<QAction>(action))
            a->trigger();
        QApplication::processEvents();
    }

private:
    AppContext& m_context;
    QString m_outDir;
    QString m_prefix;
};

// Lets the program's own timers run for a while, as a candidate's pause would.
void pause(std::chrono::milliseconds span)
{
    // A local event loop quits after the span, so the program's timers fire during it just as they
    // would during a real pause.
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// Marks the question on view the way a fair candidate would: right, unless `wrong`.
void answer(AppContext& context, Tour& tour, bool wrong)
{
    Screen* exam = context.screens.existing(QStringLiteral("Form211"));
    auto* id = exam ? exam->control<QLineEdit>(QStringLiteral("Text1")) : nullptr;
    if (!id)
        return;
    // The answer key is read straight from the store file, not through the screens.
    const QString store = context.profile.StoreFile;
    // Each exam's bank table is named from 11 times the exam number; for example, exam 2 reads
    // table exam22, with the row chosen by the ID shown in Text1.
    const int bank = 11 * context.state.CurrentExam;
    for (int k = 1; k <= 4; ++k) {
        const bool key = fixture::queryValue(store, QStringLiteral("SELECT correctanswer%1 FROM exam%2 WHERE ID = %3")
                                                        .arg(k)
                                                        .arg(bank)
                                                        .arg(id->text().toInt()))
                             .toInt() != 0;
        // When answering right, every keyed option is clicked. When answering wrong, the first
        // unkeyed option is clicked and the loop stops, so exactly one wrong choice is made if the
        // question has one.
        if (key != wrong) {
            tour.click(QStringLiteral("Form211"), QStringLiteral("Option%1").arg(k));
            if (wrong)
                return; // one wrong choice is enough
        }
    }
}

// One exam from the menu to its score sheet, right on all but every `wrongEvery`-th question.
void takeExam(AppContext& context, ScriptedServices& services, Tour& tour, int wrongEvery, bool snaps)
{
    // Queued before the exam starts, so the next input box the program opens gets this name
    // instead of its default text.
    services.inputAnswers.enqueue(QStringLiteral("Alex Candidate"));
    tour.menu(QStringLiteral("mnuExamsub1"));
    if (snaps)
        tour.snap(QStringLiteral("frmSplash"));
    tour.click(QStringLiteral("frmSplash"), QStringLiteral("Command1"));
    if (snaps)
        tour.snap(QStringLiteral("Dialog"));
    tour.click(QStringLiteral("Dialog"), QStringLiteral("OKButton"));
    const int count = context.profile.QuestionsPerExam;
    for (int n = 1; n <= count; ++n) {
        // A question is answered wrong when its number is a multiple of wrongEvery; with 5 and,
        // say, 20 questions, questions 5, 10, 15 and 20 are wrong.
        answer(context, tour, n % wrongEvery == 0);
        if (snaps && n == 1) {
            // The clock shows its first reading after a second.
            pause(std::chrono::milliseconds(1300));
            tour.snap(QStringLiteral("Form211"));
        }
        if (snaps && context.state.hasExhibit()) {
            // Turning snaps off here makes the exhibit detour happen once. It also stops every
            // later picture of this exam.
            snaps = false;
            tour.snap(QStringLiteral("Form211"), QStringLiteral("Form211-exhibit"));
            // The sequence opens the exhibit, closes it, then leaves through Form211's Command1 to
            // Form5 and returns with cmdEnd before the exam goes on.
            tour.click(QStringLiteral("Form211"), QStringLiteral("Picture1"));
            tour.snap(QStringLiteral("Form2C"));
            tour.click(QStringLiteral("Form2C"), QStringLiteral("Command1"));
            tour.click(QStringLiteral("Form211"), QStringLiteral("Command1"));
            tour.snap(QStringLiteral("Form5"));
            tour.click(QStringLiteral("Form5"), QStringLiteral("cmdEnd"));
        }
        // The last question gets no Next click; the exam is ended with cmdEndExam instead.
        if (n < count)
            tour.click(QStringLiteral("Form211"), QStringLiteral("CmdNextQ"));
    }
    tour.click(QStringLiteral("Form211"), QStringLiteral("cmdEndExam"));
}

void walk(AppContext& context, ScriptedServices& services, Tour& tour)
{
    auto& screens = context.screens;
    screens.show(QStringLiteral("Form1"));
    tour.snap(QStringLiteral("Form1"));

    // Two earlier attempts, so that the Progress screen has a course to show.
    for (const int wrongEvery : {2, 3}) {
        takeExam(context, services, tour, wrongEvery, false);
        tour.click(QStringLiteral("Form3"), QStringLiteral("CmdExit"));
    }
    // The third attempt is the photographed one; it stays on the score sheet, Form3, for the
    // pictures that follow.
    takeExam(context, services, tour, 5, true);
    tour.snap(QStringLiteral("Form3"));
    tour.click(QStringLiteral("Form3"), QStringLiteral("CmdAnswers"));
    tour.snap(QStringLiteral("Form41"));
    tour.click(QStringLiteral("Form41"), QStringLiteral("cmdScoreRep"));
    tour.click(QStringLiteral("Form3"), QStringLiteral("CmdExit"));

    tour.menu(QStringLiteral("mnuProgressSubShow"));
    tour.snap(QStringLiteral("frmProgress"));
    // The Progress window is closed directly rather than through a named control, then events run
    // so it is gone before the next menu.
    if (Screen* progress = screens.existing(QStringLiteral("frmProgress")))
        progress->window()->close();
    QApplication::processEvents();

    tour.menu(QStringLiteral("menuFileSubExam1"));
    tour.snap(QStringLiteral("Form11"));
    tour.click(QStringLiteral("Form11"), QStringLiteral("cmdEnd"));

    const QStringList help{QStringLiteral("mnuHelpsubNavigate"), QStringLiteral("mnuHelpSubCer"),
                           QStringLiteral("mnuhelpsubmnureadme"), QStringLiteral("mnuhelpsubmnuorder")};
    for (int i = 0; i < help.size(); ++i) {
        tour.menu(help[i]);
        // The help entries open screens in order, so entry i opens Form3 followed by i+1: the
        // first opens Form31, the fourth Form34.
        const QString handle = QStringLiteral("Form3%1").arg(i + 1);
        tour.snap(handle);
        tour.click(handle, QStringLiteral("Command1"));
    }
    tour.menu(QStringLiteral("mnuHelpsubCertification"));
    tour.snap(QStringLiteral("frmAbout"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // The argument list includes the program's own name, so three arguments give a size of four.
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: zenq_screentour pro|demo RUN_FOLDER OUT_FOLDER\n";
        return 2;
    }
    // Any edition name other than "demo" selects the professional profile.
    const bool demo = args[1] == QLatin1String("demo");
    const EditionProfile& profile = demo ? demoProfile() : proProfile();
    const QString runDir = QDir(args[2]).absolutePath();
    const QString outDir = QDir(args[3]).absolutePath();
    QDir().mkpath(outDir);

    // Work on a copy, so the tour's answers never land in the run folder's store.
    QTemporaryDir work;
    // Only the store and the exhibits folder are copied; the temporary folder and its contents are
    // removed when work goes out of scope.
    QFile::copy(runDir + QLatin1Char('/') + profile.StoreFile, work.filePath(profile.StoreFile));
    QDir(work.path()).mkpath(QStringLiteral("exhibits"));
    for (const QString& file : QDir(runDir + QStringLiteral("/exhibits")).entryList(QDir::Files))
        QFile::copy(runDir + QStringLiteral("/exhibits/") + file, work.filePath(QStringLiteral("exhibits/") + file));
    // Once the working directory is the copy, the store and exhibits are found there by their
    // relative names.
    QDir::setCurrent(work.path());

    ScriptedServices services;
    AppContext context(profile, services);
    registerScreens(context);
    Tour tour(context, outDir, args[1]);
    walk(context, services, tour);
    // Every message box text the walk produced is listed on stderr so it can be inspected; the
    // exit status is 0 regardless.
    for (const auto& message : services.messages)
        QTextStream(stderr) << "message: " << message.text << "\n";
    return 0;
}
