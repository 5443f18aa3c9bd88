#include "authoring/interchange/importer.h"

#include "authoring/contentstore.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace
{

InterchangeOutcome failed(InterchangeOutcome outcome, const QString& error)
{
    outcome.status = 2;
    outcome.error = error;
    outcome.written.clear();
    outcome.questions = 0;
    return outcome;
}

bool readInput(const QString& path, QByteArray& bytes, QString& error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        error = QStringLiteral("%1: %2").arg(path, info.exists() ? QStringLiteral("is not a file")
                                                                 : QStringLiteral("does not exist"));
        return false;
    }
    // Judged before reading, so a huge file costs nothing.
    if (info.size() > maxInterchangeFileSize) {
        error = QStringLiteral("%1: the file is larger than %2 MB; split it")
                    .arg(path)
                    .arg(maxInterchangeFileSize / (qint64{1024} * 1024));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.read(maxInterchangeFileSize + 1);
    return true;
}

// The IDs of one exam of a store, through the content store's own reading.
bool storeIds(const QString& storeFile, int exam, QSet<qlonglong>& ids, qlonglong& highest, QString& error)
{
    Store store;
    if (auto opened = store.open(storeFile); !opened) {
        error = opened.message();
        return false;
    }
    const int exams = examsInStore(store);
    if (exam > exams) {
        error = QStringLiteral("%1 holds %2 exam(s); it has no tables for exam %3").arg(storeFile).arg(exams).arg(exam);
        return false;
    }
    Result<ContentSet> read = readContent(store);
    if (!read) {
        error = read.message();
        return false;
    }
    const ContentSet content = std::move(read).value();
    highest = -1;
    for (const ContentQuestion& q : content.exams.value(exam)) {
        ids.insert(q.id);
        highest = qMax(highest, q.id);
    }
    return true;
}

// Adds the questions to a store: the answer sheet and the bank in one transaction, with every
// mark No on the answer sheet, by the content store's own writing.
bool addToStore(const QString& storeFile, int exam, const QList<ContentQuestion>& questions, QString& error)
{
    Store store;
    if (auto opened = store.open(storeFile); !opened) {
        error = opened.message();
        return false;
    }
    ContentSet content;
    content.exams.insert(exam, questions);
    if (const Result<> written = writeContent(store, content); !written) {
        error = written.message();
        return false;
    }
    return true;
}

// Brings the questions through the content format's canonical text, so what an import
// writes into a store is exactly what building from its .zq output would write. One question
// at a time: the text of a whole bank at once would cost several times the bank's size.
bool normalise(int exam, QList<ContentQuestion>& questions, QString& error)
{
    for (ContentQuestion& q : questions) {
        ContentSet set;
        if (auto parsed = parseContent(QStringLiteral("imported.zq"), formatExam(exam, {q}).toUtf8(), set); !parsed) {
            error = parsed.message();
            return false;
        }
        const QList<ContentQuestion> parsed = set.exams.value(exam);
        if (parsed.size() != 1) {
            error = QStringLiteral("the imported question at %1 does not read back as content").arg(q.origin);
            return false;
        }
        const QString origin = q.origin;
        q = parsed.first();
        q.origin = origin;
    }
    return true;
}

// The exam's content file, written a question at a time (the same text formatExam makes).
QByteArray examText(int exam, const QList<ContentQuestion>& questions)
{
    const QString header = formatExam(exam, {});
    QByteArray out = header.toUtf8();
    for (const ContentQuestion& q : questions)
        out += QStringView(formatExam(exam, {q})).mid(header.size()).toUtf8();
    return out;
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
bool writeAllOrNone(const QString& folder, const QMap<QString, QByteArray>& files, Written& written, QString& error)
{
    QMap<QString, QByteArray> toWrite;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        QFile existing(path);
        if (existing.exists()) {
            if (existing.open(QIODevice::ReadOnly) && existing.readAll() == it.value())
                continue;
            error = QStringLiteral("%1 already exists and was left as it is").arg(path);
            return false;
        }
        toWrite.insert(path, it.value());
    }
    for (auto it = toWrite.cbegin(); it != toWrite.cend(); ++it) {
        // Note each folder made on the way, so a failure takes it away again.
        QStringList missing;
        for (QFileInfo dir(QFileInfo(it.key()).absolutePath()); !dir.exists(); dir = QFileInfo(dir.absolutePath()))
            missing.prepend(dir.absoluteFilePath());
        if (!missing.isEmpty() && !QDir().mkpath(missing.last())) {
            error = QStringLiteral("the folder %1 cannot be made").arg(missing.last());
            undoWrite(written);
            return false;
        }
        written.folders << missing;
        QSaveFile file(it.key());
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size() || !file.commit()) {
            error = QStringLiteral("%1 cannot be written: %2").arg(it.key(), file.errorString());
            undoWrite(written);
            return false;
        }
        written.files << it.key();
    }
    return true;
}

} // namespace

