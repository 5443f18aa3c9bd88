// The content review: each kind of finding on a small bank that shows it, the level it gets,
// the figures per exam, and reading a store or a content folder.

#include "fixture.h"

#include "authoring/contentstore.h"
#include "authoring/lint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// One question as the tests write it, defaulting to a clean single-answer question: key choice 2
// ("22"), an explanation that names that key, and no exhibit, kind or domain. A case changes only
// the fields it is about; empty optional fields are left out of the generated text.
struct Q {
    int id = 1;
    QString type = QStringLiteral("single_answer");
    QString question = QStringLiteral("Which port does an SSH server listen on by default?");
    // questionText reads exactly four entries, so any list put here needs at least four.
    QStringList answers{QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("443")};
    // One-based choice numbers, comma-separated when there are several keys (as in "1, 3"), copied
    // as they stand after "correct:".
    QString correct = QStringLiteral("2");
    QString explanation = QStringLiteral("SSH listens on 22; 21 is FTP, 23 Telnet, 443 HTTPS.");
    QString exhibit;
    QString exhibitText;
    QString kind;
    QString domain;
};

// Writes one "@question" block in the content format: the id and type, then domain and kind if
// set, the indented stem, the exhibit lines if set, four answerN lines, the key and the indented
// explanation. It writes no "@exam" line, so parse adds that line before each block.
QByteArray questionText(const Q& q)
{
    QString text = QStringLiteral("@question %1\ntype: %2\n").arg(q.id).arg(q.type);
    if (!q.domain.isEmpty())
        text += QStringLiteral("domain: %1\n").arg(q.domain);
    if (!q.kind.isEmpty())
        text += QStringLiteral("kind: %1\n").arg(q.kind);
    text += QStringLiteral("question:\n  %1\n").arg(q.question);
    if (!q.exhibit.isEmpty())
        text += QStringLiteral("exhibit: %1\n").arg(q.exhibit);
    if (!q.exhibitText.isEmpty())
        text += QStringLiteral("exhibit_text:\n  %1\n").arg(q.exhibitText);
    // Only the first four choices are written, numbered answer1 to answer4.
    for (int k = 0; k < 4; ++k)
        text += QStringLiteral("answer%1: %2\n").arg(k + 1).arg(q.answers.at(k));
    // The trailing blank line ends the block, so the next "@exam" line starts on a line of its
    // own.
    text += QStringLiteral("correct: %1\nexplanation:\n  %2\n\n").arg(q.correct, q.explanation);
    return text.toUtf8();
}

// Joins the questions into one text under the name lint.zq, giving each block its own "@exam N"
// header, so neighbours in one exam repeat the header. A parse failure only logs a warning, and
// the ContentSet is returned as parseContent left it; a broken case then shows up as missing
// questions in the assertions.
ContentSet parse(const QList<std::pair<int, Q>>& questions)
{
    QByteArray text;
    for (const auto& [exam, q] : questions)
        text += "@exam " + QByteArray::number(exam) + "\n" + questionText(q);
    ContentSet content;
    // parseContent returns a Result whose bool value is false on failure; message() then holds the
    // reason.
    if (auto parsed = parseContent(QStringLiteral("lint.zq"), text, content); !parsed)
        qWarning("%s", qPrintable(parsed.message()));
    return content;
}

// The findings as "exam/id level: message" lines, for comparing against a table.
QStringList findingLines(const LintReport& report)
{
    QStringList lines;
    // Exam-wide findings carry id -1 and store-wide ones exam 0, as in the expected lines "1/-1
    // ..." and "0/-1 ...". Any level other than Error prints as "warning".
    for (const LintFinding& f : report.findings)
        lines << QStringLiteral("%1/%2 %3: %4")
                     .arg(f.exam)
                     .arg(f.id)
                     .arg(f.level == LintFinding::Error ? QStringLiteral("error") : QStringLiteral("warning"),
                          f.message);
    return lines;
}

// Takes q by value, so the caller's question stays as it was and only the returned copy has the
// new stem.
Q withQuestion(Q q, const QString& question)
{
    q.question = question;
    return q;
}

// Multiple-answer questions whose keys are choices 1 and 3; in the first `longestKeys` of
// them choice 1 is also the longest (and the two keys the two longest), in the others choice
// 2 is the longest.
QList<std::pair<int, Q>> multipleAnswerBank(int count, int longestKeys)
{
    // All questions go in exam 1 with ids 1 to count. With longestKeys 8 and count 8, every
    // question has the longest choice as a key and the two longest choices as its whole key.
    QList<std::pair<int, Q>> bank;
    for (int i = 1; i <= count; ++i) {
        Q q;
        q.id = i;
        q.type = QStringLiteral("multiple_answer");
        // Multiplying i gives every question a different number in its stem, so no two stems read
        // alike.
        q.question = QStringLiteral("Which two facts hold for subject %1? (Choose two.)").arg(i * 7919);
        q.answers = QStringList{QStringLiteral("key a%1").arg(i), QStringLiteral("oth b%1").arg(i),
                                QStringLiteral("key text c%1").arg(i), QStringLiteral("oth d%1").arg(i)};
        // For i = 1 the choices are "the longest key a1" (18 characters), "oth b1" (6), "key text
        // c1" (11) and "oth d1" (6): the two keys are the two longest. Past longestKeys, choice 2
        // becomes "the longest other b1" (20), the longest and not a key.
        if (i <= longestKeys)
            q.answers[0] = QStringLiteral("the longest key a%1").arg(i);
        else
            q.answers[1] = QStringLiteral("the longest other b%1").arg(i);
        q.correct = QStringLiteral("1, 3");
        // The explanation quotes both keys, so the "never mentions the key" warning stays out of
        // these banks.
        q.explanation = QStringLiteral("%1 and %2.").arg(q.answers[0], q.answers[2]);
        bank.append({1, q});
    }
    return bank;
}

// Single-answer questions with their key at one position, each about a subject of its own.
QList<std::pair<int, Q>> singleAnswerBank(int count, int firstId = 1)
{
    // The key is always choice 1, "v<i>a", and every choice carries the id, so no two questions
    // share a choice.
    QList<std::pair<int, Q>> bank;
    // Ids run from firstId to firstId + count - 1. A second bank can start past the first one's
    // ids so that they do not clash within exam 1.
    for (int i = firstId; i < firstId + count; ++i) {
        Q q;
        q.id = i;
        q.question = QStringLiteral("Which value belongs to subject %1?").arg(i * 7919);
        q.answers = QStringList{QStringLiteral("v%1a").arg(i), QStringLiteral("v%1b").arg(i),
                                QStringLiteral("v%1c").arg(i), QStringLiteral("v%1d").arg(i)};
        q.correct = QStringLiteral("1");
        // The explanation names the key word for word.
        q.explanation = QStringLiteral("It is %1.").arg(q.answers[0]);
        bank.append({1, q});
    }
    return bank;
}

