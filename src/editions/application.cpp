#include "editions/application.h"

#include "editions/registerscreens.h"
#include "shell/appcontext.h"
#include "shell/editionprofile.h"
#include "shell/handles.h"
#include "shell/qtwindowservices.h"
#include "shell/userstore.h"
#include "store/storesync.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace
{

struct CommandLine {
    bool help = false;
    bool version = false;
    QString installedFolder;
};

// Read by hand before QApplication exists: --help must work without a display, and Qt's
// own options (-platform, -style ...) must still reach QApplication untouched.
CommandLine readCommandLine(int argc, char** argv)
{
    CommandLine line;
    const char* const installed = "--installed";
    const size_t installedLength = std::strlen(installed);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            line.help = true;
        else if (std::strcmp(arg, "--version") == 0)
            line.version = true;
        else if (std::strcmp(arg, installed) == 0 && i + 1 < argc)
            line.installedFolder = QFile::decodeName(argv[++i]);
        else if (std::strncmp(arg, installed, installedLength) == 0 && arg[installedLength] == '=')
            line.installedFolder = QFile::decodeName(arg + installedLength + 1);
    }
    return line;
}

QString versionNumber(const EditionProfile& profile)
{
    return QStringLiteral("%1.%2.%3")
        .arg(profile.Version.major)
        .arg(profile.Version.minor)
        .arg(profile.Version.revision);
}

QString helpText(const EditionProfile& profile)
{
    const QString exams = profile.ExamsOffered == 1 ? QStringLiteral("one practice exam")
                                                    : QStringLiteral("%1 practice exams").arg(profile.ExamsOffered);
    return QStringLiteral("Usage: %1 [OPTION]\n"
                          "Practice exams for the ZENQ 2000 (408-317) certification: %2 of\n"
                          "%3 questions drawn at random, %4 minutes each, scored out of 1000 against a\n"
                          "pass mark of %5, with a review of the wrong answers and of every question\n"
                          "with its explanation.\n"
                          "\n"
                          "Each user works on an own copy of the installed questions, kept in\n"
                          "$XDG_DATA_HOME/brevantis/%6/ (~/.local/share/brevantis/%6/ when\n"
                          "XDG_DATA_HOME is not an absolute path) and made on the first start. A damaged\n"
                          "copy is set aside under a dated name and made afresh; newer installed\n"
                          "questions replace it when it holds no unfinished exam, and the previous copy\n"
                          "is kept beside it.\n"
                          "\n"
                          "Options:\n"
                          "  --installed DIR  run on the user's copy of the questions installed in DIR\n"
                          "                   (the menu entry's launcher gives it)\n"
                          "  -h, --help       display this help and exit\n"
                          "  --version        output version information and exit\n")
        .arg(packageName(profile), exams)
        .arg(profile.QuestionsPerExam)
        .arg(profile.ExamLengthMinutes)
        .arg(profile.PassMark)
        .arg(profile.InstallName);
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

bool enterUserFolder(WindowServices& services, const UserStoreRequest& request)
{
    const UserStoreOutcome outcome = prepareUserStore(request);
    for (qsizetype i = 0; i < outcome.notices.size(); ++i) {
        const bool failure = !outcome.ready && i == outcome.notices.size() - 1;
        services.messageBox(outcome.notices.at(i), WindowServices::Buttons::Ok, failure);
    }
    if (!outcome.ready)
        return false;
    if (!QDir::setCurrent(outcome.folder)) {
        services.messageBox(QStringLiteral("The folder %1 cannot be entered.\n\nCheck that it belongs to you and that "
                                           "you may open it; then start the program again.")
                                .arg(QDir::toNativeSeparators(outcome.folder)),
                            WindowServices::Buttons::Ok, true);
        return false;
    }
    return true;
}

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

    QApplication app(argc, argv);
    setDesktopIdentity(profile);
    // The program ends only through Exit on the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    QtWindowServices services(profile);
    if (!line.installedFolder.isEmpty()) {
        UserStoreRequest request;
        request.installedFolder = line.installedFolder;
        request.storeFile = profile.StoreFile;
        request.folderName = profile.InstallName;
        request.packageName = packageName(profile);
        request.environment = QProcessEnvironment::systemEnvironment();
        request.today = QDate::currentDate();
        if (!enterUserFolder(services, request))
            return 1;
    }
    int code = 0;
    {
        AppContext context(profile, services);
        registerScreens(context);
        context.screens.show(Handles::mainWindow);
        code = QApplication::exec();
    }
    // Every screen's connection is closed now: the stores' last commits are synced and each
    // store is back in its rollback journal, with no log or shared-memory file beside it.
    storesync::finish();
    return code;
}