InterchangeOutcome importQuestions(const QStringList& files, const ImportOptions& options)
{
    InterchangeOutcome outcome;
    QList<SourceQuestion> source;
    for (const QString& path : files) {
        QByteArray bytes;
        QString error;
        if (!readInput(path, bytes, error))
            return failed(outcome, error);
        SourceFile read = readInterchange(options.format, path, bytes);
        bytes = QByteArray();
        if (!read.error.isEmpty())
            return failed(outcome, read.error);
        for (const ReportLine& note : std::as_const(read.notes))
            outcome.report.add(note);
        source << read.questions;
    }
    if (source.isEmpty())
        return failed(outcome, QStringLiteral("no questions were found in %1").arg(files.join(QStringLiteral(", "))));

    FitOptions fit;
    fit.pad = options.pad;
    fit.trimChoices = options.trimChoices;
    fit.firstId = options.firstId.value_or(1);
    const QString examFile = QStringLiteral("exam%1.zq").arg(options.exam);
    if (!options.intoStore.isEmpty()) {
        QString error;
        qlonglong highest = -1;
        if (!storeIds(options.intoStore, options.exam, fit.takenIds, highest, error))
            return failed(outcome, error);
        // The draw takes the first and last row as its range of IDs: new rows follow the old.
        fit.lowestId = highest + 1;
        if (!options.firstId)
            fit.firstId = highest + 1;
    } else if (!options.outputFolder.isEmpty() && QFileInfo::exists(QDir(options.outputFolder).filePath(examFile))) {
        return failed(outcome, QStringLiteral("%1 already exists and was left as it is")
                                   .arg(QDir(options.outputFolder).filePath(examFile)));
    }
    FittedContent content = fitQuestions(source, fit, outcome.report);
    if (!content.error.isEmpty())
        return failed(outcome, content.error);
    QString error;
    if (!normalise(options.exam, content.questions, error))
        return failed(outcome, error);
    outcome.questions = int(content.questions.size());
    outcome.status = outcome.report.skipped() > 0 ? 1 : 0;
    if (options.dryRun || content.questions.isEmpty())
        return outcome;

    if (!options.intoStore.isEmpty()) {
        const QString folder = QFileInfo(options.intoStore).absolutePath();
        Written pictures;
        if (!writeAllOrNone(folder, content.pictures, pictures, error))
            return failed(outcome, error);
        if (!addToStore(options.intoStore, options.exam, content.questions, error)) {
            undoWrite(pictures);
            return failed(outcome, error);
        }
        outcome.written = pictures.files;
        return outcome;
    }
    if (!options.outputFolder.isEmpty()) {
        QMap<QString, QByteArray> out = content.pictures;
        out.insert(examFile, examText(options.exam, content.questions));
        Written written;
        if (!writeAllOrNone(options.outputFolder, out, written, error))
            return failed(outcome, error);
        outcome.written = written.files;
    }
    return outcome;
}

namespace
{

bool readSource(const QString& source, ContentSet& content, QString& pictureFolder, QString& error)
{
    const QFileInfo info(source);
    if (info.isDir()) {
        pictureFolder = info.absoluteFilePath();
        const QStringList names = QDir(source).entryList({QStringLiteral("*.zq")}, QDir::Files, QDir::Name);
        if (names.isEmpty()) {
            error = QStringLiteral("%1 holds no content files (*.zq)").arg(source);
            return false;
        }
        for (const QString& name : names) {
            if (auto parsed = parseContentFile(QDir(source).filePath(name), content); !parsed) {
                error = parsed.message();
                return false;
            }
        }
        return true;
    }
    pictureFolder = info.absolutePath();
    Store store;
    if (auto opened = store.open(source); !opened) {
        error = opened.message();
        return false;
    }
    Result<ContentSet> read = readContent(store);
    if (!read) {
        error = read.message();
        return false;
    }
    content = std::move(read).value();
    return true;
}

} // namespace

InterchangeOutcome exportQuestions(const QString& source, const ExportOptions& options)
{
    InterchangeOutcome outcome;
    ContentSet content;
    QString pictureFolder;
    QString error;
    if (!readSource(source, content, pictureFolder, error))
        return failed(outcome, error);
    const QList<ContentQuestion> questions = content.exams.value(options.exam);
    if (questions.isEmpty())
        return failed(outcome, QStringLiteral("%1 has no questions in exam %2").arg(source).arg(options.exam));
    const QByteArray text = writeInterchange(options.format, questions, pictureFolder, outcome.report);
    outcome.report.setFileWhereEmpty(options.output);
    // A file that would hold no question is not written: it would read as an empty bank.
    if (outcome.report.skipped() >= questions.size())
        return failed(outcome, QStringLiteral("none of the %1 questions of exam %2 can be written as %3; nothing was "
                                              "written")
                                   .arg(questions.size())
                                   .arg(options.exam)
                                   .arg(interchangeFormatName(options.format)));
    QSaveFile file(options.output);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return failed(outcome, QStringLiteral("%1 cannot be written: %2").arg(options.output, file.errorString()));
    outcome.written << options.output;
    outcome.questions = int(questions.size()) - outcome.report.skipped();
    outcome.status = outcome.report.skipped() > 0 ? 1 : 0;
    return outcome;
}