// Gives the questions of a bank kinds and domains in turn, each list written as words ("-" for
// none).
QList<std::pair<int, Q>> withKinds(QList<std::pair<int, Q>> bank, const char* kindWords, const char* domainWords = "-")
{
    // Words are split on single spaces. A list shorter than the bank repeats: "calculation recall
    // recall" over six questions gives calculation, recall, recall, calculation, recall, recall.
    const QStringList kinds = QString::fromLatin1(kindWords).split(QLatin1Char(' '));
    const QStringList domains = QString::fromLatin1(domainWords).split(QLatin1Char(' '));
    // Index i wraps with i % size, and "-" becomes an empty string, which questionText then leaves
    // out.
    const auto value = [](const QStringList& list, qsizetype i) {
        const QString& word = list.at(i % list.size());
        return word == QLatin1String("-") ? QString() : word;
    };
    for (qsizetype i = 0; i < bank.size(); ++i) {
        bank[i].second.kind = value(kinds, i);
        bank[i].second.domain = value(domains, i);
    }
    return bank;
}

using Bank = QList<std::pair<int, Q>>;

} // namespace

// Registers Q and Bank so table columns and QFETCH can carry them. The Bank alias is needed
// because the comma inside QList<std::pair<int, Q>> would split the macro argument in two.
Q_DECLARE_METATYPE(Q)
Q_DECLARE_METATYPE(Bank)

class TestLint : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills a table, and QtTest runs the slot with the same name once for each
    // row.
    void findings_data();
    void findings();
    void onePictureNeedsOneText();
    void nearDuplicates_data();
    void nearDuplicates();
    void longestKeyShareAndKeySpread();
    void examPatterns_data();
    void examPatterns();
    void giveaways_data();
    void giveaways();
    void keySets_data();
    void keySets();
    void absoluteWords_data();
    void absoluteWords();
    void choicePairs_data();
    void choicePairs();
    void spellingVariants_data();
    void spellingVariants();
    void readsAFolderAndAStoreAlike();
    void domainBlueprint_data();
    void domainBlueprint();
    void emptyExplanationInAStoreIsAnError();
    void unreadableInputIsReported_data();
    void unreadableInputIsReported();
};

// Single-question cases: each row gives one finding line that must appear, or an empty string when
// the question must draw no finding at all.
void TestLint::findings_data()
{
    QTest::addColumn<Q>("question");
    QTest::addColumn<QString>("expected"); // a finding that must be there; empty: none at all

    // The defaults raise nothing: the explanation names "22", no exhibit is referred to, and the
    // stem has no "Choose".
    const Q clean;
    QTest::newRow("clean question") << clean << QString();

    Q q = withQuestion(clean, QStringLiteral("Refer to the exhibit. Which port is open?"));
    QTest::newRow("exhibit referred to, none given")
        << q << QStringLiteral("1/1 error: the question refers to an exhibit, but it has none");
    // The exhibit rows build on each other: each row reuses q as the previous row left it, so
    // their order matters.
    q = clean;
    q.exhibit = QStringLiteral("exhibits/q1.png");
    q.exhibitText = QStringLiteral("A terminal shows ss -tln with port 22 listening.");
    QTest::newRow("exhibit given, never referred to")
        << q << QStringLiteral("1/1 warning: the exhibit exhibits/q1.png is never referred to in the question");
    // Once the stem refers to the exhibit and the exhibit has a text, no finding remains.
    q.question = QStringLiteral("Refer to the exhibit. Which port does the server listen on?");
    QTest::newRow("exhibit given and referred to") << q << QString();
    // With the stem still referring to the exhibit, removing the text leaves only the
    // text-alternative warning.
    q.exhibitText.clear();
    QTest::newRow("exhibit without a text alternative")
        << q
        << QStringLiteral("1/1 warning: the exhibit exhibits/q1.png has no text alternative (exhibit_text) for a "
                          "candidate who cannot see it");

    // A single-answer stem saying "Choose" is an error, not a warning.
    q = withQuestion(clean, QStringLiteral("Which port does SSH use? (Choose one.)"));
    QTest::newRow("single answer saying Choose")
        << q << QStringLiteral("1/1 error: a single-answer question says \"Choose\"");

    q = clean;
    // Key "2, 4" means two keys; the explanation names both (22 and 443), so only the choose-count
    // check is at work in these rows.
    q.type = QStringLiteral("multiple_answer");
    q.correct = QStringLiteral("2, 4");
    q.question = QStringLiteral("Which ports serve SSH and HTTPS? (Choose three.)");
    q.explanation = QStringLiteral("22 and 443.");
    QTest::newRow("Choose three with two keys")
        << q << QStringLiteral("1/1 error: the question asks to choose 3, but the key has 2");
    q.question = QStringLiteral("Which ports serve SSH and HTTPS? (Choose two.)");
    QTest::newRow("Choose two with two keys") << q << QString();
    // "choose 2" in lower case with a digit counts the same as "Choose two.".
    q.question = QStringLiteral("Which ports serve SSH and HTTPS? (choose 2)");
    QTest::newRow("Choose as a digit, any case") << q << QString();
    q.question = QStringLiteral("Which ports serve SSH and HTTPS?");
    QTest::newRow("multiple answer not saying how many")
        << q << QStringLiteral("1/1 warning: a multiple-answer question does not say how many to choose");

    q = clean;
    // The key, choice 2, has 47 characters; the wrong choices have at most 8 ("Port 443"). That
    // gap is what the expected line reports.
    q.answers =
        QStringList{QStringLiteral("Port 21"), QStringLiteral("Port 22, the one an SSH server takes by default"),
                    QStringLiteral("Port 23"), QStringLiteral("Port 443")};
    q.explanation = QStringLiteral("Port 22 is the one an SSH server takes by default.");
    QTest::newRow("key longest by far")
        << q
        << QStringLiteral(
               "1/1 warning: the key (choice 2) is the longest choice by far: 47 characters against at most 8");
    // Choice 1 is now exactly as long as the key (47 characters), so the key is no longer the
    // longest by far and no finding is expected.
    q.answers[0] = QStringLiteral("Port 21, the one an FTP server takes by default");
    QTest::newRow("key longest, but not by far") << q << QString();

    q = clean;
    // The explanation gives 23, 21 and 443 but never 22.
    q.explanation = QStringLiteral("Telnet is 23, FTP 21, HTTPS 443.");
    QTest::newRow("explanation silent on the key")
        << q << QStringLiteral("1/1 warning: the explanation never mentions the key, choice 2 (\"22\")");
    // Naming the key by its number ("Answer 2") counts as a mention, even without the key's text.
    q.explanation = QStringLiteral("Answer 2 is right; Telnet is 23, FTP 21, HTTPS 443.");
    QTest::newRow("explanation naming the key by number") << q << QString();
    // "122" contains "22" as a substring, yet the row expects no mention: a number in the
    // explanation counts only when it is the whole key number.
    q.explanation = QStringLiteral("SSH uses port 122 in this shop.");
    QTest::newRow("a longer number holding the key is no mention")
        << q << QStringLiteral("1/1 warning: the explanation never mentions the key, choice 2 (\"22\")");
    q = clean;
    // A sentence key, "The client retries the query over TCP.", is never quoted as a whole; the
    // explanation repeats its words in another order and still counts as a mention.
    q.answers = QStringList{
        QStringLiteral("The server drops the query."), QStringLiteral("The client retries the query over TCP."),
        QStringLiteral("The resolver answers from its cache."), QStringLiteral("The client gives up at once.")};
    q.explanation = QStringLiteral("When the answer is truncated, the client retries over TCP with the same query.");
    QTest::newRow("long key paraphrased by its words") << q << QString();
}

