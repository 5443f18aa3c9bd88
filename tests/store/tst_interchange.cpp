// Question banks in GIFT, Moodle XML, Aiken and CSV: what each reader makes of small inputs
// (the questions that come in, the report of what did not), the round trips through each
// format, and the store road of an import (one transaction, nothing half done).

#include "fixture.h"
#include "interchangecheck.h"

#include "authoring/contentformat.h"
#include "authoring/contentstore.h"
#include "authoring/interchange/importer.h"
#include "authoring/storecheck.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives the question bank import and export through small inputs and checks what comes out: the
// questions written to an exam file, the report lines for what was skipped, padded, noted or
// dropped, and the exit status. Each test runs in its own temporary folder, made current by init
// and left by cleanup, so every path and report line is relative. importText writes one input file
// and imports it. The data-driven tests feed it rows of format, input and expected outcome, and
// compare the written exam through a one-line-per-question summary. Later tests export and
// re-import the same content, and import into a built store, checking IDs, answer sheet and bank
// rows, exhibits and domains, and the rollback when the store refuses a row.
Q_DECLARE_METATYPE(InterchangeFormat)

using interchangecheck::readExam;
using interchangecheck::summary;

namespace
{

// Gives the name used both as the input file's extension (in.gift, in.moodle-xml, as the report
// lines show) and in the generated row names of the round-trip data.
QString formatName(InterchangeFormat format)
{
    return interchangeFormatName(format);
}

// The rest of a Moodle multiple choice question after its text: feedback and four answers.
const QByteArray answers =
    "<generalfeedback><text>e</text></generalfeedback>\n"
    "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer>"
    "<answer fraction=\"0\"><text>c</text></answer><answer fraction=\"0\"><text>d</text></answer>\n"
    "</question>\n";

// Report template for a question given with no explanation; %1 takes the number the question gets
// in the written exam, so rows with two such questions fill it with arg(1) and arg(2).
const QByteArray noExplanation = "imported: question %1: no explanation; \"(no explanation given)\" put in its place";

} // namespace

// QTest runs each private slot between init and cleanup; a _data slot fills a table whose rows
// each run the slot of the same name once.
class TestInterchange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void import_data();
    void import();
    void unusableInput_data();
    void unusableInput();
    void moodlePictures();
    void nothingWrittenOnFailure();
    void sampleRoundTrip_data();
    void sampleRoundTrip();
    void everyFieldRoundTrip_data();
    void everyFieldRoundTrip();
    void writersAvoidWhatTheirReaderMisreads_data();
    void writersAvoidWhatTheirReaderMisreads();
    void exportReportsWhatItDrops_data();
    void exportReportsWhatItDrops();
    void intoStore();
    void intoStoreIsOneTransaction();
    void intoStoreRules_data();
    void intoStoreRules();
    void intoStoreAgainAndAgain();

private:
    // Writes text to in.<format name> in the current folder and imports that one file with the
    // given format and pad option into folder, which defaults to out, so the tests read
    // out/exam1.zq.
    interchangecheck::Run importText(InterchangeFormat format, const QByteArray& text, bool pad = false,
                                     const QString& folder = QStringLiteral("out"));

    // Owns the folder each test works in; it is made anew in init and deleted in cleanup, so no
    // test sees another's files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The working folder from before init, restored in cleanup.
    QString m_previous;
};

void TestInterchange::init()
{
    // Relative names, so the report lines read as an author sees them.
    m_dir = std::make_unique<QTemporaryDir>();
    // Saved before the switch so that cleanup can go back to it.
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
}

void TestInterchange::cleanup()
{
    // Back to the saved folder first, so the temporary folder is no longer the current one when
    // the reset below deletes it.
    QDir::setCurrent(m_previous);
    m_dir.reset();
}

interchangecheck::Run TestInterchange::importText(InterchangeFormat format, const QByteArray& text, bool pad,
                                                  const QString& folder)
{
    // For example Gift gives in.gift, which is the prefix of every expected report line such as
    // in.gift:1:.
    const QString name = QStringLiteral("in.") + formatName(format);
    // qFail records the failure for the running test; the import below still runs on whatever file
    // is there.
    if (!fixture::writeFile(name, text))
        QTest::qFail("input not written", __FILE__, __LINE__);
    ImportOptions options;
    options.format = format;
    options.pad = pad;
    options.outputFolder = folder;
    // One file per run here; nothingWrittenOnFailure and the round trips pass lists of their own.
    return interchangecheck::importRun({name}, options);
}

