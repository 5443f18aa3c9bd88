// Stores as they turn up on a candidate's machine: missing, empty, downloaded as a web page,
// cut short, damaged, another program's, incomplete, write-protected, in a write-protected
// folder, held by another program or on a full disk. Whichever road the
// candidate takes, each gives its own clear message, the main window stays, the program runs
// on, and the file and its folder are left exactly as they were.

#include "faultvfs.h"
#include "fixture.h"
#include "plainsqlite.h"
#include "store/store.h"
#include "testapp.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

namespace
{

enum class BadStore {
    Missing,
    ZeroLength,
    RandomBytes,
    WebPage,
    TruncatedMidPage,
    CataloguePageOverwritten,
    TablePageOverwritten,
    PagesOverwritten,
    LastTablePageZeroed,
    IndexPageZeroed,
    OtherProgram,
    MissingTable,
    MissingField,
    ReadOnly,
    ReadOnlyFolder,
    LockedByAnotherProgram,
    DiskFull,
};

// The other program that holds the store, while a test runs.
std::unique_ptr<PlainSqlite> otherProgram;

// The question that carries the candidate's earlier marks in the write-protected store.
constexpr int markedQuestion = 3;

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(20260);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

int pageSize(const QByteArray& file)
{
    const int size = (quint8(file.at(16)) << 8) | quint8(file.at(17));
    return size == 1 ? 65536 : size;
}

// The page that holds the top of the table's tree, read through a plain connection.
int rootPage(const QString& path, const QString& table)
{
    PlainSqlite db(path);
    return db.value(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).toInt();
}

// Puts the broken store in the working directory. `table` is the question table the road
// reads first: its root page is the one overwritten.
bool makeBadStore(BadStore kind, const QString& table)
{
    const EditionProfile& profile = proProfile();
    const QString file = profile.StoreFile;
    switch (kind) {
    case BadStore::Missing:
        return true;
    case BadStore::ZeroLength:
        return fixture::writeFile(file, {});
    case BadStore::RandomBytes:
        return fixture::writeFile(file, randomBytes(16384));
    case BadStore::WebPage:
        return fixture::writeFile(file,
                                  "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>\n"
                                  "<body><h1>Not Found</h1><p>The requested URL was not found.</p></body></html>\n");
    case BadStore::OtherProgram:
        return fixture::otherProgramsDatabase(file);
    default:
        break;
    }
    if (!fixture::placeStore(profile))
        return false;
    QByteArray bytes = fixture::readFile(file);
    const int page = pageSize(bytes);
    switch (kind) {
    case BadStore::TruncatedMidPage:
        return fixture::writeFile(file, bytes.left((bytes.size() / page / 2) * page + page / 2));
    case BadStore::CataloguePageOverwritten:
        // The header survives; the list of tables after it is garbage.
        bytes.replace(100, page - 100, randomBytes(page - 100));
        return fixture::writeFile(file, bytes);
    case BadStore::TablePageOverwritten: {
        const int root = rootPage(file, table);
        if (root < 2)
            return false;
        bytes.replace((root - 1) * page, page, randomBytes(page));
        return fixture::writeFile(file, bytes);
    }
    case BadStore::PagesOverwritten:
        // The header and the list of tables whole, every other page garbage.
        return fixture::overwritePages(file, 2, int(bytes.size() / page), fixture::PageFill::Random);
    case BadStore::LastTablePageZeroed:
        // The first questions read; the last ones are on the zeroed page.
        return fixture::overwritePages(file, fixture::lastLeafPage(file, table), 1, fixture::PageFill::Zeros);
    case BadStore::IndexPageZeroed:
        // The index on ID by which the road finds the table's questions.
        return fixture::overwritePages(file, fixture::rootPage(file, QStringLiteral("primaryKey_") + table), 1,
                                       fixture::PageFill::Zeros);
    case BadStore::MissingTable:
        return fixture::runStatements(profile,
                                      {QStringLiteral("DROP TABLE exam1"), QStringLiteral("DROP TABLE exam11")});
    case BadStore::MissingField:
        return fixture::runStatements(profile, {QStringLiteral("ALTER TABLE exam1 DROP COLUMN question"),
                                                QStringLiteral("ALTER TABLE exam11 DROP COLUMN question")});
    case BadStore::ReadOnly:
        return fixture::runStatements(
                   profile,
                   {QStringLiteral("UPDATE exam1 SET correctanswer2 = Yes WHERE ID = %1").arg(markedQuestion)}) &&
               QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    case BadStore::ReadOnlyFolder:
        // The owner's write bit is what the program honours, also for an administrator, for
        // whom the system itself would let the journal be made.
        return QFile::setPermissions(QStringLiteral("."), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    case BadStore::LockedByAnotherProgram:
        // Another program in the middle of a change: readers go on, writers must wait.
        otherProgram = std::make_unique<PlainSqlite>(file);
        return otherProgram->ok() && otherProgram->exec(QStringLiteral("BEGIN IMMEDIATE"));
    case BadStore::DiskFull:
        faultvfs::failWritesWith(SQLITE_FULL);
        return true;
    default:
        return false;
    }
}

// The folder as it stands: every name, hidden ones (journals) included, with each file's bytes.
QMap<QString, QByteArray> folder(const QString& path)
{
    QMap<QString, QByteArray> entries;
    const QDir dir(path);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        entries.insert(name, fixture::readFile(dir.filePath(name)));
    return entries;
}

void addRows()
{
    QTest::addColumn<BadStore>("kind");
    QTest::addColumn<QString>("examMessage");
    QTest::addColumn<QString>("reviewMessage"); // empty: the review opens and reads

    const QString opening = QStringLiteral("The store \"zenq09.mdb\" could not be opened: ");
    const QString notOurs = QStringLiteral("The store \"zenq09.mdb\" is not a Brevantis store ");
    const QString damaged = QStringLiteral("The store \"zenq09.mdb\" is damaged");
    const QString readOnly =
        QStringLiteral("The change could not be saved to the store \"zenq09.mdb\": the file is read-only.");
    auto row = [](const char* name, BadStore kind, const QString& exam, const QString& review) {
        QTest::newRow(name) << kind << exam << review;
    };
    row("missing file", BadStore::Missing, opening + "the file does not exist.", opening + "the file does not exist.");
    row("zero length", BadStore::ZeroLength, opening + "the file is empty", opening + "the file is empty");
    row("random bytes", BadStore::RandomBytes, opening + "the file is not a SQLite database.",
        opening + "the file is not a SQLite database.");
    row("a web page saved as the store", BadStore::WebPage, opening + "the file is a web page (HTML)",
        opening + "the file is a web page (HTML)");
    row("truncated in the middle of a page", BadStore::TruncatedMidPage, opening + "the file is truncated",
        opening + "the file is truncated");
    row("catalogue page overwritten", BadStore::CataloguePageOverwritten, damaged, damaged);
    row("question table page overwritten", BadStore::TablePageOverwritten, damaged, damaged);
    row("every page after the first overwritten", BadStore::PagesOverwritten, damaged, damaged);
    // The review opens on the first questions; the failing read comes at the last ones.
    row("the last page of the question table zeroed", BadStore::LastTablePageZeroed, damaged, QString());
    row("the root page of the question table's index zeroed", BadStore::IndexPageZeroed, damaged, damaged);
    row("another program's database", BadStore::OtherProgram, notOurs + "(table \"Test Information\" is missing).",
        notOurs + "(table \"exam11\" is missing).");
    row("missing table", BadStore::MissingTable, notOurs + "(table \"exam1\" is missing).",
        notOurs + "(table \"exam11\" is missing).");
    row("missing field", BadStore::MissingField, notOurs + "(field \"question\" is missing from table \"exam1\").",
        notOurs + "(field \"question\" is missing from table \"exam11\").");
    row("read-only file: reading works, the first write is refused", BadStore::ReadOnly, readOnly, QString());
    row("read-only folder: reading works, no journal can be made for the first write", BadStore::ReadOnlyFolder,
        QStringLiteral("The change could not be saved to the store \"zenq09.mdb\": its folder is read-only, so no "
                       "journal can be made beside the file."),
        QString());
    row("locked by another program: reading works, the first write gives up after the wait",
        BadStore::LockedByAnotherProgram,
        QStringLiteral("The store \"zenq09.mdb\" is locked by another program, which still held it after 5 seconds."),
        QString());
    row("disk full: reading works, the first write is refused", BadStore::DiskFull,
        QStringLiteral("The change could not be saved to the store \"zenq09.mdb\": the disk is full."), QString());
}

} // namespace

Q_DECLARE_METATYPE(BadStore)

class TestBadStores : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;
    QMap<QString, QByteArray> before;