void TestLint::findings()
{
    QFETCH(Q, question);
    QFETCH(QString, expected);

    // Each row's question becomes exam 1, question 1 of its own content.
    const LintReport report = lintContent(parse({{1, question}}));
    const QStringList lines = findingLines(report);
    // An empty expectation asks for no findings at all, so every row marked clean must draw no
    // warning either.
    if (expected.isEmpty())
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    else
        QVERIFY2(lines.contains(expected), qPrintable(lines.join(QLatin1Char('\n'))));
    // The report has errors exactly when the expected line is an error line, so warning rows must
    // not draw any error alongside.
    QCOMPARE(report.errors() > 0, expected.contains(QLatin1String(" error: ")));
}

// Two questions show the same exhibit file, and only the first gives an exhibit_text. The second
// draws no finding: a text given once for a picture covers every question that shows it.
void TestLint::onePictureNeedsOneText()
{
    Q described;
    described.question = QStringLiteral("Refer to the exhibit. Which port is listening?");
    described.exhibit = QStringLiteral("exhibits/ss.png");
    described.exhibitText = QStringLiteral("ss -tln shows 0.0.0.0:22 in the state LISTEN.");
    // The copy keeps the exhibit path and gets its own id, stem, choices and explanation, so only
    // the shared picture links the two.
    Q sameAgain = described;
    sameAgain.id = 2;
    sameAgain.question = QStringLiteral("Refer to the exhibit. Which service answers on that port by default?");
    sameAgain.answers = QStringList{"FTP", "SSH", "Telnet", "HTTPS"};
    sameAgain.explanation = QStringLiteral("SSH listens on 22.");
    sameAgain.exhibitText.clear();
    // The two questions sit in exams 1 and 2.
    const QStringList lines = findingLines(lintContent(parse({{1, described}, {2, sameAgain}})));
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestLint::nearDuplicates_data()
{
    QTest::addColumn<Q>("other");
    QTest::addColumn<int>("otherExam");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("reported");

    Q first;
    first.question = QStringLiteral("Refer to the exhibit. The Linux host sends a packet to 10.20.31.5. To which "
                                    "next-hop address does it forward the packet?");
    first.answers = QStringList{"10.255.0.2", "10.255.0.3", "10.255.0.1", "203.0.113.1"};
    first.correct = QStringLiteral("1");
    first.exhibit = QStringLiteral("exhibits/routes.png");
    first.explanation = QStringLiteral("The /16 route to 10.255.0.2 is the longest match.");

    // Keeps first's choices, key, exhibit and explanation and only rewords the stem with another
    // address. With id 7 it is easy to tell apart in the finding.
    Q copy = first;
    copy.id = 7;
    copy.question = QStringLiteral("Refer to the exhibit. Which next hop does this host use for a packet sent to "
                                   "10.20.31.7?");
    // Reported at 0.6 but not at 0.95, whether the two sit in one exam or in two. So this pair
    // scores at least 0.6 and below 0.95 by the threshold's measure.
    QTest::newRow("same routes reworded, across exams") << copy << 2 << 0.6 << true;
    QTest::newRow("same routes reworded, within an exam") << copy << 1 << 0.6 << true;
    QTest::newRow("a stricter threshold lets it pass") << copy << 2 << 0.95 << false;

    // Asks about the same idea of a next hop, but with its own stem, choices and explanation and
    // no exhibit. At 0.6 it must not be reported.
    Q other;
    other.id = 7;
    other.question = QStringLiteral("Which address does a host use as next hop for a destination outside its "
                                    "subnet?");
    other.answers =
        QStringList{"Its default gateway", "The destination itself", "The DNS server", "The broadcast address"};
    other.correct = QStringLiteral("1");
    other.explanation = QStringLiteral("Its default gateway, the router on its subnet.");
    QTest::newRow("same subject, different question") << other << 2 << 0.6 << false;
}

// Question 1 of exam 1 always comes first in the content, and the other question, id 7, goes into
// the exam each row names.
void TestLint::nearDuplicates()
{
    QFETCH(Q, other);
    QFETCH(int, otherExam);
    QFETCH(double, threshold);
    QFETCH(bool, reported);

    Q first;
    first.question = QStringLiteral("Refer to the exhibit. The Linux host sends a packet to 10.20.31.5. To which "
                                    "next-hop address does it forward the packet?");
    first.answers = QStringList{"10.255.0.2", "10.255.0.3", "10.255.0.1", "203.0.113.1"};
    first.correct = QStringLiteral("1");
    first.exhibit = QStringLiteral("exhibits/routes.png");
    first.explanation = QStringLiteral("The /16 route to 10.255.0.2 is the longest match.");

    LintOptions options;
    // The row's threshold replaces the default in LintOptions, so each row can try a stricter or
    // looser cut-off.
    options.nearDuplicate = threshold;
    const LintReport report = lintContent(parse({{1, first}, {otherExam, other}}), options);
    const QStringList lines = findingLines(report);
    // The warning goes on the later question and names the earlier one. The test matches only its
    // start, so any text after "question 1" does not matter.
    const QString expected = QStringLiteral("%1/7 warning: near-duplicate of exam 1, question 1").arg(otherExam);
    bool found = false;
    for (const QString& line : lines)
        found = found || line.startsWith(expected);
    QVERIFY2(found == reported, qPrintable(lines.join(QLatin1Char('\n'))));
    // A near duplicate is never an error.
    QCOMPARE(report.errors(), 0);
}

void TestLint::longestKeyShareAndKeySpread()
{
    // Twelve single-answer questions, every key in position 1; the first four keys are
    // the longest choice, two of them by far.
    QList<std::pair<int, Q>> questions;
    for (int i = 1; i <= 12; ++i) {
        Q q;
        q.id = i;
        // The id and the multiplied number make every stem different.
        q.question = QStringLiteral("Question number %1 about subject %2?").arg(i).arg(i * 7919);
        q.answers = QStringList{QStringLiteral("key %1").arg(i), QStringLiteral("other a1"), QStringLiteral("other b1"),
                                QStringLiteral("other c1")};
        // Choice lengths: questions 1-2 have a 24-character key against 8-character wrong choices
        // ("other a1"), which is longest by far; questions 3-4 have a 10-character key, longest
        // but not by far; from question 5 on the key ("key 5", "key 10") is the shortest.
        if (i <= 2)
            q.answers[0] = QStringLiteral("a much longer key text %1").arg(i);
        else if (i <= 4)
            q.answers[0] = QStringLiteral("key text %1").arg(i);
        q.correct = QStringLiteral("1");
        // The explanation opens with the key text, so no question draws the "never mentions the
        // key" warning.
        q.explanation = q.answers[0] + QStringLiteral(" is right.");
        questions.append({3, q});
    }
    const LintReport report = lintContent(parse(questions));
    // All twelve questions are in exam 3, so the report holds one summary.
    QCOMPARE(report.exams.size(), 1);
    const LintExamSummary& s = report.exams.first();
    QCOMPARE(s.exam, 3);
    QCOMPARE(s.questions, 12);
    QCOMPARE(s.singleAnswer, 12);
    // keyLongest counts 4 (questions 1-4) and keyLongestByFar 2 (questions 1-2). 4 of 12 and 2 of
    // 12 appear in the formatted line as 33% and 17%.
    QCOMPARE(s.keyLongest, 4);
    QCOMPARE(s.keyLongestByFar, 2);
    // The std::array sits in parentheses because the commas in its braces would otherwise split
    // the macro's arguments.
    QCOMPARE(s.keyPositions, (std::array<int, 4>{12, 0, 0, 0}));
    const QStringList lines = findingLines(report);
    QVERIFY2(lines.contains("3/-1 warning: the keys are unevenly spread: position 1 holds 12 of 12 key marks"),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.contains("3/-1 warning: the keys are unevenly spread: position 4 holds 0 of 12 key marks"));
    QVERIFY(formatLintReport(report).contains(
        "exam 3: 12 questions; key marks by position 1-4: 12, 0, 0, 0; the key is the longest choice in 4 of 12 "
        "single-answer questions (33%), by far in 2 (17%)"));
    // Where any choice is the longest, it is the key: four of four, against one by chance.
    QVERIFY(lines.contains(QStringLiteral(
        "3/-1 warning: the longest choice is a key in 4 of 4 single-answer questions, against 1.0 by chance")));
    // The formatted report ends with the totals line.
    QCOMPARE(formatLintReport(report).last(), QStringLiteral("0 errors, 7 warnings."));
}

// Exam-wide patterns: each row names one finding line and says whether it must appear or must be
// absent.
void TestLint::examPatterns_data()
{
    QTest::addColumn<Bank>("bank");
    QTest::addColumn<QString>("finding"); // a finding line
    QTest::addColumn<bool>("reported");   // whether it must be there or must not

    // Eight questions with two keys out of four choices: by chance the longest choice is a key in
    // 8 × 2/4 = 4.0 of them.
    const QString longest = QStringLiteral("1/-1 warning: the longest choice is a key in %1 of 8 multiple-answer "
                                           "questions, against 4.0 by chance");
    // Picking the two longest choices gives the whole key in 1 of the 6 possible pairs, so by
    // chance in 8/6 ≈ 1.3 questions.
    const QString wholeKey = QStringLiteral("1/-1 warning: picking the longest choices gives the whole key in %1 "
                                            "multiple-answer questions, against 1.3 by chance");
    QTest::newRow("the longest multiple-answer choice is always a key")
        << multipleAnswerBank(8, 8) << longest.arg(8) << true;
    QTest::newRow("the two longest choices are always the whole key")
        << multipleAnswerBank(8, 8) << wholeKey.arg(8) << true;
    // Four of eight is exactly the 4.0 expected by chance, so nothing is reported.
    QTest::newRow("the longest choice is a key half the time, as chance has it")
        << multipleAnswerBank(8, 4) << longest.arg(4) << false;
    // A count far below chance (0 of 8) is reported just as one far above it.
    QTest::newRow("the longest multiple-answer choice is never a key")
        << multipleAnswerBank(8, 0) << longest.arg(0) << true;

    // Twelve single-answer questions (ids 1-12, every key at choice 1) plus four multiple-answer
    // ones, which the loop below renumbers to 13-16 so that no id repeats in exam 1.
    Bank mixed = singleAnswerBank(12, 1) + multipleAnswerBank(4, 2).mid(0, 4);
    for (qsizetype i = 12; i < mixed.size(); ++i)
        mixed[i].second.id = i + 1;
    QTest::newRow("single-answer keys in one position, beside other types")
        << mixed
        << QStringLiteral("1/-1 warning: the single-answer keys are unevenly spread: position 1 holds 12 of 12 key "
                          "marks")
        << true;
    // With one question type only, the message without "single-answer" speaks (as in
    // longestKeyShareAndKeySpread), so the type-specific line must be absent.
    QTest::newRow("one type only: the exam's own spread check speaks")
        << singleAnswerBank(12)
        << QStringLiteral("1/-1 warning: the single-answer keys are unevenly spread: position 1 holds 12 of 12 key "
                          "marks")
        << false;

    // The message counts scenario, calculation and exhibit as applied kinds, and the row cut-off
    // is 40%.
    const QString applied = QStringLiteral("1/-1 warning: %1 of %2 questions ask to apply knowledge (scenario, "
                                           "calculation or exhibit), fewer than 40%");
    QTest::newRow("one applied question in six is too few")
        << withKinds(singleAnswerBank(6), "scenario recall recall recall recall recall") << applied.arg(1).arg(6)
        << true;
    // The three words repeat over six questions: 2 of 6 is a third, under 40%.
    QTest::newRow("two applied questions in six, a third, are too few")
        << withKinds(singleAnswerBank(6), "calculation recall recall") << applied.arg(2).arg(6) << true;
    // 2 of 5 is exactly 40%, which is not fewer, so nothing is reported.
    QTest::newRow("two applied questions in five are two in five")
        << withKinds(singleAnswerBank(5), "calculation recall calculation recall recall") << applied.arg(2).arg(5)
        << false;
    // When no question names a kind, the applied share is not measured at all.
    QTest::newRow("no kinds named: nothing to measure") << singleAnswerBank(6) << applied.arg(0).arg(6) << false;
    // "recall -" leaves question 2 without a kind while question 1 has one, so the warning goes on
    // question 2 alone.
    QTest::newRow("a question without a kind among named ones")
        << withKinds(singleAnswerBank(2), "recall -") << QStringLiteral("1/2 warning: the question names no kind")
        << true;

    // Question 1 has kind exhibit, but singleAnswerBank gives it no picture.
    Bank exhibitWithout = withKinds(singleAnswerBank(3), "exhibit scenario scenario");
    QTest::newRow("kind exhibit, but no picture")
        << exhibitWithout << QStringLiteral("1/1 warning: the question's kind is exhibit, but it shows none") << true;
    Bank recallWithPicture = withKinds(singleAnswerBank(3), "recall scenario scenario");
    // Question 1 gets a stem that refers to the exhibit, a picture and a text, so the kind is the
    // only thing wrong with it.
    recallWithPicture[0].second.question = QStringLiteral("Refer to the exhibit. Which value is shown?");
    recallWithPicture[0].second.exhibit = QStringLiteral("exhibits/a.png");
    recallWithPicture[0].second.exhibitText = QStringLiteral("A value.");
    QTest::newRow("a picture on a recall question")
        << recallWithPicture << QStringLiteral("1/1 warning: the question shows an exhibit, but its kind is recall")
        << true;

    // Every question has kind exhibit and the two domains alternate, so indexes 0, 2, 4 and 6 (ids
    // 1, 3, 5, 7) are Security and the rest Services. The loop gives each a referring stem, a
    // picture and a text.
    Bank domains = withKinds(singleAnswerBank(8), "exhibit", "Security Services");
    for (auto& [exam, q] : domains) {
        q.question = QStringLiteral("Refer to the exhibit. ") + q.question;
        q.exhibit = QStringLiteral("exhibits/q%1.png").arg(q.id);
        q.exhibitText = QStringLiteral("Output %1.").arg(q.id);
    }
    const QString fewExhibits =
        QStringLiteral("1/-1 warning: the domain \"Security\" has too few exhibits: %1 of at least 2");
    QTest::newRow("two exhibits in a domain are enough") << domains << fewExhibits.arg(2) << false;
    // Alternating recall and scenario with no pictures at all: no domain is judged on its
    // exhibits.
    QTest::newRow("an exam without any picture is not judged by its domains")
        << withKinds(singleAnswerBank(4), "recall scenario", "Security Services") << fewExhibits.arg(0) << false;
    // Four questions in two domains: too short an exam to show two pictures in each.
    Bank shortExam = domains.mid(0, 4);
    // Index 2 is id 3, in Security, leaving Security one picture. Its kind and stem change as
    // well, so nothing else about the question is flagged.
    shortExam[2].second.exhibit.clear();
    shortExam[2].second.exhibitText.clear();
    shortExam[2].second.kind = QStringLiteral("scenario");
    shortExam[2].second.question = QStringLiteral("Which value belongs to subject three?");
    QTest::newRow("a short exam is not judged by its exhibits per domain") << shortExam << fewExhibits.arg(1) << false;
    // Security holds questions 1, 3, 5 and 7: three of them lose their pictures.
    for (qsizetype i : {2, 4, 6}) {
        // Each stripped question also becomes kind scenario with a stem that no longer refers to
        // an exhibit, so only the domain count changes.
        domains[i].second.exhibit.clear();
        domains[i].second.exhibitText.clear();
        domains[i].second.kind = QStringLiteral("scenario");
        domains[i].second.question = QStringLiteral("Which value belongs to subject %1?").arg(i);
    }
    // Security now has one picture in an eight-question exam, so the shortage is reported.
    QTest::newRow("one exhibit in a domain is too few") << domains << fewExhibits.arg(1) << true;
}

void TestLint::examPatterns()
{
    // Each row is parsed as it stands; every row expects no errors.
    QFETCH(Bank, bank);
    QFETCH(QString, finding);
    QFETCH(bool, reported);

    const LintReport report = lintContent(parse(bank));
    const QStringList lines = findingLines(report);
    QVERIFY2(lines.contains(finding) == reported, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(report.errors(), 0);
}

// Cases where one question's text states the key of another. The asked question is always id 7;
// each row names the place that gives its key away, or empty when none must be found.
void TestLint::giveaways_data()
{
    QTest::addColumn<Bank>("bank");
    QTest::addColumn<Bank>("otherEdition");
    // The place the finding names as the source, or empty when nothing is to be found.
    QTest::addColumn<QString>("source");

    Q asked;
    // Fifty hosts need a /26, choice 4 of the asked question.
    asked.id = 7;
    asked.question = QStringLiteral("A LAN must hold 50 hosts. Which prefix length gives the smallest subnet "
                                    "that still provides enough usable addresses?");
    asked.answers =
        QStringList{QStringLiteral("/25"), QStringLiteral("/27"), QStringLiteral("/24"), QStringLiteral("/26")};
    asked.correct = QStringLiteral("4");
    asked.explanation = QStringLiteral("Fifty hosts need six host bits: /26.");
    Q source;
    source.question = QStringLiteral("Into how many equal subnets can 10.12.0.0/22 be divided?");
    source.answers = QStringList{QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("2")};
    source.correct = QStringLiteral("3");
    // The first sentence of this explanation joins the asked subject (usable hosts) with the asked
    // key (/26).
    source.explanation = QStringLiteral("Sixty-two usable hosts need 64 addresses, a /26. A /22 holds 1024 "
                                        "addresses, so it makes 16 of them.");
    const QString sourceName = QStringLiteral("exam 1, question 1 (explanation)");

    // The source is exam 1, question 1, and the asked question is in exam 2.
    QTest::newRow("another exam's explanation states the key with its subject")
        << Bank{{1, source}, {2, asked}} << Bank{} << sourceName;
    QTest::newRow("the same exam's explanation counts too") << Bank{{1, source}, {1, asked}} << Bank{} << sourceName;
    Q inAStem = source;
    // The stem now carries both the hosts and "/26", and the explanation no longer does.
    inAStem.question = QStringLiteral("The LAN of the lab holds 50 hosts on a /26 subnet. How many addresses are "
                                      "left for printers?");
    inAStem.explanation = QStringLiteral("Sixty-two minus fifty leaves twelve.");
    QTest::newRow("a stem states the key")
        << Bank{{1, inAStem}, {2, asked}} << Bank{} << QStringLiteral("exam 1, question 1 (question)");
    Q inAChoice = source;
    // Here choice 2 is what joins the subject to the key.
    inAChoice.answers[1] = QStringLiteral("A /26 subnet holds 62 usable hosts.");
    inAChoice.explanation = QStringLiteral("Sixteen.");
    QTest::newRow("a choice states the key")
        << Bank{{1, inAChoice}, {2, asked}} << Bank{} << QStringLiteral("exam 1, question 1 (choice 2)");
    Q inAnExhibit = source;
    inAnExhibit.explanation = QStringLiteral("Sixteen.");
    inAnExhibit.question = QStringLiteral("Refer to the exhibit. How many subnets are planned?");
    inAnExhibit.exhibit = QStringLiteral("exhibits/plan.png");
    // Only the exhibit text states the key; the stem merely refers to the picture.
    inAnExhibit.exhibitText = QStringLiteral("Plan: every LAN is a /26 with 62 usable hosts.");
    QTest::newRow("an exhibit's text states the key")
        << Bank{{1, inAnExhibit}, {2, asked}} << Bank{} << QStringLiteral("exam 1, question 1 (exhibit)");
    // The source sits only in another edition labelled "the Demo", and the finding names it by
    // that label.
    QTest::newRow("the Demo's explanation states the key")
        << Bank{{2, asked}} << Bank{{1, source}} << QStringLiteral("the Demo, exam 1, question 1 (explanation)");

    Q otherSubject = source;
    // "/26" appears, but in a sentence about a firewall rule, not about hosts.
    otherSubject.explanation = QStringLiteral("The firewall's rule matches a /26 route.");
    QTest::newRow("near miss: the key on another subject")
        << Bank{{1, otherSubject}, {2, asked}} << Bank{} << QString();
    Q silent = source;
    silent.explanation = QStringLiteral("Usable hosts are the addresses of a subnet less two.");
    QTest::newRow("near miss: the subject without the key") << Bank{{1, silent}, {2, asked}} << Bank{} << QString();
    Q apart = source;
    // Hosts and "/26" are both there, but in two sentences; both must stand in one sentence to
    // count.
    apart.explanation = QStringLiteral("Hosts are counted without the network address. A /26 route is shown.");
    QTest::newRow("near miss: key and subject in two sentences") << Bank{{1, apart}, {2, asked}} << Bank{} << QString();
    // The same question appearing in the other edition does not count as giving its own key away.
    QTest::newRow("the same question previewed in the Demo") << Bank{{2, asked}} << Bank{{1, asked}} << QString();

    Q sentence = asked;
    // A copy of the asked question (still id 7) with a sentence key, choice 1, in exam 3.
    sentence.question = QStringLiteral("What does a zero TCP window advertised by a receiver tell the sender?");
    sentence.answers =
        QStringList{QStringLiteral("The receiver's buffer is full because its application reads too slowly."),
                    QStringLiteral("The path is congested."), QStringLiteral("The connection is closing."),
                    QStringLiteral("The sender must open a new connection.")};
    sentence.correct = QStringLiteral("1");
    Q paraphrase = source;
    // The explanation restates the key with its words in a slightly different form ("reads slowly"
    // for "reads too slowly").
    paraphrase.explanation = QStringLiteral("A zero window means the receiver's buffer is full because its "
                                            "application reads slowly, so the sender waits.");
    QTest::newRow("a sentence key paraphrased in its words")
        << Bank{{1, paraphrase}, {3, sentence}} << Bank{} << sourceName;
}

void TestLint::giveaways()
{
    QFETCH(Bank, bank);
    QFETCH(Bank, otherEdition);
    QFETCH(QString, source);

    // The other edition's content goes in under the label "the Demo" only when the row has one.
    QList<LabelledContent> others;
    if (!otherEdition.isEmpty())
        others.append({QStringLiteral("the Demo"), parse(otherEdition)});
    // The {} keeps the default LintOptions.
    const LintReport report = lintContent(parse(bank), {}, others);
    QStringList giveaways;
    // Only giveaway findings are kept, picked out by their message text.
    for (const LintFinding& f : report.findings)
        if (f.message.contains(QLatin1String("states this question's key")))
            giveaways << QStringLiteral("%1/%2 %3").arg(f.exam).arg(f.id).arg(f.message);
    if (source.isEmpty()) {
        QVERIFY2(giveaways.isEmpty(), qPrintable(giveaways.join(QLatin1Char('\n'))));
    } else {
        // The finding sits on the question given away and names the one that gives it.
        QCOMPARE(giveaways.size(), 1);
        // "/7 " followed by the source means the finding sits on question 7 and its message opens
        // with the place of the question that gives the key away.
        QVERIFY2(giveaways.first().contains(QStringLiteral("/7 ") + source), qPrintable(giveaways.first()));
    }
    QCOMPARE(report.errors(), 0);
}

void TestLint::keySets_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("finding");

    // "1, 3" is the key of 5 of the 12 questions, ids 1-5, against 2.0 expected.
    QTest::newRow("one pair in five of twelve")
        << QStringList{"1, 3", "1, 3", "1, 3", "1, 3", "1, 3", "1, 2", "1, 2", "2, 4", "2, 4", "3, 4", "3, 4", "2, 3"}
        << QStringLiteral("1/-1 warning: choices 1 and 3 are the key of 5 of 12 questions with 2 keys, against 2.0 "
                          "if spread evenly (questions 1, 2, 3, 4, 5)");
    // No set is the key of more than three of the twelve.
    QTest::newRow("pairs spread over twelve")
        << QStringList{"1, 3", "1, 3", "1, 3", "1, 2", "1, 2", "2, 4", "2, 4", "3, 4", "3, 4", "2, 3", "1, 4", "1, 4"}
        << QString();
    QTest::newRow("three keys: one set in five of eight")
        << QStringList{"1, 2, 4", "1, 2, 4", "1, 2, 4", "1, 2, 4", "1, 2, 4", "1, 2, 3", "2, 3, 4", "1, 3, 4"}
        << QStringLiteral("1/-1 warning: choices 1, 2 and 4 are the key of 5 of 8 questions with 3 keys, "
                          "against 2.0 if spread evenly (questions 1, 2, 3, 4, 5)");
    // Three questions are too few for any finding on key sets.
    QTest::newRow("a few questions say nothing") << QStringList{"1, 3", "1, 3", "2, 4"} << QString();
}

void TestLint::keySets()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, finding);

    // longestKeys 0 gives every question the same choices pattern, so only the key changes between
    // questions.
    Bank bank = multipleAnswerBank(int(keys.size()), 0);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        Q& q = bank[i].second;
        q.correct = keys.at(i);
        // The number of keys is the comma count plus one: "1, 2, 4" gives 3. The stem then asks
        // for that many, so no choose-count error arises.
        const int count = int(keys.at(i).count(QLatin1Char(',')) + 1);
        q.question = QStringLiteral("Which facts hold for subject %1? (Choose %2.)").arg((i + 1) * 7919).arg(count);
        // The explanation holds every choice, so every key is mentioned whatever the row sets.
        q.explanation = q.answers.join(QLatin1Char(' '));
    }
    const QStringList lines = findingLines(lintContent(parse(bank)));
    QStringList sets;
    for (const QString& line : lines)
        if (line.contains(QLatin1String("if spread evenly")))
            sets << line;
    // At most one key-set finding may appear, and only the row's.
    QCOMPARE(sets, finding.isEmpty() ? QStringList() : QStringList{finding});
}

