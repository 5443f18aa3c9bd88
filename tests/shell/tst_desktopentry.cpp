// The program as the desktop sees it: the menu entry, the AppStream metadata and the
// running program name one another and show the same icon; --help and --version answer
// without a window system.

#include "editions/application.h"
#include "shell/editionprofile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QXmlStreamReader>

namespace
{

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

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    void entryAndWindowAgree_data();
    void entryAndWindowAgree();
    void commandLine_data();
    void commandLine();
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

    setDesktopIdentity(*profile);
    QCOMPARE(packageName(*profile), package);
    QCOMPARE(QGuiApplication::desktopFileName(), package);

    const QMap<QString, QString> entry = readEntry(QStringLiteral(ZENQ_PACKAGING_DIR "/") + package + ".desktop");
    QCOMPARE(entry.value(QStringLiteral("Exec")), package);
    QCOMPARE(entry.value(QStringLiteral("Icon")), package);
    // X11 desktops match this against the window class, which Qt takes from the application name.
    QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());

    // The metainfo's file name is its id, and it launches this entry.
    const QString metainfo = launchables().value(package + QStringLiteral(".desktop"));
    QVERIFY2(!metainfo.isEmpty(), "no AppStream file launches the entry");
    const QStringList names = metainfo.split(QLatin1Char('|'));
    QCOMPARE(names.at(1), names.at(0));

    // Every window carries the entry's icon in the sizes panels and switchers ask for.
    QWidget window;
    const QIcon icon = window.windowIcon();
    QVERIFY(!icon.isNull());
    for (const int size : {16, 32, 48, 256})
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
    const QImage picture = icon.pixmap(QSize(48, 48)).toImage();
    QCOMPARE(picture.size(), QSize(48, 48));
    QVERIFY(qAlpha(picture.pixel(24, 24)) == 255);
}

void TestDesktopEntry::commandLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");

    const QString pro = QStringLiteral(ZENQ_PRO_PROGRAM);
    const QString demo = QStringLiteral(ZENQ_DEMO_PROGRAM);
    QTest::newRow("pro help") << pro << QStringList{"--help"} << "Usage: brevantis-pro [OPTION]\n";
    QTest::newRow("demo help") << demo << QStringList{"-h"} << "Usage: brevantis-demo [OPTION]\n";
    QTest::newRow("help after the launcher's option")
        << pro << QStringList{"--installed", "/nowhere", "--help"} << "Usage: brevantis-pro [OPTION]\n";
    QTest::newRow("pro version") << pro << QStringList{"--version"} << "brevantis-pro (Brevantis) ";
    QTest::newRow("demo version") << demo << QStringList{"--version"} << "brevantis-demo (Brevantis) ";
}

void TestDesktopEntry::commandLine()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);

    QProcess process;
    // A platform that does not exist: the answer must come before any window system is asked.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(60000));
    const QString printed = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(printed.startsWith(output), qPrintable(printed));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
