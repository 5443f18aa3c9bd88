/*
 * Tests how registry values are read and how the system information viewer is launched, using a
 * FakeRegistry that serves preset keys and logs each open, query and close. GetKeyValue is checked
 * on converting text and number data, on oversized and missing values, and on closing the key once
 * per read. StartSysInfo is checked on the order in which it consults its two keys and on how it
 * uses the file and start callbacks of SysInfoPlatform. A last test drives the About box's button
 * inside a TestApp, swapping in the fake only when a viewer should be found.
 */
#include "info/sysinfo.h"
#include "platform/registry.h"
#include "testapp.h"

#include <QPushButton>
#include <QTest>

namespace
{

// The first key holds the viewer's own path as its PATH value. The second holds, as MSINFO, a
// folder expected to contain the viewer.
const QString infoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString locationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// A registry with the keys a test gives it, which notes every call made to it.
class FakeRegistry : public Registry
{
public:
    // A stored value: its registry type code and the raw bytes a query returns.
    struct Value {
        quint32 type;
        QByteArray bytes;
    };

    void set(const QString& key, const QString& name, quint32 type, const QByteArray& bytes)
    {
        // The order in which keys are first set fixes each key's index and so its handle. Setting
        // a key again keeps its place.
        if (!m_keys.contains(key))
            m_keys.append(key);
        m_values[key][name] = {type, bytes};
    }
    // Stores text as the registry holds it: local 8-bit encoding with one terminating zero byte
    // appended.
    void setText(const QString& key, const QString& name, const QString& text)
    {
        set(key, name, REG_SZ, text.toLocal8Bit() + '\0');
    }

    // Logs every attempt, successful or not. Only keys set by a test under HKEY_LOCAL_MACHINE
    // open. The handle is the key's index plus 100, so the first key set opens as 100 and the
    // second as 101.
    long openKey(quint32 root, const QString& keyName, quint32 access, quint64* handle) override
    {
        opened.append(keyName);
        roots.append(root);
        accesses.append(access);
        const qsizetype index = m_keys.indexOf(keyName);
        if (root != HKEY_LOCAL_MACHINE || index < 0)
            return FileNotFound;
        *handle = quint64(index + 100);
        return Success;
    }

    // Turns the handle back into a key by subtracting 100; an unknown handle gives an empty key
    // and FileNotFound. The offered size and buffer are logged before any lookup, so tests can
    // check them even when the query fails.
    long queryValue(quint64 handle, const QString& valueName, quint32* type, QByteArray* data, quint32* size) override
    {
        const QString key = m_keys.value(qsizetype(handle) - 100);
        offeredSizes.append(*size);
        offeredBuffers.append(*data);
        if (key.isEmpty() || !m_values[key].contains(valueName))
            return FileNotFound;
        const Value& value = m_values[key][valueName];
        *type = value.type;
        // A value longer than the offered size returns MoreData after the type is set but before
        // the buffer or size is touched. For example, 1025 bytes against 1024 fails.
        if (quint32(value.bytes.size()) > *size)
            return MoreData;
        // Bytes are copied over the front of the caller's buffer, which keeps its offered length,
        // while size shrinks to the stored length.
        data->replace(0, value.bytes.size(), value.bytes);
        *size = quint32(value.bytes.size());
        return Success;
    }

    long closeKey(quint64 handle) override
    {
        closed.append(handle);
        // Handles below 100 are never handed out, so closing one reports FileNotFound; the close
        // is still logged.
        return handle >= 100 ? Success : FileNotFound;
    }

    // Call logs the tests compare against: keys opened, roots and access masks passed, sizes and
    // buffers offered to queries, and handles closed.
    QStringList opened;
    QList<quint32> roots;
    QList<quint32> accesses;
    QList<quint32> offeredSizes;
    QList<QByteArray> offeredBuffers;
    QList<quint64> closed;

private:
    QStringList m_keys;
    QHash<QString, QHash<QString, Value>> m_values;
};

} // namespace