// Single-answer questions have 1 key in 4 choices, so by chance a quarter of the choices with a
// word are keys: 8/4 = 2.0, 6/4 = 1.5. These findings are store-wide (exam 0) and list every
// choice by exam, question and choice, marking keys.
void TestLint::absoluteWords_data()
{
    QTest::addColumn<QStringList>("wrongChoices");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("finding");

    const QStringList eightNever{QStringLiteral("It never retries."), QStringLiteral("It always waits."),
                                 QStringLiteral("It never logs."),    QStringLiteral("It always stops."),
                                 QStringLiteral("It never binds."),   QStringLiteral("It always forks."),
                                 QStringLiteral("It never sends."),   QStringLiteral("It always reads.")};
    QTest::newRow("always and never only in wrong choices")
        << eightNever << QStringList{}
        << QStringLiteral("0/-1 warning: 0 of 8 choices with \"always\" or \"never\" are keys, against 2.0 by "
                          "chance (exam/question:choice 1/1:2, 1/2:2, 1/3:2, 1/4:2, 1/5:2, 1/6:2, 1/7:2, 1/8:2)");
    // Six wrong choices and two keys: 2 of 8 matches the 2.0 expected by chance.
    QTest::newRow("always and never as keys as often as not")
        << eightNever.mid(0, 6) << QStringList{QStringLiteral("It never sleeps."), QStringLiteral("It always runs.")}
        << QString();
    // Every choice with "must" is a key, each at choice 1 of its own question.
    QTest::newRow("must in every key")
        << QStringList{} << QStringList{QStringLiteral("It must run."),  QStringLiteral("It must wait."),
                                        QStringLiteral("It must stop."), QStringLiteral("It must bind."),
                                        QStringLiteral("It must fork."), QStringLiteral("It must read.")}
        << QStringLiteral("0/-1 warning: 6 of 6 choices with \"must\" are keys, against 1.5 by chance "
                          "(exam/question:choice 1/1:1 key, 1/2:1 key, 1/3:1 key, 1/4:1 key, 1/5:1 key, 1/6:1 key)");
}