// Each row gives the input text, whether short choice lists are padded, the status, the written
// exam as summary lines and the full report. A summary line reads id|type|question|four
// answers|keys|explanation|exhibit, with the keys numbered from 1. Status is 1 when any question
// was skipped; padded, noted and imported lines leave it at 0.
void TestInterchange::import_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("pad");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("questions");
    QTest::addColumn<QString>("report");

    const auto gift = InterchangeFormat::Gift;
    // The GIFT comment line is ignored, the title 7 becomes the ID, the = choice is the key (1),
    // and the #### text becomes the explanation.
    QTest::newRow("gift: one right answer, title as ID, general feedback")
        << gift
        << QByteArray(
               "// a comment\n::7:: Which port does SSH use? {\n=22\n~21\n~23\n~443\n####SSH listens on 22.\n}\n")
        << false << 0 << "7|single_answer|Which port does SSH use?|22|21|23|443|1|SSH listens on 22.|"
        << "";
    // Weights of 50 and 50 make choices 1 and 2 the keys, and so a multiple_answer question; the
    // negative and unweighted choices are wrong. With no #### part, the explanation is filled in
    // and reported.
    QTest::newRow("gift: weights make a multiple answer")
        << gift << QByteArray("Pick two. {~%50%a ~%50%b ~%-100%c ~d}\n") << false << 0
        << "1|multiple_answer|Pick two.|a|b|c|d|1,2|(no explanation given)|"
        << "in.gift:1: " + QString::fromLatin1(noExplanation).arg(1) + "\n";
    // Backslash escapes come through as the plain characters: \= gives =, \{ gives {, and \~ at
    // the start of a choice stays in its text as ~maybe.
    QTest::newRow("gift: escapes")
        << gift
        << QByteArray("Is 1\\=1 \\{really\\} \\#1 \\~ a\\: b? {=yes\\: sure ~no ~\\~maybe ~never####Because\\=}\n")
        << false << 0 << "1|single_answer|Is 1=1 {really} #1 ~ a: b?|yes: sure|no|~maybe|never|1|Because=|"
        << "";
    QTest::newRow("gift: other types are skipped")
        << gift
        << QByteArray(
               "Sky is blue. {T}\n\nWrite on it. {}\n\nTwo plus two? {#4}\n\nPair them. {=a -> 1 =b -> 2 =c -> 3}\n\n"
               "Name it. {=x =y}\n\nJust a text.\n")
        << false << 1 << ""
        << "in.gift:1: skipped: a true/false question; only multiple choice questions fit\n"
           "in.gift:3: skipped: an essay question; only multiple choice questions fit\n"
           "in.gift:5: skipped: a numerical question; only multiple choice questions fit\n"
           "in.gift:7: skipped: a matching question; only multiple choice questions fit\n"
           "in.gift:9: skipped: a short answer question; only multiple choice questions fit\n"
           "in.gift:11: skipped: a description (no answers) question; only multiple choice questions fit\n";
    // The category holds no question but sets the domain from its last part, basics. Q1 has two =
    // keys and no weights, so it is skipped as a single answer question; Q2 is written as question
    // 1.
    QTest::newRow("gift: a category path noted as its domain, single answer with two keys skipped")
        << gift << QByteArray("$CATEGORY: net/basics\n\nQ1 {=a =b ~c ~d####e}\n\nQ2 {=a ~b ~c ~d####e}\n") << false << 1
        << "1|single_answer|Q2|a|b|c|d|1|e|"
        << "in.gift:1: noted: category \"net/basics\" is read as the domain \"basics\"\n"
           "in.gift:3: skipped: a single answer question with 2 correct choices\n";
    // Without pad, three choices are refused, and the report names the option that would help.
    QTest::newRow("gift: three choices skipped")
        << gift << QByteArray("Q {=a ~b ~c####e}\n") << false << 1 << ""
        << "in.gift:1: skipped: 3 choices; a question has exactly four (--pad fills the rest with \"(no choice)\")\n";
    // The same input with pad true gets a fourth choice, (no choice), and a padded line, with
    // status 0.
    QTest::newRow("gift: three choices padded")
        << gift << QByteArray("Q {=a ~b ~c####e}\n") << true << 0 << "1|single_answer|Q|a|b|c|(no choice)|1|e|"
        << "in.gift:1: padded: question 1: 3 of 4 choices given; the rest filled with \"(no choice)\"\n";
    // The first block has only a 0% choice and so no key. The second takes ID 3; the third repeats
    // it and is skipped, and the report names the line where 3 was first given.
    QTest::newRow("gift: no correct choice, duplicate title")
        << gift
        << QByteArray("::3:: Q {~%0%a ~b ~c ~d####e}\n\n::3:: R {=a ~b ~c ~d####e}\n\n::3:: S {=a ~b ~c ~d####e}\n")
        << false << 1 << "3|single_answer|R|a|b|c|d|1|e|"
        << "in.gift:1: skipped: no correct choice\n"
           "in.gift:5: skipped: duplicate ID 3: first given at in.gift:3\n";
    // Choices in the middle of the sentence leave a _____ gap in the text, and the per-choice
    // feedback such as #good is dropped and reported. The [html] text loses its tags, &nbsp;
    // becomes a space and a paragraph break a blank line. The explanation keeps its markup.
    QTest::newRow("gift: choice feedback dropped, answers in the middle, html")
        << gift
        << QByteArray("The {=22#good ~21#no ~23 ~25####It is <b>22</b>.} port.\n\n"
                      "[html]<p>A <b>bold</b>&nbsp;word</p><p>Two</p> {=a ~b ~c ~d####x}\n")
        << false << 0
        << "1|single_answer|The _____ port.|22|21|23|25|1|It is <b>22</b>.|\n"
           "2|single_answer|A bold word\n\nTwo|a|b|c|d|1|x|"
        << "in.gift:1: imported: question 1: the feedback of single choices was dropped\n";

    const auto aiken = InterchangeFormat::Aiken;
    // Choices may take the A. or C) style, and ANSWER: B gives key 2. Two blank lines separate the
    // questions, and the second text keeps its line break. The report lines name each question's
    // first line, 1 and 9.
    QTest::newRow("aiken: two questions, both choice styles, text over two lines")
        << aiken
        << QByteArray("What is 2+2?\nA. 3\nB. 4\nC) 5\nD) 6\nANSWER: B\n\n\nWhich\nlayer?\nA. 1\nB. 2\nC. 3\nD. "
                      "4\nANSWER: C\n")
        << false << 0
        << "1|single_answer|What is 2+2?|3|4|5|6|2|(no explanation given)|\n"
           "2|single_answer|Which\nlayer?|1|2|3|4|3|(no explanation given)|"
        << "in.aiken:1: " + QString::fromLatin1(noExplanation).arg(1) +
               "\nin.aiken:9: " + QString::fromLatin1(noExplanation).arg(2) + "\n";
    QTest::newRow("aiken: five choices skipped, two answers a multiple answer, three padded")
        << aiken
        << QByteArray("Q1\nA. a\nB. b\nC. c\nD. d\nE. e\nANSWER: A\n\nQ2\nA. a\nB. b\nC. c\nD. d\nANSWER: A, C\n\n"
                      "Q3\nA. a\nB. b\nC. c\nANSWER: C\n")
        << true << 1
        << "1|multiple_answer|Q2|a|b|c|d|1,3|(no explanation given)|\n"
           "2|single_answer|Q3|a|b|c|(no choice)|3|(no explanation given)|"
        << "in.aiken:1: skipped: 5 choices; a question has exactly four (--trim-choices keeps the keys and the first "
           "wrong choices)\n"
           "in.aiken:9: " +
               QString::fromLatin1(noExplanation).arg(1) +
               "\n"
               "in.aiken:16: padded: question 2: 3 of 4 choices given; the rest filled with \"(no choice)\"\n"
               "in.aiken:16: padded: question 2: no explanation; \"(no explanation given)\" put in its place\n";

    // The control character in the first question's text skips that question alone. R comes in as
    // question 1, with its FEEDBACK line as the explanation.
    QTest::newRow("aiken: a control character skips its question alone")
        << aiken
        << QByteArray("Q\x01\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n\nR\nA. a\nB. b\nC. c\nD. d\nANSWER: A\nFEEDBACK: e\n")
        << false << 1 << "1|single_answer|R|a|b|c|d|1|e|"
        << "in.aiken:1: skipped: line 1 holds a control character (code 1)\n";

    const auto csv = InterchangeFormat::Csv;
    // CRLF line ends, a quoted comma, doubled quotes inside a quoted field and a quoted line break
    // are all read as text. The key 1;3 is written as 1,3, and the empty exhibit column stays
    // empty.
    QTest::newRow("csv: every column, quoted comma, line break and quote")
        << csv
        << QByteArray(
               "id,type,question,answer1,answer2,answer3,answer4,correct,explanation,exhibit\r\n"
               "4,multiple_answer,\"Pick two, please\",a,\"b \"\"quoted\"\"\",c,d,1;3,\"Line one\nline two\",\r\n")
        << false << 0 << "4|multiple_answer|Pick two, please|a|b \"quoted\"|c|d|1,3|Line one\nline two|"
        << "";
    // Header names in another case and order are matched by name. With no id column the IDs run 1,
    // 2, and the type comes from the key: one choice gives single, 1;2 gives multiple.
    QTest::newRow("csv: columns in another order, IDs assigned, type from the key")
        << csv << QByteArray("Question,Correct,Answer1,Answer2,Answer3,Answer4\nQ1,2,a,b,c,d\nQ2,1;2,a,b,c,d\n")
        << false << 0
        << "1|single_answer|Q1|a|b|c|d|2|(no explanation given)|\n"
           "2|multiple_answer|Q2|a|b|c|d|1,2|(no explanation given)|"
        << "in.csv:2: " + QString::fromLatin1(noExplanation).arg(1) +
               "\nin.csv:3: " + QString::fromLatin1(noExplanation).arg(2) + "\n";
    QTest::newRow("csv: another type, empty text, no key, duplicate ID, missing exhibit")
        << csv
        << QByteArray("id,type,question,answer1,answer2,answer3,answer4,correct,explanation,exhibit\n"
                      "1,true_false,Q,a,b,c,d,1,e,\n"
                      "2,single_answer,,a,b,c,d,1,e,\n"
                      "3,single_answer,Q,a,,c,d,1,e,\n"
                      "4,single_answer,Q,a,b,c,d,,e,\n"
                      "5,single_answer,Q,a,b,c,d,1,e,exhibits/gone.png\n"
                      "5,single_answer,R,a,b,c,d,1,e,\n")
        << false << 1 << "5|single_answer|Q|a|b|c|d|1|e|exhibits/gone.png"
        << "in.csv:2: skipped: a \"true_false\" question; only multiple choice questions fit\n"
           "in.csv:3: skipped: the question text is empty\n"
           "in.csv:4: skipped: choice 2 is empty\n"
           "in.csv:5: skipped: no correct choice\n"
           "in.csv:6: imported: question 5: the exhibit exhibits/gone.png was not found beside in.csv; the path is "
           "kept, copy the picture there\n"
           "in.csv:7: skipped: duplicate ID 5: first given at in.csv:6\n";

    const auto moodle = InterchangeFormat::MoodleXml;
    // The category and two other question types leave one question skipped per type, so status 1.
    // idnumber 12 gives the first question its ID, and the second, which has none, gets 1. HTML
    // text loses its tags, runs of spaces close up and &amp; is decoded, while plain_text keeps
    // its spaces and line break. Fractions of 50, -100, 50 and 0 give keys 1,3. Report lines name
    // the question's place and name instead of a line.
    QTest::newRow("moodle: single and multiple, html texts, ID, category, other types")
        << moodle
        << QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"
               "<question type=\"category\"><category><text>$course$/Net</text></category></question>\n"
               "<question type=\"multichoice\"><name><text>SSH port</text></name>\n"
               "<questiontext format=\"html\"><text><![CDATA[<p>Which   <b>port</b>?</p>]]></text></questiontext>\n"
               "<generalfeedback format=\"html\"><text>It is 22 &amp; only 22.</text></generalfeedback>\n"
               "<idnumber>12</idnumber><single>true</single>\n"
               "<answer fraction=\"0\"><text>21</text></answer><answer fraction=\"100\"><text>22</text>"
               "<feedback><text>Yes</text></feedback></answer>\n"
               "<answer fraction=\"0\"><text>23</text></answer><answer fraction=\"0\"><text>443</text></answer>\n"
               "</question>\n"
               "<question type=\"multichoice\"><name><text>Two</text></name>\n"
               "<questiontext format=\"plain_text\"><text>Pick  two\n  indented</text></questiontext>\n"
               "<single>false</single>\n"
               "<answer fraction=\"50\"><text>a</text></answer><answer fraction=\"-100\"><text>b</text></answer>\n"
               "<answer fraction=\"50\"><text>c</text></answer><answer fraction=\"0\"><text>d</text></answer>\n"
               "</question>\n"
               "<question type=\"truefalse\"><name><text>Sky</text></name></question>\n"
               "<question type=\"essay\"><name><text>Essay</text></name></question>\n"
               "</quiz>\n")
        << false << 1
        << "12|single_answer|Which port?|21|22|23|443|2|It is 22 & only 22.|\n"
           "1|multiple_answer|Pick  two\n  indented|a|b|c|d|1,3|(no explanation given)|"
        << "in.moodle-xml:question 1 \"SSH port\": imported: question 12: the feedback of single choices was dropped\n"
           "in.moodle-xml:question 2 \"Two\": " +
               QString::fromLatin1(noExplanation).arg(1) +
               "\n"
               "in.moodle-xml:question 3 \"Sky\": skipped: a truefalse question; only multiple choice questions fit\n"
               "in.moodle-xml:question 4 \"Essay\": skipped: an essay question; only multiple choice questions fit\n";
}

