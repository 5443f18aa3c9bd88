// The rules every format shares: which source questions fit our content, what is changed on
// the way, and a report line for each of them.

#include "authoring/interchange/interchange.h"

#include "authoring/picturecheck.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace
{

constexpr qlonglong highestId = 2147483647;

QString where(const SourceQuestion& q)
{
    if (q.line > 0)
        return QString::number(q.line);
    if (q.position > 0)
        return q.name.isEmpty() ? QStringLiteral("question %1").arg(q.position)
                                : QStringLiteral("question %1 \"%2\"").arg(q.position).arg(q.name);
    return q.name.isEmpty() ? QString() : QStringLiteral("\"%1\"").arg(q.name);
}

// Exhibit names come from outside: keep letters, digits, dot, dash and underscore, so a
// name can neither leave the exhibits folder nor trouble a file system.
QString safePictureName(const QString& name, qlonglong id, const QByteArray& picture)
{
    // Only the last path component is kept, so a name such as "../../map.png" is reduced to
    // "map.png" before its characters are filtered.
    QString base = QFileInfo(name).fileName();
    QString clean;
    for (QChar c : base)
        if ((c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
            c == QLatin1Char('_'))
            clean += c;
    // Leading dots are removed, so no result can be "." or "..", or start with a dot.
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    // A name with no dot has no extension, so it is replaced by "q" plus the question ID plus an
    // extension chosen from the picture's leading bytes, with ".bmp" when no check matches.
    if (clean.isEmpty() || !clean.contains(QLatin1Char('.'))) {
        const char* extension = picture.startsWith("\x89PNG")    ? ".png"
                                : picture.startsWith("\xff\xd8") ? ".jpg"
                                : picture.startsWith("GIF")      ? ".gif"
                                                                 : ".bmp";
        clean = QStringLiteral("q%1%2").arg(id).arg(QLatin1String(extension));
    }
    return clean.left(100);
}

// Line ends as "\n" and no other control characters: what the content format holds.
QString cleanText(QString text)
{
    // "\r\n" is replaced before lone "\r", so each CRLF line end becomes one newline rather than
    // two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // U+FFFE and U+FFFF are no characters at all; XML refuses them.
    text.removeIf([](QChar c) {
        // Tab is kept along with newline. Every other character below space is removed, and so are
        // U+FFFE and U+FFFF.
        return (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) || c.unicode() >= 0xfffe;
    });
    return text;
}

// A relative path that stays inside its folder.
bool staysInside(const QString& path)
{
    // Empty, absolute and separator-led paths fail. Both slash kinds are tested at the start.
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.startsWith(QLatin1Char('/')) ||
        path.startsWith(QLatin1Char('\\')))
        return false;
    // A ".." part anywhere fails, even when the path would climb back in, as "a/../b" does. Only
    // '/' splits the parts.
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

// Gives the file name alone when where() finds nothing, else "file:place", such as "quiz.txt:14"
// or "quiz.txt:question 3". It is used in duplicate ID messages and as each question's origin.
QString sourceLocation(const SourceQuestion& q)
{
    const QString place = where(q);
    return place.isEmpty() ? q.file : q.file + QLatin1Char(':') + place;
}

QString keepSourceLines(const QString& text)
{
    return cleanText(text);
}

// "//" stands for a slash inside a name. It is swapped for U+001F before splitting and restored
// afterwards. So "$course$/top/Math//Stats/Algebra" gives the names "Math/Stats" and "Algebra",
// returns "Algebra", and sets dropped.
QString domainFromCategory(const QString& path, bool* dropped)
{
    // "$course$" and the like stand for where the category lives, "top" for its root.
    QStringList names;
    for (QString part : QString(path).replace(QLatin1String("//"), QChar(0x1f)).split(QLatin1Char('/'))) {
        part = part.replace(QChar(0x1f), QLatin1Char('/')).simplified();
        const bool placeholder = part.startsWith(QLatin1Char('$')) && part.endsWith(QLatin1Char('$'));
        if (!part.isEmpty() && !placeholder && part != QLatin1String("top"))
            names << part;
    }
    // Only the deepest name becomes the domain, so dropped says whether outer levels were lost.
    if (dropped)
        *dropped = names.size() > 1;
    return names.isEmpty() ? QString() : names.last();
}

QString categoryOfDomain(const QString& domain)
{
    // This reverses domainFromCategory by doubling slashes: "A/B" becomes "$course$/top/A//B",
    // which reads back as "A/B".
    return QStringLiteral("$course$/top/") + QString(domain).replace(QLatin1Char('/'), QLatin1String("//"));
}

QString withArticle(const QString& word)
{
    // Leading punctuation is skipped, so the article follows the first letter or digit:
    // "\"essay\"" gives "an \"essay\"". Only the five vowel letters take "an".
    qsizetype i = 0;
    while (i < word.size() && !word.at(i).isLetterOrNumber())
        ++i;
    const QChar first = i < word.size() ? word.at(i).toLower() : QChar();
    const bool vowel = first == QLatin1Char('a') || first == QLatin1Char('e') || first == QLatin1Char('i') ||
                       first == QLatin1Char('o') || first == QLatin1Char('u');
    return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + word;
}

namespace
{

// Shares of the marks are written with few decimals (33.33333): a sum this close to 100 is 100.
constexpr double creditTolerance = 0.1;

// For example, 99.95 counts as full credit.
bool fullCredit(double credit)
{
    return credit >= 100.0 - creditTolerance;
}

QString percent(double value)
{
    // The value is written with two decimals, then a trailing run of zeros and any dot before it
    // is removed: 33.3333 gives "33.33%", 50 gives "50%", 10.5 gives "10.5%".
    return QString::number(value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) + QLatin1Char('%');
}

// The keys of a question whose format gives each choice a share of the marks: one choice with
// full credit makes a single answer question (any partial credit is lost, and reported);
// positive shares adding up to 100 over several choices make a multiple answer question. The
// format's own word on one key or several, where it has one, settles which of the two it is.
// Returns the reason the question cannot be held, or nothing.
QString keysFromCredit(const SourceQuestion& q, QList<bool>& correct, bool& single, QStringList& notes)
{
    // full holds indices with credit of at least 99.9. positive holds every index with credit
    // above zero, and only those shares are summed.
    QList<qsizetype> full;
    QList<qsizetype> positive;
    double sum = 0;
    for (qsizetype k = 0; k < q.credit.size(); ++k) {
        if (fullCredit(q.credit.at(k)))
            full << k;
        if (q.credit.at(k) > 0) {
            positive << k;
            sum += q.credit.at(k);
        }
    }
    // correct is reset to all false before any reason is returned, so callers never see stale
    // keys.
    correct = QList<bool>(q.credit.size(), false);
    if (positive.isEmpty())
        return QStringLiteral("no correct choice");
    // The allowed error grows with each positive share, since each may be rounded: three shares of
    // 33.333 sum to 99.999, inside 0.3.
    const bool sumsToFull = qAbs(sum - 100.0) <= creditTolerance * double(positive.size());
    // The format's own flag wins. Otherwise the question is single when exactly one choice has
    // full credit, or when the shares do not reach 100. So credits 100 and 50 make a single
    // question with a note, and 50 and 50 make a multiple answer question.
    single = q.single.value_or(full.size() == 1 || !sumsToFull);
    if (!single) {
        if (!sumsToFull)
            return QStringLiteral("the right choices earn %1 of the marks together, not 100%; a multiple answer "
                                  "question gives each key an equal share")
                .arg(percent(sum));
        // Every positive share becomes a key whatever its size: 70 and 30 give two keys.
        for (qsizetype k : std::as_const(positive))
            correct[k] = true;
        return {};
    }
    if (full.size() > 1)
        return QStringLiteral("a single answer question with %1 correct choices").arg(full.size());
    if (full.isEmpty())
        return QStringLiteral("no choice earns full credit (the right choices earn %1 together); a single answer "
                              "question has one key")
            .arg(percent(sum));
    correct[full.first()] = true;
    for (qsizetype k : std::as_const(positive))
        if (k != full.first())
            notes << QStringLiteral("choice %1 earned %2 of the marks; it counts as wrong, as a single answer "
                                    "question has one key")
                         .arg(k + 1)
                         .arg(percent(q.credit.at(k)));
    return {};
}

} // namespace

class QuestionFitter::Private
{
public:
    // m_next starts at the larger of firstId and lowestId, so no generated ID falls below
    // lowestId.
    Private(const FitOptions& options, ImportReport& report)
        : m_options(options), m_report(report), m_next(qMax(options.firstId, options.lowestId))
    {
    }

    std::optional<ContentQuestion> fit(const SourceQuestion& q);
    // Only its pictures map is filled here: exhibit path to picture bytes, gathered over every fit
    // call.
    FittedContent result;
    int imported = 0;
    int skipped = 0;

private:
    // Counts the skip, adds a "skipped" report line and returns nullopt, so callers returning an
    // optional can write "return skip(...)".
    std::nullopt_t skip(const SourceQuestion& q, const QString& reason)
    {
        ++skipped;
        m_report.add(q.file, where(q), QStringLiteral("skipped"), reason);
        return std::nullopt;
    }
    QString keys(const SourceQuestion& q, QStringList& choices, QList<bool>& correct, bool& single,
                 QStringList& notes) const;
    QString trim(QStringList& choices, QList<bool>& correct, QStringList& notes) const;
    bool takeId(const SourceQuestion& q, qlonglong& id);
    // True when the path already belongs to other bytes, whether from this run or as a file in
    // pictureFolder. Identical bytes do not count, so repeated pictures share one path. Sizes are
    // compared before reading, and a file that cannot be opened counts as taken.
    bool pictureNameTaken(const QString& path, const QByteArray& picture) const
    {
        if (result.pictures.contains(path))
            return result.pictures.value(path) != picture;
        if (m_options.pictureFolder.isEmpty())
            return false;
        QFile existing(QDir(m_options.pictureFolder).filePath(path));
        if (!existing.exists())
            return false;
        return existing.size() != picture.size() || !existing.open(QIODevice::ReadOnly) ||
               existing.readAll() != picture;
    }
    QString takePicture(const SourceQuestion& q, ContentQuestion& c);
    QString takeExhibitPath(const SourceQuestion& q, ContentQuestion& c, QStringList& notes);

    // Copied: a caller may hand over options made on the spot.
    const FitOptions m_options;
    ImportReport& m_report;
    // The next candidate for a generated ID. It only ever increases.
    qlonglong m_next;
    // Holds the IDs accepted so far in this run, each with its sourceLocation for duplicate
    // messages.
    QHash<qlonglong, QString> m_used; // ID -> where it came from
};
// A given ID is checked in this order: range, then held by the target, then used earlier in this
// run, then below lowestId. The first failure skips the question. The ID is not recorded here; fit
// records it once the question is accepted.
bool QuestionFitter::Private::takeId(const SourceQuestion& q, qlonglong& id)
{
    if (q.id) {
        id = *q.id;
        if (id < 0 || id > highestId) {
            skip(q, QStringLiteral("ID %1 is not a whole number from 0 to %2").arg(id).arg(highestId));
            return false;
        }
        if (m_options.takenIds.contains(id)) {
            skip(q, QStringLiteral("duplicate ID %1: the target already holds a question with it").arg(id));
            return false;
        }
        if (m_used.contains(id)) {
            skip(q, QStringLiteral("duplicate ID %1: first given at %2").arg(id).arg(m_used.value(id)));
            return false;
        }
        if (id < m_options.lowestId) {
            skip(q, QStringLiteral("ID %1 is below the store's next free ID %2; a store keeps its questions in "
                                   "ascending ID order")
                        .arg(id)
                        .arg(m_options.lowestId));
            return false;
        }
        return true;
    }
    // Without a given ID, scanning moves upward past IDs held by the target or already used in
    // this run.
    while (m_options.takenIds.contains(m_next) || m_used.contains(m_next))
        ++m_next;
    if (m_next > highestId) {
        skip(q, QStringLiteral("no free ID is left below %1").arg(highestId));
        return false;
    }
    // m_next advances even if fit skips the question later, so that ID is not handed out again.
    id = m_next++;
    return true;
}

// The embedded picture as the exhibit, or the reason it cannot be one.
QString QuestionFitter::Private::takePicture(const SourceQuestion& q, ContentQuestion& c)
{
    const QString shown = q.pictureName.isEmpty() ? QStringLiteral("the embedded picture")
                                                  : QStringLiteral("the picture %1").arg(q.pictureName);
    // maxPictureSize is in bytes. The message shows it in whole megabytes by integer division.
    if (q.picture.size() > maxPictureSize)
        return QStringLiteral("%1 is larger than %2 MB").arg(shown).arg(maxPictureSize / (qint64{1024} * 1024));
    // Only the first 64 bytes and the full size are passed for the data check.
    const QString problem = pictureDataProblem(q.picture.left(64), q.picture.size());
    if (!problem.isEmpty())
        return QStringLiteral("%1 %2").arg(shown, problem);
    const QString name = safePictureName(q.pictureName, c.id, q.picture);
    QString path = QStringLiteral("exhibits/") + name;
    // Two questions may each bring a picture of the same name with other bytes, and an
    // earlier import may have left one there.
    for (int n = 1; pictureNameTaken(path, q.picture); ++n)
        path = n == 1 ? QStringLiteral("exhibits/q%1-%2").arg(c.id).arg(name)
                      : QStringLiteral("exhibits/q%1-%2-%3").arg(c.id).arg(n).arg(name);
    // Recorded here so pictureNameTaken treats this path as taken for later questions.
    result.pictures.insert(path, q.picture);
    c.exhibit = path;
    return {};
}

// The picture a source names by its path, looked up beside the source, or the reason it
// cannot be the exhibit. A path not found is kept (the author copies the picture later).
QString QuestionFitter::Private::takeExhibitPath(const SourceQuestion& q, ContentQuestion& c, QStringList& notes)
{
    // Surrounding spaces are trimmed and native separators become '/' before the check.
    const QString path = QDir::fromNativeSeparators(q.exhibit.trimmed());
    // An escaping path does not skip the question; it goes in without an exhibit. If the question
    // is a picture alone, fit then skips it.
    if (!staysInside(path)) {
        notes << QStringLiteral("the exhibit path \"%1\" must be relative and stay inside the folder; imported "
                                "without an exhibit")
                     .arg(q.exhibit);
        return {};
    }
    // The path is resolved against the folder of the source file, not the working directory.
    const QString file = QDir(QFileInfo(q.file).absolutePath()).filePath(path);
    if (!QFileInfo::exists(file)) {
        notes << QStringLiteral("the exhibit %1 was not found beside %2; the path is kept, copy the picture "
                                "there")
                     .arg(path, QFileInfo(q.file).fileName());
        // The path is kept but no bytes are added to the pictures map.
        c.exhibit = path;
        return {};
    }
    // Size is checked before pictureProblem or any read, so oversized files are never loaded.
    if (QFileInfo(file).size() > maxPictureSize)
        return QStringLiteral("the exhibit %1 is larger than %2 MB")
            .arg(path)
            .arg(maxPictureSize / (qint64{1024} * 1024));
    const QString problem = pictureProblem(file);
    QFile picture(file);
    if (!problem.isEmpty() || !picture.open(QIODevice::ReadOnly))
        return QStringLiteral("the exhibit %1 %2")
            .arg(path, problem.isEmpty() ? QStringLiteral("cannot be read") : problem);
    // Stored under the source's own relative path, without the renaming takePicture applies.
    result.pictures.insert(path, picture.readAll());
    c.exhibit = path;
    return {};
}

// More than four choices: the keys and the first wrong choices, four in all, in their order.
QString QuestionFitter::Private::trim(QStringList& choices, QList<bool>& correct, QStringList& notes) const
{
    const qsizetype given = choices.size();
    if (!m_options.trimChoices)
        return QStringLiteral("%1 choices; a question has exactly four (--trim-choices keeps the keys and the "
                              "first wrong choices)")
            .arg(given);
    // Keys are never dropped, so more than four keys cannot be trimmed to four.
    const qsizetype keyCount = correct.count(true);
    if (keyCount > 4)
        return QStringLiteral("%1 correct choices; a question has four choices").arg(keyCount);
    qsizetype wrongLeft = 4 - keyCount;
    QStringList keptChoices;
    QList<bool> keptCorrect;
    QStringList dropped;
    for (qsizetype k = 0; k < given; ++k) {
        // Because || stops early, wrongLeft counts down only on wrong choices. With six choices
        // and keys at 2 and 5, choices 1, 2, 3 and 5 are kept and "4, 6" is reported.
        if (correct.at(k) || wrongLeft-- > 0) {
            keptChoices << choices.at(k);
            keptCorrect << correct.at(k);
        } else {
            dropped << QString::number(k + 1);
        }
    }
    choices = keptChoices;
    correct = keptCorrect;
    notes << QStringLiteral("%1 choices given; kept the keys and the first wrong ones, dropped choice %2")
                 .arg(given)
                 .arg(dropped.join(QStringLiteral(", ")));
    return {};
}

// The choices (four, or fewer when padding is allowed), which are correct, and whether the
// question has one key; or the reason it does not fit.
QString QuestionFitter::Private::keys(const SourceQuestion& q, QStringList& choices, QList<bool>& correct, bool& single,
                                      QStringList& notes) const
{
    // Credit shares, where the format has them, decide the keys and single. Otherwise the correct
    // flags are used, cut or filled with false to match the number of choices.
    if (!q.credit.isEmpty()) {
        QString problem = keysFromCredit(q, correct, single, notes);
        if (!problem.isEmpty())
            return problem;
    } else {
        correct = q.correct;
        correct.resize(choices.size());
    }
    const qsizetype keyCount = correct.count(true);
    if (keyCount == 0)
        return QStringLiteral("no correct choice");
    // For credit questions, single was already set by keysFromCredit.
    if (q.credit.isEmpty()) {
        single = q.single.value_or(keyCount == 1);
        if (single && keyCount > 1)
            return QStringLiteral("a single answer question with %1 correct choices").arg(keyCount);
    }
    // Trimming comes after the keys are known, since it keeps every key.
    if (choices.size() > 4) {
        if (QString problem = trim(choices, correct, notes); !problem.isEmpty())
            return problem;
    }
    // Fewer than four choices only fail here; the filling itself happens in fit once ID and
    // picture are taken.
    if (choices.size() < 4 && !m_options.pad)
        return QStringLiteral("%1 %2; a question has exactly four (--pad fills the rest with \"%3\")")
            .arg(choices.size())
            .arg(choices.size() == 1 ? QStringLiteral("choice") : QStringLiteral("choices"))
            .arg(paddedChoiceText());
    return {};
}

std::optional<ContentQuestion> QuestionFitter::Private::fit(const SourceQuestion& q)
{
    if (!q.problem.isEmpty())
        return skip(q, q.problem);
    // For example, otherType "essay" gives "an essay question; only multiple choice questions
    // fit".
    if (!q.otherType.isEmpty())
        return skip(q, QStringLiteral("%1 question; only multiple choice questions fit").arg(withArticle(q.otherType)));
    // A question may be a picture alone; its exhibit shows what it asks.
    const bool pictureOnly =
        cleanText(q.text).trimmed().isEmpty() && (!q.picture.isEmpty() || !q.exhibit.trimmed().isEmpty());
    if (cleanText(q.text).trimmed().isEmpty() && !pictureOnly)
        return skip(q, QStringLiteral("the question text is empty"));
    // An empty choice skips the question before any ID or picture is taken.
    for (qsizetype k = 0; k < q.choices.size(); ++k)
        if (cleanText(q.choices.at(k)).trimmed().isEmpty())
            return skip(q, QStringLiteral("choice %1 is empty").arg(k + 1));
    QStringList notes;
    QStringList choices = q.choices;
    QList<bool> correct;
    bool single = true;
    // keys may shorten choices by trimming and may add notes.
    if (const QString problem = keys(q, choices, correct, single, notes); !problem.isEmpty())
        return skip(q, problem);

    ContentQuestion c;
    // takeId adds its own skip line.
    if (!takeId(q, c.id))
        return std::nullopt;
    if (!q.picture.isEmpty()) {
        if (const QString problem = takePicture(q, c); !problem.isEmpty())
            return skip(q, problem);
    } else if (!q.exhibit.trimmed().isEmpty()) {
        if (const QString problem = takeExhibitPath(q, c, notes); !problem.isEmpty())
            return skip(q, problem);
    }
    // An exhibit path refused by staysInside leaves no exhibit, so a picture-only question is
    // skipped here.
    if (pictureOnly && c.exhibit.isEmpty())
        return skip(q, QStringLiteral("the question text is empty, and its picture was not taken"));
    // The ID is marked used only once no skip can follow, so a skipped question never holds an ID
    // against a later one.
    m_used.insert(c.id, sourceLocation(q));
    const int given = int(choices.size());
    while (choices.size() < 4) {
        choices << paddedChoiceText();
        correct << false;
    }
    if (given < 4)
        notes
            << QStringLiteral("%1 of 4 choices given; the rest filled with \"%2\"").arg(given).arg(paddedChoiceText());
    c.type = questionTypeText(single ? QuestionType::SingleAnswer : QuestionType::MultipleAnswer);
    c.question = keepSourceLines(q.text);
    // The question text stays empty here, so a fixed text is put in with a note.
    if (pictureOnly) {
        c.question = pictureOnlyText();
        notes << QStringLiteral("the question is its picture alone; \"%1\" put in as its text").arg(pictureOnlyText());
    }
    for (int k = 0; k < 4; ++k) {
        c.answers[k] = keepSourceLines(choices.at(k));
        c.correct[k] = correct.at(k);
    }
    c.explanation = keepSourceLines(q.explanation);
    if (c.explanation.trimmed().isEmpty()) {
        c.explanation = missingExplanationText();
        notes << QStringLiteral("no explanation; \"%1\" put in its place").arg(missingExplanationText());
    }
    // Exhibit text is kept only when an exhibit was taken.
    if (!c.exhibit.isEmpty())
        c.exhibitText = keepSourceLines(q.exhibitText).trimmed();
    // A domain is a name on one line.
    c.domain = cleanText(q.domain).simplified();
    c.origin = sourceLocation(q);
    // Every note of a padded question is reported as "padded", even notes on other things. Source
    // notes come before those gathered here, and a question with no notes adds no report line.
    const QString action = given < 4 ? QStringLiteral("padded") : QStringLiteral("imported");
    for (const QString& note : std::as_const(q.notes) + notes)
        m_report.add(q.file, where(q), action, QStringLiteral("question %1: %2").arg(c.id).arg(note));
    ++imported;
    return c;
}

QuestionFitter::QuestionFitter(const FitOptions& options, ImportReport& report)
    : d(std::make_unique<Private>(options, report))
{
}

QuestionFitter::~QuestionFitter() = default;

std::optional<ContentQuestion> QuestionFitter::fit(const SourceQuestion& q)
{
    return d->fit(q);
}

// Maps exhibit path to bytes and grows with each fit call, so it is complete only after the last
// question.
const QMap<QString, QByteArray>& QuestionFitter::pictures() const
{
    return d->result.pictures;
}

int QuestionFitter::imported() const
{
    return d->imported;
}

int QuestionFitter::skipped() const
{
    return d->skipped;
}

// One fitter serves the whole list, so IDs and picture paths are checked against earlier
// questions. With two equal given IDs, the first in source order is kept.
FittedContent fitQuestions(const QList<SourceQuestion>& source, const FitOptions& options, ImportReport& report)
{
    QuestionFitter fitter(options, report);
    FittedContent fitted;
    for (const SourceQuestion& q : source)
        if (std::optional<ContentQuestion> c = fitter.fit(q))
            fitted.questions.append(std::move(*c));
    fitted.pictures = fitter.pictures();
    return fitted;
}
