// The program as the desktop sees it: the menu entry, the AppStream metadata and the
// running program name one another and show the same icon; --help and --version answer
// without a window system.

#include "editions/application.h"
#include "editions/singleinstance.h"
#include "fixture.h"
#include "shell/editionprofile.h"
#include "shell/qtwindowservices.h"
#include "shell/windowservices.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>

namespace
{

// Reads a desktop entry as key=value lines. Values keep everything after the first '=', and lines
// with no '=' or starting with one are skipped. A key seen again overwrites the earlier value,
// whatever group it sits in. An unreadable file gives an empty map, so the comparisons that follow
// meet empty strings.
QMap<QString, QString> readEntry(const QString& fileName)
{
    QMap<QString, QString> keys;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

// The desktop ids the AppStream files of the build launch, by their component id.
QMap<QString, QString> launchables()
{
    QMap<QString, QString> found;
    const QDir dir(QStringLiteral(ZENQ_PACKAGING_DIR));
    for (const QString& name : dir.entryList({QStringLiteral("*.metainfo.xml")})) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString id;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("id"))
                id = xml.readElementText();
            else if (xml.name() == QLatin1String("launchable"))
                found.insert(xml.readElementText(), id + QStringLiteral(".metainfo.xml|") + name);
        }
    }
    return found;
}

} // namespace

// Uses a full QApplication because it creates widgets and message boxes. The command-line tests
// instead start the built programs as separate processes.
class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    void entryAndWindowAgree_data();
    void entryAndWindowAgree();
    void commandLine_data();
    void commandLine();
    void helpFitsATerminal_data();
    void helpFitsATerminal();
    void secondStartLeavesTheCopyAlone_data();
    void secondStartLeavesTheCopyAlone();
    void messageBoxesShowTheirIcon_data();
    void messageBoxesShowTheirIcon();
};

void TestDesktopEntry::entryAndWindowAgree_data()
{
    QTest::addColumn<const EditionProfile*>("profile");
    QTest::addColumn<QString>("package");
    QTest::newRow("pro") << &proProfile() << "brevantis-pro";
    QTest::newRow("demo") << &demoProfile() << "brevantis-demo";
}

void TestDesktopEntry::entryAndWindowAgree()
{
    QFETCH(const EditionProfile*, profile);
    QFETCH(QString, package);

    // The identity is set first, because desktopFileName and applicationName are read from the
    // running application below.
    setDesktopIdentity(*profile);
    QCOMPARE(packageName(*profile), package);
    QCOMPARE(QGuiApplication::desktopFileName(), package);

    // The desktop entry is looked up in the packaging folder by the package name, so the file
    // name, Exec and Icon must all be that same name.
    const QMap<QString, QString> entry = readEntry(QStringLiteral(ZENQ_PACKAGING_DIR "/") + package + ".desktop");
    QCOMPARE(entry.value(QStringLiteral("Exec")), package);
    QCOMPARE(entry.value(QStringLiteral("Icon")), package);
    // X11 desktops match this against the window class, which Qt takes from the application name.
    QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());

    // The metainfo's file name is its id, and it launches this entry.
    const QString metainfo = launchables().value(package + QStringLiteral(".desktop"));
    QVERIFY2(!metainfo.isEmpty(), "no AppStream file launches the entry");
    // The two parts are the name built from the id and the real file name; they are equal only
    // when the file is named after its id.
    const QStringList names = metainfo.split(QLatin1Char('|'));
    QCOMPARE(names.at(1), names.at(0));

    // Every window carries the entry's icon in the sizes panels and switchers ask for.
    QWidget window;
    // A widget with no icon of its own returns the application's window icon, so this checks the
    // icon every window gets.
    const QIcon icon = window.windowIcon();
    QVERIFY(!icon.isNull());
    for (const int size : {16, 32, 48, 256})
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    const QImage picture = icon.pixmap(QSize(48, 48)).toImage();
    QCOMPARE(picture.size(), QSize(48, 48));
    // The centre pixel of the 48-pixel rendering must be fully opaque, which a blank or
    // transparent image would fail.
    QVERIFY(qAlpha(picture.pixel(24, 24)) == 255);
}

