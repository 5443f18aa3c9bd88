#pragma once

#include "authoring/contentformat.h"
#include "authoring/interchange/importreport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

// Question banks kept in the formats learning systems read and write: GIFT, Moodle XML,
// Aiken and CSV. Each reader turns a file into source questions as the format holds them
// (any number of choices, any type); one common step decides what fits our content and says
// why for everything that does not, so the four formats agree on their rules.

enum class InterchangeFormat { Gift, MoodleXml, Aiken, Csv };

std::optional<InterchangeFormat> interchangeFormatFromName(const QString& name);
QString interchangeFormatName(InterchangeFormat format);

// A file larger than this is refused before it is read: question banks are text, and a
// file this size is a mistake (or an attack) rather than a bank.
constexpr qint64 maxInterchangeFileSize = qint64{32} * 1024 * 1024;
// An embedded picture larger than this is not taken as an exhibit.
constexpr qint64 maxPictureSize = qint64{8} * 1024 * 1024;

// One question as a source file states it.
struct SourceQuestion {
    QString file;
    int line = 0;      // where it starts, 0 when the format has no lines to name
    QString name;      // its name or title, where the format gives one
    QString otherType; // empty for multiple choice; otherwise what it is ("true/false", ...)
    std::optional<qlonglong> id;
    std::optional<bool> single; // the format's own word on one key or several, if it has one
    QString text;
    QStringList choices;
    QList<bool> correct; // one per choice
    // The share of the marks each choice earns, in percent, where the format weighs its choices
    // (GIFT, Moodle XML); when given it decides the keys and `correct` is not read.
    QList<double> credit;
    // Set when the reader could not make out this question: it is skipped with this reason,
    // and the rest of the file still comes in.
    QString problem;
    QString explanation;
    QString exhibit;     // a path as the source gives it (CSV)
    QString pictureName; // an embedded picture (Moodle XML)
    QByteArray picture;
    QString exhibitText; // the picture's text alternative (Moodle's alt text, CSV's exhibit_text)
    QString domain;      // the objective area the source files it under (a category), empty: none
    QStringList notes;   // what the reader dropped on the way ("per-choice feedback")
};

// "file:line", or "file: name" where the format has no lines.
QString sourceLocation(const SourceQuestion& q);

// What a reader produced; `error` set (as "file:line: what") when the file is unusable.
struct SourceFile {
    QList<SourceQuestion> questions;
    QList<ReportLine> notes; // about the file as a whole ($CATEGORY, categories, ...)
    QString error;
};

SourceFile readGift(const QString& fileName, const QByteArray& bytes);
SourceFile readMoodleXml(const QString& fileName, const QByteArray& bytes);
SourceFile readAiken(const QString& fileName, const QByteArray& bytes);
SourceFile readCsv(const QString& fileName, const QByteArray& bytes);
SourceFile readInterchange(InterchangeFormat format, const QString& fileName, const QByteArray& bytes);

// Decodes UTF-8 text (a byte order mark dropped) and splits it into lines without their
// line ends. On a bad byte or a control character fails with "file:line: what".
Result<QStringList> decodeInterchangeLines(const QString& fileName, const QByteArray& bytes);

struct FitOptions {
    qlonglong firstId = 1;
    bool pad = false;
    bool trimChoices = false; // more than four choices: keep the keys and the first wrong ones
    QSet<qlonglong> takenIds; // already in the target
    qlonglong lowestId = 0;   // IDs below this do not fit (a store keeps ascending order)
};

// The questions that fit, with IDs given or assigned, and pictures to write as exhibits
// (path relative to the target folder -> bytes).
struct FittedContent {
    QList<ContentQuestion> questions;
    QMap<QString, QByteArray> pictures;
    // Set when the work cannot go on: "file:where: what". A question that does not fit is
    // skipped and reported instead.
    QString error;
};

// Applies the rules every format shares and reports each question skipped, padded or
// changed on the way. An exhibit path the source names (CSV) is looked up beside its file.
FittedContent fitQuestions(const QList<SourceQuestion>& source, const FitOptions& options, ImportReport& report);

// The text a padded choice shows, and the explanation a question without one gets.
QString paddedChoiceText();
QString missingExplanationText();

// Hard line breaks of a source text kept as lines of the content format: a line that would
// join the one before it (a paragraph's wrapped lines are joined) is indented by two
// spaces, which keeps its line. Control characters the format cannot hold are dropped.
QString keepSourceLines(const QString& text);

// The domain a learning system's category path names: its last part ("$course$/top/Network
// basics" -> "Network basics"; "//" stands for a "/" within a name). Empty for none.
// `dropped` tells whether other parts of the path were left out.
QString domainFromCategory(const QString& path, bool* dropped = nullptr);
// The category path a writer gives a domain (its "/" written "//").
QString categoryOfDomain(const QString& domain);

// "a" or "an" before a word, for the report's sentences.
QString withArticle(const QString& word);

// Writers: the questions of one exam in the format, and a report line for what each drops.
// `pictureFolder` is where exhibit paths are taken from (the store's or content folder).
QByteArray writeGift(const QList<ContentQuestion>& questions, ImportReport& report);
QByteArray writeMoodleXml(const QList<ContentQuestion>& questions, const QString& pictureFolder, ImportReport& report);
QByteArray writeAiken(const QList<ContentQuestion>& questions, ImportReport& report);
QByteArray writeCsv(const QList<ContentQuestion>& questions, ImportReport& report);
QByteArray writeInterchange(InterchangeFormat format, const QList<ContentQuestion>& questions,
                            const QString& pictureFolder, ImportReport& report);