void TestLint::absoluteWords()
{
    QFETCH(QStringList, wrongChoices);
    QFETCH(QStringList, keys);
    QFETCH(QString, finding);

    // Each wrong choice with the word sits in choice 2 of a question of its own, each key in
    // choice 1.
    Bank bank = singleAnswerBank(int(wrongChoices.size() + keys.size()));
    for (qsizetype i = 0; i < bank.size(); ++i) {
        Q& q = bank[i].second;
        if (i < wrongChoices.size())
            q.answers[1] = wrongChoices.at(i);
        else
            q.answers[0] = keys.at(i - wrongChoices.size());
        // Choice 1 is the key in every question, so the explanation names it.
        q.explanation = q.answers[0];
    }
    QStringList absolute;
    for (const QString& line : findingLines(lintContent(parse(bank))))
        if (line.contains(QLatin1String("by chance (exam/question")))
            absolute << line;
    QCOMPARE(absolute, finding.isEmpty() ? QStringList() : QStringList{finding});
}

void TestLint::choicePairs_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("finding"); // empty: none about a pair of choices

    // Choices 1 and 3 hold the same words with the type numbers exchanged.
    const QStringList swapped{"Echo Request (type 8) and Echo Reply (type 0)", "Redirect (type 5)",
                              "Echo Request (type 0) and Echo Reply (type 8)", "Timestamp (type 13)"};
    QTest::newRow("values swapped beside the key")
        << swapped << "1"
        << QStringLiteral("1/1 warning: choices 1 and 3 hold the same words with the values swapped, and one of "
                          "them is the key: a guess between the two is right");
    // The same swapped pair gives no finding when the key is another choice.
    QTest::newRow("values swapped, neither the key") << swapped << "2" << QString();
    // Choices that only reorder the same steps do not count as a swapped pair.
    QTest::newRow("an order question: every choice the same steps")
        << QStringList{"SYN, SYN-ACK, ACK", "ACK, SYN, SYN-ACK", "SYN-ACK, SYN, ACK", "SYN, ACK, FIN"} << "1"
        << QString();
    QTest::newRow("a statement and its negation")
        << QStringList{"Port 25 is open.", "Port 80 is filtered.", "Port 25 is not open.", "Port 53 is closed."} << "3"
        << QStringLiteral("1/1 warning: choices 1 and 3 are a statement and its negation, and one of them is the "
                          "key: a guess between the two is right");
    QTest::newRow("cannot beside can")
        << QStringList{"Users cannot read the file.", "Only root owns it.", "Users can read the file.", "It is empty."}
        << "3"
        << QStringLiteral("1/1 warning: choices 1 and 3 are a statement and its negation, and one of them is the "
                          "key: a guess between the two is right");
    // "isn't" counts as the negation of "is".
    QTest::newRow("a contraction beside the plain verb")
        << QStringList{"The link is up.", "The link isn't up.", "The cable is long.", "The port is shut."} << "2"
        << QStringLiteral("1/1 warning: choices 1 and 2 are a statement and its negation, and one of them is the "
                          "key: a guess between the two is right");
    // A statement and its negation draw no finding while neither of them is the key.
    QTest::newRow("a negated wrong choice beside another wrong one")
        << QStringList{"Port 25 is open.", "Port 80 is filtered.", "Port 25 is not open.", "Port 53 is closed."} << "2"
        << QString();
    // Choices differing only in a number, with no negation, are not a pair.
    QTest::newRow("choices one word apart, no negation")
        << QStringList{"Port 25 is open.", "Port 80 is open.", "Port 443 is open.", "Port 53 is open."} << "1"
        << QString();
}