// Runs one import_data row and checks, in order: the run did not fail, verifyAccounted holds, the
// report matches, the written exam matches, the status matches, and the run's question count
// equals the questions in the file.
void TestInterchange::import()
{
    QFETCH(InterchangeFormat, format);
    QFETCH(QByteArray, input);
    QFETCH(bool, pad);
    QFETCH(int, status);
    QFETCH(QString, questions);
    QFETCH(QString, report);

    const interchangecheck::Run outcome = importText(format, input, pad);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    interchangecheck::verifyAccounted(outcome);
    // Line by line, so a difference shows the line it is in.
    QCOMPARE(outcome.report.text().split(QLatin1Char('\n')), report.split(QLatin1Char('\n')));
    // Read back from out/exam1.zq, in importText's default folder. The text is split so that a
    // differing question shows as its own line.
    QCOMPARE(summary(readExam(QStringLiteral("out/exam1.zq"))).split(QLatin1Char('\n')),
             questions.split(QLatin1Char('\n')));
    QCOMPARE(outcome.status, status);
    // The count the run gives must agree with what was actually written.
    QCOMPARE(outcome.questions, int(readExam(QStringLiteral("out/exam1.zq")).size()));
}

// Inputs that stop the whole import. Each row gives the one error expected, with the file and the
// line where one is known; unusableInput also checks for status 2 and that nothing was written.
void TestInterchange::unusableInput_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");

    const auto gift = InterchangeFormat::Gift;
    // The bytes are given with an explicit length of 4 because they hold a zero byte, which would
    // end a plain string literal.
    QTest::newRow("gift: UTF-16") << gift << QByteArray("\xff\xfeQ\0", 4)
                                  << "in.gift:1: the file is UTF-16 text; save it as UTF-8";
    // The file holds only a comment line: it reads, but no questions is treated as a failure, not
    // as an empty exam.
    QTest::newRow("gift: empty") << gift << QByteArray("// nothing\n") << "no questions were found in in.gift";

    const auto csv = InterchangeFormat::Csv;
    const QByteArray header = "id,type,question,answer1,answer2,answer3,answer4,correct,explanation,exhibit\n";
    QTest::newRow("csv: stray quote in the header")
        << csv << QByteArray("id,ques\"tion,answer1,correct\n1,Q,a,1\n")
        << "in.csv:1: the header row: a quote stands inside a field that is not quoted, or text follows a "
           "closing quote (a quote inside a field is written twice, and a field holding one is quoted)";
    // The quote opened before What is never closed, so the rest of the file falls into one field;
    // the error points at row 2, where that field began.
    QTest::newRow("csv: quote never closed") << csv << header + "1,single_answer,\"What,a,b,c,d,1,e,\n"
                                             << "in.csv:2: a quoted field is not closed before the end of the file";
    // A header with no column read as the question is refused as a whole; a later row shows an
    // unknown name being quoted back.
    QTest::newRow("csv: no question column")
        << csv << QByteArray("id,answer1,correct\n1,a,1\n")
        << "in.csv:1: the header row has no question column; the names understood are listed in "
           "the content format's import section (id, type, question, answer1.., "
           "correct, explanation, exhibit and their common other names)";

    const auto moodle = InterchangeFormat::MoodleXml;
    QTest::newRow("moodle: not well formed")
        << moodle << QByteArray("<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"multichoice\">\n</quiz>\n")
        << "in.moodle-xml:4: an element is closed by the end tag of another; the XML is not well formed";
    QTest::newRow("moodle: unknown encoding")
        << moodle << QByteArray("<?xml version=\"1.0\" encoding=\"x-nowhere\"?>\n<quiz/>\n")
        << "in.moodle-xml:1: the file declares an encoding this program does not read; save it as UTF-8";
    QTest::newRow("moodle: not a quiz") << moodle << QByteArray("<html><body/></html>")
                                        << "in.moodle-xml:1: the document is <html>, not a Moodle <quiz>";
    QTest::newRow("moodle: cut short")
        << moodle << QByteArray("<quiz>\n<question type=\"multichoice\">\n")
        << "in.moodle-xml:3: the file ends before its <quiz> is closed; it may have been cut short";
    // The declared encoding is UTF-8, but the text holds a byte that UTF-8 does not allow.
    QTest::newRow("moodle: text not in its encoding")
        << moodle << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\xff</quiz>\n")
        << "in.moodle-xml:1: the text is not in the encoding the file declares (UTF-8 unless its first line says "
           "otherwise); save it as UTF-8";
    QTest::newRow("csv: a header not understood is named")
        << csv << QByteArray("Frage,A,B,C,D,correct\nQ,a,b,c,d,1\n")
        << "in.csv:1: the header row has no question column (not understood: \"Frage\"); the names understood are "
           "listed in the content format's import section (id, type, question, answer1.., correct, explanation, "
           "exhibit and their common other names)";
    // Any document type declaration is refused, even one that only declares an internal entity.
    QTest::newRow("moodle: document type declaration")
        << moodle << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [<!ENTITY a \"aaaa\">]>\n<quiz/>\n")
        << "in.moodle-xml:2: a document type declaration is not read";
}

