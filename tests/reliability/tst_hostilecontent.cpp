// Store content may come from anyone. Markup in its texts is shown as the characters it is and
// makes no screen fetch a file; pictures that cannot be shown are refused with a text; only
// the publisher's https pages are opened; the system information viewer is started as a
// program, never through a shell.

#include "fixture.h"
#include "info/sysinfo.h"
#include "platform/registry.h"
#include "shell/qtwindowservices.h"
#include "shell/webhost.h"
#include "store/store.h"
#include "testapp.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QtEndian>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{

// Counts how often anything opens or reads one file, from the moment it is made.
class FileReads
{
public:
    // The watch is placed when the object is built, so only opens and reads that come after
    // construction are counted; the test builds it after saving the picture so that its own save
    // is not counted. If inotify_init1 fails, m_fd stays negative and no watch is added.
    explicit FileReads(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FileReads()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileReads(const FileReads&) = delete;
    FileReads& operator=(const FileReads&) = delete;

    // Both the inotify descriptor and the watch must exist; a test that goes on without a watch
    // would see a count of 0 whatever happened.
    bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    // Drains every event that is waiting and adds them to a running total, so the result covers
    // everything since construction, not just since the last call. Because the descriptor is
    // non-blocking, read returns -1 as soon as the queue is empty, and the loop ends instead of
    // waiting.
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t size;
        while ((size = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < size;) {
                // One read can return several events packed together. Each one is a fixed header
                // followed by a name of event->len bytes, so the next event starts at
                // sizeof(inotify_event) + len. Opens and reads are counted alike.
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                ++m_count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    int m_fd;
    int m_watch = -1;
    int m_count = 0;
};

// A text as an author who means harm would write it: bold, a picture of a local file, a link.
QString hostile(const QString& what, const QString& secret)
{
    return QStringLiteral("<b>%1</b> <img src=\"file://%2\"> <a href=\"https://evil.test/\">click</a>")
        .arg(what, secret);
}

// Every label and text box of the window: markup stays literal and pulls in no picture.
void verifyNothingInterpreted(QWidget* window, const QString& screen)
{
    QVERIFY2(window, qPrintable(screen));
    // The result of grab is thrown away; only the painting it forces matters.
    window->grab(); // painting is when a rich text would load its pictures
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // A label is checked only when its text holds '<'. Text without markup cannot be
        // interpreted, whatever its format.
        if (label->text().contains(QLatin1Char('<')))
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(screen + QLatin1Char('.') + label->objectName()));
    }
    // Only QTextEdit documents are searched here, and QPlainTextEdit does not derive from
    // QTextEdit. The plain text boxes are therefore checked by comparing their text with plainText
    // in the test itself.
    for (const QTextEdit* box : window->findChildren<QTextEdit*>()) {
        for (const QTextFormat& format : box->document()->allFormats()) {
            // A picture in the document shows up as an image format, and a link shows up as a
            // character format marked as an anchor. Finding either one means the markup was
            // parsed.
            const bool markup = format.isImageFormat() || (format.isCharFormat() && format.toCharFormat().isAnchor());
            QVERIFY2(!markup, qPrintable(screen + QLatin1Char('.') + box->objectName()));
        }
    }
}

// When the control is missing, this returns a text that names the screen and the control. The
// comparison then fails with a readable value instead of dereferencing null.
QString plainText(TestApp& app, const QString& screen, const QString& name)
{
    auto* box = app.control<QPlainTextEdit>(screen, name);
    return box ? box->toPlainText() : QStringLiteral("(no %1.%2)").arg(screen, name);
}

void click(TestApp& app, const QString& screen, const QString& name)
{
    auto* button = app.control<QAbstractButton>(screen, name);
    QVERIFY2(button, qPrintable(screen + QLatin1Char('.') + name));
    QTest::mouseClick(button, Qt::LeftButton);
    TestApp::settle();
}

// Builds one PNG chunk: the big-endian length of data alone, then the four-byte type and the data,
// then a CRC-32 over the type and data, as PNG requires. For example, IEND with empty data gives
// 12 bytes: length 0, the type, and the CRC.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type, 4) + data;
    quint32 crc = 0xffffffffu;
    // This is the bitwise reflected CRC-32. The expression 0u - (crc & 1u) is all ones when the
    // low bit is set and zero otherwise, so the polynomial is XORed in only for odd values.
    for (char byte : body) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += body;
    QByteArray tail(4, '\0');
    qToBigEndian(crc ^ 0xffffffffu, tail.data());
    return chunk + tail;
}