void TestLint::choicePairs()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, correct);
    QFETCH(QString, finding);

    Q q;
    q.question = QStringLiteral("Which statement about the host is true?");
    q.answers = answers;
    q.correct = correct;
    // The explanation holds every choice, so the key-mention warning stays out of the filtered
    // lines.
    q.explanation = answers.join(QLatin1Char(' '));
    QStringList pairs;
    for (const QString& line : findingLines(lintContent(parse({{1, q}}))))
        if (line.contains(QLatin1String("a guess between the two")))
            pairs << line;
    QCOMPARE(pairs, finding.isEmpty() ? QStringList() : QStringList{finding});
}

// Ten questions: fitting puts 6 in A and 4 in B. A gap of a whole question is reported (4 against
// 3.0, 0 against 1.0), half of one is not (6 against 6.5).
void TestLint::domainBlueprint_data()
{
    QTest::addColumn<QString>("weights");     // "name=weight,..."; empty: no list
    QTest::addColumn<QStringList>("domains"); // each question's domain, in order; "" for none
    QTest::addColumn<QStringList>("expected");

    const QStringList fitting{"A", "A", "A", "A", "A", "A", "B", "B", "B", "B"};
    QTest::newRow("shares within a question of the weights") << "A=60,B=40" << fitting << QStringList();
    QTest::newRow("fraction of a question either way")
        << "A=65,B=35" << fitting << QStringList(); // 6.5 asked: 6 and 7 both fit
    // The weights sum to 90, a store-wide error. A (6 against 6.0) fits, and B (4 against 3.0)
    // does not.
    QTest::newRow("weights not adding up to a hundred")
        << "A=60,B=30" << fitting
        << QStringList{"0/-1 error: the domain weights add up to 90%, not 100%",
                       "1/-1 warning: domain \"B\" has 4 of 10 questions; its weight of 30% asks for 3.0"};
    QTest::newRow("a domain short of its weight")
        << "A=40,B=60" << fitting
        << QStringList{"1/-1 warning: domain \"A\" has 6 of 10 questions; its weight of 40% asks for 4.0",
                       "1/-1 warning: domain \"B\" has 4 of 10 questions; its weight of 60% asks for 6.0"};
    // Index 7 is question 8. "b" does not match "B", so it is an error, and B drops to 3 against
    // 4.0.
    QStringList misspelt = fitting;
    misspelt[7] = QStringLiteral("b");
    QTest::newRow("a domain not on the list")
        << "A=60,B=40" << misspelt
        << QStringList{"1/-1 warning: domain \"B\" has 3 of 10 questions; its weight of 40% asks for 4.0",
                       "1/8 error: domain \"b\" is not in the test's list of domains"};
    QStringList some = fitting;
    some[0] = QString();
    // Question 1 has no domain, so A has 5 against 5.0 and B 4 against 4.0; C, with no questions
    // at all, is still reported against its 1.0.
    QTest::newRow("questions without a domain")
        << "A=50,B=40,C=10" << some
        << QStringList{"1/-1 warning: 1 of 10 questions name no domain",
                       "1/-1 warning: domain \"C\" has 0 of 10 questions; its weight of 10% asks for 1.0"};
    // Without a weight list only the missing-domain count is reported, and no domain is judged
    // against weights.
    QTest::newRow("domains without a list")
        << "" << some << QStringList{"1/-1 warning: 1 of 10 questions name no domain"};
    QTest::newRow("no domains at all") << "" << QStringList(10, QString()) << QStringList();
}

