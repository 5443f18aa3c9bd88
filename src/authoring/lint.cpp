/*
 * Runs the design and style checks over a question bank and turns the result into printable lines.
 * lintContent first gathers, across all exams, the exhibits that have a text alternative. It then
 * walks each exam: lintQuestion judges every question and fills that exam's LintExamSummary, and
 * lintChoicePairs checks its choices. Once an exam is done, the key spread and patterns are judged
 * from its summary. Content-wide checks then append to the same finding list. A stable sort orders
 * the list by exam and question while keeping each place's findings in the order they were made.
 */
#include "authoring/lint.h"

#include "authoring/contentstore.h"
#include "authoring/lintchoices.h"
#include "authoring/lintdomains.h"
#include "authoring/lintgiveaways.h"
#include "authoring/lintpatterns.h"
#include "authoring/lintspelling.h"
#include "store/store.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace lintwords
{

// Words and numbers, lower case; dotted and colon-separated runs (addresses, versions, paths
// pieces) stay one token so that 10.1.1.0 and 10.1.2.0 do not look alike.
QStringList tokens(const QString& text)
{
    // Example: "Port 443/TCP, v1.2" gives "port", "443/tcp" and "v1.2"; the comma ends a token
    // because it is not one of the joining characters.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+(?:[.:/_-][\\p{L}\\p{N}]+)*"));
    QStringList result;
    auto it = word.globalMatch(text.toLower());
    while (it.hasNext())
        result << it.next().captured();
    return result;
}

// Words that carry no meaning of their own when judging whether an explanation names a key.
bool isFillerWord(const QString& word)
{
    static const QSet<QString> filler{
        QStringLiteral("the"),  QStringLiteral("and"),  QStringLiteral("for"),  QStringLiteral("with"),
        QStringLiteral("that"), QStringLiteral("this"), QStringLiteral("from"), QStringLiteral("its"),
        QStringLiteral("are"),  QStringLiteral("was"),  QStringLiteral("not"),  QStringLiteral("but"),
        QStringLiteral("only"), QStringLiteral("into"), QStringLiteral("than"), QStringLiteral("has"),
        QStringLiteral("have"), QStringLiteral("all"),  QStringLiteral("any"),  QStringLiteral("one"),
    };
    return filler.contains(word);
}

// Words are compared by their first five letters, so that "segment" finds "segments" and
// "synchronized" finds "synchronizes"; short words and numbers must match whole.
QString stem(const QString& word)
{
    // Only words longer than five characters that begin with a letter are cut: "segment" and
    // "segments" both give "segme", while "route" and "8080808" stay whole.
    return word.size() > 5 && word.at(0).isLetter() ? word.left(5) : word;
}

} // namespace lintwords

using namespace lintwords;