// Every unusable input must give exactly its error and status 2, write no files and leave no out
// folder.
void TestInterchange::unusableInput()
{
    QFETCH(InterchangeFormat, format);
    QFETCH(QByteArray, input);
    QFETCH(QString, error);

    const interchangecheck::Run outcome = importText(format, input);
    QCOMPARE(outcome.error, error);
    QCOMPARE(outcome.status, 2);
    QVERIFY(outcome.written.isEmpty());
    QVERIFY(!QFileInfo::exists(QStringLiteral("out")));
}

void TestInterchange::moodlePictures()
{
    // The picture the text shows is the exhibit, its name made safe; another is reported.
    const QByteArray png = fixture::pngHeader();
    // The length of 10 is given because the literal holds zero bytes. This picture only has to
    // differ from the PNG, and the text never shows it.
    const QByteArray other = QByteArray("GIF89a\x01\x00\x01\x00", 10) + QByteArray(20, '\0');
    // The img src names net%20map.png, which matches the file net map.png once %20 is read as a
    // space. That file becomes the exhibit with the space taken out, as exhibits/netmap.png.
    const QByteArray xml = "<quiz>\n<question type=\"multichoice\"><name><text>Shown</text></name>\n"
                           "<questiontext format=\"html\"><text><![CDATA[See <img "
                           "src=\"@@PLUGINFILE@@/net%20map.png\">]]>"
                           "</text>\n<file name=\"extra.gif\" path=\"/\" encoding=\"base64\">" +
                           other.toBase64() + "</file>\n<file name=\"net map.png\" path=\"/\" encoding=\"base64\">" +
                           png.toBase64() + "</file></questiontext>\n" + answers + "</quiz>\n";
    const interchangecheck::Run outcome = importText(InterchangeFormat::MoodleXml, xml);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    // Only extra.gif is reported; the picture the text shows brings no report line.
    QCOMPARE(outcome.report.text(),
             QStringLiteral(
                 "in.moodle-xml:question 1 \"Shown\": imported: question 1: the file extra.gif, which the text does "
                 "not show, was dropped\n"));
    // The img tag is taken out of the text, which leaves See, and the exhibit column names the
    // renamed picture.
    QCOMPARE(summary(readExam(QStringLiteral("out/exam1.zq"))),
             QStringLiteral("1|single_answer|See|a|b|c|d|1|e|exhibits/netmap.png"));
    QCOMPARE(fixture::readFile(QStringLiteral("out/exhibits/netmap.png")), png);
    // The folder holds only the renamed picture, so the picture the text does not show was written
    // under no name.
    QCOMPARE(QDir(QStringLiteral("out/exhibits")).entryList(QDir::Files), QStringList{"netmap.png"});
}

