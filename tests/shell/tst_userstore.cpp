// Starting from the menu: the user's own copy of the installed store, made, repaired and
// brought up to date in a temporary home, with every notice shown in a message box.

#include "authoring/contentstore.h"
#include "editions/application.h"
#include "editions/singleinstance.h"
#include "fixture.h"
#include "plainsqlite.h"
#include "scriptedservices.h"
#include "shell/userstore.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storeerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace
{

// The same file name serves both the installed store and the user's copy.
const QString storeFile = QStringLiteral("zenq09.mdb");
// A fixed day passed as request.today, so the set-aside file names in the expected notices can be
// spelled out.
const QDate today(2026, 12, 13);

// The user's store before the start.
enum class Before {
    // No user folder and no user file are made.
    None,
    // A file of zero bytes.
    Empty,
    // A text file in the store's place.
    NotAStore,
    Truncated,         // the first kilobyte of a store
    ForeignDatabase,   // another program's database, content version 0
    ForeignAtVersion2, // another program's database that happens to carry the installed version
    MissingField,      // a store whose answer sheet lost a field
    // A store one content version older than the one installed in most rows.
    Version1,
    // The same, holding a mark on question 2 of exam 1, which the update must not drop.
    Version1WithMarks,
    Version2,
    // A store newer than the installed content.
    Version3,
    PagesOverwritten, // every page after the first, with random bytes: the header is whole
    ZeroedBankPage,   // a zeroed page in the bank of exam 1; the answer sheet holds a mark
    ZeroedIndexPage,  // a zeroed page in the bank's index on ID
    NewerReadFormat,  // the header's read version says a newer engine wrote it
    NewerSchemaFormat // the header's schema format number is past any the engine knows
};

// A database of some other program under the store's name.
bool makeForeignDatabase(const QString& fileName, int version)
{
    Store store;
    return store.create(fileName) && store.execute(QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)")) &&
           store.execute(QStringLiteral("INSERT INTO notes VALUES (1, 'kept')")) &&
           (version == 0 || writeContentVersion(fileName, version));
}

// Builds a store for exam 1 through fixture::RowStore and stamps it with the given content
// version. With marks, question 2 gets a mark on choice 2, which later shows as a non-zero
// correctanswer2 in exam1. The result is true only if the fixture and the version write both
// succeeded.
bool makeStore(const QString& fileName, int version, bool marks)
{
    fixture::RowStore store(fileName, 1);
    store.questions(1, 3);
    if (marks)
        store.marks(1, 2, {2});
    return store.ok() && writeContentVersion(fileName, version).ok();
}

// What is taken away from the owner before the start.
enum class Protect { CopyReadOnly, CopyUnreadable, FolderReadOnly, BothReadOnly };

// Who holds the store when a second program starts on it.
enum class Holder {
    Program,       // a program that answers on its socket
    SilentProgram, // a program whose socket is gone: it holds the lock but cannot answer
    EndedProgram   // a program that has ended
};

// Where each of the two programs was started from.
enum class Session {
    Same,            // both given the same runtime folder
    DesktopThenBare, // the first with XDG_RUNTIME_DIR, the second without (su, cron, ssh)
    BareThenDesktop
};

// Clears only the given bits and keeps the rest; cleanup gives the owner's bits back so the
// temporary folder can be removed.
void removeOwnerPermission(const QString& path, QFile::Permissions permissions)
{
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) & ~permissions));
}

} // namespace
// Registered at global scope, after the anonymous namespace closes, so these types can serve as
// QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Protect)
Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Session)
Q_DECLARE_METATYPE(SingleInstance::Claim)

class TestUserStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void start_data();
    void start();
    void updateWaitingForMarksIsSaidOnce();
    void exhibitsFollowTheContent();
    void aFailureLeavesTheCopyAsItWas_data();
    void aFailureLeavesTheCopyAsItWas();
    void aLogLeftByAKilledRunGoesWithItsCopy();
    void damageFoundWhileRunningIsDealtWithAtTheNextStart();
    void protectedCopy_data();
    void protectedCopy();
    void oneProgramPerStore_data();
    void oneProgramPerStore();

private:
    // An absolute path below this test's temporary folder.
    QString path(const QString& relative) const { return QDir(m_dir->path()).filePath(relative); }
    // Turns $T into the temporary folder's path, so data rows can name paths before the folder
    // exists, e.g. "$T/home" becomes "<temporary folder>/home".
    QString expand(QString text) const { return text.replace(QStringLiteral("$T"), m_dir->path()); }
    UserStoreRequest request(const QProcessEnvironment& environment) const;
    // Where the copy goes when only HOME is set; the standard folder of the start rows.
    QString userFolder() const { return path(QStringLiteral("home/.local/share/brevantis/pro")); }

    // Made anew by each init, so every test starts from an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // enterUserFolder changes the current folder when it succeeds, so cleanup returns to this one.
    QString m_previousDir;
};

// Every test gets a home folder, a folder named blocked, and an installed exhibits folder with one
// 4 by 4 picture, which a ready start must copy beside the user's store.
void TestUserStore::init()
{
    m_previousDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path(QStringLiteral("home"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("blocked"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("installed/exhibits"))));
    QVERIFY(fixture::writePicture(path(QStringLiteral("installed/exhibits/e1.png")), QSize(4, 4)));
}

