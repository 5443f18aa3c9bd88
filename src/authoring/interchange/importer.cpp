#include "authoring/interchange/importer.h"

#include "authoring/contentstore.h"
#include "authoring/domainwriter.h"
#include "store/domains.h"
#include "store/exhibittext.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace
{

Result<QByteArray> readInput(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Failure{QStringLiteral("%1: %2").arg(path, info.exists() ? QStringLiteral("is not a file")
                                                                        : QStringLiteral("does not exist"))};
    // Judged before reading, so a huge file costs nothing.
    if (info.size() > maxInterchangeFileSize)
        return Failure{QStringLiteral("%1: the file is larger than %2 MB; split it")
                           .arg(path)
                           .arg(maxInterchangeFileSize / (qint64{1024} * 1024))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString())};
    return file.read(maxInterchangeFileSize + 1);
}

// What an import into a store needs to know of it before the first question is fitted.
struct StoreTarget {
    QSet<qlonglong> ids;
    qlonglong highest = -1;
    QList<qlonglong> withoutDomain; // the exam's questions that name no domain
    bool anyDomain = false;         // some question of the exam names one
    QMap<QString, QString> exhibitTexts;
};

// The exam's questions, their domains and the pictures' texts, through the content store's
// own reading.
Result<StoreTarget> readTarget(const QString& storeFile, int exam)
{
    Store store;
    ZENQ_TRY(store.open(storeFile));
    const int exams = examsInStore(store);
    if (exam > exams)
        return Failure{
            QStringLiteral("%1 holds %2 exam(s); it has no tables for exam %3").arg(storeFile).arg(exams).arg(exam)};
    Result<ContentSet> read = readContent(store);
    ZENQ_TRY(read);
    Result<QMap<QString, QString>> texts = readExhibitTexts(store);
    ZENQ_TRY(texts);
    StoreTarget target;
    target.exhibitTexts = std::move(texts).value();
    for (const ContentQuestion& q : read->exams.value(exam)) {
        target.ids.insert(q.id);
        target.highest = qMax(target.highest, q.id);
        if (q.domain.isEmpty())
            target.withoutDomain << q.id;
        else
            target.anyDomain = true;
    }
    return target;
}

// Where some questions of an exam name a domain, every one does: the questions that name
// none are filed under the name the results count them under anyway.
Result<> fileUnderNoDomain(Store& store, int exam, const QList<qlonglong>& ids)
{
    ContentSet filed;
    for (qlonglong id : ids) {
        ContentQuestion q;
        q.id = id;
        q.domain = noDomainName();
        filed.exams[exam] << q;
    }
    return writeDomains(store, filed);
}

// Adds the questions to a store: the answer sheet and the bank in one transaction, with every
// mark No on the answer sheet, by the content store's own writing. Tables the store holds
// from an earlier import (domains, kinds, pictures' texts) are added to.
Result<> addToStore(const QString& storeFile, int exam, QList<ContentQuestion> questions, const StoreTarget& target)
{
    bool anyDomain = target.anyDomain;
    for (const ContentQuestion& q : std::as_const(questions))
        anyDomain = anyDomain || !q.domain.isEmpty();
    QList<qlonglong> withoutDomain;
    if (anyDomain) {
        withoutDomain = target.withoutDomain;
        for (ContentQuestion& q : questions)
            if (q.domain.isEmpty())
                q.domain = noDomainName();
    }
    // A picture the store already describes keeps its text.
    for (ContentQuestion& q : questions)
        if (target.exhibitTexts.contains(q.exhibit))
            q.exhibitText.clear();
    Store store;
    ZENQ_TRY(store.open(storeFile));
    ContentSet content;
    content.exams.insert(exam, questions);
    return writeContent(store, content, [&](Store& s) { return fileUnderNoDomain(s, exam, withoutDomain); });
}

// Brings a question through the content format's canonical text, so what an import writes
// into a store is exactly what building from its .zq output would write.
Result<ContentQuestion> normalise(int exam, const ContentQuestion& q, const QString& text)
{
    ContentSet set;
    ZENQ_TRY(parseContent(QStringLiteral("imported.zq"), text.toUtf8(), set));
    const QList<ContentQuestion> parsed = set.exams.value(exam);
    if (parsed.size() != 1)
        return Failure{QStringLiteral("the imported question at %1 does not read back as content").arg(q.origin)};
    ContentQuestion normal = parsed.first();
    normal.origin = q.origin;
    return normal;
}

