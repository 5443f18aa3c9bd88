// Walks an edition through its screens on a copy of its sample store, as a candidate
// would, and saves a picture of every screen on the way. The README's pictures come from
// here (scripts/screenshots), so they always show the program as it is.
#include "editions/registerscreens.h"
#include "scriptedservices.h"
#include "shell/appcontext.h"
#include "shell/screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace
{

class Tour
{
public:
    Tour(AppContext& context, const QString& outDir, const QString& prefix)
        : m_context(context), m_outDir(outDir), m_prefix(prefix)
    {
    }

    void snap(const QString& handle, const QString& name = QString())
    {
        Screen* screen = m_context.screens.existing(handle);
        if (!screen || !screen->isVisible()) {
            QTextStream(stderr) << "not shown: " << handle << "\n";
            return;
        }
        QWidget* window = screen->window();
        if (screen->window()->windowState() & Qt::WindowMaximized)
            window->resize(1280, 800);
        QApplication::processEvents();
        const QString file = QStringLiteral("%1/%2-%3.png").arg(m_outDir, m_prefix, name.isEmpty() ? handle : name);
        window->grab().save(file);
        QTextStream(stdout) << file << "\n";
    }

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

void walk(AppContext& context, ScriptedServices& services, Tour& tour)
{
    auto& screens = context.screens;
    screens.show(QStringLiteral("Form1"));
    tour.snap(QStringLiteral("Form1"));

    services.inputAnswers.enqueue(QStringLiteral("Alex Candidate"));
    tour.menu(QStringLiteral("mnuExamsub1"));
    tour.snap(QStringLiteral("frmSplash"));
    tour.click(QStringLiteral("frmSplash"), QStringLiteral("Command1"));
    tour.snap(QStringLiteral("Dialog"));
    tour.click(QStringLiteral("Dialog"), QStringLiteral("OKButton"));
    tour.click(QStringLiteral("Form211"), QStringLiteral("Option2"));
    tour.snap(QStringLiteral("Form211"));
    // Walk on to a question with an exhibit, answering as we go.
    for (int i = 0; i < 60 && !context.state.hasExhibit(); ++i)
        tour.click(QStringLiteral("Form211"), QStringLiteral("CmdNextQ"));
    tour.snap(QStringLiteral("Form211"), QStringLiteral("Form211-exhibit"));
    if (context.state.hasExhibit()) {
        tour.click(QStringLiteral("Form211"), QStringLiteral("Picture1"));
        tour.snap(QStringLiteral("Form2C"));
        tour.click(QStringLiteral("Form2C"), QStringLiteral("Command1"));
    }
    tour.click(QStringLiteral("Form211"), QStringLiteral("Command1"));
    tour.snap(QStringLiteral("Form5"));
    tour.click(QStringLiteral("Form5"), QStringLiteral("cmdEnd"));
    tour.click(QStringLiteral("Form211"), QStringLiteral("cmdEndExam"));
    tour.snap(QStringLiteral("Form3"));
    tour.click(QStringLiteral("Form3"), QStringLiteral("CmdAnswers"));
    tour.snap(QStringLiteral("Form41"));
    tour.click(QStringLiteral("Form41"), QStringLiteral("cmdScoreRep"));
    tour.click(QStringLiteral("Form3"), QStringLiteral("CmdExit"));

    tour.menu(QStringLiteral("menuFileSubExam1"));
    tour.snap(QStringLiteral("Form11"));
    tour.click(QStringLiteral("Form11"), QStringLiteral("cmdEnd"));

    const QStringList help{QStringLiteral("mnuHelpsubNavigate"), QStringLiteral("mnuHelpSubCer"),
                           QStringLiteral("mnuhelpsubmnureadme"), QStringLiteral("mnuhelpsubmnuorder")};
    for (int i = 0; i < help.size(); ++i) {
        tour.menu(help[i]);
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
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: zenq_screentour pro|demo RUN_FOLDER OUT_FOLDER\n";
        return 2;
    }
    const bool demo = args[1] == QLatin1String("demo");
    const EditionProfile& profile = demo ? demoProfile() : proProfile();
    const QString runDir = QDir(args[2]).absolutePath();
    const QString outDir = QDir(args[3]).absolutePath();
    QDir().mkpath(outDir);

    // Work on a copy, so the tour's answers never land in the run folder's store.
    QTemporaryDir work;
    QFile::copy(runDir + QLatin1Char('/') + profile.StoreFile, work.filePath(profile.StoreFile));
    QDir(work.path()).mkpath(QStringLiteral("exhibits"));
    for (const QString& file : QDir(runDir + QStringLiteral("/exhibits")).entryList(QDir::Files))
        QFile::copy(runDir + QStringLiteral("/exhibits/") + file, work.filePath(QStringLiteral("exhibits/") + file));
    QDir::setCurrent(work.path());

    ScriptedServices services;
    AppContext context(profile, services);
    registerScreens(context);
    Tour tour(context, outDir, args[1]);
    walk(context, services, tour);
    for (const auto& message : services.messages)
        QTextStream(stderr) << "message: " << message.text << "\n";
    return 0;
}