void TestInterchange::nothingWrittenOnFailure()
{
    // A good file and one that cannot be read: nothing of either is written.
    QVERIFY(fixture::writeFile(QStringLiteral("good.aiken"), "Q\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n"));
    QVERIFY(fixture::writeFile(QStringLiteral("bad.aiken"), QByteArray("\xff\xfeQ\0", 4)));
    ImportOptions options;
    options.format = InterchangeFormat::Aiken;
    options.outputFolder = QStringLiteral("new/out");
    // Two files in one run: good.aiken reads and bad.aiken does not. The run fails with status 2,
    // and neither new/out nor its parent new is created.
    interchangecheck::Run outcome = interchangecheck::importRun({"good.aiken", "bad.aiken"}, options);
    QCOMPARE(outcome.status, 2);
    QVERIFY(!QFileInfo::exists(QStringLiteral("new")));

    // An exam file already in the folder is left as it is.
    QVERIFY(fixture::writeFile(QStringLiteral("kept/exam1.zq"), "@exam 1\n"));
    // exam1.zq is the name this import would write. Finding it already there stops the run, and
    // its bytes stay as they were.
    options.outputFolder = QStringLiteral("kept");
    outcome = interchangecheck::importRun({"good.aiken"}, options);
    QCOMPARE(outcome.error, QStringLiteral("kept/exam1.zq already exists and was left as it is"));
    QCOMPARE(fixture::readFile(QStringLiteral("kept/exam1.zq")), QByteArray("@exam 1\n"));

    // A picture of the same name with other bytes stops the write before anything is written.
    QVERIFY(fixture::writeFile(QStringLiteral("clash/exhibits/q1.png"), "older picture"));
    // The img names q1.png, and the file of that name carries the PNG header, not the older bytes
    // in clash/exhibits, so the picture write would clash.
    const QByteArray xml = "<quiz><question type=\"multichoice\"><name><text>N</text></name><questiontext><text>"
                           "<![CDATA[T <img src=\"@@PLUGINFILE@@/q1.png\">]]></text><file name=\"q1.png\" "
                           "encoding=\"base64\">" +
                           fixture::pngHeader().toBase64() +
                           "</file></questiontext><answer fraction=\"100\"><text>a</text></answer><answer "
                           "fraction=\"0\"><text>b</text></answer><answer fraction=\"0\"><text>c</text></answer>"
                           "<answer fraction=\"0\"><text>d</text></answer></question></quiz>";
    outcome = importText(InterchangeFormat::MoodleXml, xml, false, QStringLiteral("clash"));
    QCOMPARE(outcome.error, QStringLiteral("clash/exhibits/q1.png already exists and was left as it is"));
    // The exam file, which has no clash of its own, is not written either.
    QVERIFY(!QFileInfo::exists(QStringLiteral("clash/exam1.zq")));
    QCOMPARE(fixture::readFile(QStringLiteral("clash/exhibits/q1.png")), QByteArray("older picture"));

    // A file past the size limit is refused before it is read.
    QFile huge(QStringLiteral("huge.csv"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // 200 × 1024 × 1024 = 209,715,200 bytes, well past the 32 MB the error names. resize sets the
    // size directly, so the test writes no content of its own.
    QVERIFY(huge.resize(200LL * 1024 * 1024));
    huge.close();
    options.format = InterchangeFormat::Csv;
    options.outputFolder = QStringLiteral("big");
    outcome = interchangecheck::importRun({"huge.csv"}, options);
    // The refusal names the file and the limit, and the output folder big is never made.
    QCOMPARE(outcome.error, QStringLiteral("huge.csv: the file is larger than 32 MB; split it"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("big")));
}

// Eight rows: for Moodle XML and for CSV, the demo content's exam 1 and the pro content's exams 1
// to 3. GIFT and Aiken lose fields on the way, as everyFieldRoundTrip shows, so they are not used
// here.
void TestInterchange::sampleRoundTrip_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("exam");

    for (const auto format : {InterchangeFormat::MoodleXml, InterchangeFormat::Csv}) {
        QTest::addRow("%s, demo", qPrintable(formatName(format))) << format << "demo" << 1;
        for (int exam = 1; exam <= 3; ++exam)
            QTest::addRow("%s, pro exam %d", qPrintable(formatName(format)), exam) << format << "pro" << exam;
    }
}

void TestInterchange::sampleRoundTrip()
{
    // The sample content out and back in: every text equal, the pictures too, and the store
    // built from it checks clean.
    QFETCH(InterchangeFormat, format);
    QFETCH(QString, edition);
    QFETCH(int, exam);

    // The sample content sits under content/<edition> in the folder the environment variable
    // names.
    const QString content = qEnvironmentVariable("ZENQ_SOURCE_DIR") + QStringLiteral("/content/") + edition;
    ExportOptions out;
    out.format = format;
    out.exam = exam;
    // The export file goes into bank, made on the next line, as exam.<format name>.
    out.output = QStringLiteral("bank/exam.") + formatName(format);
    QDir().mkpath(QStringLiteral("bank"));
    const interchangecheck::Run exported = interchangecheck::exportRun(content, out);
    QVERIFY2(exported.error.isEmpty(), qPrintable(exported.error));
    if (format == InterchangeFormat::Csv) {
        // CSV names its exhibits; the pictures travel beside it.
        QDir().mkpath(QStringLiteral("bank/exhibits"));
        for (const QString& name : QDir(content + QStringLiteral("/exhibits")).entryList(QDir::Files))
            QVERIFY(
                QFile::copy(content + QStringLiteral("/exhibits/") + name, QStringLiteral("bank/exhibits/") + name));
    }
    ImportOptions in;
    in.format = format;
    // Imported under the same exam number, so it is written as exam<exam>.zq in back, the name
    // compared below.
    in.exam = exam;
    in.outputFolder = QStringLiteral("back");
    const interchangecheck::Run imported = interchangecheck::importRun({out.output}, in);
    QVERIFY2(imported.error.isEmpty(), qPrintable(imported.error));
    // A clean round trip reports nothing and ends with status 0.
    QCOMPARE(imported.report.text(), QString());
    QCOMPARE(imported.status, 0);

    // The content file in its canonical form (its comments and line wrapping are the author's).
    // Domains travel as the formats' categories (CSV: a domain column); kinds do not travel
    // yet, so the source's are left out.
    const QString examFile = QStringLiteral("/exam%1.zq").arg(exam);
    QList<ContentQuestion> source = readExam(content + examFile, exam);
    for (ContentQuestion& q : source)
        q.kind.clear();
    // The written file must equal the source questions put through formatExam byte for byte, so
    // layout choices in the source file do not count.
    QCOMPARE(fixture::readFile(QStringLiteral("back") + examFile), formatExam(exam, source).toUtf8());
    // Each exhibit named by a written question must have the same bytes as the content's own
    // picture.
    for (const ContentQuestion& q : readExam(QStringLiteral("back") + examFile, exam))
        if (!q.exhibit.isEmpty())
            QCOMPARE(fixture::readFile(QStringLiteral("back/") + q.exhibit),
                     fixture::readFile(content + "/" + q.exhibit));

    // The examples' own test record completes a store of this one exam.
    ContentSet test;
    QVERIFY(parseContentFile(content + QStringLiteral("/test.zq"), test));
    QList<ContentQuestion> questions = readExam(QStringLiteral("back") + examFile, exam);
    // The imported exam is stored as exam 1 whatever its number was, so the store built from the
    // test record and this exam holds one exam.
    QList<ContentFile> files{{QStringLiteral("test.zq"), formatTestInformation(*test.test).toUtf8()},
                             {QStringLiteral("exam1.zq"), formatExam(1, questions).toUtf8()}};
    const Result<QString> built = buildStore(QStringLiteral("back/zenq.mdb"), files, 1, false);
    QVERIFY2(built, qPrintable(built.message()));
    Store store;
    QVERIFY(store.open(QStringLiteral("back/zenq.mdb")));
    // checkStore looks at the back folder, where the exhibits lie, and must find nothing to
    // report.
    QCOMPARE(checkStore(store, 1, QFileInfo(QStringLiteral("back")).absoluteFilePath()), QStringList());
}

// The expected summary is shared by Moodle XML and CSV. GIFT loses the extra leading blanks of
// choice 4, and Aiken keeps only question 17, as question 1 with the filler explanation.
void TestInterchange::everyFieldRoundTrip_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::addColumn<QString>("expected");

    // Indented command lines, a paragraph break, a multi-line choice, a leading blank,
    // markup characters, non-ASCII text, a tab, GIFT's and CSV's own special characters.
    const QString all = "3|multiple_answer|Which two commands {show} addresses: a=b ~c #d?\n\n  ip addr show\n"
                        "  ifconfig -a|ip <addr>|ifconfig (legacy)\n\nsee \"net-tools\"|ss -t & more|   leading "
                        "blank|1,2|Both list interfaces; ss lists sockets. Größe\t– fine.|\n"
                        "17|single_answer|Port of SSH?|21|22|23|443|2|Because.|";
    QTest::newRow("moodle-xml keeps every field") << InterchangeFormat::MoodleXml << all;
    QTest::newRow("csv keeps every field") << InterchangeFormat::Csv << all;
    QTest::newRow("gift keeps all but the exhibit and outer blanks")
        << InterchangeFormat::Gift << QString(all).replace("|   leading blank|", "|leading blank|");
    // Aiken holds one key, no ID and no explanation, so the multiple answer question 3 is left out
    // and 17 comes back numbered 1.
    QTest::newRow("aiken keeps single answer questions without explanation")
        << InterchangeFormat::Aiken << "1|single_answer|Port of SSH?|21|22|23|443|2|(no explanation given)|";
}