// The damage follow-up is set back to empty, and the current folder is restored before the
// temporary folder goes away.
void TestUserStore::cleanup()
{
    setDamageFollowUp({});
    QDir::setCurrent(m_previousDir);
    // Permissions taken away by a test are given back, so the folder can be removed.
    QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The top folder gets read, write and search back first, so its entries can be reached. Each
    // entry then gets read and write back, undoing what removeOwnerPermission took.
    QFile::setPermissions(m_dir->path(),
                          QFile::permissions(m_dir->path()) | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    while (it.hasNext()) {
        const QString entry = it.next();
        QFile::setPermissions(entry, QFile::permissions(entry) | QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Fills a request with the installed folder, the store's file name, the folder name under the data
// home, the package name the reinstall notice names, the given environment and the fixed day.
UserStoreRequest TestUserStore::request(const QProcessEnvironment& environment) const
{
    UserStoreRequest r;
    r.installedFolder = path(QStringLiteral("installed"));
    r.storeFile = storeFile;
    r.folderName = QStringLiteral("pro");
    r.packageName = QStringLiteral("brevantis-pro");
    r.environment = environment;
    r.today = today;
    return r;
}

void TestUserStore::start_data()
{
    QTest::addColumn<QString>("home");         // HOME; empty: not set
    QTest::addColumn<QString>("xdgDataHome");  // XDG_DATA_HOME; empty: not set
    QTest::addColumn<int>("installedVersion"); // 0: no installed store
    QTest::addColumn<Before>("before");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("folder");      // where the program runs, and the copy is
    QTest::addColumn<QStringList>("notices"); // a fragment of each notice, in order
    QTest::addColumn<int>("versionAfter");    // of the user's store; 0: none there
    QTest::addColumn<QString>("keptAs");      // the previous copy beside it, as it was

    // home, standard and none are the values most rows share; standard is the folder the copy goes
    // to under home when XDG_DATA_HOME is not set.
    const QString home = QStringLiteral("$T/home");
    const QString standard = QStringLiteral("$T/home/.local/share/brevantis/pro");
    const QStringList none;

    QTest::newRow("first start copies the installed store")
        << home << "" << 2 << Before::None << true << standard << none << 2 << "";
    // An absolute XDG_DATA_HOME takes the place of the folder under HOME, so the copy lands in
    // $T/data/brevantis/pro.
    QTest::newRow("an absolute XDG_DATA_HOME is used")
        << home << "$T/data" << 2 << Before::None << true << "$T/data/brevantis/pro" << none << 2 << "";
    // A relative XDG_DATA_HOME is disregarded and the start falls back to HOME.
    QTest::newRow("a relative XDG_DATA_HOME is ignored")
        << home << "data" << 2 << Before::None << true << standard << none << 2 << "";
    QTest::newRow("XDG_DATA_HOME serves without HOME")
        << ""
        << "$T/data" << 2 << Before::None << true << "$T/data/brevantis/pro" << none << 2 << "";
    // With no installed store nothing is copied, and the notice names the missing file and the
    // package to reinstall.
    QTest::newRow("a missing installed store is named with the package to reinstall")
        << home << "" << 0 << Before::None << false << standard
        << QStringList{"$T/installed/zenq09.mdb (the file does not exist).\n\nReinstall the package brevantis-pro"} << 0
        << "";
    // Without an absolute HOME and without an absolute XDG_DATA_HOME there is no folder to use, so
    // the folder column is empty and no store is checked.
    QTest::newRow("no HOME and no absolute XDG_DATA_HOME")
        << ""
        << "data" << 2 << Before::None << false << "" << QStringList{"HOME is not set to an absolute path"} << 0 << "";
    QTest::newRow("a relative HOME counts as none")
        << "home"
        << "" << 2 << Before::None << false << "" << QStringList{"HOME is not set to an absolute path"} << 0 << "";
    // blocked/.local is a file, written by the start test, so the folders below it cannot be made
    // by anyone.
    QTest::newRow("a home where the folder cannot be made")
        << "$T/blocked"
        << "" << 2 << Before::None << false << "$T/blocked/.local/share/brevantis/pro"
        << QStringList{"The folder $T/blocked/.local/share/brevantis/pro for your copy of the questions cannot be made "
                       "or written."}
        << 0 << "";
    // The name the previous copy is kept under when it is set aside; keptIn is the tail each
    // set-aside notice ends with.
    const QString setAside = QStringLiteral("zenq09.set-aside-2026-12-13.mdb");
    const QString keptIn = QStringLiteral(". It was kept as zenq09.set-aside-2026-12-13.mdb in $T/home/.local/share/"
                                          "brevantis/pro, and a fresh copy was made");
    QTest::newRow("an empty copy is set aside and made afresh")
        << home << "" << 2 << Before::Empty << true << standard
        << QStringList{"could not be used: the file is empty (0 bytes)" + keptIn} << 2 << setAside;
    QTest::newRow("a copy that is not a store is set aside and made afresh")
        << home << "" << 2 << Before::NotAStore << true << standard
        << QStringList{": the file holds text, not a database" + keptIn} << 2 << setAside;
    // The fragment stops at "promises", since the byte count the header promises is not given
    // here.
    QTest::newRow("a truncated copy is set aside and made afresh")
        << home << "" << 2 << Before::Truncated << true << standard
        << QStringList{": the file is truncated (it holds 1024 bytes, but its header promises"} << 2 << setAside;
    // A database without the store's tables is set aside rather than taken for an older store,
    // even when it carries the installed content version, as the next row shows.
    QTest::newRow("another program's database is set aside, not taken for older questions")
        << home << "" << 2 << Before::ForeignDatabase << true << standard
        << QStringList{": it holds no practice exam" + keptIn} << 2 << setAside;
    QTest::newRow("another program's database at the installed version is set aside too")
        << home << "" << 2 << Before::ForeignAtVersion2 << true << standard
        << QStringList{": it holds no practice exam" + keptIn} << 2 << setAside;
    // Dropping diagram1 from exam1 leaves a database that still opens, so only the field check
    // finds it.
    QTest::newRow("a store without one of its fields is set aside")
        << home << "" << 2 << Before::MissingField << true << standard
        << QStringList{": the table exam1 has no field diagram1" + keptIn} << 2 << setAside;
    // Damage inside the pages, behind a whole header: found by reading every page, never
    // taken for a permission problem.
    const QString damagedKept = QStringLiteral("$T/home/.local/share/brevantis/pro/zenq09.mdb is damaged: the "
                                               "database engine reports a malformed file") +
                                keptIn;
    // The damage is behind a whole header, so only a read of the pages finds it.
    QTest::newRow("a copy with its pages overwritten is set aside and made afresh")
        << home << "" << 2 << Before::PagesOverwritten << true << standard << QStringList{damagedKept} << 2 << setAside;
    // After the damaged copy is set aside, the marks that can still be read go into the fresh
    // copy, and the notice counts them: 1 question here.
    QTest::newRow("a zeroed page in a bank is found, and the readable marks carried over")
        << home << "" << 2 << Before::ZeroedBankPage << true << standard
        << QStringList{damagedKept + " from the installed questions. The answers of your unfinished exam that "
                                     "could still be read (1 question) are in the fresh copy."}
        << 2 << setAside;
    QTest::newRow("a zeroed page in the bank's index is found")
        << home << "" << 2 << Before::ZeroedIndexPage << true << standard << QStringList{damagedKept} << 2 << setAside;
    // A header field changed behind a whole magic string: the engine answers "unsupported file
    // format", which must not stop the start as a file that cannot be read.
    const QString formatKept = QStringLiteral(": the file is damaged (its header gives a file format this program "
                                              "cannot read)") +
                               keptIn;
    QTest::newRow("a copy whose header names a newer file format is set aside")
        << home << "" << 2 << Before::NewerReadFormat << true << standard << QStringList{formatKept} << 2 << setAside;
    QTest::newRow("a copy whose header names an unknown schema format is set aside")
        << home << "" << 2 << Before::NewerSchemaFormat << true << standard << QStringList{formatKept} << 2 << setAside;
    // Without marks, newer installed content replaces the copy, and the old one is kept under a
    // name carrying its content version, 1.
    QTest::newRow("newer content replaces a copy without marks")
        << home << "" << 2 << Before::Version1 << true << standard
        << QStringList{"(content version 2) and your copy was brought up to date. The previous copy was kept as "
                       "zenq09.content-1.mdb."}
        << 2 << "zenq09.content-1.mdb";
    // With marks, the update waits: the copy stays at version 1, untouched, and the start still
    // goes on.
    QTest::newRow("newer content waits for a copy with marks")
        << home << "" << 2 << Before::Version1WithMarks << true << standard
        << QStringList{"Newer questions are installed (content version 2), but your copy $T/home/.local/share/"
                       "brevantis/pro/zenq09.mdb holds the answers of an unfinished exam"}
        << 1 << "";
    QTest::newRow("the same content leaves the copy alone")
        << home << "" << 2 << Before::Version2 << true << standard << none << 2 << "";
    // The installed content is older than the copy, so the copy stays at version 3 without a
    // notice.
    QTest::newRow("older installed content leaves a newer copy alone")
        << home << "" << 2 << Before::Version3 << true << standard << none << 3 << "";
}

// Builds the user's copy in the state a row names, runs enterUserFolder with only the row's HOME
// and XDG_DATA_HOME, and then checks the result. It checks the notices in order, the current
// folder, the version and exhibits of the copy, and that the previous bytes survive either as the
// copy itself or under keptAs.
void TestUserStore::start()
{
    QFETCH(QString, home);
    QFETCH(QString, xdgDataHome);
    QFETCH(int, installedVersion);
    QFETCH(Before, before);
    QFETCH(bool, ready);
    QFETCH(QString, folder);
    QFETCH(QStringList, notices);
    QFETCH(int, versionAfter);
    QFETCH(QString, keptAs);

    // An installed version of 0 means that no installed store is made.
    if (installedVersion > 0)
        QVERIFY(makeStore(path(QStringLiteral("installed/") + storeFile), installedVersion, false));
    // A file where .local should be: no folder can be made below it, whoever runs the test.
    QVERIFY(fixture::writeFile(path(QStringLiteral("blocked/.local")), "not a folder"));

    const QString userStore = QDir(userFolder()).filePath(storeFile);
    // The user folder is made only when a copy is to be placed in it, so a None row starts without
    // one.
    if (before != Before::None)
        QVERIFY(QDir().mkpath(userFolder()));
    switch (before) {
    case Before::None:
        break;
    case Before::Empty:
        QVERIFY(fixture::writeFile(userStore, QByteArray()));
        break;
    case Before::NotAStore:
        QVERIFY(fixture::writeFile(userStore, "@test\ntest_name: a content file, not a store\n"));
        break;
    // Keeps only the first 1024 bytes: the header is whole, but it promises more bytes than the
    // file holds.
    case Before::Truncated:
        QVERIFY(makeStore(userStore, 2, false));
        QVERIFY(fixture::writeFile(userStore, fixture::readFile(userStore).left(1024)));
        break;
    case Before::ForeignDatabase:
    case Before::ForeignAtVersion2:
        QVERIFY(makeForeignDatabase(userStore, before == Before::ForeignDatabase ? 0 : 2));
        break;
    case Before::MissingField:
        QVERIFY(makeStore(userStore, 2, false));
        QVERIFY(fixture::runSql(userStore, QStringLiteral("ALTER TABLE exam1 DROP COLUMN diagram1")));
        break;
    case Before::Version1:
    case Before::Version1WithMarks:
        QVERIFY(makeStore(userStore, 1, before == Before::Version1WithMarks));
        break;
    case Before::Version2:
    case Before::Version3:
        QVERIFY(makeStore(userStore, before == Before::Version2 ? 2 : 3, false));
        break;
    case Before::PagesOverwritten:
        QVERIFY(makeStore(userStore, 2, false));
        // Overwrites pages from page 2 on, so page 1 and the header in it stay whole.
        QVERIFY(fixture::overwritePages(userStore, 2, 1000, fixture::PageFill::Random));
        break;
    case Before::ZeroedBankPage:
    case Before::ZeroedIndexPage: {
        QVERIFY(makeStore(userStore, 2, true));
        // The bank table or its index on ID is damaged, while the answer sheet exam1, which holds
        // the mark, is left as it was.
        const QString tree =
            before == Before::ZeroedBankPage ? QStringLiteral("exam11") : QStringLiteral("primaryKey_exam11");
        const int page = fixture::rootPage(userStore, tree);
        // Page 1 holds the header, so a root page above it keeps the header whole.
        QVERIFY(page > 1);
        QVERIFY(fixture::overwritePages(userStore, page, 1, fixture::PageFill::Zeros));
        break;
    }
    case Before::NewerReadFormat:
    case Before::NewerSchemaFormat: {
        QVERIFY(makeStore(userStore, 2, false));
        QByteArray bytes = fixture::readFile(userStore);
        // The two header fields the enum's comments name are changed, so that only the header says
        // the file cannot be read.
        if (before == Before::NewerReadFormat)
            bytes[19] = 3;
        else
            bytes[47] = 9; // the last byte of the big-endian number at offset 44
        QVERIFY(fixture::writeFile(userStore, bytes));
        break;
    }
    }
    // Read after all damage is done, so it is what the kept or untouched copy must still hold.
    // When there is no file it is compared with nothing.
    const QByteArray bytesBefore = fixture::readFile(userStore);

    // An environment made from nothing: only the row's variables are set, and nothing comes from
    // the process running the test.
    QProcessEnvironment environment;
    if (!home.isEmpty())
        environment.insert(QStringLiteral("HOME"), expand(home));
    if (!xdgDataHome.isEmpty())
        environment.insert(QStringLiteral("XDG_DATA_HOME"), expand(xdgDataHome));
    ScriptedServices services;
    const bool started = enterUserFolder(services, request(environment)).ready;

    QCOMPARE(started, ready);
    // Every expected fragment must be in the message at the same place, after $T is expanded.
    QCOMPARE(services.messages.size(), notices.size());
    for (int i = 0; i < notices.size(); ++i) {
        QVERIFY2(services.messages.at(i).text.contains(expand(notices.at(i))),
                 qPrintable(services.messages.at(i).text));
        // A failure is a warning; a report of what was done is not.
        QCOMPARE(services.messages.at(i).warning, !ready);
    }

    const QString store = QDir(expand(folder)).filePath(storeFile);
    // Canonical paths are compared so that a symbolic link in the temporary path does not make the
    // same folder look different. A failed start leaves the current folder where it was.
    if (ready)
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(expand(folder)).canonicalFilePath());
    else
        QCOMPARE(QDir::currentPath(), m_previousDir);
    // A version of 0 means that no store may exist where the copy would be. An empty folder, as in
    // the rows without a usable home, has nothing to check.
    if (versionAfter == 0) {
        QVERIFY(folder.isEmpty() || !QFileInfo::exists(store));
    } else {
        const StoreFacts facts = readStoreFacts(store);
        QCOMPARE(facts.kind, StoreFacts::Usable);
        QCOMPARE(facts.contentVersion, versionAfter);
        QVERIFY(QFileInfo(store).isWritable());
        QVERIFY(QFileInfo::exists(QDir(expand(folder)).filePath(QStringLiteral("exhibits/e1.png"))));
    }
    // A set-aside or replaced copy must be kept byte for byte; with no kept copy, an existing copy
    // must be left unchanged.
    if (!keptAs.isEmpty())
        QCOMPARE(fixture::readFile(QDir(userFolder()).filePath(keptAs)), bytesBefore);
    else if (before != Before::None)
        QCOMPARE(fixture::readFile(userStore), bytesBefore);
    // The mark was on question 2 of exam 1, so its correctanswer2 must still be non-zero in the
    // fresh copy, and the comparison gives 1.
    if (before == Before::ZeroedBankPage || before == Before::ZeroedIndexPage) {
        // The mark the damaged copy held on question 2 of exam 1, where it can still be read.
        QCOMPARE(fixture::queryValue(store, QStringLiteral("SELECT correctanswer2 <> 0 FROM exam1 WHERE ID = 2")),
                 QVariant(qlonglong(1)));
    }
    // Nothing half-made is left behind.
    QVERIFY(!QFileInfo::exists(store + QStringLiteral(".new")));
}

// The user's copy is at version 1 with a mark and the installed content at version 2. The first
// start says the update waits, and the second start says nothing and changes nothing. A newer
// installed version is said once more. Once the mark is cleared, the next start updates to version
// 3 and keeps the old copy as version 1.
void TestUserStore::updateWaitingForMarksIsSaidOnce()
{
    const QString installed = path(QStringLiteral("installed/") + storeFile);
    QVERIFY(makeStore(installed, 2, false));
    QVERIFY(QDir().mkpath(userFolder()));
    const QString userStore = QDir(userFolder()).filePath(storeFile);
    QVERIFY(makeStore(userStore, 1, true));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));

    ScriptedServices first;
    QVERIFY(enterUserFolder(first, request(environment)).ready);
    QCOMPARE(first.messages.size(), 1);
    ScriptedServices second;
    QVERIFY(enterUserFolder(second, request(environment)).ready);
    QCOMPARE(second.messageTexts(), QStringList());
    QCOMPARE(readStoreFacts(userStore).contentVersion, 1);

    // A still newer package says so again.
    QVERIFY(writeContentVersion(installed, 3));
    ScriptedServices third;
    QVERIFY(enterUserFolder(third, request(environment)).ready);
    QCOMPARE(third.messages.size(), 1);
    QVERIFY(third.messages.first().text.contains(QLatin1String("content version 3")));

    // The score sheet's Exit clears the marks: the next start brings the update.
    {
        // Scoped so the store is closed before readStoreFacts and the next start look at the file.
        Store store;
        QVERIFY(store.open(userStore));
        QVERIFY(store.execute(QStringLiteral("UPDATE exam1 SET correctanswer2 = 0 WHERE ID = 2")));
    }
    // The answer sheet no longer holds a mark, which is what lets the next start update.
    QVERIFY(!readStoreFacts(userStore).hasMarks);
    ScriptedServices fourth;
    QVERIFY(enterUserFolder(fourth, request(environment)).ready);
    QCOMPARE(fourth.messages.size(), 1);
    QVERIFY(fourth.messages.first().text.contains(QLatin1String("kept as zenq09.content-1.mdb")));
    QCOMPARE(readStoreFacts(userStore).contentVersion, 3);
    QVERIFY(!readStoreFacts(QDir(userFolder()).filePath(QStringLiteral("zenq09.content-1.mdb"))).hasMarks);
}

// The first start copies the exhibits along with the store. At the same content version, a changed
// installed picture does not replace the user's one, while a new picture is still added. A newer
// content version brings the installed pictures over the user's. One ScriptedServices gathers the
// messages of all three starts, and they are not checked.
void TestUserStore::exhibitsFollowTheContent()
{
    const QString installed = path(QStringLiteral("installed/") + storeFile);
    QVERIFY(makeStore(installed, 1, false));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    ScriptedServices services;
    QVERIFY(enterUserFolder(services, request(environment)).ready);
    const QString userPicture = QDir(userFolder()).filePath(QStringLiteral("exhibits/e1.png"));
    QCOMPARE(fixture::readFile(userPicture), fixture::readFile(path(QStringLiteral("installed/exhibits/e1.png"))));

    // A new package changes a picture and adds one: the same content keeps the user's files,
    // a newer content version brings the package's.
    QVERIFY(fixture::writePicture(path(QStringLiteral("installed/exhibits/e1.png")), QSize(8, 8)));
    QVERIFY(fixture::writePicture(path(QStringLiteral("installed/exhibits/e2.png")), QSize(4, 4)));
    QVERIFY(enterUserFolder(services, request(environment)).ready);
    QVERIFY(fixture::readFile(userPicture) != fixture::readFile(path(QStringLiteral("installed/exhibits/e1.png"))));
    QVERIFY(QFileInfo::exists(QDir(userFolder()).filePath(QStringLiteral("exhibits/e2.png"))));

    QVERIFY(writeContentVersion(installed, 2));
    QVERIFY(enterUserFolder(services, request(environment)).ready);
    QCOMPARE(fixture::readFile(userPicture), fixture::readFile(path(QStringLiteral("installed/exhibits/e1.png"))));
}

void TestUserStore::aFailureLeavesTheCopyAsItWas_data()
{
    // A folder where the store should be cannot be opened as a store, so reading the copy fails.
    QTest::addColumn<bool>("storeIsFolder"); // the user's store is a folder: it cannot be opened
    QTest::addColumn<bool>("partIsFolder");  // <store>.new is a folder: no copy can be written there
    QTest::addColumn<QString>("notice");

    // The fragments are the start of the notice; what follows the colon is not checked.
    QTest::newRow("a copy that cannot be read")
        << true << false << "Your copy of the questions $T/home/.local/share/brevantis/pro/zenq09.mdb cannot be read: ";
    QTest::newRow("an update that cannot be copied")
        << false << true
        << "The questions cannot be copied from $T/installed/zenq09.mdb into $T/home/.local/share/brevantis/pro: ";
}

// Calls prepareUserStore directly, which returns notices instead of showing them. When the copy
// cannot be read, or the update cannot write its new copy, the start must stop with one notice and
// leave the user's folder exactly as it found it.
void TestUserStore::aFailureLeavesTheCopyAsItWas()
{
    QFETCH(bool, storeIsFolder);
    QFETCH(bool, partIsFolder);
    QFETCH(QString, notice);

    QVERIFY(makeStore(path(QStringLiteral("installed/") + storeFile), 2, false));
    const QString userStore = QDir(userFolder()).filePath(storeFile);
    if (storeIsFolder)
        QVERIFY(QDir().mkpath(userStore));
    else
        QVERIFY(QDir().mkpath(userFolder()) && makeStore(userStore, 1, false));
    // A file inside keeps the folder from being removed to make room for the copy.
    if (partIsFolder)
        QVERIFY(fixture::writeFile(userStore + QStringLiteral(".new/kept"), "in the way"));
    // A folder has no bytes to keep, so its contents are not compared.
    const QByteArray bytesBefore = storeIsFolder ? QByteArray() : fixture::readFile(userStore);
    // Taken after the .new folder is made, so it counts among the entries that must still be
    // there.
    const QStringList filesBefore = QDir(userFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    const UserStoreOutcome outcome = prepareUserStore(request(environment));

    QVERIFY(!outcome.ready);
    QCOMPARE(outcome.notices.size(), 1);
    QVERIFY2(outcome.notices.first().startsWith(expand(notice)), qPrintable(outcome.notices.first()));
    // Nothing renamed, set aside or added beside it.
    QCOMPARE(QDir(userFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    QCOMPARE(QFileInfo(userStore).isDir(), storeIsFolder);
    if (!storeIsFolder) {
        QCOMPARE(fixture::readFile(userStore), bytesBefore);
        QCOMPARE(readStoreFacts(userStore).contentVersion, 1);
    }
}

// A killed run left the user's copy in write-ahead-log mode, its latest change only in the log
// beside it. Newer content replaces the copy: the log goes with the kept copy, which still
// shows the change, and the fresh copy does not take it in.
void TestUserStore::aLogLeftByAKilledRunGoesWithItsCopy()
{
    QVERIFY(makeStore(path(QStringLiteral("installed/") + storeFile), 2, false));
    QVERIFY(QDir().mkpath(userFolder()));
    const QString userStore = QDir(userFolder()).filePath(storeFile);
    const QString killed = path(QStringLiteral("killed.mdb"));
    QVERIFY(makeStore(killed, 1, false));
    const QString changed = QStringLiteral("SELECT question FROM exam1 WHERE ID = 1");
    {
        PlainSqlite run(killed);
        QVERIFY(run.exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0")));
        QVERIFY(run.exec(QStringLiteral("UPDATE exam1 SET question = 'only in the log' WHERE ID = 1")));
        // The files as the kill left them.
        QVERIFY(QFile::copy(killed, userStore));
        QVERIFY(QFile::copy(killed + QStringLiteral("-wal"), userStore + QStringLiteral("-wal")));
    }
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    ScriptedServices started;
    QVERIFY(enterUserFolder(started, request(environment)).ready);
    // No log may stay beside the fresh copy, where it would be read together with the new file.
    QVERIFY(!QFileInfo::exists(userStore + QStringLiteral("-wal")));
    const QString kept = QDir(userFolder()).filePath(QStringLiteral("zenq09.content-1.mdb"));
    // The kept copy still shows the change that was only in the log, so the log went with it.
    QCOMPARE(fixture::queryValue(kept, changed).toString(), QStringLiteral("only in the log"));
    QCOMPARE(fixture::queryValue(userStore, changed).toString(), fixture::RowStore::questionText(1));
    QCOMPARE(fixture::queryValue(userStore, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(readStoreFacts(userStore).contentVersion, 2);
}

// A ballast blob makes the copy larger than the start checks page by page, so the first start
// leaves its pages unchecked and says nothing. Damage made after that is found both by
// damagedPagesOf and by a read of the damaged table. The next start must set the copy aside with
// one notice and make a usable fresh copy, and the start after that has nothing to do.
void TestUserStore::damageFoundWhileRunningIsDealtWithAtTheNextStart()
{
    QVERIFY(makeStore(path(QStringLiteral("installed/") + storeFile), 2, false));
    QVERIFY(QDir().mkpath(userFolder()));
    const QString userStore = QDir(userFolder()).filePath(storeFile);
    // Larger than the start reads page by page: its pages are left to the background.
    QVERIFY(makeStore(userStore, 2, false));
    // pageCheckLimit plus 4096 zero bytes puts the file over the limit whatever the rest of the
    // store takes.
    QVERIFY(fixture::runSql(userStore, QStringLiteral("CREATE TABLE ballast (b BLOB); INSERT INTO ballast VALUES "
                                                      "(zeroblob(%1))")
                                           .arg(pageCheckLimit + 4096)));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));

    ScriptedServices first;
    const UserFolderEntry entry = enterUserFolder(first, request(environment));
    QVERIFY(entry.ready);
    QVERIFY(entry.pagesUnchecked);
    QVERIFY(first.messages.isEmpty());

    // Damage that comes while the program runs: the background check finds it, and so does
    // the first read of the damaged table, whose message says what happens next.
    QVERIFY(fixture::overwritePages(userStore, fixture::rootPage(userStore, QStringLiteral("exam11")), 1,
                                    fixture::PageFill::Zeros));
    const QByteArray damagedBytes = fixture::readFile(userStore);
    QCOMPARE(damagedPagesOf(userStore), QStringLiteral("the database engine reports a malformed file"));
    {
        Store store;
        // Opened by its bare file name, which works because the first start made the user's folder
        // current.
        QVERIFY(store.open(storeFile));
        Statement read(store);
        Result<> ran = read.run(QStringLiteral("SELECT question FROM exam11"), {}, false);
        // Reads through every row, so that the damaged page is reached. When the query itself
        // started, the status afterwards says whether reading failed.
        while (ran && read.next()) {
        }
        if (ran)
            ran = read.status();
        QVERIFY(!ran);
        QCOMPARE(ran.message(), QStringLiteral("The store \"zenq09.mdb\" is damaged: the database engine reports a "
                                               "malformed file. Your copy of the questions is set aside at the next "
                                               "start of the program and made afresh from the installed questions, "
                                               "with the answers that can still be read."));
    }

    ScriptedServices second;
    QVERIFY(enterUserFolder(second, request(environment)).ready);
    QCOMPARE(second.messages.size(), 1);
    QVERIFY2(second.messages.first().text.contains(QStringLiteral("zenq09.mdb is damaged")),
             qPrintable(second.messages.first().text));
    // The set-aside file holds exactly the damaged bytes, ballast included.
    QCOMPARE(fixture::readFile(QDir(userFolder()).filePath(QStringLiteral("zenq09.set-aside-2026-12-13.mdb"))),
             damagedBytes);
    // PageCheck::Always reads every page, whatever the size, so damage in the fresh copy could not
    // pass unseen.
    QCOMPARE(readStoreFacts(userStore, PageCheck::Always).kind, StoreFacts::Usable);
    // Dealt with: the next start finds nothing to do.
    ScriptedServices third;
    QVERIFY(enterUserFolder(third, request(environment)).ready);
    QVERIFY(third.messages.isEmpty());
}

void TestUserStore::protectedCopy_data()
{
    // Version1 or Version2 makes a store of that version, and None makes none.
    QTest::addColumn<Before>("before"); // None, or a store of that content version
    QTest::addColumn<Protect>("protect");
    QTest::addColumn<int>("answer"); // to the offer to make the copy writable; 0: none asked
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QStringList>("notices"); // a fragment of each message, in order
    QTest::addColumn<bool>("readOnlyAfter");  // the program runs on the copy for reading only
    QTest::addColumn<int>("versionAfter");    // of the user's store

    // These values are put in the queue as the user's reply to the offer.
    const int yes = WindowServices::Yes;
    const int no = WindowServices::No;
    const QString copy = QStringLiteral("$T/home/.local/share/brevantis/pro/zenq09.mdb");
    const QString folder = QStringLiteral("$T/home/.local/share/brevantis/pro");
    // The end that every offer's text shares, after the part naming what is write-protected.
    const QString offer = QStringLiteral("so the program can show the questions but cannot keep the answers of an "
                                         "exam.\n\nShall the program allow writing to it?");

    // Answering no keeps the copy read-only: the start goes on, reading only.
    QTest::newRow("a read-only copy used for reading only stays as it is")
        << Before::Version2 << Protect::CopyReadOnly << no << true
        << QStringList{"Your copy of the questions " + copy + " in " + folder + " is write-protected, " + offer} << true
        << 2;
    QTest::newRow("a read-only copy made writable runs as usual")
        << Before::Version2 << Protect::CopyReadOnly << yes << true << QStringList{"is write-protected, " + offer}
        << false << 2;
    // A copy that is only read is not updated, so it stays at version 1.
    QTest::newRow("a read-only copy is not updated while it is only read")
        << Before::Version1 << Protect::CopyReadOnly << no << true << QStringList{"is write-protected, " + offer}
        << true << 1;
    // Once made writable, the copy is brought up to date, and a second message reports it.
    QTest::newRow("a read-only copy made writable then gets the newer questions")
        << Before::Version1 << Protect::CopyReadOnly << yes << true
        << QStringList{"is write-protected, " + offer, "your copy was brought up to date"} << false << 2;
    QTest::newRow("a write-protected folder is offered the same way")
        << Before::Version2 << Protect::FolderReadOnly << no << true
        << QStringList{"The folder " + folder + " of your copy of the questions " + copy + " is write-protected, " +
                       offer}
        << true << 2;
    QTest::newRow("a write-protected folder made writable runs as usual")
        << Before::Version2 << Protect::FolderReadOnly << yes << true << QStringList{"is write-protected, " + offer}
        << false << 2;
    // When both are write-protected, one offer names both, and a yes makes both writable.
    QTest::newRow("copy and folder write-protected are named together")
        << Before::Version2 << Protect::BothReadOnly << yes << true
        << QStringList{"Your copy of the questions " + copy + " and its folder " + folder + " are write-protected"}
        << false << 2;
    // Nothing is offered for a copy that cannot be read: the start stops with a warning that names
    // what to do.
    QTest::newRow("an unreadable copy stops the start, naming its folder and what to do")
        << Before::Version2 << Protect::CopyUnreadable << 0 << false
        << QStringList{"Your copy of the questions " + copy +
                       " cannot be read: you may not read it.\n\nCheck that "
                       "the file in " +
                       folder +
                       " belongs to you and that you may read and write it (for "
                       "example: chmod u+rw " +
                       copy + ")"}
        << false << 2;
    // With no copy and a folder that cannot be written, nothing is offered: no copy can be made,
    // and none exists afterwards.
    QTest::newRow("no copy can be made in a write-protected folder")
        << Before::None << Protect::FolderReadOnly << 0 << false
        << QStringList{"The folder " + folder +
                       " for your copy of the questions cannot be made or written: it is "
                       "write-protected.\n\nAllow yourself to write into it (for example: chmod u+w " +
                       folder}
        << false << 0;
}

// Makes an installed store at version 2, and a user's copy when a row asks for one. Its bytes and
// the folder's entries are noted before any permission is removed. One reply is queued only when
// an offer is expected. The test then checks the messages and their buttons, whether the program
// reads only, and the permissions and version left behind.
void TestUserStore::protectedCopy()
{
    QFETCH(Before, before);
    QFETCH(Protect, protect);
    QFETCH(int, answer);
    QFETCH(bool, ready);
    QFETCH(QStringList, notices);
    QFETCH(bool, readOnlyAfter);
    QFETCH(int, versionAfter);

    QVERIFY(makeStore(path(QStringLiteral("installed/") + storeFile), 2, false));
    const QString userStore = QDir(userFolder()).filePath(storeFile);
    QVERIFY(QDir().mkpath(userFolder()));
    // Before::None leaves no copy; Version1 gives version 1 and anything else version 2.
    if (before != Before::None)
        QVERIFY(makeStore(userStore, before == Before::Version1 ? 1 : 2, false));
    const QByteArray bytesBefore = fixture::readFile(userStore);
    const QStringList filesBefore = QDir(userFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (protect == Protect::CopyReadOnly || protect == Protect::BothReadOnly)
        removeOwnerPermission(userStore, QFile::WriteOwner | QFile::WriteUser);
    if (protect == Protect::CopyUnreadable)
        removeOwnerPermission(userStore, QFile::ReadOwner | QFile::ReadUser | QFile::WriteOwner | QFile::WriteUser);
    if (protect == Protect::FolderReadOnly || protect == Protect::BothReadOnly)
        removeOwnerPermission(userFolder(), QFile::WriteOwner | QFile::WriteUser);

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    ScriptedServices services;
    if (answer != 0)
        services.messageAnswers.enqueue(answer);
    const UserFolderEntry entry = enterUserFolder(services, request(environment));

    QCOMPARE(entry.ready, ready);
    QCOMPARE(services.messages.size(), notices.size());
    for (int i = 0; i < notices.size(); ++i) {
        QVERIFY2(services.messages.at(i).text.contains(expand(notices.at(i))),
                 qPrintable(services.messages.at(i).text));
        // The offer is a question; a failure is a warning.
        const bool offer = i == 0 && answer != 0;
        QCOMPARE(services.messages.at(i).buttons, offer ? WindowServices::Buttons::YesNo : WindowServices::Buttons::Ok);
        if (offer || !ready)
            QVERIFY(services.messages.at(i).warning);
    }
    QCOMPARE(!entry.readOnlyReason.isEmpty(), readOnlyAfter);
    // When reading only, the reason names the user's folder and that no exam can start, and
    // nothing in the folder may have changed.
    if (readOnlyAfter) {
        QVERIFY2(entry.readOnlyReason.contains(QLatin1String("so an exam cannot start")),
                 qPrintable(entry.readOnlyReason));
        QVERIFY(entry.readOnlyReason.contains(userFolder()));
        // Only read: nothing written, renamed or added, and the protection left as it was.
        QCOMPARE(fixture::readFile(userStore), bytesBefore);
        QCOMPARE(QDir(userFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    }
    if (ready && !readOnlyAfter) {
        // Made writable as the user asked: the program can keep answers now.
        QVERIFY(QFileInfo(userStore).permissions().testFlag(QFile::WriteOwner));
        QVERIFY(QFileInfo(userFolder()).permissions().testFlag(QFile::WriteOwner));
    }
    if (!ready)
        QCOMPARE(QDir::currentPath(), m_previousDir);
    if (versionAfter > 0) {
        // The read bit is given back first, since the unreadable row took it away, and the version
        // could not be read without it.
        QFile::setPermissions(userStore, QFile::permissions(userStore) | QFile::ReadOwner);
        QCOMPARE(readStoreFacts(userStore).contentVersion, versionAfter);
    } else {
        QVERIFY(!QFileInfo::exists(userStore));
    }
}

void TestUserStore::oneProgramPerStore_data()
{
    // What holds the first claim; secondStore is relative to the temporary folder, and raised says
    // whether the first program must be asked for its window.
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<QString>("secondStore"); // where the second program starts, below the test folder
    QTest::addColumn<Session>("session");
    QTest::addColumn<SingleInstance::Claim>("claim");
    QTest::addColumn<bool>("raised"); // the first program was asked for its window

    const QString same = QStringLiteral("home/a/zenq09.mdb");
    QTest::newRow("a second start on the same store raises the first")
        << Holder::Program << same << Session::Same << SingleInstance::Claim::Raised << true;
    // home/link is a symbolic link to home/a, so it names the same store.
    QTest::newRow("the same store through a symbolic link is the same store")
        << Holder::Program << "home/link/zenq09.mdb" << Session::Same << SingleInstance::Claim::Raised << true;
    QTest::newRow("the same store spelt with dot-dot is the same store")
        << Holder::Program << "home/b/../a/zenq09.mdb" << Session::Same << SingleInstance::Claim::Raised << true;
    QTest::newRow("another store is not held")
        << Holder::Program << "home/b/zenq09.mdb" << Session::Same << SingleInstance::Claim::First << false;
    // The first program holds the lock but its socket is gone, so the second is told the store is
    // held elsewhere and nothing is raised.
    QTest::newRow("a holder that cannot answer is said to hold the store")
        << Holder::SilentProgram << same << Session::Same << SingleInstance::Claim::Elsewhere << false;
    QTest::newRow("a store whose program has ended is free")
        << Holder::EndedProgram << same << Session::Same << SingleInstance::Claim::First << false;
    // The two programs get their runtime folders from different environments, and the second must
    // still find the first.
    QTest::newRow("a start without XDG_RUNTIME_DIR finds the desktop's program")
        << Holder::Program << same << Session::DesktopThenBare << SingleInstance::Claim::Raised << true;
    QTest::newRow("a start from the desktop finds the program started without XDG_RUNTIME_DIR")
        << Holder::Program << same << Session::BareThenDesktop << SingleInstance::Claim::Raised << true;
    QTest::newRow("without XDG_RUNTIME_DIR another store is still not held")
        << Holder::Program << "home/b/zenq09.mdb" << Session::DesktopThenBare << SingleInstance::Claim::First << false;
}

// The first SingleInstance claims the store in home/a. Depending on the row it is then left whole,
// loses its socket, or is destroyed. A second SingleInstance then claims secondStore from its own
// thread, and the test compares the claim it gets and whether the first was asked to raise its
// window.
void TestUserStore::oneProgramPerStore()
{
    QFETCH(Holder, holder);
    QFETCH(QString, secondStore);
    QFETCH(Session, session);
    QFETCH(SingleInstance::Claim, claim);
    QFETCH(bool, raised);

    // Each program finds its runtime folder as the program does, in the environment it was
    // started from.
    const QByteArray sessionFolder = QFile::encodeName(path(QStringLiteral("session")));
    QVERIFY(QDir().mkpath(path(QStringLiteral("session"))));
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    // Sets or unsets XDG_RUNTIME_DIR only for the call to defaultRuntimeFolder, then puts back
    // exactly the state found before, so later code and tests see the environment as it was.
    auto startedFrom = [&](bool desktop) {
        if (desktop)
            qputenv("XDG_RUNTIME_DIR", sessionFolder);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        const QString folder = SingleInstance::defaultRuntimeFolder();
        if (wasSet)
            qputenv("XDG_RUNTIME_DIR", previous);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        return folder;
    };
    // In the same session both programs share a folder under the temporary folder; otherwise each
    // gets the folder its own environment gives.
    QString runtime = path(QStringLiteral("runtime"));
    QString secondRuntime = runtime;
    if (session != Session::Same) {
        runtime = startedFrom(session == Session::DesktopThenBare);
        secondRuntime = startedFrom(session == Session::BareThenDesktop);
        QVERIFY(!runtime.isEmpty());
    }
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QDir().mkpath(path(QStringLiteral("home/a"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("home/b"))));
    // The link the symbolic-link row starts through.
    QVERIFY(QFile::link(path(QStringLiteral("home/a")), path(QStringLiteral("home/link"))));

    auto first = std::make_unique<SingleInstance>(path(QStringLiteral("home/a/zenq09.mdb")), runtime);
    QCOMPARE(first->claim(), SingleInstance::Claim::First);
    // Made after the first claim, so it counts only the raise requests that come from the second
    // program.
    QSignalSpy raiseRequests(first.get(), &SingleInstance::raiseRequested);
    if (holder == Holder::SilentProgram) {
        // QDir::System is needed because a socket is neither a file nor a folder in QDir's
        // filters. Exactly one socket is expected, and removing it makes the first program
        // unreachable.
        const QStringList sockets = QDir(runtime).entryList({QStringLiteral("*.socket")}, QDir::System);
        QCOMPARE(sockets.size(), 1);
        QVERIFY(QFile::remove(QDir(runtime).filePath(sockets.first())));
    }
    // Destroying the first program frees the store for the second.
    if (holder == Holder::EndedProgram)
        first.reset();

    // The second program asks and waits for the answer; the first answers from its event loop.
    std::optional<SingleInstance::Claim> second;
    // The second claim waits for an answer, which the first gives from this thread's event loop.
    // It therefore runs on its own thread while QTRY_VERIFY_WITH_TIMEOUT keeps the event loop
    // turning, for up to 20 seconds. second is written by that thread and read only after it has
    // finished.
    std::unique_ptr<QThread> starting(QThread::create([&] {
        SingleInstance program(path(secondStore), secondRuntime);
        second = program.claim();
    }));
    starting->start();
    QTRY_VERIFY_WITH_TIMEOUT(starting->isFinished(), 20000);
    QVERIFY(second.has_value());
    QCOMPARE(*second, claim);
    // Only a first program that still exists can be asked, and QTRY_COMPARE keeps the event loop
    // turning until the raise request arrives.
    if (first)
        QTRY_COMPARE(raiseRequests.size() > 0, raised);
}

QTEST_MAIN(TestUserStore)
#include "tst_userstore.moc"