// A well-formed PNG start that claims the given size; the pixels never follow.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // IHDR data is 13 bytes: width and height, then bit depth, colour type, and three method
    // bytes, which are left at 0. With RGBA at 8 bits, 200000 x 200000 claims 1.6e11 bytes of
    // pixels, and 9999 x 9999 claims 399,920,004 bytes.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    // The IDAT chunk carries only 16 zero bytes, far fewer than the size in the header would need,
    // so a decoder has to reject the file or stop early.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray(16, '\0')) +
           pngChunk("IEND", {});
}

// Builds a 54-byte header (a 14-byte file header plus a 40-byte info header) followed by 64 bytes
// of pixels. The fields are little-endian: the file size of 118 at offset 2, the pixel offset at
// 10, width and height at 18 and 22, and 1 plane with 24 bits per pixel at 26 and 28.
QByteArray bmpClaiming(qint32 width, qint32 height)
{
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian(quint32(54 + 64), bytes.data() + 2);
    qToLittleEndian(quint32(54), bytes.data() + 10);
    qToLittleEndian(quint32(40), bytes.data() + 14);
    qToLittleEndian(width, bytes.data() + 18);
    qToLittleEndian(height, bytes.data() + 22);
    qToLittleEndian(quint16(1), bytes.data() + 26);
    qToLittleEndian(quint16(24), bytes.data() + 28);
    return bytes + QByteArray(64, '\x7f');
}

// The viewer's place as the registry gives it, and nothing else.
class ViewerRegistry : public Registry
{
public:
    explicit ViewerRegistry(const QString& path) : m_path(path) {}
    // Every key gets handle 1, but only the one key name compared here opens; any other name
    // reports FileNotFound.
    long openKey(quint32, const QString& keyName, quint32, quint64* handle) override
    {
        *handle = 1;
        return keyName == QLatin1String("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO") ? Success : FileNotFound;
    }
    // Follows the registry contract for size: when the caller's buffer is too small, it returns
    // MoreData and leaves type, data and size untouched. For example, the path "/t/v" needs 5
    // bytes with its terminating NUL, so a size of 4 gets MoreData.
    long queryValue(quint64, const QString& valueName, quint32* type, QByteArray* data, quint32* size) override
    {
        if (valueName != QLatin1String("PATH"))
            return FileNotFound;
        const QByteArray bytes = QFile::encodeName(m_path) + '\0';
        if (quint32(bytes.size()) > *size)
            return MoreData;
        *type = REG_SZ;
        data->replace(0, bytes.size(), bytes);
        *size = quint32(bytes.size());
        return Success;
    }
    long closeKey(quint64) override { return Success; }

private:
    QString m_path;
};

} // namespace