// Writes the content file by hand, exports folder src to bank.out in the row's format, imports
// that back into back, and compares the summary with the row.
void TestInterchange::everyFieldRoundTrip()
{
    QFETCH(InterchangeFormat, format);
    QFETCH(QString, expected);

    // Question 3's text holds a blank line and lines indented past the field's two spaces; answer2
    // runs over a paragraph break, answer4 starts with more spaces than the indent, and the
    // explanation carries non-ASCII text and a tab. The expected summary shows the two-space
    // indent taken off and the rest kept, so five spaces before leading blank leave three.
    QVERIFY(fixture::writeFile(
        QStringLiteral("src/exam1.zq"),
        "@exam 1\n\n@question 3\ntype: multiple_answer\nquestion:\n"
        "  Which two commands {show} addresses: a=b ~c #d?\n\n    ip addr show\n    ifconfig -a\n"
        "answer1: ip <addr>\nanswer2:\n  ifconfig (legacy)\n\n  see \"net-tools\"\nanswer3: ss -t & more\n"
        "answer4:\n     leading blank\ncorrect: 1, 2\nexplanation:\n"
        "  Both list interfaces; ss lists sockets. Größe\t– fine.\n\n"
        "@question 17\ntype: single_answer\nquestion:\n  Port of SSH?\nanswer1: 21\nanswer2: 22\nanswer3: 23\n"
        "answer4: 443\ncorrect: 2\nexplanation:\n  Because.\n"));
    ExportOptions out;
    out.format = format;
    out.output = QStringLiteral("bank.out");
    const interchangecheck::Run exported = interchangecheck::exportRun(QStringLiteral("src"), out);
    QVERIFY2(exported.error.isEmpty(), qPrintable(exported.error));
    ImportOptions in;
    in.format = format;
    in.outputFolder = QStringLiteral("back");
    const interchangecheck::Run imported = interchangecheck::importRun({out.output}, in);
    QVERIFY2(imported.error.isEmpty(), qPrintable(imported.error));
    QCOMPARE(summary(readExam(QStringLiteral("back/exam1.zq"))), expected);
}

// Texts each writer has to guard: a question that starts like GIFT's [html] marker, a choice that
// starts with GIFT's % weight sign, and an Aiken text line that reads as a choice. The last has no
// safe form in Aiken, so its row expects a skip.
void TestInterchange::writersAvoidWhatTheirReaderMisreads_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("report");

    QTest::newRow("gift: a text that starts like a format name")
        << InterchangeFormat::Gift << "[html] is no <b>format</b> here"
        << "plain"
        << "";
    QTest::newRow("gift: a choice that starts with a percent sign") << InterchangeFormat::Gift << "Which?"
                                                                    << "%done"
                                                                    << "";
    QTest::newRow("aiken: a text line that reads as a choice")
        << InterchangeFormat::Aiken << "Pick one:\n  A. not a choice"
        << "plain"
        << "bank.out: skipped: question 1: a line of its text would read as a choice or as the ANSWER line in "
           "Aiken\n";
}