// Builds the ContentSet directly instead of parsing it, so a domain weight list can be given.
void TestLint::domainBlueprint()
{
    QFETCH(QString, weights);
    QFETCH(QStringList, domains);
    QFETCH(QStringList, expected);

    ContentSet content;
    // The test information is always set, even for an empty weights string; its empty domain list
    // then counts as no list.
    content.test = TestInformation();
    for (const QString& pair : weights.split(QLatin1Char(','), Qt::SkipEmptyParts))
        content.test->domains.append(
            {pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1).toDouble()});
    for (int i = 0; i < domains.size(); ++i) {
        ContentQuestion q;
        q.id = i + 1;
        q.type = QStringLiteral("single_answer");
        q.question = QStringLiteral("Question %1 about something else entirely, number %1?").arg(i + 1);
        q.answers = {QStringLiteral("w%1").arg(i), QStringLiteral("x%1").arg(i), QStringLiteral("y%1").arg(i),
                     QStringLiteral("z%1").arg(i)};
        // Here the key is one flag per choice, so choice 2 ("x<i>") is the key, and the
        // explanation names it.
        q.correct = {false, true, false, false};
        q.explanation = QStringLiteral("x%1 it is.").arg(i);
        q.domain = domains.at(i);
        content.exams[1].append(q);
    }
    QStringList lines;
    // Only lines mentioning "domain" are compared, and they are compared in the order the report
    // gives them.
    for (const QString& line : findingLines(lintContent(content)))
        if (line.contains(QLatin1String("domain")))
            lines << line;
    QCOMPARE(lines, expected);
}