class TestSysInfo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TestApp::settle(); }

    void getKeyValue_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("value");

        const QString asPassed = QStringLiteral("as passed");
        QTest::newRow("text with its terminating zero")
            << true << quint32(1) << QByteArray("C:\\Tools\\msinfo32.exe\0", 22) << true << "C:\\Tools\\msinfo32.exe";
        QTest::newRow("text stored without a terminator is taken whole")
            << true << quint32(1) << QByteArray("C:\\Tools") << true << "C:\\Tools";
        // Only one trailing zero is removed: "ab" followed by two zeros reads as "ab" plus one
        // zero character.
        QTest::newRow("only one zero byte is dropped")
            << true << quint32(1) << QByteArray("ab\0\0", 4) << true << QStringLiteral("ab") + QChar(0);
        QTest::newRow("empty text") << true << quint32(1) << QByteArray("\0", 1) << true << "";
        // Number data is read low byte first, so bytes 04 03 02 01 give 0x01020304, which is
        // 16909060 in decimal.
        QTest::newRow("number, low byte first")
            << true << quint32(4) << QByteArray("\x04\x03\x02\x01", 4) << true << "16909060";
        QTest::newRow("number whose high byte is zero")
            << true << quint32(4) << QByteArray("\x2a\x00\x00\x00", 4) << true << "42";
        // An unrecognised type still counts as a successful read but leaves the caller's string
        // unchanged.
        QTest::newRow("other type leaves the value as passed")
            << true << quint32(3) << QByteArray("\x01\x02", 2) << true << asPassed;
        // GetKeyValue offers a 1024-byte buffer, so 1025 bytes fail while exactly 1024 read whole.
        QTest::newRow("longer than the buffer fails") << true << quint32(1) << QByteArray(1025, 'x') << false << "";
        QTest::newRow("exactly the buffer")
            << true << quint32(1) << QByteArray(1024, 'x') << true << QString(1024, QLatin1Char('x'));
        // Failing rows expect an empty string, so a failed read clears the value passed in.
        QTest::newRow("missing key fails") << false << quint32(1) << QByteArray() << false << "";
    }

    void getKeyValue()
    {
        QFETCH(bool, present);
        QFETCH(quint32, type);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(QString, value);

        FakeRegistry registry;
        if (present)
            registry.set(infoKey, QStringLiteral("PATH"), type, bytes);
        QString keyVal = QStringLiteral("as passed");
        QCOMPARE(GetKeyValue(registry, Registry::HKEY_LOCAL_MACHINE, infoKey, QStringLiteral("PATH"), keyVal), read);
        QCOMPARE(keyVal, value);

        // Each read opens the key once, always with the same access mask.
        QCOMPARE(registry.accesses, QList<quint32>{0x2003F});
        // The key is closed whatever happened, also when it never opened.
        QCOMPARE(registry.closed.size(), 1);
        if (present) {
            // Checked only when the key exists, since a missing key fails at open and no query is
            // made.
            QCOMPARE(registry.offeredSizes, QList<quint32>{1024});
            QCOMPARE(registry.offeredBuffers, QList<QByteArray>{QByteArray(1024, '\0')});
        }
    }

    void aMissingValueUnderAnOpenKeyFails()
    {
        FakeRegistry registry;
        registry.setText(infoKey, QStringLiteral("OTHER"), QStringLiteral("x"));
        QString keyVal = QStringLiteral("as passed");
        QVERIFY(!GetKeyValue(registry, Registry::HKEY_LOCAL_MACHINE, infoKey, QStringLiteral("PATH"), keyVal));
        // A value missing under a key that did open also clears the string.
        QVERIFY(keyVal.isEmpty());
        // The key that opened, handle 100 as the only key set, is closed once.
        QCOMPARE(registry.closed, QList<quint64>{100});
    }

    void startSysInfo_data()
    {
        QTest::addColumn<QString>("path");     // "PATH" under the viewer's key; null: absent
        QTest::addColumn<QString>("location"); // "MSINFO" under the location key; null: absent
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("programsStart");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<QStringList>("keysRead");

        // PATH found stops reading after the first key; otherwise both keys are read, in this
        // order.
        const QStringList both{infoKey, locationKey};
        const QStringList first{infoKey};
        const QString viewer = QStringLiteral("C:\\Program Files\\Common Files\\msinfo32.exe");
        const QString folder = QStringLiteral("C:\\Program Files\\Common Files\\MSINFO");
        // The viewer sought under the location folder is the folder, a backslash, and the
        // upper-case file name.
        const QString inFolder = folder + QStringLiteral("\\MSINFO32.EXE");

        QTest::newRow("neither value: the message")
            << QString() << QString() << QStringList() << true << QStringList() << both;
        // The PATH value is started although the file list lacks it, so it is not checked for
        // existence first.
        QTest::newRow("PATH present: started, location not read")
            << viewer << folder << QStringList{inFolder} << true << QStringList{viewer} << first;
        // When the PATH viewer fails to start, the location key is not tried.
        QTest::newRow("PATH present but will not start: the message, location not read")
            << viewer << folder << QStringList{inFolder} << false << QStringList{viewer} << first;
        // The file list holds only the PATH-style path, which does not match the folder's
        // MSINFO32.EXE, so nothing is started.
        QTest::newRow("location only, no MSINFO32.EXE there: the message")
            << QString() << folder << QStringList{viewer} << true << QStringList() << both;
        QTest::newRow("location only, with the file: started")
            << QString() << folder << QStringList{inFolder} << true << QStringList{inFolder} << both;
        QTest::newRow("location with the file that will not start: the message")
            << QString() << folder << QStringList{inFolder} << false << QStringList{inFolder} << both;
    }

    void startSysInfo()
    {
        QFETCH(QString, path);
        QFETCH(QString, location);
        QFETCH(QStringList, files);
        QFETCH(bool, programsStart);
        QFETCH(QStringList, started);
        QFETCH(QStringList, keysRead);

        FakeRegistry registry;
        if (!path.isNull())
            registry.setText(infoKey, QStringLiteral("PATH"), path);
        if (!location.isNull())
            registry.setText(locationKey, QStringLiteral("MSINFO"), location);
        QStringList starts;
        // Bundles the registry with a file-exists test and a program starter. Here the starter
        // logs each program and returns the row's outcome.
        const SysInfoPlatform platform{
            registry,
            [&files](const QString& file) { return files.contains(file); },
            [&starts, programsStart](const QString& program) {
                starts.append(program);
                return programsStart;
            },
        };

        // StartSysInfo succeeds only when a program was started and starting it worked.
        const bool expectStarted = !started.isEmpty() && programsStart;
        QCOMPARE(StartSysInfo(platform), expectStarted);
        QCOMPARE(starts, started);
        QCOMPARE(registry.opened, keysRead);
        // Every key opened must be under HKEY_LOCAL_MACHINE.
        for (quint32 root : registry.roots)
            QCOMPARE(root, Registry::HKEY_LOCAL_MACHINE);
    }

    void theAboutBoxButtonStartsTheViewerOrSaysWhy_data()
    {
        QTest::addColumn<bool>("withViewer");
        QTest::newRow("no registry entries: the message") << false;
        QTest::newRow("viewer known: started without arguments") << true;
    }

    void theAboutBoxButtonStartsTheViewerOrSaysWhy()
    {
        QFETCH(bool, withViewer);
        TestApp app(proProfile());
        if (withViewer) {
            auto registry = std::make_unique<FakeRegistry>();
            registry->setText(infoKey, QStringLiteral("PATH"), QStringLiteral("C:\\msinfo32.exe"));
            // Only the viewer row replaces the app's registry with the fake; the other row keeps
            // whatever registryDouble the services begin with.
            app.services.registryDouble = std::move(registry);
        }
        QVERIFY(app.trigger(QStringLiteral("mnuHelpsubCertification")));
        QTest::mouseClick(app.control<QPushButton>(QStringLiteral("frmAbout"), QStringLiteral("cmdSysInfo")),
                          Qt::LeftButton);

        if (withViewer) {
            QCOMPARE(app.services.started.size(), 1);
            QCOMPARE(app.services.started.first().program, QStringLiteral("C:\\msinfo32.exe"));
            // The viewer is started with no arguments.
            QVERIFY(app.services.started.first().arguments.isEmpty());
            QVERIFY(app.services.messages.isEmpty());
        } else {
            QVERIFY(app.services.started.isEmpty());
            QCOMPARE(app.services.messageTexts(),
                     QStringList{QStringLiteral("System Information Is Unavailable At This Time")});
            // The unavailable message offers only an OK button.
            QCOMPARE(app.services.messages.first().buttons, WindowServices::Buttons::Ok);
        }
        // Either way, the About box stays open.
        QVERIFY(app.isVisible(QStringLiteral("frmAbout")));
    }
};

QTEST_MAIN(TestSysInfo)
#include "tst_sysinfo.moc"