void TestInterchange::writersAvoidWhatTheirReaderMisreads()
{
    // What a writer puts out, its own reader takes back as it was, or the writer says why not.
    QFETCH(InterchangeFormat, format);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(QString, report);

    // One single answer question with the row's text and first choice, key 1, written as exam 1 of
    // folder src.
    ContentQuestion q;
    q.id = 1;
    q.type = QStringLiteral("single_answer");
    q.question = question;
    q.answers = {answer, QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    q.correct = {true, false, false, false};
    q.explanation = QStringLiteral("e");
    QVERIFY(fixture::writeFile(QStringLiteral("src/exam1.zq"), formatExam(1, {q}).toUtf8()));
    ExportOptions out;
    out.format = format;
    out.output = QStringLiteral("bank.out");
    const interchangecheck::Run exported = interchangecheck::exportRun(QStringLiteral("src"), out);
    // A writer that leaves every question out writes no file at all.
    QVERIFY2(exported.error.isEmpty() || !report.isEmpty(), qPrintable(exported.error));
    // Drop lines, such as Aiken's for the ID and explanation, are removed before the compare, so
    // only the lines the row is about remain.
    QCOMPARE(exported.report.text().remove(QRegularExpression("bank.out: dropped: [^\n]*\n")), report);
    // The writer skipped the question, so there is nothing to read back.
    if (!report.isEmpty())
        return;
    ImportOptions in;
    in.format = format;
    in.outputFolder = QStringLiteral("back");
    const interchangecheck::Run imported = interchangecheck::importRun({out.output}, in);
    QVERIFY2(imported.error.isEmpty(), qPrintable(imported.error));
    const QList<ContentQuestion> back = readExam(QStringLiteral("back/exam1.zq"));
    QCOMPARE(back.size(), 1);
    // The question is compared with the one read from src, so any reshaping by formatExam counts
    // on both sides. The first choice must come back exactly as the row gave it.
    QCOMPARE(back.first().question, readExam(QStringLiteral("src/exam1.zq")).first().question);
    QCOMPARE(back.first().answers[0], answer);
}

// The fixture store holds questions 1, 2 and 5; question 2 is multiple answer and question 5 names
// exhibits/q5.png, as the report lines show. Aiken ends with status 1 because it skips a question;
// a drop or a note leaves the status at 0.
void TestInterchange::exportReportsWhatItDrops_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("report");

    QTest::newRow("aiken drops multiple answers, explanations, exhibits")
        << InterchangeFormat::Aiken << 1
        << "bank.out: dropped: question 1: its ID, the explanation\n"
           "bank.out: skipped: question 2 is multiple_answer; Aiken holds one key only\n"
           "bank.out: dropped: question 5: its ID, the explanation, the exhibit exhibits/q5.png\n";
    QTest::newRow("gift drops exhibits") << InterchangeFormat::Gift << 0
                                         << "bank.out: dropped: question 5: the exhibit exhibits/q5.png; GIFT carries "
                                            "no pictures\n";
    QTest::newRow("csv names exhibits") << InterchangeFormat::Csv << 0
                                        << "bank.out: noted: question 5: the exhibit exhibits/q5.png is named, not "
                                           "carried; copy the picture beside the CSV file\n";
    QTest::newRow("moodle-xml carries everything") << InterchangeFormat::MoodleXml << 0 << "";
}

void TestInterchange::exportReportsWhatItDrops()
{
    QFETCH(InterchangeFormat, format);
    QFETCH(int, status);
    QFETCH(QString, report);

    // A one-exam store in the test folder; the export must write bank.out even when the report
    // names skips and drops.
    const QString store = fixture::buildStore(m_dir->path(), 1);
    ExportOptions options;
    options.format = format;
    options.output = QStringLiteral("bank.out");
    const interchangecheck::Run outcome = interchangecheck::exportRun(store, options);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.report.text(), report);
    QCOMPARE(outcome.status, status);
    QVERIFY(QFileInfo::exists(QStringLiteral("bank.out")));
}

void TestInterchange::intoStore()
{
    // New questions follow the store's highest ID, marks No on the answer sheet, the key in
    // the bank, the exhibit beside the store; the store still checks clean.
    const QString store = fixture::buildStore(m_dir->path(), 2);
    // The img tag is escaped inside the text rather than put in CDATA, and names pic.png.
    // Fractions of 50, 0, 50 and 0 with single false make keys 1 and 3.
    const QByteArray xml =
        "<quiz><question type=\"multichoice\"><name><text>N</text></name><questiontext><text>T"
        "&lt;img src=\"@@PLUGINFILE@@/pic.png\"&gt;</text><file name=\"pic.png\" encoding=\"base64\">" +
        fixture::pngHeader().toBase64() +
        "</file></questiontext><generalfeedback><text>E</text></generalfeedback>"
        "<single>false</single><answer fraction=\"50\"><text>a</text></answer><answer "
        "fraction=\"0\"><text>b</text></answer><answer fraction=\"50\"><text>c</text></answer>"
        "<answer fraction=\"0\"><text>d</text></answer></question></quiz>";
    QVERIFY(fixture::writeFile(QStringLiteral("in.xml"), xml));
    ImportOptions options;
    options.format = InterchangeFormat::MoodleXml;
    options.exam = 2;
    options.intoStore = store;
    const interchangecheck::Run outcome = interchangecheck::importRun({"in.xml"}, options);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.status, 0);
    // The answer sheet exam2 gets ID 6 with its correctanswer columns at 0 and the exhibit path.
    // The rows before it are unchanged.
    QCOMPARE(fixture::queryRows(store, "SELECT ID, correctanswer1, correctanswer3, diagram1 FROM exam2 ORDER BY rowid"),
             QStringLiteral("1,0,0,|2,0,0,|5,0,0,|6,0,0,exhibits/pic.png"));
    // The key lives in the bank table exam22: 6,1,0,1 marks choices 1 and 3.
    QCOMPARE(
        fixture::queryRows(store, "SELECT ID, correctanswer1, correctanswer2, correctanswer3 FROM exam22 WHERE ID = 6"),
        QStringLiteral("6,1,0,1"));
    // The picture is written beside the store, in the test folder's exhibits.
    QCOMPARE(fixture::readFile(m_dir->filePath(QStringLiteral("exhibits/pic.png"))), fixture::pngHeader());
    Store opened;
    QVERIFY(opened.open(store));
    QCOMPARE(checkStore(opened, 2, m_dir->path()), QStringList());
}