// What a write made: the files, and the folders it had to make for them.
struct Written {
    QStringList files;
    QStringList folders;
};

void undoWrite(Written& written)
{
    for (const QString& path : std::as_const(written.files))
        QFile::remove(path);
    // Deepest first; a folder that holds anything else stays.
    std::sort(written.folders.begin(), written.folders.end(), std::greater<>());
    for (const QString& dir : std::as_const(written.folders))
        QDir().rmdir(dir);
    written = Written();
}

// Writes new files all or none: a file that exists with other bytes stops the whole write
// before anything is written, and a failure removes what was written.
Result<> writeAllOrNone(const QString& folder, const QMap<QString, QByteArray>& files, Written& written)
{
    QMap<QString, QByteArray> toWrite;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        QFile existing(path);
        if (existing.exists()) {
            if (existing.open(QIODevice::ReadOnly) && existing.readAll() == it.value())
                continue;
            return Failure{QStringLiteral("%1 already exists and was left as it is").arg(path)};
        }
        toWrite.insert(path, it.value());
    }
    for (auto it = toWrite.cbegin(); it != toWrite.cend(); ++it) {
        // Note each folder made on the way, so a failure takes it away again.
        QStringList missing;
        for (QFileInfo dir(QFileInfo(it.key()).absolutePath()); !dir.exists(); dir = QFileInfo(dir.absolutePath()))
            missing.prepend(dir.absoluteFilePath());
        if (!missing.isEmpty() && !QDir().mkpath(missing.last())) {
            undoWrite(written);
            return Failure{QStringLiteral("the folder %1 cannot be made").arg(missing.last())};
        }
        written.folders << missing;
        QSaveFile file(it.key());
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size() || !file.commit()) {
            undoWrite(written);
            return Failure{QStringLiteral("%1 cannot be written: %2").arg(it.key(), file.errorString())};
        }
        written.files << it.key();
    }
    return {};
}

// The counts of one file, checked: every question found is either imported or reported.
Result<> accountFor(const QString& file, int found, int imported, int skipped)
{
    if (imported + skipped == found)
        return {};
    return Failure{QStringLiteral("%1: %2 questions were found, but %3 imported and %4 skipped account for %5 of "
                                  "them; the import stops rather than lose a question without a word (please report "
                                  "this as a fault of the importer)")
                       .arg(file)
                       .arg(found)
                       .arg(imported)
                       .arg(skipped)
                       .arg(imported + skipped)};
}

} // namespace