void TestDesktopEntry::commandLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // the start of what is printed: on standard output for 0,
                                         // on standard error otherwise

    const QString pro = QStringLiteral(ZENQ_PRO_PROGRAM);
    const QString demo = QStringLiteral(ZENQ_DEMO_PROGRAM);
    // The same usage line is kept for pro rows where --help comes after other options, since the
    // answer must be the same.
    const QString proUsage = QStringLiteral("Usage: brevantis-pro [--installed DIR] [QT-OPTION]...\n");
    QTest::newRow("pro help") << pro << QStringList{"--help"} << 0 << proUsage;
    QTest::newRow("demo help") << demo << QStringList{"-h"} << 0
                               << "Usage: brevantis-demo [--installed DIR] [QT-OPTION]...\n";
    QTest::newRow("help after the launcher's option")
        << pro << QStringList{"--installed", "/nowhere", "--help"} << 0 << proUsage;
    QTest::newRow("the demo's help speaks of one exam, not of each")
        << demo << QStringList{"--help"} << 0
        << "Usage: brevantis-demo [--installed DIR] [QT-OPTION]...\nPractice exams for the ZENQ 2000 (408-317) "
           "certification: one practice exam of 15 questions drawn at random, in 15 minutes,";
    // Qt's options, both those with a separate value (-style fusion) and those with =, are skipped
    // without complaint before --help is read.
    QTest::newRow("Qt's options and their values are no unknown options")
        << pro << QStringList{"-style", "fusion", "--platform=offscreen", "-reverse", "--help"} << 0 << proUsage;
    QTest::newRow("pro version") << pro << QStringList{"--version"} << 0 << "brevantis-pro (Brevantis) ";
    QTest::newRow("demo version") << demo << QStringList{"--version"} << 0 << "brevantis-demo (Brevantis) ";
    // Refusal exits with code 2 and writes the complaint, the usage and a hint to standard error.
    QTest::newRow("an unknown option is refused with the usage")
        << pro << QStringList{"--bogus"} << 2
        << "brevantis-pro: unrecognized argument '--bogus'\n" + proUsage + "Try 'brevantis-pro --help'";
    QTest::newRow("an unknown option after the launcher's is refused")
        << demo << QStringList{"--installed", "/nowhere", "-x"} << 2 << "brevantis-demo: unrecognized argument '-x'\n";
    QTest::newRow("a file name is refused")
        << pro << QStringList{"zenq09.mdb"} << 2 << "brevantis-pro: unrecognized argument 'zenq09.mdb'\n";
}

void TestDesktopEntry::commandLine()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    QProcess process;
    // A platform that does not exist: the answer must come before any window system is asked.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // If the program created its GUI application first, it would stop on the unknown platform
    // instead of ending normally; the NormalExit check below would then fail.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString printed = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString complained = QString::fromLocal8Bit(process.readAllStandardError());
    // Compared word by word: the help is wrapped to the terminal's 80 columns, not as typed here.
    const auto words = [](const QString& text) {
        // Keeps everything up to and including the first newline as is, and collapses each run of
        // whitespace after it to one space. For "A\nb  c\n d" this gives "A\nb c d". With no
        // newline, rest is 0 and the whole text is collapsed.
        const qsizetype rest = text.indexOf(QLatin1Char('\n')) + 1;
        return text.left(rest) +
               text.mid(rest).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    };
    // Only the start is compared, so the expected text can stop partway through the help.
    QVERIFY2(words(exitCode == 0 ? printed : complained).startsWith(words(output)), qPrintable(printed + complained));
    // The other stream must be empty, so help and version print nothing to standard error and a
    // refusal prints nothing to standard output.
    QCOMPARE(exitCode == 0 ? complained : printed, QString());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
}

void TestDesktopEntry::helpFitsATerminal_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("pro") << QStringLiteral(ZENQ_PRO_PROGRAM);
    QTest::newRow("demo") << QStringLiteral(ZENQ_DEMO_PROGRAM);
}