// Each expected value is part of one store-wide spelling finding. It names both forms with their
// counts and the first place each was seen.
void TestLint::spellingVariants_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("expected"); // empty: no spelling finding

    QTest::newRow("-ize and -ise") << "Routes are summarized here."
                                   << "The summarised route is shorter."
                                   << "\"summarized\" (once, first in exam 1 question 1) and \"summarised\" (once, "
                                      "first in exam 2 question 2)";
    // "neighbors" and "neighbour" are paired although one is plural, and the second is counted
    // twice.
    QTest::newRow("-or and -our, in other forms of the word")
        << "Reach the neighbors."
        << "Reach the neighbour. Its neighbour too."
        << "\"neighbors\" (once, first in exam 1 question 1) and \"neighbour\" (2 times, first in exam 2 question 2)";
    // Two words with the same -or convention draw no finding.
    QTest::newRow("one convention throughout") << "Reach the neighbors."
                                               << "Its behavior is odd."
                                               << "";
    QTest::newRow("Internet in both cases") << "Traffic to the Internet."
                                            << "Traffic to the internet."
                                            << "\"Internet\" (once, first in exam 1 question 1) and \"internet\"";
    // A capital that follows a full stop is not counted as the capitalised form.
    QTest::newRow("capital only at a sentence start") << "Done. Internet access works."
                                                      << "Traffic to the internet."
                                                      << "";
}

// Question 1 (exam 1) and question 2 (exam 2) each get the row's text after a fixed first sentence
// in the explanation, which still names its key.
void TestLint::spellingVariants()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, expected);

    Q a;
    a.explanation = QStringLiteral("SSH is on 22. ") + first;
    Q b;
    b.id = 2;
    b.question = QStringLiteral("Which port does a web server use for HTTPS?");
    b.answers = QStringList{"80", "8080", "443", "25"};
    b.correct = QStringLiteral("3");
    b.explanation = QStringLiteral("HTTPS is on 443. ") + second;
    b.answers[0] = QStringLiteral("80");
    const QStringList lines = findingLines(lintContent(parse({{1, a}, {2, b}})));
    QStringList spelling;
    for (const QString& line : lines)
        if (line.contains(QLatin1String("spelling")))
            spelling << line;
    if (expected.isEmpty()) {
        QVERIFY2(spelling.isEmpty(), qPrintable(spelling.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(spelling.size(), 1);
        // Every spelling finding is store-wide, on exam 0 with id -1.
        QVERIFY2(spelling.first().startsWith(QLatin1String("0/-1 warning: spelling: ")), qPrintable(spelling.first()));
        QVERIFY2(spelling.first().contains(expected), qPrintable(spelling.first()));
    }
}

void TestLint::readsAFolderAndAStoreAlike()
{
    QTemporaryDir dir;
    // The fixture builds a store with two exams, and the loop writes the fixture's own texts for
    // the test and both exams into a text folder.
    const QString store = fixture::buildStore(dir.path(), 2);
    QDir(dir.path()).mkpath(QStringLiteral("text"));
    // The first element is spelled std::pair so that the braced elements after it deduce the same
    // pair type.
    for (const auto& [name, text] : {std::pair{"test.zq", fixture::testText()},
                                     {"exam1.zq", fixture::examText(1)},
                                     {"exam2.zq", fixture::examText(2)}}) {
        QFile file(QDir(dir.filePath(QStringLiteral("text"))).filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const Result<ContentSet> fromStore = loadContentForLint(store);
    QVERIFY2(fromStore, qPrintable(fromStore.message()));
    const Result<ContentSet> fromFolder = loadContentForLint(dir.filePath(QStringLiteral("text")));
    QVERIFY2(fromFolder, qPrintable(fromFolder.message()));
    QCOMPARE(fromStore->exams.keys(), (QList<int>{1, 2}));
    // The store and the folder must produce the same formatted report.
    QCOMPARE(formatLintReport(lintContent(*fromStore)), formatLintReport(lintContent(*fromFolder)));
}

void TestLint::emptyExplanationInAStoreIsAnError()
{
    // The content format refuses an empty field, so only a store can hold one.
    QTemporaryDir dir;
    const QString store = fixture::buildStore(dir.path(), 1);
    // Empties the explanation of question 1 straight in the store's table.
    QVERIFY(fixture::runSql(store, QStringLiteral("UPDATE exam11 SET explanation = '' WHERE ID = 1")));
    const Result<ContentSet> content = loadContentForLint(store);
    QVERIFY2(content, qPrintable(content.message()));
    const LintReport report = lintContent(*content);
    QVERIFY(findingLines(report).contains(QStringLiteral("1/1 error: the explanation is empty")));
    // The empty explanation is the only error the store draws.
    QCOMPARE(report.errors(), 1);
}

void TestLint::unreadableInputIsReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Each name is taken relative to the temporary folder; "gone.mdb" is never created.
    QTest::newRow("missing store") << "gone.mdb"
                                   << "could not be opened: the file does not exist";
    QTest::newRow("folder without content") << "empty"
                                            << "holds no content files (*.zq)";
    QTest::newRow("folder with a broken file") << "broken"
                                               << "bad.zq:2: @question needs a whole number ID";
}

void TestLint::unreadableInputIsReported()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("empty"));
    QDir(dir.path()).mkpath(QStringLiteral("broken"));
    QFile bad(dir.filePath(QStringLiteral("broken/bad.zq")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("@exam 1\n@question x\n");
    bad.close();

    // Each case must fail to load, with a message that contains the row's text.
    const Result<ContentSet> content = loadContentForLint(dir.filePath(name));
    QVERIFY(!content);
    QVERIFY2(content.message().contains(expected), qPrintable(content.message()));
}

// Runs the test class without a GUI application. The moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(TestLint)
#include "tst_lint.moc"