namespace
{

QSet<QString> wordSet(const QString& text)
{
    const QStringList words = tokens(text);
    // A set counts a repeated word once, so a stem that says "port" three times weighs the same as
    // one that says it once.
    return QSet<QString>(words.cbegin(), words.cend());
}

// Each choice as one normalised string: the same four choices in any order or dress match.
QSet<QString> choiceSet(const ContentQuestion& q)
{
    QSet<QString> result;
    for (const QString& answer : q.answers)
        result.insert(tokens(answer).join(QLatin1Char(' ')));
    return result;
}

double jaccard(const QSet<QString>& a, const QSet<QString>& b)
{
    // Two empty sets count as identical, which also keeps the division below from being 0/0.
    if (a.isEmpty() && b.isEmpty())
        return 1.0;
    qsizetype common = 0;
    const QSet<QString>& small = a.size() < b.size() ? a : b;
    const QSet<QString>& large = a.size() < b.size() ? b : a;
    for (const QString& s : small)
        common += large.contains(s) ? 1 : 0;
    // Intersection over union: {a,b,c} against {b,c,d} shares 2 of 4 distinct words, giving 0.5.
    return double(common) / double(a.size() + b.size() - common);
}

QString where(int exam, qlonglong id)
{
    return QStringLiteral("exam %1, question %2").arg(exam).arg(id);
}

int keyCount(const ContentQuestion& q)
{
    return int(std::count(q.correct.cbegin(), q.correct.cend(), true));
}

// "Choose two." and its kin: the number of choices the text asks for, 0 when it names none.
int choiceCountAskedFor(const QString& question, bool* mentionsChoose)
{
    static const QRegularExpression choose(QStringLiteral("\\bchoose\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression count(QStringLiteral("\\bchoose\\s+(one|two|three|four|[1-4])\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    *mentionsChoose = choose.match(question).hasMatch();
    const QRegularExpressionMatch m = count.match(question);
    if (!m.hasMatch())
        return 0;
    static const QStringList names{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                   QStringLiteral("four")};
    const QString n = m.captured(1).toLower();
    const qsizetype named = names.indexOf(n);
    // Only the first match counts: "Choose Two." gives "two", index 1, so 2; "choose 3" is not a
    // name, so toInt gives 3.
    return named >= 0 ? int(named) + 1 : n.toInt();
}

bool explanationNames(const QString& explanation, const QString& answer, int number)
{
    const QStringList expWords = tokens(explanation);
    const QStringList ansWords = tokens(answer);
    const QString exp = expWords.join(QLatin1Char(' '));
    const QString ans = ansWords.join(QLatin1Char(' '));
    // Padding both sides with spaces makes this a whole-word match: "tcp" is not found inside
    // "tcps". An answer with no tokens counts as named, so it never draws a warning.
    if (ans.isEmpty() ||
        (QLatin1Char(' ') + exp + QLatin1Char(' ')).contains(QLatin1Char(' ') + ans + QLatin1Char(' ')))
        return true;
    // Only a single digit is read, which is enough for the four choices.
    static const QRegularExpression byNumber(QStringLiteral("\\b(?:choice|answer|option)\\s+(\\d)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    auto it = byNumber.globalMatch(explanation);
    while (it.hasNext())
        if (it.next().captured(1).toInt() == number)
            return true;
    // A long choice is seldom quoted word for word: half of its meaningful words will do.
    QSet<QString> said;
    for (const QString& w : expWords)
        said.insert(stem(w));
    int meaningful = 0;
    int found = 0;
    for (const QString& w : ansWords) {
        // Example: in "use the TCP handshake", "the" is filler, leaving three meaningful words, so
        // two of them must appear by stem.
        if (w.size() < 3 || isFillerWord(w))
            continue;
        ++meaningful;
        found += said.contains(stem(w)) ? 1 : 0;
    }
    // An answer of only short or filler words has nothing meaningful to find and is not counted as
    // named.
    return meaningful > 0 && found * 2 >= meaningful;
}

void lintQuestion(int exam, const ContentQuestion& q, const LintOptions& options, const QSet<QString>& described,
                  LintExamSummary& summary, QList<LintFinding>& findings)
{
    const auto add = [&](LintFinding::Level level, const QString& message) {
        findings.append({level, exam, q.id, message});
    };
    const bool single = questionTypeFromText(q.type) == QuestionType::SingleAnswer;
    const int keys = keyCount(q);
    // Each key mark counts at its position, so a multiple-answer question adds to several
    // positions.
    for (int k = 0; k < 4; ++k)
        summary.keyPositions[k] += q.correct[k] ? 1 : 0;

    static const QRegularExpression exhibitWord(QStringLiteral("\\bexhibit\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    const bool refersToExhibit = exhibitWord.match(q.question).hasMatch();
    if (refersToExhibit && q.exhibit.isEmpty())
        add(LintFinding::Error, QStringLiteral("the question refers to an exhibit, but it has none"));
    if (!refersToExhibit && !q.exhibit.isEmpty())
        add(LintFinding::Warning, QStringLiteral("the exhibit %1 is never referred to in the question").arg(q.exhibit));
    // described is content-wide, so one question's exhibit_text covers every question that shows
    // the same exhibit.
    if (!q.exhibit.isEmpty() && !described.contains(q.exhibit))
        add(LintFinding::Warning,
            QStringLiteral("the exhibit %1 has no text alternative (exhibit_text) for a candidate who cannot see it")
                .arg(q.exhibit));

    bool mentionsChoose = false;
    const int asked = choiceCountAskedFor(q.question, &mentionsChoose);
    // Example: a multiple-answer question that says "Choose two." over three keys is an error: it
    // asks for 2, but the key has 3.
    if (single && mentionsChoose) {
        add(LintFinding::Error, QStringLiteral("a single-answer question says \"Choose\""));
    } else if (!single) {
        if (asked == 0)
            add(LintFinding::Warning, QStringLiteral("a multiple-answer question does not say how many to choose"));
        else if (asked != keys)
            add(LintFinding::Error,
                QStringLiteral("the question asks to choose %1, but the key has %2").arg(asked).arg(keys));
    }

    // Length figures cover only single-answer questions with exactly one key; other shapes are
    // left out of singleAnswer.
    if (single && keys == 1) {
        summary.singleAnswer++;
        // The index of the only true entry, 0 to 3.
        const int key = int(std::find(q.correct.cbegin(), q.correct.cend(), true) - q.correct.cbegin());
        qsizetype longestOther = 0;
        for (int k = 0; k < 4; ++k)
            if (k != key)
                longestOther = std::max(longestOther, q.answers[k].trimmed().size());
        const qsizetype keyLength = q.answers[key].trimmed().size();
        // Strictly longer: a key that ties the longest other choice is not counted.
        if (keyLength > longestOther) {
            summary.keyLongest++;
            // With a ratio of 1.3 and a longest other choice of 40 characters, a 52-character key
            // is not flagged, but a 53-character one is.
            if (double(keyLength) > options.longestKeyRatio * double(longestOther)) {
                summary.keyLongestByFar++;
                add(LintFinding::Warning, QStringLiteral("the key (choice %1) is the longest choice by far: %2 "
                                                         "characters against at most %3")
                                              .arg(key + 1)
                                              .arg(keyLength)
                                              .arg(longestOther));
            }
        }
    }

    if (q.explanation.trimmed().isEmpty()) {
        add(LintFinding::Error, QStringLiteral("the explanation is empty"));
    } else {
        // Each key is checked on its own, so a two-key question can draw two warnings; the message
        // quotes at most 60 characters of the choice.
        for (int k = 0; k < 4; ++k)
            if (q.correct[k] && !explanationNames(q.explanation, q.answers[k], k + 1))
                add(LintFinding::Warning, QStringLiteral("the explanation never mentions the key, choice %1 (\"%2\")")
                                              .arg(k + 1)
                                              .arg(q.answers[k].simplified().left(60)));
    }
}

void lintKeySpread(const LintExamSummary& summary, const LintOptions& options, QList<LintFinding>& findings)
{
    int total = 0;
    for (int n : summary.keyPositions)
        total += n;
    // Too few keys say nothing about a habit.
    if (total < options.minKeyMarks)
        return;
    // Example: 20 key marks give an even share of 5; with bounds of 0.5 and 1.6, a position
    // holding 2 or fewer, or 9 or more, is reported.
    const double even = total / 4.0;
    for (int k = 0; k < 4; ++k) {
        const int n = summary.keyPositions[k];
        if (n < even * options.keySpreadLow || n > even * options.keySpreadHigh)
            findings.append({LintFinding::Warning, summary.exam, -1,
                             QStringLiteral("the keys are unevenly spread: position %1 holds %2 of %3 key marks")
                                 .arg(k + 1)
                                 .arg(n)
                                 .arg(total)});
    }
}

void lintNearDuplicates(const ContentSet& content, const LintOptions& options, QList<LintFinding>& findings)
{
    struct Entry {
        int exam;
        qlonglong id;
        const ContentQuestion* question;
    };
    QList<Entry> entries;
    // Exams are flattened into one list, so near-duplicates are found across exams as well as
    // within one; the pointers stay valid only while content lives.
    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam)
        for (const ContentQuestion& q : exam.value())
            entries.append({exam.key(), q.id, &q});
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Each unordered pair is compared once. The finding goes on the later entry and names the
        // earlier one, so the work grows with the square of the question count.
        for (qsizetype j = 0; j < i; ++j) {
            const double similarity = questionSimilarity(*entries.at(i).question, *entries.at(j).question);
            if (similarity >= options.nearDuplicate)
                findings.append({LintFinding::Warning, entries.at(i).exam, entries.at(i).id,
                                 QStringLiteral("near-duplicate of %1 (similarity %2)")
                                     .arg(where(entries.at(j).exam, entries.at(j).id))
                                     .arg(similarity, 0, 'f', 2)});
        }
    }
}

QString percent(int part, int whole)
{
    // An exam with no single-answer questions shows 0% rather than dividing by zero; 3 of 8 gives
    // 37.5, which qRound turns into 38%.
    return whole == 0 ? QStringLiteral("0%") : QStringLiteral("%1%").arg(qRound(100.0 * part / whole));
}

} // namespace

int LintReport::errors() const
{
    return int(std::count_if(findings.cbegin(), findings.cend(),
                             [](const LintFinding& f) { return f.level == LintFinding::Error; }));
}

int LintReport::warnings() const
{
    // Any finding that is not an error is counted as a warning.
    return int(findings.size()) - errors();
}

double questionSimilarity(const ContentQuestion& a, const ContentQuestion& b)
{
    // The stem and the choices count alike: a reworded stem over the same choices is as much
    // a repeat as the same stem over reshuffled ones.
    return (jaccard(wordSet(a.question), wordSet(b.question)) + jaccard(choiceSet(a), choiceSet(b))) / 2.0;
}

LintReport lintContent(const ContentSet& content, const LintOptions& options, const QList<LabelledContent>& others)
{
    LintReport report;
    // A picture shown by several questions needs its text on one of them only.
    QSet<QString> described;
    // The set is built before any question is judged, so an exhibit described only on a later
    // question still counts for an earlier one.
    for (const QList<ContentQuestion>& questions : content.exams)
        for (const ContentQuestion& q : questions)
            if (!q.exhibit.isEmpty() && !q.exhibitText.trimmed().isEmpty())
                described.insert(q.exhibit);
    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
        // A fresh summary for each exam, so key positions and length counts never carry over from
        // the previous exam.
        LintExamSummary summary;
        summary.exam = exam.key();
        summary.questions = int(exam.value().size());
        for (const ContentQuestion& q : exam.value()) {
            lintQuestion(exam.key(), q, options, described, summary, report.findings);
            lintChoicePairs(exam.key(), q, report.findings);
        }
        lintKeySpread(summary, options, report.findings);
        lintExamPatterns(exam.value(), options, summary, report.findings);
        report.exams.append(summary);
    }
    lintNearDuplicates(content, options, report.findings);
    lintGiveaways(content, others, report.findings);
    lintAbsoluteWords(content, options, report.findings);
    countSpellings(content, report.findings);
    lintDomains(content, report.findings);
    // Ordering by (exam, id) puts content-wide findings (exam 0) first, and each exam's own
    // findings (id -1) before its questions.
    std::stable_sort(report.findings.begin(), report.findings.end(), [](const LintFinding& a, const LintFinding& b) {
        return std::pair(a.exam, a.id) < std::pair(b.exam, b.id);
    });
    return report;
}

Result<ContentSet> loadContentForLint(const QString& path)
{
    const QFileInfo info(path);
    // A folder is read as every *.zq file in it, in name order, into one ContentSet. Any other
    // path is opened as a store, and a folder with no such files is a failure.
    if (info.isDir()) {
        const QStringList names = QDir(path).entryList({QStringLiteral("*.zq")}, QDir::Files, QDir::Name);
        if (names.isEmpty())
            return Failure{QStringLiteral("%1 holds no content files (*.zq)").arg(path)};
        ContentSet content;
        for (const QString& name : names) {
            ZENQ_TRY(parseContentFile(QDir(path).filePath(name), content));
        }
        return content;
    }
    Store store;
    ZENQ_TRY(store.open(path));
    return readContent(store);
}

QStringList formatLintReport(const LintReport& report)
{
    QStringList lines;
    for (const LintFinding& f : report.findings) {
        const QString level = f.level == LintFinding::Error ? QStringLiteral("error") : QStringLiteral("warning");
        QString place;
        // Example: exam 2 and id 8 give "exam 2, question 8"; exam 2 and id -1 give "exam 2"; exam
        // 0 gives "content".
        if (f.exam > 0)
            place = f.id >= 0 ? where(f.exam, f.id) : QStringLiteral("exam %1").arg(f.exam);
        else
            place = QStringLiteral("content");
        lines << QStringLiteral("%1: %2: %3").arg(place, level, f.message);
    }
    for (const LintExamSummary& s : report.exams) {
        lines << QStringLiteral("exam %1: %2 questions; key marks by position 1-4: %3, %4, %5, %6; the key is the "
                                "longest choice in %7 of %8 single-answer questions (%9), by far in %10 (%11)")
                     .arg(s.exam)
                     .arg(s.questions)
                     .arg(s.keyPositions[0])
                     .arg(s.keyPositions[1])
                     .arg(s.keyPositions[2])
                     .arg(s.keyPositions[3])
                     .arg(s.keyLongest)
                     .arg(s.singleAnswer)
                     .arg(percent(s.keyLongest, s.singleAnswer))
                     .arg(s.keyLongestByFar)
                     .arg(percent(s.keyLongestByFar, s.singleAnswer));
        // Each exam's figures line is followed by that exam's pattern summary lines.
        lines << formatPatternSummary(s);
    }
    const int errors = report.errors();
    const int warnings = report.warnings();
    // Singular forms only for exactly one: "1 error, 0 warnings."
    lines << QStringLiteral("%1 %2, %3 %4.")
                 .arg(errors)
                 .arg(QLatin1String(errors == 1 ? "error" : "errors"))
                 .arg(warnings)
                 .arg(QLatin1String(warnings == 1 ? "warning" : "warnings"));
    return lines;
}