void TestInterchange::intoStoreIsOneTransaction()
{
    // The bank refuses the second question: the answer sheet keeps none of them either, and
    // the picture written for the first is taken away again.
    const QString store = fixture::buildStore(m_dir->path(), 1);
    // The trigger makes the bank table exam11 abort on ID 7, which comes only after ID 6 and its
    // picture went in.
    QVERIFY(fixture::runSql(store, "CREATE TRIGGER refuse BEFORE INSERT ON exam11 WHEN NEW.ID = 7 "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Both tables as text before the import, compared after it.
    const QString before =
        fixture::queryRows(store, "SELECT * FROM exam1") + "/" + fixture::queryRows(store, "SELECT * FROM exam11");
    // Question 6 names pics/six.png, found beside bank.csv in in/pics; question 7 is the one the
    // trigger refuses.
    QByteArray csv = "id,question,answer1,answer2,answer3,answer4,correct,explanation,exhibit\n"
                     "6,Q6,a,b,c,d,1,e,pics/six.png\n7,Q7,a,b,c,d,2,e,\n";
    QVERIFY(fixture::writeFile(QStringLiteral("in/bank.csv"), csv));
    QVERIFY(fixture::writeFile(QStringLiteral("in/pics/six.png"), fixture::pngHeader()));
    ImportOptions options;
    options.format = InterchangeFormat::Csv;
    options.intoStore = store;
    const interchangecheck::Run outcome = interchangecheck::importRun({"in/bank.csv"}, options);
    QCOMPARE(outcome.status, 2);
    // The trigger's message is carried through into the error.
    QVERIFY2(outcome.error.contains(QLatin1String("refused")), qPrintable(outcome.error));
    QCOMPARE(fixture::queryRows(store, "SELECT * FROM exam1") + "/" + fixture::queryRows(store, "SELECT * FROM exam11"),
             before);
    // Neither the copied picture nor the pics folder made for it beside the store remains.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("pics/six.png"))));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("pics"))));
}

// The fixture store's exam 1 holds IDs 1, 2 and 5, so its next free ID is 6. Each row gives the
// CSV, the exam to import into, the status, the expected message and the answer sheet IDs in row
// order afterwards.
void TestInterchange::intoStoreRules_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("exam");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("ids");

    const QByteArray header = "id,question,answer1,answer2,answer3,answer4,correct,explanation\n";
    // ID 2 is already in the store and is skipped; the row with no ID gets the next free ID, 6.
    QTest::newRow("an ID the store holds is skipped")
        << header + "2,Q,a,b,c,d,1,e\n,R,a,b,c,d,1,e\n"
        << 1 << 1 << "in.csv:2: skipped: duplicate ID 2: the target already holds a question with it\n"
        << "1,2,5,6";
    // ID 3 is below 6 and is skipped even though no question has it; 9 is above it and kept as
    // given, which leaves a gap.
    QTest::newRow("an ID below the store's highest is skipped")
        << header + "3,Q,a,b,c,d,1,e\n9,R,a,b,c,d,1,e\n"
        << 1 << 1
        << "in.csv:2: skipped: ID 3 is below the store's next free ID 6; a store keeps its questions in ascending "
           "ID order\n"
        << "1,2,5,9";
    // Exam 2 is not in a one-exam store, so the import fails with status 2 and the IDs stay 1, 2,
    // 5.
    QTest::newRow("an exam the store does not hold")
        << header + ",Q,a,b,c,d,1,e\n"
        << 2 << 2 << "zenq09.mdb holds 1 exam(s); it has no tables for exam 2"
        << "1,2,5";
}

void TestInterchange::intoStoreRules()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, exam);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, ids);

    // The store is built in the test folder, which is the current one, so the relative name
    // zenq09.mdb below reaches it.
    fixture::buildStore(m_dir->path(), 1);
    QVERIFY(fixture::writeFile(QStringLiteral("in.csv"), csv));
    ImportOptions options;
    options.format = InterchangeFormat::Csv;
    options.exam = exam;
    options.intoStore = QStringLiteral("zenq09.mdb");
    const interchangecheck::Run outcome = interchangecheck::importRun({"in.csv"}, options);
    QCOMPARE(outcome.status, 2 == status ? 2 : status);
    // A failed run is judged by its error, any other by its report.
    QCOMPARE(status == 2 ? outcome.error : outcome.report.text(), message);
    // queryRows joins rows with |, turned into commas here to match the row.
    QCOMPARE(fixture::queryRows(QStringLiteral("zenq09.mdb"), "SELECT ID FROM exam1 ORDER BY rowid").replace('|', ','),
             ids);
}

void TestInterchange::intoStoreAgainAndAgain()
{
    // Pictures with their texts and categories, into the same store time after time: each
    // import comes in, a picture of the same name with other bytes gets a name of its own,
    // and the store checks clean after each, every question naming a domain.
    const QString store = fixture::buildStore(m_dir->path(), 1);
    // Builds a Moodle file with a category under $course$/top and one question showing pic.png
    // with the given bytes; the domain is the category's last part.
    const auto moodle = [](const QByteArray& picture, const QByteArray& category) {
        return "<quiz><question type=\"category\"><category><text>$course$/top/" + category +
               "</text></category></question><question type=\"multichoice\"><name><text>N</text></name>"
               "<questiontext><text>T&lt;img src=\"@@PLUGINFILE@@/pic.png\" alt=\"A map\"&gt;</text>"
               "<file name=\"pic.png\" encoding=\"base64\">" +
               picture.toBase64() + "</file></questiontext>" + answers + "</quiz>";
    };
    const QByteArray png = fixture::pngHeader();
    // Same name, other bytes: 16 more bytes after the PNG header.
    const QByteArray otherPng = png + QByteArray(16, '\x7f');
    // Five imports in order: two with the same picture, one with other bytes under the same name,
    // a GIFT question with a category and one without.
    const QList<std::pair<InterchangeFormat, QByteArray>> imports = {
        {InterchangeFormat::MoodleXml, moodle(png, "Routing")},
        {InterchangeFormat::MoodleXml, moodle(png, "Routing")},
        {InterchangeFormat::MoodleXml, moodle(otherPng, "Switching")},
        {InterchangeFormat::Gift, "$CATEGORY: $course$/top/Routing\n\nQ {=a ~b ~c ~d####e}\n"},
        {InterchangeFormat::Gift, "Q {=a ~b ~c ~d####e}\n"}};
    QStringList exhibits;
    for (const auto& [format, text] : imports) {
        QVERIFY(fixture::writeFile(QStringLiteral("in.bank"), text));
        ImportOptions options;
        options.format = format;
        options.intoStore = store;
        const interchangecheck::Run outcome = interchangecheck::importRun({"in.bank"}, options);
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(outcome.questions, 1);
        Store opened;
        QVERIFY(opened.open(store));
        // Checked after each import, not only at the end.
        QCOMPARE(checkStore(opened, 1, m_dir->path()), QStringList());
    }
    // IDs run from 6 to 10, one per import. The second import finds pic.png with equal bytes and
    // shares it; the third gets q8-pic.png, named from its ID 8. GIFT brings no picture, so 9 and
    // 10 have none.
    QCOMPARE(fixture::queryRows(store, "SELECT ID, diagram1 FROM exam11 WHERE ID > 5 ORDER BY ID"),
             QStringLiteral("6,exhibits/pic.png|7,exhibits/pic.png|8,exhibits/q8-pic.png|9,|10,"));
    QCOMPARE(fixture::readFile(m_dir->filePath(QStringLiteral("exhibits/q8-pic.png"))), otherPng);
    // Each domain is the last part of its category. The GIFT question with no category and the
    // fixture's own questions read (no domain).
    QCOMPARE(fixture::queryRows(store, "SELECT ID, domain FROM question_domain WHERE exam = 1 ORDER BY ID"),
             QStringLiteral("1,(no domain)|2,(no domain)|5,(no domain)|6,Routing|7,Routing|8,Switching|9,Routing|"
                            "10,(no domain)"));
}

// Runs the tests without a GUI application object; the moc file included below holds the Q_OBJECT
// code for this class.
QTEST_GUILESS_MAIN(TestInterchange)
#include "tst_interchange.moc"
