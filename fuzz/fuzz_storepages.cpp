// Damaged copies of the sample store, in the manner of the engine's own corruption fuzzing:
// each input is a list of edits (bytes overwritten inside a page, a page zeroed or filled, the
// file cut short, a header field changed) made to a pristine copy, which then goes through
// the start's check of the user's copy and has every question of every bank read as the bank
// review reads them. Whatever the edits, the start ends on a sound copy, having set the
// damaged one aside and said so; a read that fails says why, and a damage it reports is
// dealt with at the next start. Never a crash, never a read that stops without a word.

#include "authoring/contentstore.h"
#include "shell/userstore.h"
#include "store/boundview.h"
#include "store/queries.h"
#include "store/storeerror.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{

const QString storeFile = QStringLiteral("zenq09.mdb");

struct Setting {
    QTemporaryDir dir;
    QByteArray pristine;
    int exams = 0;
    QString installed() const { return dir.filePath(QStringLiteral("installed")); }
    QString home() const { return dir.filePath(QStringLiteral("home")); }
    QString folder() const { return dir.filePath(QStringLiteral("home/brevantis/pro")); }
};

[[noreturn]] void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz_storepages: %s %s\n", what, qPrintable(detail));
    __builtin_trap();
}

// The sample store, built once from the content as the build makes it.
Setting& setting()
{
    static std::unique_ptr<Setting> made = [] {
        auto s = std::make_unique<Setting>();
        QDir().mkpath(s->installed());
        const QDir content(QStringLiteral(ZENQ_SAMPLE_CONTENT));
        QStringList files;
        for (const QString& name : content.entryList({QStringLiteral("*.zq")}, QDir::Files, QDir::Name))
            files << content.filePath(name);
        const QString store = QDir(s->installed()).filePath(storeFile);
        if (const Result<QString> built = buildStoreFromFiles(store, files, 0, true); !built)
            fail("the sample store was not built:", built.message());
        QFile file(store);
        if (!file.open(QIODevice::ReadOnly))
            fail("the sample store cannot be read");
        s->pristine = file.readAll();
        s->exams = readStoreFacts(store).exams;
        return s;
    }();
    return *made;
}

// The edits an input stands for, made to the pristine bytes. Each edit is an operation byte,
// a page (two bytes), an offset in it (two bytes), a length and that many bytes of data.
QByteArray damaged(const QByteArray& pristine, const uint8_t* data, size_t size)
{
    QByteArray bytes = pristine;
    const int pageSize = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
    size_t at = 0;
    for (int edit = 0; edit < 16 && at + 6 <= size; ++edit) {
        const int operation = data[at] % 5;
        const qsizetype pages = std::max<qsizetype>(1, bytes.size() / pageSize);
        const qsizetype page = ((data[at + 1] << 8) | data[at + 2]) % pages;
        const qsizetype offset = ((data[at + 3] << 8) | data[at + 4]) % pageSize;
        const size_t length = std::min<size_t>(data[at + 5], size - at - 6);
        const uint8_t* payload = data + at + 6;
        at += 6 + length;
        const qsizetype start = page * pageSize;
        if (start >= bytes.size())
            continue;
        switch (operation) {
        case 0: // bytes overwritten inside a page
            for (size_t i = 0; i < length && start + offset + qsizetype(i) < bytes.size(); ++i)
                bytes[start + offset + qsizetype(i)] = char(payload[i]);
            break;
        case 1: // a page zeroed
            bytes.replace(start, std::min<qsizetype>(pageSize, bytes.size() - start), QByteArray(pageSize, '\0'));
            break;
        case 2: // cut short
            bytes.truncate(start + offset);
            break;
        case 3: // a field of the header
            if (length > 0 && bytes.size() >= 100)
                bytes[offset % 100] = char(payload[0]);
            break;
        default: // a page filled with a pattern
            for (qsizetype i = 0; length > 0 && i < pageSize && start + i < bytes.size(); ++i)
                bytes[start + i] = char(payload[size_t(i) % length]);
            break;
        }
    }
    return bytes;
}

UserStoreRequest request(const Setting& s)
{
    UserStoreRequest r;
    r.installedFolder = s.installed();
    r.storeFile = storeFile;
    r.folderName = QStringLiteral("pro");
    r.packageName = QStringLiteral("brevantis-pro");
    r.environment.insert(QStringLiteral("XDG_DATA_HOME"), s.home());
    r.today = QDate(2026, 12, 13);
    return r;
}

bool markedDamaged(const Setting& s)
{
    return QFile::exists(QDir(s.folder()).filePath(QLatin1Char('.') + storeFile + QStringLiteral(".damaged")));
}

// Every question of every bank, as the review reads them: to the end, or to a failure that
// says why. Whether the engine reported damage on the way.
bool readEveryBank(const Setting& s)
{
    const QString copy = QDir(s.folder()).filePath(storeFile);
    for (int exam = 1; exam <= s.exams; ++exam) {
        BoundView view;
        view.setStoreFile(copy);
        view.setKind(ViewKind::Snapshot);
        view.setSource(bankTable(exam));
        Result<> step = view.open();
        int read = 0;
        while (step && !view.eof()) {
            if (view.hasCurrentRow() && !view.field(QStringLiteral("question")).isValid())
                fail("a question without its text");
            ++read;
            step = view.moveNext();
            if (!step && view.eof())
                step = {};
        }
        if (step) {
            if (read < view.recordCount())
                fail("the review stopped early without a word at question", QString::number(read));
            continue;
        }
        if (step.message().isEmpty())
            fail("a read failed without a message");
        if (isDamageCode(step.code()))
            return true;
    }
    return false;
}

void start(const Setting& s, QStringList& notices)
{
    const UserStoreOutcome outcome = prepareUserStore(request(s));
    if (!outcome.ready)
        fail("the start stopped:", outcome.notices.join(QLatin1Char('\n')));
    notices << outcome.notices;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Setting& s = setting();
    QDir(s.folder()).removeRecursively();
    QDir().mkpath(s.folder());
    const QString copy = QDir(s.folder()).filePath(storeFile);
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(damaged(s.pristine, data, size)) < 0)
        fail("the damaged copy cannot be written");
    file.close();
    // The program's own follow-up on damage found by a read: remembered for the next start.
    setDamageFollowUp([&s](const QString&) { return markUserStoreDamaged(s.folder(), storeFile); });

    QStringList notices;
    start(s, notices);
    const bool setAside = QFile::exists(QDir(s.folder()).filePath(QStringLiteral("zenq09.set-aside-2026-12-13.mdb")));
    if (setAside && !notices.join(QString()).contains(QStringLiteral("zenq09.set-aside-2026-12-13.mdb")))
        fail("a copy was set aside without a word");
    if (readEveryBank(s)) {
        if (!markedDamaged(s))
            fail("a damage found by a read was not remembered");
        // The next start sets the copy aside, and the fresh one reads to the end.
        notices.clear();
        start(s, notices);
        if (notices.isEmpty() || markedDamaged(s))
            fail("the next start did not deal with the damage");
        if (readEveryBank(s))
            fail("the fresh copy is damaged");
    }
    const StoreFacts facts = readStoreFacts(copy, PageCheck::Always);
    if (facts.kind != StoreFacts::Usable)
        fail("the start left a copy that cannot be used:", facts.problem);
    setDamageFollowUp({});
    return 0;
}