    bool prepare(BadStore kind, const QString& table)
    {
        app = std::make_unique<TestApp>(proProfile());
        if (!makeBadStore(kind, table))
            return false;
        before = folder(app->dir.path());
        app->context.screens.show(QStringLiteral("Form1"));
        return true;
    }
    void click(const QString& handle, const QString& name)
    {
        auto* button = app->control<QPushButton>(handle, name);
        QVERIFY2(button, qPrintable(handle + QLatin1Char('.') + name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // One message, naming the file; the main window back in view; the folder untouched.
    void verifyRefused(const QString& expected, const QString& screen)
    {
        // A store held by another program is told once the exam run has waited the busy
        // timeout for it.
        QTRY_COMPARE_WITH_TIMEOUT(app->services.messages.size(), 1, 3 * Store::busyTimeoutMs);
        TestApp::settle();
        const QString message = app->services.messages.first().text;
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
        QVERIFY(!app->isVisible(screen));
        QCOMPARE(folder(app->dir.path()), before);
    }

private slots:
    void initTestCase() { faultvfs::install(); }
    void cleanup()
    {
        faultvfs::failWritesWith(0);
        otherProgram.reset();
        if (app) {
            QFile::setPermissions(app->dir.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QFile::setPermissions(app->dir.filePath(proProfile().StoreFile),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        app.reset();
        TestApp::settle();
    }

    void theExamRoadRefusesABadStore_data() { addRows(); }
    void theExamRoadRefusesABadStore()
    {
        QFETCH(BadStore, kind);
        QFETCH(QString, examMessage);
        QVERIFY(prepare(kind, QStringLiteral("exam1")));

        app->services.inputAnswers.enqueue(QStringLiteral("Ann"));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub1")));
        if (app->isVisible(QStringLiteral("frmSplash"))) {
            // Reading works as far as the store allows: the test's own name is shown.
            QCOMPARE(app->control<QLabel>(QStringLiteral("frmSplash"), QStringLiteral("lblProductName"))->text(),
                     QStringLiteral("Fixture Test"));
            click(QStringLiteral("frmSplash"), QStringLiteral("Command1"));
            click(QStringLiteral("Dialog"), QStringLiteral("OKButton"));
        }
        verifyRefused(examMessage, QStringLiteral("Form211"));
        if (kind == BadStore::ReadOnly)
            QCOMPARE(fixture::marksOf(proProfile(), 1, markedQuestion), QList<int>{2});
    }

    void theBankReviewRefusesABadStore_data() { addRows(); }
    void theBankReviewRefusesABadStore()
    {
        QFETCH(BadStore, kind);
        QFETCH(QString, reviewMessage);
        QVERIFY(prepare(kind, QStringLiteral("exam11")));

        QVERIFY(app->trigger(QStringLiteral("menuFileSubExam1")));
        if (reviewMessage.isEmpty()) {
            TestApp::settle();
            QVERIFY(app->isVisible(QStringLiteral("Form11")));
            QCOMPARE(app->control<QPlainTextEdit>(QStringLiteral("Form11"), QStringLiteral("text2_0"))->toPlainText(),
                     fixture::RowStore::questionText(1));
            click(QStringLiteral("Form11"), QStringLiteral("CmdNextQ"));
            click(QStringLiteral("Form11"), QStringLiteral("cmdEnd"));
            QVERIFY(app->isVisible(QStringLiteral("Form1")));
            QVERIFY(app->services.messages.isEmpty());
            QCOMPARE(folder(app->dir.path()), before);
            return;
        }
        verifyRefused(reviewMessage, QStringLiteral("Form11"));
    }

    // The review opens on the first questions of a bank whose last page is zeroed; walked on,
    // it meets the damage. That is said, and the review put away: never shown as the end of
    // the bank, which is how it once stopped without a word.
    void aReadThatFailsMidReviewSaysSo()
    {
        QVERIFY(prepare(BadStore::LastTablePageZeroed, QStringLiteral("exam11")));
        QVERIFY(app->trigger(QStringLiteral("menuFileSubExam1")));
        TestApp::settle();
        QVERIFY(app->isVisible(QStringLiteral("Form11")));
        int moves = 0;
        for (; moves < 1000 && app->services.messages.isEmpty() && app->isVisible(QStringLiteral("Form11")); ++moves) {
            click(QStringLiteral("Form11"), QStringLiteral("CmdNextQ"));
            TestApp::settle();
        }
        QVERIFY2(moves > 1, "the damage was met at once, not in the middle of the review");
        QCOMPARE(app->services.messages.size(), 1);
        const QString message = app->services.messages.first().text;
        QVERIFY2(message.startsWith(QStringLiteral("The store \"zenq09.mdb\" is damaged")), qPrintable(message));
        QVERIFY(!app->isVisible(QStringLiteral("Form11")));
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
    }
};

QTEST_MAIN(TestBadStores)
#include "tst_badstores.moc"