// Each test function builds its own TestApp from proProfile, so nothing carries over between
// functions except files on disk.
class TestHostileContent : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TestApp::settle(); }

    void markupInStoreTextsIsShownAsWritten()
    {
        TestApp app(proProfile());
        QVERIFY(fixture::placeStore(proProfile()));
        // The secret is a real, decodable PNG. If any screen fetched it as a picture, the fetch
        // would succeed and the read would be counted.
        const QString secret = app.dir.filePath(QStringLiteral("secret.png"));
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(secret));
        {
            // The Store is scoped so that its connection closes before the application opens the
            // store.
            Store store;
            QVERIFY(store.open(proProfile().StoreFile));
            // The UPDATE has no WHERE clause, so every question in both exam tables carries the
            // markup, whichever question is drawn.
            for (const QString& table : {QStringLiteral("exam1"), QStringLiteral("exam11")}) {
                const Result<> written = store.execute(
                    QStringLiteral("UPDATE %1 SET question = ?, answer1 = ?, answer2 = ?, answer3 = "
                                   "?, answer4 = ?, explanation = ?")
                        .arg(table),
                    {hostile(QStringLiteral("question"), secret), hostile(QStringLiteral("answer 1"), secret),
                     hostile(QStringLiteral("answer 2"), secret), hostile(QStringLiteral("answer 3"), secret),
                     hostile(QStringLiteral("answer 4"), secret), hostile(QStringLiteral("explanation"), secret)});
                QVERIFY2(written, qPrintable(written.message()));
            }
            QVERIFY(store.execute(QStringLiteral("UPDATE [Test Information] SET test_name = ?, author_name = ?, "
                                                 "test_description = ?, test_disclaimer = ?"),
                                  {hostile(QStringLiteral("name"), secret), hostile(QStringLiteral("author"), secret),
                                   hostile(QStringLiteral("description"), secret),
                                   hostile(QStringLiteral("disclaimer"), secret)}));
        }
        // Watching starts after the store writes, so only reads made by the screens are counted.
        FileReads reads(secret);
        QVERIFY(reads.watching());

        // The whole road: test information, exam, revealed answer, score sheet, wrong
        // answers, bank review, each looked at while it is in view.
        app.context.screens.show(QStringLiteral("Form1"));
        // The queued answer is taken as the candidate's name, so the name typed in also carries
        // markup and reaches the score sheet.
        app.services.inputAnswers.enqueue(hostile(QStringLiteral("candidate"), secret));
        QVERIFY(app.trigger(QStringLiteral("mnuExamsub1")));
        verifyNothingInterpreted(app.screen(QStringLiteral("frmSplash"))->window(), QStringLiteral("frmSplash"));
        // Comparing with the raw markup proves the label keeps every character, tags included,
        // instead of dropping them.
        QCOMPARE(app.control<QLabel>(QStringLiteral("frmSplash"), QStringLiteral("lblProductName"))->text(),
                 hostile(QStringLiteral("name"), secret));
        click(app, QStringLiteral("frmSplash"), QStringLiteral("Command1"));
        click(app, QStringLiteral("Dialog"), QStringLiteral("OKButton"));

        const QString exam = QStringLiteral("Form211");
        verifyNothingInterpreted(app.screen(exam)->window(), exam);
        QCOMPARE(plainText(app, exam, QStringLiteral("text2_0")), hostile(QStringLiteral("question"), secret));
        // The control named text2_5 holds the fourth answer, as this comparison expects.
        QCOMPARE(plainText(app, exam, QStringLiteral("text2_5")), hostile(QStringLiteral("answer 4"), secret));
        click(app, exam, QStringLiteral("Command1"));
        QVERIFY(app.isVisible(QStringLiteral("Form5")));
        verifyNothingInterpreted(app.screen(QStringLiteral("Form5"))->window(), QStringLiteral("Form5"));
        click(app, QStringLiteral("Form5"), QStringLiteral("cmdEnd"));
        click(app, exam, QStringLiteral("cmdEndExam"));

        verifyNothingInterpreted(app.screen(QStringLiteral("Form3"))->window(), QStringLiteral("Form3"));
        QCOMPARE(app.control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblCandName"))->text(),
                 hostile(QStringLiteral("candidate"), secret));
        click(app, QStringLiteral("Form3"), QStringLiteral("CmdAnswers"));
        QVERIFY(app.isVisible(QStringLiteral("Form41")));
        verifyNothingInterpreted(app.screen(QStringLiteral("Form41"))->window(), QStringLiteral("Form41"));
        QCOMPARE(plainText(app, QStringLiteral("Form41"), QStringLiteral("Text1")),
                 hostile(QStringLiteral("question"), secret));
        click(app, QStringLiteral("Form41"), QStringLiteral("cmdScoreRep"));
        click(app, QStringLiteral("Form3"), QStringLiteral("CmdExit"));

        // Bank review is a second road into the same texts, through a different screen.
        QVERIFY(app.trigger(QStringLiteral("menuFileSubExam1")));
        TestApp::settle();
        verifyNothingInterpreted(app.screen(QStringLiteral("Form11"))->window(), QStringLiteral("Form11"));
        QCOMPARE(plainText(app, QStringLiteral("Form11"), QStringLiteral("text2_0")),
                 hostile(QStringLiteral("question"), secret));
        click(app, QStringLiteral("Form11"), QStringLiteral("cmdEnd"));

        // An empty messages list means no screen complained. An empty opened list means that no
        // link in the markup was followed.
        QVERIFY(app.services.messages.isEmpty());
        QVERIFY(app.services.opened.isEmpty());
        // Reads are collected only here, after every screen has been painted.
        QCOMPARE(reads.count(), 0);
    }

    void aPictureThatCannotBeShownIsRefusedWithAText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");

        // The byte pattern is just non-picture content. Its formula carries no meaning.
        QByteArray garbage(4096, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 131 + 7) % 251);
        QTest::newRow("garbage") << "garbage.png" << garbage << "could not be read";
        QTest::newRow("PNG header claiming 200000 x 200000")
            << "huge.png" << pngClaiming(200000, 200000) << "too large";
        // When told is empty, contains("") is always true, so these rows only require that the
        // picture is refused and that its name is shown.
        QTest::newRow("PNG header claiming 2^31 - 1 pixels wide") << "wide.png" << pngClaiming(0x7fffffffu, 1) << "";
        QTest::newRow("PNG within the side limit but far over the memory limit")
            << "dense.png" << pngClaiming(9999, 9999) << "could not be read";
        QTest::newRow("BMP header claiming 100000 x 100000") << "huge.bmp" << bmpClaiming(100000, 100000) << "";
        QTest::newRow("BMP header with a negative width") << "negative.bmp" << bmpClaiming(-5, 5) << "";
        // These two rows write no bytes. The folder row makes a directory instead, and /dev/zero
        // already exists as an absolute path.
        QTest::newRow("a folder") << "folder.png" << QByteArray() << "is not a picture file";
        QTest::newRow("a device that never ends") << "/dev/zero" << QByteArray() << "is not a picture file";
    }
    void aPictureThatCannotBeShownIsRefusedWithAText()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        TestApp app(proProfile());
        if (name == QLatin1String("folder.png")) {
            QVERIFY(QDir().mkdir(name));
        } else if (!bytes.isEmpty()) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }

        // The exhibit screen as a question with this exhibit opens it.
        app.state().ExhibitPath = name;
        app.context.screens.show(QStringLiteral("Form2C"));
        auto* picture = app.control<QLabel>(QStringLiteral("Form2C"), QStringLiteral("Picture1"));
        QVERIFY(picture);
        // A null pixmap shows that nothing was drawn. The text, in turn, must name both the file
        // and the reason it was refused.
        QVERIFY(picture->pixmap().isNull());
        QVERIFY2(picture->text().contains(name) && picture->text().contains(told), qPrintable(picture->text()));
        QVERIFY(app.isVisible(QStringLiteral("Form2C")));
    }

    void onlyThePublishersHttpsPagesAreOpened_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        // Every row is built from the host of webHost, so the rows keep working if that host
        // changes.
        const QString host = QUrl(webHost()).host();
        QTest::newRow("the help page") << publisherPage(QStringLiteral("/help/help.htm")).toString() << true;
        // Host names compare without regard to case, and 443 is the default https port, so this
        // URL names the same place as the help page.
        QTest::newRow("host in capitals, port 443 spelt out")
            << QStringLiteral("https://%1:443/order.htm").arg(host.toUpper()) << true;
        QTest::newRow("plain http") << QStringLiteral("http://%1/help/help.htm").arg(host) << false;
        QTest::newRow("another port") << QStringLiteral("https://%1:8443/").arg(host) << false;
        QTest::newRow("a longer host ending elsewhere") << QStringLiteral("https://%1.evil.test/").arg(host) << false;
        QTest::newRow("the host as user name") << QStringLiteral("https://%1@evil.test/").arg(host) << false;
        QTest::newRow("a user name before the host") << QStringLiteral("https://someone@%1/").arg(host) << false;
        QTest::newRow("the host in the query") << QStringLiteral("https://evil.test/?%1").arg(host) << false;
        QTest::newRow("a local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("no scheme") << host + QStringLiteral("/help/help.htm") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void onlyThePublishersHttpsPagesAreOpened()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        // isPublisherPage is checked first, without any side effect, then the real services are
        // checked for refused URLs.
        QCOMPARE(isPublisherPage(QUrl(url)), opened);
        // The real services refuse before the system browser is asked; a page that would be
        // opened is not tried here, so no browser starts during the test.
        if (!opened) {
            QtWindowServices services(proProfile());
            QVERIFY(!services.openUrl(QUrl(url)));
        }
    }

    void theSystemInformationViewerStartsWithoutAShell()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A name that a shell would take apart into several commands.
        const QString viewer = dir.filePath(QStringLiteral("msinfo32 $(touch made-by-shell); touch made-by-shell2 "
                                                           "`touch made-by-shell3` | cat > made-by-shell4 &"));
        {
            QFile script(viewer);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > \"${0%/*}/started\"\n");
            script.close();
            // Owner-only read, write and execute permissions are enough for the program to be
            // started directly.
            QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        ViewerRegistry registry(viewer);
        QtWindowServices services(proProfile());
        // The platform uses the fake registry to find the viewer, but the real service to check
        // that the file exists and to start it.
        const SysInfoPlatform platform{
            registry,
            [&services](const QString& path) { return services.fileExists(path); },
            [&services](const QString& program) { return services.startProgram(program, {}); },
        };
        QVERIFY(StartSysInfo(platform));
        const QString started = dir.filePath(QStringLiteral("started"));
        // The started program runs on its own, so the test polls until the marker has content
        // instead of reading it at once.
        QTRY_VERIFY(QFileInfo(started).size() > 0);

        QFile marker(started);
        QVERIFY(marker.open(QIODevice::ReadOnly));
        // Any splitting of the name would change $0 or add arguments, and the comparison would
        // then fail.
        QCOMPARE(QString::fromLocal8Bit(marker.readAll()), viewer + QStringLiteral("|0"));
        // Files with these names would appear in the directory only if a command hidden in the
        // name had been run.
        const QStringList madeByShell = QDir(dir.path()).entryList({QStringLiteral("made-by-shell*")});
        QVERIFY2(madeByShell.isEmpty(), qPrintable(madeByShell.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TestHostileContent)
#include "tst_hostilecontent.moc"