// Read in an 80-column terminal, the help wraps its own lines and lists every option of ours.
void TestDesktopEntry::helpFitsATerminal()
{
    QFETCH(QString, program);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(60000));
    const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Each line must stay under 80 characters, so 79 is the longest allowed.
    for (const QString& line : help.split(QLatin1Char('\n')))
        QVERIFY2(line.size() < 80, qPrintable(line));
    for (const char* option : {"--installed <DIR>", "-h, --help", "--version"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

// Two starts from the menu on one user's copy: the second asks the first for its window and
// ends, and writes nothing; whether each was started with XDG_RUNTIME_DIR (from the desktop)
// or without (from su, cron or a bare ssh login) makes no difference.
void TestDesktopEntry::secondStartLeavesTheCopyAlone_data()
{
    QTest::addColumn<bool>("firstFromDesktop");
    QTest::addColumn<bool>("secondFromDesktop");

    QTest::newRow("both from the desktop") << true << true;
    QTest::newRow("the first from the desktop, the second without XDG_RUNTIME_DIR") << true << false;
    QTest::newRow("the first without XDG_RUNTIME_DIR, the second from the desktop") << false << true;
    QTest::newRow("both without XDG_RUNTIME_DIR") << false << false;
}

void TestDesktopEntry::secondStartLeavesTheCopyAlone()
{
    QFETCH(bool, firstFromDesktop);
    QFETCH(bool, secondFromDesktop);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString installed = dir.filePath(QStringLiteral("installed"));
    const QString session = dir.filePath(QStringLiteral("session"));
    QVERIFY(QDir().mkpath(installed) && QDir().mkpath(session));
    // The session folder is owner-only, as the XDG base directory rules require of a runtime
    // directory.
    QVERIFY(QFile::setPermissions(session, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The installed folder gets a store for three exams with three questions in exam 1, for the
    // program to copy at its first start.
    QVERIFY(fixture::RowStore(QDir(installed).filePath(QStringLiteral("zenq09.mdb")), 3).questions(1, 3).ok());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // HOME points into the temporary directory and XDG_DATA_HOME is removed, so the user's copy
    // falls under home/.local/share, the folder named below.
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    // Every start gets the same environment except XDG_RUNTIME_DIR, which is set to the session
    // folder or removed entirely.
    auto startedFrom = [&](bool desktop) {
        QProcessEnvironment e = environment;
        if (desktop)
            e.insert(QStringLiteral("XDG_RUNTIME_DIR"), session);
        else
            e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        return e;
    };
    const QStringList arguments{QStringLiteral("--installed"), installed};
    const QString folder = dir.filePath(QStringLiteral("home/.local/share/brevantis/pro"));
    const QString copy = QDir(folder).filePath(QStringLiteral("zenq09.mdb"));
    // Named after the copy's path as the file system resolves it, once the copy is there.
    auto listening = [&copy] {
        // This is evaluated in the test process. Because keyFor needs the copy to exist, the wait
        // below checks the copy before it checks the socket.
        return QFileInfo::exists(QDir(SingleInstance::defaultRuntimeFolder())
                                     .filePath(SingleInstance::keyFor(copy) + QStringLiteral(".socket")));
    };

    QProcess first;
    first.setProcessEnvironment(startedFrom(firstFromDesktop));
    first.start(QStringLiteral(ZENQ_PRO_PROGRAM), arguments);
    QVERIFY(first.waitForStarted());
    // Up once its copy is made and it listens for later starts.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy) && listening(), 30000);
    // The snapshot is taken half a second after the first start is listening, not at that very
    // moment.
    QTest::qWait(500);
    // File list (hidden files included), content and modification time together show whether the
    // second start wrote anything.
    const QStringList filesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray bytesBefore = fixture::readFile(copy);
    const QDateTime changedBefore = QFileInfo(copy).lastModified();

    QProcess second;
    second.setProcessEnvironment(startedFrom(secondFromDesktop));
    second.start(QStringLiteral(ZENQ_PRO_PROGRAM), arguments);
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The second start has exited with code 0 while the first is still running, so it handed over
    // rather than taking over.
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
    QCOMPARE(fixture::readFile(copy), bytesBefore);
    QCOMPARE(QFileInfo(copy).lastModified(), changedBefore);

    // The first instance is killed rather than asked to quit, so nothing it does on shutdown is
    // part of this test.
    first.kill();
    QVERIFY(first.waitForFinished(30000));
}

void TestDesktopEntry::messageBoxesShowTheirIcon_data()
{
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("overAWindow");
    // The column holds the QMessageBox::Icon as an int, and compares against the box's icon() cast
    // the same way.
    QTest::addColumn<int>("icon"); // QMessageBox::Icon

    QTest::newRow("a report at the start, before any window, carries the information icon")
        << false << false << int(QMessageBox::Information);
    QTest::newRow("a failure at the start carries the warning icon") << true << false << int(QMessageBox::Warning);
    QTest::newRow("a failure over a screen carries the warning icon") << true << true << int(QMessageBox::Warning);
    QTest::newRow("a screen's own message keeps its plain box") << false << true << int(QMessageBox::NoIcon);
}

void TestDesktopEntry::messageBoxesShowTheirIcon()
{
    QFETCH(bool, warning);
    QFETCH(bool, overAWindow);
    QFETCH(int, icon);

    setDesktopIdentity(proProfile());
    QWidget screen;
    if (overAWindow) {
        screen.show();
        screen.activateWindow();
        // The box is raised over an active window only in the rows that ask for it.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
    }
    QtWindowServices services(proProfile());
    int shownIcon = -1;
    QPixmap shownPixmap;
    // The zero-time timer fires inside the modal box's event loop. It reads the active modal
    // widget's icon and pixmap, then clicks Ok so messageBox returns. A failed QVERIFY here
    // returns only from the lambda.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownIcon = int(box->icon());
        shownPixmap = box->iconPixmap();
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(services.messageBox(QStringLiteral("Your copy of the questions was set aside."),
                                 WindowServices::Buttons::Ok, warning),
             WindowServices::OK);
    QCOMPARE(shownIcon, icon);
    // No empty space where the icon should be.
    QCOMPARE(shownPixmap.isNull(), icon == int(QMessageBox::NoIcon));
}

// QTEST_MAIN builds a QApplication, which the widgets and message boxes in these tests need.
QTEST_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
