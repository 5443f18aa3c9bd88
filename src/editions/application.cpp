#include "editions/application.h"

#include "editions/registerscreens.h"
#include "editions/singleinstance.h"
#include "platform/commandline.h"
#include "results/attempthistory.h"
#include "shell/appcontext.h"
#include "shell/editionprofile.h"
#include "shell/handles.h"
#include "shell/qtwindowservices.h"
#include "shell/userstore.h"
#include "store/storeerror.h"
#include "store/storesync.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QIcon>
#include <QThread>

#include <cstdio>
#include <memory>

namespace
{

struct CommandLine {
    bool help = false;
    bool version = false;
    QString installedFolder;
    QString refused; // the first argument that is no option of ours or of Qt's
};

// Qt's own options, which QApplication takes out of the command line itself: known here,
// hidden from the help, so that they are no unknown options.
QList<QCommandLineOption> qtOptions()
{
    static const char* const withValue[] = {
        "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
        "display",     "geometry",           "qmljsdebugger", "title",  "name"};
    static const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    QList<QCommandLineOption> options;
    for (const char* name : withValue) {
        options.append(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
        options.last().setFlags(QCommandLineOption::HiddenFromHelp);
    }
    for (const char* name : flags) {
        options.append(QCommandLineOption(QString::fromLatin1(name)));
        options.last().setFlags(QCommandLineOption::HiddenFromHelp);
    }
    return options;
}

// Our options, in the order --help lists them.
QList<QCommandLineOption> ownOptions()
{
    return {QCommandLineOption(QStringLiteral("installed"),
                               QStringLiteral("Run on the user's copy of the questions installed in DIR (the "
                                              "menu entry's launcher gives it)."),
                               QStringLiteral("DIR")),
            QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Display this help and exit.")),
            QCommandLineOption(QStringLiteral("version"), QStringLiteral("Output version information and exit."))};
}

// Read before QApplication exists: --help must work without a display, and Qt's own options
// (-platform, -style ...) must still reach QApplication untouched. Like Qt, one dash or two.
CommandLine readCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(ownOptions());
    parser.addOptions(qtOptions());

    CommandLine line;
    const CommandLineProblem problem = parseCommandLine(parser, arguments);
    if (problem.kind != CommandLineProblem::None) {
        line.refused = problem.argument;
        return line;
    }
    line.help = parser.isSet(QStringLiteral("help"));
    line.version = parser.isSet(QStringLiteral("version"));
    line.installedFolder = parser.value(QStringLiteral("installed"));
    if (!parser.positionalArguments().isEmpty())
        line.refused = parser.positionalArguments().first();
    return line;
}

QString versionNumber(const EditionProfile& profile)
{
    return QStringLiteral("%1.%2.%3")
        .arg(profile.Version.major)
        .arg(profile.Version.minor)
        .arg(profile.Version.revision);
}

QString usageLine(const EditionProfile& profile)
{
    return QStringLiteral("Usage: %1 [--installed DIR] [QT-OPTION]...\n").arg(packageName(profile));
}

QString helpText(const EditionProfile& profile)
{
    const QString exams = profile.ExamsOffered == 1
                              ? QStringLiteral("one practice exam of %1 questions drawn at random, in %2 minutes")
                                    .arg(profile.QuestionsPerExam)
                                    .arg(profile.ExamLengthMinutes)
                              : QStringLiteral("%1 practice exams of %2 questions drawn at random, %3 minutes each")
                                    .arg(profile.ExamsOffered)
                                    .arg(profile.QuestionsPerExam)
                                    .arg(profile.ExamLengthMinutes);
    const QString about =
        QStringLiteral("Practice exams for the ZENQ 2000 (408-317) certification: %1, scored out of 1000 against "
                       "a pass mark of %2, with a review of the wrong answers and of every question with its "
                       "explanation.\n"
                       "\n"
                       "Each user works on an own copy of the installed questions, kept in "
                       "$XDG_DATA_HOME/brevantis/%3/ (~/.local/share/brevantis/%3/ when XDG_DATA_HOME is not an "
                       "absolute path) and made on the first start. A damaged copy is set aside under a dated "
                       "name and made afresh; newer installed questions replace it when it holds no unfinished "
                       "exam, and the previous copy is kept beside it. One program runs on a copy at a time: a "
                       "second start brings the first one's window to the front.")
            .arg(exams)
            .arg(profile.PassMark)
            .arg(profile.InstallName);
    return usageLine(profile) + wrapText(about) + QStringLiteral("\n\nOptions:\n") + optionsHelp(ownOptions()) +
           QStringLiteral("Qt's own options (-style, -platform ...) are passed on to Qt.\n"
                          "\n"
                          "Exit status: 0 when the program ended normally, 1 when it could not start,\n"
                          "2 when the command line was wrong.\n");
}

void print(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

QString packageName(const EditionProfile& profile)
{
    return QStringLiteral("brevantis-") + profile.InstallName;
}

void setDesktopIdentity(const EditionProfile& profile)
{
    // The window class on X11 is the application name, so it is the package's name, which
    // the menu entry gives as StartupWMClass; Wayland uses the desktop file name instead.
    // Either way the desktop ties the windows to the entry and its icon.
    QApplication::setApplicationName(packageName(profile));
    QApplication::setApplicationVersion(versionNumber(profile));
    QGuiApplication::setDesktopFileName(packageName(profile));
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons/brevantis"));
    for (const QFileInfo& file : sizes.entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    QApplication::setWindowIcon(icon);
}

namespace
{

void showNotices(WindowServices& services, const UserStoreOutcome& outcome)
{
    for (qsizetype i = 0; i < outcome.notices.size(); ++i) {
        const bool failure = !outcome.ready && i == outcome.notices.size() - 1;
        services.messageBox(outcome.notices.at(i), WindowServices::Buttons::Ok, failure);
    }
}

// What an exam says on a copy that may only be read.
QString examsCannotStart(const UserStoreOutcome& outcome, const QString& storeFile)
{
    const QString folder = QDir::toNativeSeparators(outcome.folder);
    return QStringLiteral("This practice test runs on a write-protected copy of the questions, %1 in %2, so an "
                          "exam cannot start: its answers could not be kept. The reviews and the test "
                          "information work.\n\n"
                          "To take an exam, allow writing to the copy and its folder (for example: chmod u+w "
                          "%2 %2/%1) and start the program again.")
        .arg(storeFile, folder);
}

// A damage the engine reports on the user's copy, at any read while the program runs, is
// remembered for the next start, which sets the copy aside as it does one found damaged there.
void followUpDamageOfCopy(const QString& folder, const QString& storeFile)
{
    const QString copy = QFileInfo(QDir(folder).filePath(storeFile)).canonicalFilePath();
    setDamageFollowUp([folder, storeFile, copy](const QString& fileName) {
        const bool ours = !copy.isEmpty() && QFileInfo(fileName).canonicalFilePath() == copy;
        return ours ? markUserStoreDamaged(folder, storeFile) : QString();
    });
}

} // namespace

UserFolderEntry enterUserFolder(WindowServices& services, const UserStoreRequest& request)
{
    UserFolderEntry entry;
    UserStoreOutcome outcome = prepareUserStore(request);
    showNotices(services, outcome);
    if (!outcome.ready)
        return entry;
    if (!outcome.readOnly.isEmpty()) {
        const int answer = services.messageBox(
            outcome.readOnly + QStringLiteral("\n\nShall the program allow writing to it?\n"
                                              "Yes: make it writable; the exams work as usual.\n"
                                              "No: use it for reading only; the reviews and the test information "
                                              "work, the exams cannot start."),
            WindowServices::Buttons::YesNo, true);
        if (answer == WindowServices::Yes) {
            const QString why = makeUserStoreWritable(outcome.folder, request.storeFile);
            if (why.isEmpty()) {
                // Now writable: the checks again, with the updates a protected copy skipped.
                outcome = prepareUserStore(request);
                showNotices(services, outcome);
                if (!outcome.ready)
                    return entry;
            } else {
                services.messageBox(QStringLiteral("Your copy of the questions cannot be made writable: %1.\n\n"
                                                   "It is used for reading only.")
                                        .arg(why),
                                    WindowServices::Buttons::Ok, true);
            }
        }
        if (!outcome.readOnly.isEmpty())
            entry.readOnlyReason = examsCannotStart(outcome, request.storeFile);
    }
    if (!QDir::setCurrent(outcome.folder)) {
        services.messageBox(QStringLiteral("The folder %1 cannot be entered.\n\nCheck that it belongs to you and that "
                                           "you may open it; then start the program again.")
                                .arg(QDir::toNativeSeparators(outcome.folder)),
                            WindowServices::Buttons::Ok, true);
        return entry;
    }
    followUpDamageOfCopy(outcome.folder, request.storeFile);
    entry.ready = true;
    entry.pagesUnchecked = outcome.pagesUnchecked;
    return entry;
}

namespace
{

void printError(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Reads the pages of a copy too large to read before the window showed. Damage found is
// told once the window is up and remembered like damage found by any other read.
std::unique_ptr<QThread> checkPagesInBackground(WindowServices& services, const QString& folder,
                                                const QString& storeFile)
{
    std::unique_ptr<QThread> thread(QThread::create([&services, folder, storeFile] {
        const QString damage = damagedPagesOf(QDir(folder).filePath(storeFile));
        if (damage.isEmpty())
            return;
        QMetaObject::invokeMethod(
            qApp,
            [&services, folder, storeFile, damage] {
                services.messageBox(QStringLiteral("Your copy of the questions %1 is damaged: %2. %3\n\n"
                                                   "Close the program and start it again to go on with a sound copy.")
                                        .arg(QDir::toNativeSeparators(QDir(folder).filePath(storeFile)), damage,
                                             markUserStoreDamaged(folder, storeFile)),
                                    WindowServices::Buttons::Ok, true);
            },
            Qt::QueuedConnection);
    }));
    thread->start(QThread::LowPriority);
    return thread;
}

UserStoreRequest userStoreRequest(const EditionProfile& profile, const QString& installedFolder)
{
    UserStoreRequest request;
    request.installedFolder = installedFolder;
    request.storeFile = profile.StoreFile;
    request.folderName = profile.InstallName;
    request.packageName = packageName(profile);
    request.environment = QProcessEnvironment::systemEnvironment();
    request.today = QDate::currentDate();
    return request;
}

} // namespace

int runApplication(int argc, char** argv, const EditionProfile& profile)
{
    const CommandLine line = readCommandLine(argc, argv);
    if (line.help) {
        print(helpText(profile));
        return 0;
    }
    if (line.version) {
        print(
            QStringLiteral("%1 (%2) %3\n").arg(packageName(profile), profile.ApplicationTitle, versionNumber(profile)));
        return 0;
    }
    if (!line.refused.isEmpty()) {
        printError(QStringLiteral("%1: unrecognized argument '%2'\n").arg(packageName(profile), line.refused) +
                   usageLine(profile) +
                   QStringLiteral("Try '%1 --help' for more information.\n").arg(packageName(profile)));
        return 2;
    }

    QApplication app(argc, argv);
    setDesktopIdentity(profile);
    // The program ends only through Exit on the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    QtWindowServices services(profile);
    const UserStoreRequest request = userStoreRequest(profile, line.installedFolder);
    // One program per store, settled before anything is written: the user's copy, or the
    // store in the working folder when no installed one is named.
    QString storeFolder = QDir::currentPath();
    QString historyFile;
    if (!line.installedFolder.isEmpty()) {
        storeFolder = userStoreFolder(request);
        if (!storeFolder.isEmpty())
            QDir().mkpath(storeFolder);
    }
    // Without a data home there is no copy to guard; the start then says so and ends.
    std::unique_ptr<SingleInstance> guard;
    if (!storeFolder.isEmpty()) {
        guard = std::make_unique<SingleInstance>(QDir(storeFolder).filePath(profile.StoreFile),
                                                 SingleInstance::defaultRuntimeFolder());
        switch (guard->claim()) {
        case SingleInstance::Claim::First:
            break;
        case SingleInstance::Claim::Raised:
            return 0;
        case SingleInstance::Claim::Elsewhere:
            services.messageBox(QStringLiteral("The practice test is already open on the questions in %1.\n\n"
                                               "Switch to its window (or wait until it has started), or end it "
                                               "before you start the program again.")
                                    .arg(QDir::toNativeSeparators(storeFolder)),
                                WindowServices::Buttons::Ok, true);
            return 1;
        }
        QObject::connect(guard.get(), &SingleInstance::raiseRequested, &app, &raiseVisibleWindows);
    }
    // Syncs the stores' commits in the background from the first write of the start on. It
    // ends before the guard lets another program in: by then the stores are synced and back
    // in their rollback journal.
    StoreSync sync;

    QString readOnlyReason;
    bool pagesUnchecked = false;
    if (!line.installedFolder.isEmpty()) {
        const UserFolderEntry entry = enterUserFolder(services, request);
        if (!entry.ready)
            return 1;
        readOnlyReason = entry.readOnlyReason;
        pagesUnchecked = entry.pagesUnchecked;
        // Beside the folder of the user's copy, so replacing or setting aside a copy never
        // touches the candidate's record.
        historyFile = historyFileBeside(QDir::currentPath(), profile.InstallName);
    }
    int code = 0;
    {
        AppContext context(profile, services);
        context.readOnlyReason = readOnlyReason;
        if (!historyFile.isEmpty())
            context.historyFile = historyFile;
        registerScreens(context);
        context.screens.show(Handles::mainWindow);
        const std::unique_ptr<QThread> pageCheck =
            pagesUnchecked ? checkPagesInBackground(services, QDir::currentPath(), profile.StoreFile) : nullptr;
        code = QApplication::exec();
        if (pageCheck)
            pageCheck->wait();
    }
    // Every screen's connection is closed now, and the history's goes too: the sync's end
    // then syncs the stores' last commits and puts each store back in its rollback journal,
    // with no log or shared-memory file beside it.
    AttemptHistory::closeAll();
    return code;
}
