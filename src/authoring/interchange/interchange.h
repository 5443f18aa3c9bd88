#pragma once

#include "authoring/contentformat.h"
#include "authoring/interchange/importreport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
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
    int position = 0;  // its place among the file's questions, where the format has no lines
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

// "file:line", or where the format has no lines "file:question N \"name\"".
QString sourceLocation(const SourceQuestion& q);

// Where a reader hands what it reads, as soon as it reads it, so a bank is never held whole.
struct SourceSink {
    std::function<void(SourceQuestion&&)> question;
    std::function<void(ReportLine&&)> note; // about the file as a whole ($CATEGORY, columns, ...)
};

// What a reader says of a file once it is read.
struct SourceSummary {
    // The questions the file holds by the format's own rules for where one starts, counted
    // where each starts: every one of them reaches the sink, to be imported or reported.
    int questions = 0;
};

// Each reader hands every question and note to `sink` as soon as it is read; an unusable file fails
// with "file:line: what" (questions already handed on are then of no use).
Result<SourceSummary> readGift(const QString& fileName, const QByteArray& bytes, const SourceSink& sink);
Result<SourceSummary> readMoodleXml(const QString& fileName, const QByteArray& bytes, const SourceSink& sink);
Result<SourceSummary> readAiken(const QString& fileName, const QByteArray& bytes, const SourceSink& sink);
Result<SourceSummary> readCsv(const QString& fileName, const QByteArray& bytes, const SourceSink& sink);
Result<SourceSummary> readInterchange(InterchangeFormat format, const QString& fileName, const QByteArray& bytes,
                                      const SourceSink& sink);

// A whole file's questions at once, for a small file.
struct SourceFile {
    QList<SourceQuestion> questions;
    QList<ReportLine> notes;
    SourceSummary summary;
};
Result<SourceFile> readInterchange(InterchangeFormat format, const QString& fileName, const QByteArray& bytes);

// The lines of an interchange file one at a time, decoded from UTF-8 (a byte order mark
// dropped), without their line ends. A line that is not UTF-8 or holds a control character
// comes with the reason, so the question it belongs to can be skipped alone.
struct SourceLine {
    int number = 0;
    QString text;
    QString problem;
};
class SourceLines
{
public:
    explicit SourceLines(const QByteArray& bytes);
    // False at the end of the text.
    bool next(SourceLine& line);

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    int m_number = 0;
};
// A file in UTF-16 is refused as a whole: "file:1: ...", or nothing.
Result<> refuseUtf16(const QString& fileName, const QByteArray& bytes);

struct FitOptions {
    qlonglong firstId = 1;
    bool pad = false;
    bool trimChoices = false; // more than four choices: keep the keys and the first wrong ones
    QSet<qlonglong> takenIds; // already in the target
    qlonglong lowestId = 0;   // IDs below this do not fit (a store keeps ascending order)
    // Where the pictures go: a name taken there by other bytes is not used again.
    QString pictureFolder;
};

// The questions that fit, with IDs given or assigned, and pictures to write as exhibits
// (path relative to the target folder -> bytes).
struct FittedContent {
    QList<ContentQuestion> questions;
    QMap<QString, QByteArray> pictures;
};

// Applies the rules every format shares, one question at a time, and reports each question
// skipped, padded or changed on the way. An exhibit path the source names (CSV) is looked up
// beside its file.
class QuestionFitter
{
public:
    QuestionFitter(const FitOptions& options, ImportReport& report);
    ~QuestionFitter();
    QuestionFitter(const QuestionFitter&) = delete;
    QuestionFitter& operator=(const QuestionFitter&) = delete;
    // The question as our content holds it, or nothing when it was skipped (and reported).
    std::optional<ContentQuestion> fit(const SourceQuestion& q);
    // The pictures the questions so far bring (path relative to the target folder -> bytes).
    const QMap<QString, QByteArray>& pictures() const;
    int imported() const;
    int skipped() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The same for a list of questions.
FittedContent fitQuestions(const QList<SourceQuestion>& source, const FitOptions& options, ImportReport& report);

// The text a padded choice shows, the explanation a question without one gets, and the text
// of a question that is a picture alone.
QString paddedChoiceText();
QString pictureOnlyText();
QString missingExplanationText();

// Hard line breaks of a source text kept as they are (the content format writes a line that
// would join the one before it with a break mark). Control characters the format cannot
// hold are dropped.
QString keepSourceLines(const QString& text);

// The domain a learning system's category path names: its last part ("$course$/top/Network
// basics" -> "Network basics"; "//" stands for a "/" within a name). Empty for none.
// `dropped` tells whether other parts of the path were left out.
QString domainFromCategory(const QString& path, bool* dropped = nullptr);
// The category path a writer gives a domain (its "/" written "//").
QString categoryOfDomain(const QString& domain);

// The choices a writer writes: all four but those an import filled with the padding (unless
// one is marked correct). A padded choice left out is reported.
QList<int> writtenChoices(const ContentQuestion& q, ImportReport& report);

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