Result<InterchangeOutcome> importQuestions(const QStringList& files, const ImportOptions& options, ImportReport& report)
{
    FitOptions fit;
    fit.pad = options.pad;
    fit.trimChoices = options.trimChoices;
    fit.firstId = options.firstId.value_or(1);
    const QString examFile = QStringLiteral("exam%1.zq").arg(options.exam);
    StoreTarget target;
    if (!options.intoStore.isEmpty()) {
        Result<StoreTarget> read = readTarget(options.intoStore, options.exam);
        ZENQ_TRY(read);
        target = std::move(read).value();
        fit.takenIds = target.ids;
        // The draw takes the first and last row as its range of IDs: new rows follow the old.
        fit.lowestId = target.highest + 1;
        if (!options.firstId)
            fit.firstId = target.highest + 1;
        fit.pictureFolder = QFileInfo(options.intoStore).absolutePath();
    } else if (!options.outputFolder.isEmpty()) {
        if (QFileInfo::exists(QDir(options.outputFolder).filePath(examFile)))
            return Failure{QStringLiteral("%1 already exists and was left as it is")
                               .arg(QDir(options.outputFolder).filePath(examFile))};
    }

    // Each question is fitted, brought to its canonical form and kept as soon as it is read:
    // for a store as a question, for a folder as the text of the exam's file.
    InterchangeOutcome outcome;
    QuestionFitter fitter(fit, report);
    QList<ContentQuestion> kept;
    const QString header = formatExam(options.exam, {});
    QByteArray examBytes = header.toUtf8();
    std::optional<Failure> fault;
    SourceSink sink;
    sink.note = [&report](ReportLine&& line) { report.add(line); };
    sink.question = [&](SourceQuestion&& q) {
        if (fault)
            return;
        std::optional<ContentQuestion> fitted = fitter.fit(q);
        if (!fitted)
            return;
        Result<ContentQuestion> normal = normalise(options.exam, *fitted, formatExam(options.exam, {*fitted}));
        if (!normal) {
            fault = normal.failure();
            return;
        }
        if (!options.intoStore.isEmpty())
            kept.append(std::move(normal).value());
        else if (!options.outputFolder.isEmpty())
            examBytes += QStringView(formatExam(options.exam, {*normal})).mid(header.size()).toUtf8();
    };
    for (const QString& path : files) {
        const int imported = fitter.imported();
        const int skipped = fitter.skipped();
        const Result<QByteArray> bytes = readInput(path);
        ZENQ_TRY(bytes);
        const Result<SourceSummary> read = readInterchange(options.format, path, *bytes, sink);
        ZENQ_TRY(read);
        if (fault)
            return *fault;
        ZENQ_TRY(accountFor(path, read->questions, fitter.imported() - imported, fitter.skipped() - skipped));
        outcome.found += read->questions;
    }
    if (outcome.found == 0)
        return Failure{QStringLiteral("no questions were found in %1").arg(files.join(QStringLiteral(", ")))};
    outcome.questions = fitter.imported();
    outcome.skipped = fitter.skipped();
    outcome.status = outcome.skipped > 0 ? 1 : 0;
    if (options.dryRun || outcome.questions == 0)
        return outcome;

    if (!options.intoStore.isEmpty()) {
        const QString folder = QFileInfo(options.intoStore).absolutePath();
        Written pictures;
        ZENQ_TRY(writeAllOrNone(folder, fitter.pictures(), pictures));
        if (auto added = addToStore(options.intoStore, options.exam, std::move(kept), target); !added) {
            undoWrite(pictures);
            return added.failure();
        }
        outcome.written = pictures.files;
        return outcome;
    }
    if (!options.outputFolder.isEmpty()) {
        QMap<QString, QByteArray> out = fitter.pictures();
        out.insert(examFile, examBytes);
        Written written;
        ZENQ_TRY(writeAllOrNone(options.outputFolder, out, written));
        outcome.written = written.files;
    }
    return outcome;
}

namespace
{

struct ExportSource {
    ContentSet content;
    QString pictureFolder;
};

Result<ExportSource> readSource(const QString& source)
{
    ExportSource read;
    const QFileInfo info(source);
    if (info.isDir()) {
        read.pictureFolder = info.absoluteFilePath();
        const QStringList names = QDir(source).entryList({QStringLiteral("*.zq")}, QDir::Files, QDir::Name);
        if (names.isEmpty())
            return Failure{QStringLiteral("%1 holds no content files (*.zq)").arg(source)};
        for (const QString& name : names) {
            ZENQ_TRY(parseContentFile(QDir(source).filePath(name), read.content));
        }
        return read;
    }
    read.pictureFolder = info.absolutePath();
    Store store;
    ZENQ_TRY(store.open(source));
    Result<ContentSet> content = readContent(store);
    ZENQ_TRY(content);
    read.content = std::move(content).value();
    return read;
}

} // namespace

Result<InterchangeOutcome> exportQuestions(const QString& source, const ExportOptions& options, ImportReport& report)
{
    const Result<ExportSource> read = readSource(source);
    ZENQ_TRY(read);
    const QList<ContentQuestion> questions = read->content.exams.value(options.exam);
    if (questions.isEmpty())
        return Failure{QStringLiteral("%1 has no questions in exam %2").arg(source).arg(options.exam)};
    const QByteArray text = writeInterchange(options.format, questions, read->pictureFolder, report);
    report.setFileWhereEmpty(options.output);
    // A file that would hold no question is not written: it would read as an empty bank.
    if (report.skipped() >= questions.size())
        return Failure{QStringLiteral("none of the %1 questions of exam %2 can be written as %3; nothing was written")
                           .arg(questions.size())
                           .arg(options.exam)
                           .arg(interchangeFormatName(options.format))};
    QSaveFile file(options.output);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return Failure{QStringLiteral("%1 cannot be written: %2").arg(options.output, file.errorString())};
    InterchangeOutcome outcome;
    outcome.written << options.output;
    outcome.found = int(questions.size());
    outcome.skipped = report.skipped();
    outcome.questions = outcome.found - outcome.skipped;
    outcome.status = outcome.skipped > 0 ? 1 : 0;
    return outcome;
}
