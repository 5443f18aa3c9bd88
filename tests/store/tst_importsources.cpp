// Question files as their writers actually lay them out: weights as credit, indented GIFT,
// format markers, Aiken's variants, spreadsheet headers, pictures in every form Moodle
// writes, line structure; a question that cannot be read never sinks its file. And a small
// set of public files from learning systems, read as they come.

#include "fixture.h"
#include "interchangecheck.h"

#include "authoring/contentformat.h"
#include "authoring/interchange/importer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Registers InterchangeFormat with Qt's meta-type system so it can be a QTest data column, as in
// import_data, domainsFromCategories_data, realWorldFiles_data and both export data functions;
// QFETCH of that column depends on it too.
Q_DECLARE_METATYPE(InterchangeFormat)

using interchangecheck::readExam;
using interchangecheck::summary;

namespace
{

// The rest of a Moodle multiple choice question after its text: feedback and four answers.
const QByteArray answers =
    "<generalfeedback><text>e</text></generalfeedback>\n"
    "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer>"
    "<answer fraction=\"0\"><text>c</text></answer><answer fraction=\"0\"><text>d</text></answer>\n"
    "</question>\n";

// Report text for a question that came in without an explanation; %1 is the question's number
// among those imported, filled with QString::arg after fromLatin1, so rows append it after their
// own "in.aiken:N: " prefix.
const QByteArray noExplanation = "imported: question %1: no explanation; \"(no explanation given)\" put in its place";

// A Moodle multiple choice question with the given text HTML and what follows the text.
QByteArray moodleQuestion(const QByteArray& html, const QByteArray& afterText = QByteArray(),
                          const QByteArray& choiceA = "a")
{
    // The text HTML goes inside CDATA so its tags and entities reach the importer as written, not
    // XML-escaped; afterText lands inside questiontext after the text, where Moodle keeps its file
    // elements; choiceA replaces only the first answer, which carries fraction 100, so the key
    // stays choice 1 whatever the row puts there.
    return "<quiz><question type=\"multichoice\"><name><text>N</text></name><questiontext "
           "format=\"html\"><text><![CDATA[" +
           html + "]]></text>" + afterText +
           "</questiontext><generalfeedback><text>e</text></generalfeedback>"
           "<answer fraction=\"100\"><text><![CDATA[" +
           choiceA +
           "]]></text></answer><answer fraction=\"0\"><text>b</text></answer>"
           "<answer fraction=\"0\"><text>c</text></answer><answer fraction=\"0\"><text>d</text></answer>"
           "</question></quiz>\n";
}

// Builds a Moodle file element holding the bytes as base64 at path "/"; the name is inserted as
// given, without XML escaping, so callers pass plain file names such as "map.png".
QByteArray fileElement(const QString& name, const QByteArray& bytes)
{
    return "<file name=\"" + name.toUtf8() + "\" path=\"/\" encoding=\"base64\">" + bytes.toBase64() + "</file>";
}

} // namespace

// Each scenario is a data function that fills rows and a test function that reads them with
// QFETCH; every run happens in a fresh temporary directory with relative file names, so report
// prefixes read "in.gift:" rather than a full path.
class TestImportSources : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every data row, so each row starts from an empty directory and an
    // out/exam1.zq left by an earlier row can never be read back.
    void init();
    // Runs after every row, undoing init in reverse order.
    void cleanup();
    void import_data();
    void import();
    void trimChoices_data();
    void trimChoices();
    void moodlePictureForms_data();
    void moodlePictureForms();
    void domainsFromCategories_data();
    void domainsFromCategories();
    void realWorldFiles_data();
    void realWorldFiles();
    void exportLeavesOutThePlaceholder_data();
    void exportLeavesOutThePlaceholder();
    void aikenExportWithNothingToWrite();
    void exportLeavesOutThePadding_data();
    void exportLeavesOutThePadding();

private:
    // Writes text to a file named after the format and imports it into out; pad and trim map onto
    // ImportOptions and are off unless a row asks for them.
    interchangecheck::Run importText(InterchangeFormat format, const QByteArray& text, bool pad = false,
                                     bool trim = false);

    // Owned here so cleanup can delete the directory by resetting the pointer.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The working directory before init, restored by cleanup.
    QString m_previous;
};

void TestImportSources::init()
{
    // Relative names, so the report lines read as an author sees them.
    m_dir = std::make_unique<QTemporaryDir>();
    // Saved before switching, since setCurrent would lose it.
    m_previous = QDir::currentPath();
    // From here on "in.gift", "out" and "out/exam1.zq" all resolve inside the temporary directory.
    QDir::setCurrent(m_dir->path());
}

void TestImportSources::cleanup()
{
    // The old directory comes back before the temporary one is removed, so the process is never
    // left standing in a deleted directory.
    QDir::setCurrent(m_previous);
    // Destroying the QTemporaryDir removes the directory and everything the row wrote.
    m_dir.reset();
}

interchangecheck::Run TestImportSources::importText(InterchangeFormat format, const QByteArray& text, bool pad,
                                                    bool trim)
{
    // Gives names such as "in.gift", "in.aiken", "in.csv" and "in.moodle-xml"; every expected
    // report line in import_data starts with this name, so changing it changes every row.
    const QString name = QStringLiteral("in.") + interchangeFormatName(format);
    // qFail records the failure against this file and line; the import below still runs.
    if (!fixture::writeFile(name, text))
        QTest::qFail("input not written", __FILE__, __LINE__);
    ImportOptions options;
    options.format = format;
    options.pad = pad;
    options.trimChoices = trim;
    // Relative to the temporary directory, which is why the tests read back "out/exam1.zq".
    options.outputFolder = QStringLiteral("out");
    // One input file per run; the options carry format, padding, trimming and output folder.
    return interchangecheck::importRun({name}, options);
}

void TestImportSources::import_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("pad");
    // Exit status of the run; in these rows it is 1 where at least one question was skipped and 0
    // where questions were only imported, noted or padded.
    QTest::addColumn<int>("status");
    // The imported exam as summary lines, one per question and pipe-separated: id, type, text,
    // four choices, the keys as 1-based choice numbers, explanation, exhibit.
    QTest::addColumn<QString>("questions");
    // The full report text; an empty string means nothing was reported.
    QTest::addColumn<QString>("report");

    // Short names keep each row on few lines.
    const auto gift = InterchangeFormat::Gift;
    const auto aiken = InterchangeFormat::Aiken;
    const auto csv = InterchangeFormat::Csv;
    const auto moodle = InterchangeFormat::MoodleXml;

    // One question the reader cannot make out is skipped with its reason; the rest come in.
    QTest::newRow("gift: an unclosed brace skips its question only")
        << gift << QByteArray("Q1 {=a ~b ~c ~d####e}\n\nQ2\n{=a ~b\n") << false << 1
        << "1|single_answer|Q1|a|b|c|d|1|e|"
        << "in.gift:4: skipped: the answers' \"{\" is not closed by \"}\" before the next question\n";
    QTest::newRow("gift: a closing brace alone, an unclosed title")
        << gift << QByteArray("Q } {=a ~b ~c ~d}\n\n::title Q {=a ~b ~c ~d}\n\nR {=a ~b ~c ~d####e}\n") << false << 1
        << "1|single_answer|R|a|b|c|d|1|e|"
        << "in.gift:1: skipped: \"}\" without its \"{\" (write \\} for the character)\n"
           "in.gift:3: skipped: the title \"::\" is not closed by another \"::\"\n";
    // {Paris} starts with neither "=" nor "~", so it is read as a short answer and skipped, and Q
    // becomes question 1.
    QTest::newRow("gift: a short answer written without = does not sink the file")
        << gift << QByteArray("Capital of France? {Paris}\n\nQ {=a ~b ~c ~d####e}\n") << false << 1
        << "1|single_answer|Q|a|b|c|d|1|e|"
        << "in.gift:1: skipped: the answers start with neither \"=\" (right) nor \"~\" (wrong); a short answer such "
           "as {Paris} is not a multiple choice question\n";
    QTest::newRow("aiken: a question without its answer line is skipped, the next comes in")
        << aiken << QByteArray("Q\nA. a\nB. b\n\nR\nA. a\n\nS\nA. a\nB. b\nC. c\nD. d\nANSWER: D\n") << false << 1
        << "1|single_answer|S|a|b|c|d|4|(no explanation given)|"
        << "in.aiken:1: skipped: this question has no \"ANSWER: X\" line\n"
           "in.aiken:5: skipped: this question has no \"ANSWER: X\" line\n"
           "in.aiken:8: " +
               QString::fromLatin1(noExplanation).arg(1) + "\n";
    QTest::newRow("aiken: an answer beyond the choices, a question left open at the end")
        << aiken << QByteArray("Q\nA. a\nB. b\nANSWER: E\n\nR\nA. a\nB. b\n") << false << 1 << ""
        << "in.aiken:1: skipped: line 4: ANSWER: E is not one of the question's choices\n"
           "in.aiken:6: skipped: this question has no \"ANSWER: X\" line\n";
    // Ten columns with exhibit last; the stray-quote row reuses it.
    const QByteArray csvHeader = "id,type,question,answer1,answer2,answer3,answer4,correct,explanation,exhibit\n";
    QTest::newRow("csv: rows that cannot be read are skipped one by one")
        << csv
        << csvHeader + "1,single_answer,Q,a,b,c,d,5,e,\n2,single_answer,Q\xc3,a,b,c,d,1,e,\n"
                       "3,single_answer,Q,a,b,c,d,1,e,,x\n4,single_answer,Q,a,b,c,d,1,e,in.csv\n"
                       "5,single_answer,R,a,b,c,d,1,e,\n"
        << false << 1 << "5|single_answer|R|a|b|c|d|1|e|"
        << "in.csv:2: skipped: the correct column must name the correct choices by number or letter, as \"2\", \"B\" "
           "or \"1;3\"; \"5\" is not one of the row's choices\n"
           "in.csv:3: skipped: the row is not valid UTF-8 text\n"
           "in.csv:4: skipped: the row has 11 fields, the header 10\n"
           "in.csv:5: skipped: the exhibit in.csv is not a PNG, JPEG, GIF or BMP picture\n";
    // Fake carries text that is not a picture; Big starts with a PNG header, so it passes as a
    // PNG, and adds 9 MiB of zeros, so its size is what fails; each report line names the
    // question's place and its name, and nothing comes in.
    QTest::newRow("moodle: a fake picture or one too large skips its question only")
        << moodle
        << "<quiz><question type=\"multichoice\"><name><text>Fake</text></name><questiontext><text><![CDATA[T <img "
           "src=\"@@PLUGINFILE@@/fake.png\">]]></text><file name=\"fake.png\" encoding=\"base64\">" +
               QByteArray("not a picture").toBase64() + "</file></questiontext>" + answers +
               "<question type=\"multichoice\"><name><text>Big</text></name><questiontext><text><![CDATA[T <img "
               "src=\"@@PLUGINFILE@@/big.png\">]]></text><file name=\"big.png\" encoding=\"base64\">" +
               (fixture::pngHeader() + QByteArray(9 * 1024 * 1024, '\0')).toBase64() + "</file></questiontext>" +
               answers + "</quiz>"
        << false << 1 << ""
        << "in.moodle-xml:question 1 \"Fake\": skipped: the picture fake.png is not a PNG, JPEG, GIF or BMP picture\n"
           "in.moodle-xml:question 2 \"Big\": skipped: the picture big.png is larger than 8 MB\n";

    // Weights as the share of the marks each choice earns.
    QTest::newRow("gift: penalties on wrong choices keep one key")
        << gift << QByteArray("Q {=right ~%-33.33333%w1 ~%-33.33333%w2 ~%-33.33333%w3####e}\n") << false << 0
        << "1|single_answer|Q|right|w1|w2|w3|1|e|"
        << "";
    // Nazareth, choice 4, is the full key, so the 25% and 50% choices are kept as wrong choices
    // and each reported; status stays 0 because reporting is not skipping.
    QTest::newRow("gift: partial credit beside a full key is reported, not a second key")
        << gift << QByteArray("Where? {~Jerusalem ~%25%Bethlehem ~%50%Galilee =Nazareth####e}\n") << false << 0
        << "1|single_answer|Where?|Jerusalem|Bethlehem|Galilee|Nazareth|4|e|"
        << "in.gift:1: imported: question 1: choice 2 earned 25% of the marks; it counts as wrong, as a single answer "
           "question has one key\n"
           "in.gift:1: imported: question 1: choice 3 earned 50% of the marks; it counts as wrong, as a single answer "
           "question has one key\n";
    // Three shares of 33.33333% add to 99.99999%, taken as the whole mark, so choices 1 to 3
    // become keys of a multiple answer question; the -100% on d leaves it a wrong choice.
    QTest::newRow("gift: thirds add up to a multiple answer")
        << gift << QByteArray("Q {~%33.33333%a ~%33.33333%b ~%33.33333%c ~%-100%d####e}\n") << false << 0
        << "1|multiple_answer|Q|a|b|c|d|1,2,3|e|"
        << "";
    // 50% plus 30% is 80%: no single choice earns full credit and the shares do not reach 100, so
    // the question fits neither type and is skipped.
    QTest::newRow("gift: shares that neither make one key nor add to 100 are skipped")
        << gift << QByteArray("Q {~%50%a ~%30%b ~c ~d####e}\n") << false << 1 << ""
        << "in.gift:1: skipped: no choice earns full credit (the right choices earn 80% together); a single answer "
           "question has one key\n";
    // <single>true</single> keeps the question single answer, so the 100% choice a is the key and
    // the 50% choice b is reported as wrong; the text comes from questiontext, while the name P
    // shows only in the report prefix.
    QTest::newRow("moodle: single with a full and a partial choice keeps the full one")
        << moodle
        << QByteArray("<quiz><question type=\"multichoice\"><name><text>P</text></name><questiontext><text>T</text>"
                      "</questiontext><generalfeedback><text>e</text></generalfeedback><single>true</single>"
                      "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"50\"><text>b</text></answer>"
                      "<answer fraction=\"0\"><text>c</text></answer><answer fraction=\"0\"><text>d</text></answer>"
                      "</question></quiz>")
        << false << 0 << "1|single_answer|T|a|b|c|d|1|e|"
        << "in.moodle-xml:question 1 \"P\": imported: question 1: choice 2 earned 50% of the marks; it counts as "
           "wrong, as a "
           "single answer question has one key\n";

    // GIFT as its writers lay it out.
    QTest::newRow("gift: an indented question keeps its title and its html")
        << gift << QByteArray("\t::5:: [html]<p>A&nbsp;<b>b</b></p> {\n    =a\n    ~b\n    ~c\n    ~d\n    ####e\n}\n")
        << false << 0 << "5|single_answer|A b|a|b|c|d|1|e|"
        << "";
    // ~= marks the right choice; [plain] keeps <b>a</b> as literal text, [html] decodes &amp; to
    // &, and the [html] explanation loses its <i> tags.
    QTest::newRow("gift: markers on choices, and ~= as a right answer")
        << gift << QByteArray("[html]Q&amp;A {~=[plain]<b>a</b> ~[html]b&amp;c ~c ~d####[html]<i>e</i>}\n") << false
        << 0 << "1|single_answer|Q&A|<b>a</b>|b&c|c|d|1|e|"
        << "";
    // The img tag and the link are dropped, each reported, while the link text stays; the spaces
    // left behind collapse to one, giving "See and this".
    QTest::newRow("gift: pictures and links in html are reported")
        << gift
        << QByteArray("[html]See <img src=\"http://x.example/a.png\"> and <a href=\"http://y.example/\">this</a> "
                      "{=a ~b ~c ~d####e}\n")
        << false << 0 << "1|single_answer|See and this|a|b|c|d|1|e|"
        << "in.gift:1: imported: question 1: the picture http://x.example/a.png was dropped\n"
           "in.gift:1: imported: question 1: the link to http://y.example/ was dropped (its text is kept)\n";

    // Aiken as real files write it.
    QTest::newRow("aiken: a title block, choices without a blank, a list of keys, feedback")
        << aiken
        << QByteArray(
               "Chapter 3 quiz\n\nWhich two?\nA)one\nB)two\nC)three\nD)four\nAnswer: C, D\nFeedback: Because.\n\n"
               "Which one?\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: B\n")
        << false << 0
        << "1|multiple_answer|Which two?|one|two|three|four|3,4|Because.|\n"
           "2|single_answer|Which one?|1|2|3|4|2|(no explanation given)|"
        << "in.aiken:1: noted: the lines before the first question (\"Chapter 3 quiz\") were not read as part of it\n"
           "in.aiken:11: " +
               QString::fromLatin1(noExplanation).arg(2) + "\n";

    // CSV as spreadsheets write it.
    QTest::newRow("csv: common header names, a letter as the key, a column not understood")
        << csv
        << QByteArray("Question Text,Option A,Option B,Option C,Option D,Correct Answer,Feedback,Difficulty\n"
                      "Q,a,b,c,d,B,why,easy\n")
        << false << 0 << "1|single_answer|Q|a|b|c|d|2|why|"
        << "in.csv:1: noted: the column \"Difficulty\" is not understood and was not read\n";
    // Semicolons are taken as the separator, so the "1,3" in the correct column stays one field
    // and names two keys.
    QTest::newRow("csv: separated by semicolons")
        << csv << QByteArray("question;answer1;answer2;answer3;answer4;correct;explanation\nQ;a;b;c;d;1,3;e\n") << false
        << 0 << "1|multiple_answer|Q|a|b|c|d|1,3|e|"
        << "in.csv:1: noted: the fields are separated by semicolons, not commas\n";

    // Line structure kept as lines of the content format.
    QTest::newRow("moodle: preformatted code and line breaks stay lines")
        << moodle
        << QByteArray("<quiz><question type=\"multichoice\"><name><text>Code</text></name><questiontext><text><![CDATA["
                      "<p>Code:</p><pre>int x;\n  x++;</pre><p>one<br>two</p>]]></text></questiontext>") +
               answers + "</quiz>"
        << false << 0 << "1|single_answer|Code:\n\nint x;\n  x++;\n\none\ntwo|a|b|c|d|1|e|"
        << "";
    // "I." and "II." are not the A, B, C... sequence, so those lines stay part of the stem, which
    // keeps its three lines; "FEEDBACK:" in capitals is read as the explanation.
    QTest::newRow("aiken: a stem over several lines keeps its lines")
        << aiken << QByteArray("Which holds?\nI. x\nII. y\nA. I\nB. II\nC. both\nD. none\nANSWER: C\nFEEDBACK: e\n")
        << false << 0 << "1|single_answer|Which holds?\nI. x\nII. y|I|II|both|none|3|e|"
        << "";

    // Every question of the file imported or reported, as its writers meant it.
    const QString noExplanationAt = QStringLiteral("in.gift:%1: ") + QString::fromLatin1(noExplanation) + "\n";
    // Each "::" title starts a new question even without a blank line; the titles become ids 1 to
    // 3, and each question's placeholder is reported at the line it starts on.
    QTest::newRow("gift: questions with no blank line between them")
        << gift << QByteArray("::1:: A? {=a ~b ~c ~d}\n::2:: B? {=a ~b ~c ~d}\n::3:: C? {=a ~b ~c ~d}\n") << false << 0
        << "1|single_answer|A?|a|b|c|d|1|(no explanation given)|\n"
           "2|single_answer|B?|a|b|c|d|1|(no explanation given)|\n"
           "3|single_answer|C?|a|b|c|d|1|(no explanation given)|"
        << noExplanationAt.arg(1) + noExplanationAt.arg(2) + noExplanationAt.arg(3);
    // Without titles, the line after a closing brace still begins the next question.
    QTest::newRow("gift: untitled questions with no blank line between them")
        << gift << QByteArray("A? {=a ~b ~c ~d####e}\nB? {=a ~b ~c ~d####e}\n") << false << 0
        << "1|single_answer|A?|a|b|c|d|1|e|\n2|single_answer|B?|a|b|c|d|1|e|"
        << "";
    // Blank lines inside the braces do not end the question; only the blank line after "}"
    // separates Q from R.
    QTest::newRow("gift: a blank line inside the braces")
        << gift << QByteArray("Q {\n=a\n~b\n\n~c\n~d\n\n####e\n}\n\nR {=a ~b ~c ~d####e}\n") << false << 0
        << "1|single_answer|Q|a|b|c|d|1|e|\n2|single_answer|R|a|b|c|d|1|e|"
        << "";
    QTest::newRow("gift: an unclosed brace ends at the next question")
        << gift << QByteArray("Q {=a ~b\n\nR {=a ~b ~c ~d####e}\n") << false << 1 << "1|single_answer|R|a|b|c|d|1|e|"
        << "in.gift:1: skipped: the answers' \"{\" is not closed by \"}\" before the next question\n";
    // ~= on the third choice makes it the key, so the key is 3.
    QTest::newRow("gift: ~= keys") << gift << QByteArray("Q {~one ~two ~=three ~four####e}\n") << false << 0
                                   << "1|single_answer|Q|one|two|three|four|3|e|"
                                   << "";
    // A choice holding "->" or "<-" stays choice text, and the question stays multiple choice.
    QTest::newRow("gift: choices holding -> are choices")
        << gift << QByteArray("Which way? {=a -> b ~b -> a ~a <- b ~none####e}\n") << false << 0
        << "1|single_answer|Which way?|a -> b|b -> a|a <- b|none|1|e|"
        << "";
    QTest::newRow("gift: a question that is not UTF-8 is skipped alone")
        << gift << QByteArray("Q {=a ~b ~c ~d####e}\n\nR \xff {=a ~b ~c ~d####e}\n\nS {=a ~b ~c ~d####e}\n") << false
        << 1 << "1|single_answer|Q|a|b|c|d|1|e|\n2|single_answer|S|a|b|c|d|1|e|"
        << "in.gift:3: skipped: line 3 is not valid UTF-8 text\n";
    // The HTML comment goes with its contents, table rows become lines with cells joined by a
    // space, the <br> at the end of a cell adds nothing, and <pre> keeps its indentation while its
    // first newline is dropped; blocks are set apart by blank lines.
    QTest::newRow("gift: html comments dropped whole, table rows and pre kept")
        << gift
        << QByteArray("[html]Mass?<table><tr><td>1 kg<br></td><td>2</td></tr><tr><td>3</td><td>4</td></tr></table>"
                      "<pre>\nif x:\n    y()\n</pre> {=a ~b ~c ~d####See <!--<var>X1</var>-->the law}\n")
        << false << 0 << "1|single_answer|Mass?\n\n1 kg 2\n3 4\n\nif x:\n    y()|a|b|c|d|1|See the law|"
        << "";
    // With pad on, the good question's two choices are filled to four and its missing explanation
    // is reported as padded; the input's last line has no newline, yet ANSWER: B is still read.
    QTest::newRow("aiken: a good question after a broken one")
        << aiken << QByteArray("Unfinished?\nA) x\nB) y\n\nGood one?\nA)Incorrect\nB)Correct\nANSWER: B") << true << 1
        << "1|single_answer|Good one?|Incorrect|Correct|(no choice)|(no choice)|2|(no explanation given)|"
        << "in.aiken:1: skipped: this question has no \"ANSWER: X\" line\n"
           "in.aiken:5: padded: question 1: 2 of 4 choices given; the rest filled with \"(no choice)\"\n"
           "in.aiken:5: padded: question 1: no explanation; \"(no explanation given)\" put in its place\n";
    // "X." breaks the choice order, so the first question is skipped, but it ends at its ANSWER
    // line and R, with no blank line before it, is read as a question of its own.
    QTest::newRow("aiken: a broken question ends at its ANSWER line")
        << aiken << QByteArray("Q\nA. a\nX. b\nANSWER: A\nR\nA. a\nB. b\nC. c\nD. d\nANSWER: A\nFEEDBACK: e\n") << false
        << 1 << "1|single_answer|R|a|b|c|d|1|e|"
        << "in.aiken:1: skipped: line 3: expected the choice \"B.\" or \"ANSWER: X\"\n";
    // The 5" inside an unquoted field skips its row alone; row 2 still comes in with its id.
    QTest::newRow("csv: a stray quote skips its row only")
        << csv << csvHeader + "1,single_answer,The 5\" floppy disk,a,b,c,d,1,e,\n2,single_answer,Q,a,b,c,d,1,e,\n"
        << false << 1 << "2|single_answer|Q|a|b|c|d|1|e|"
        << "in.csv:2: skipped: a quote stands inside a field that is not quoted, or text follows a closing quote (a "
           "quote inside a field is written twice, and a field holding one is quoted)\n";
    // The non-empty correctfeedback and the hint are reported as dropped while the empty
    // incorrectfeedback is not; the truefalse and essay questions are skipped, the nameless essay
    // has no name in its prefix, and the shared name "Same" is told apart by position.
    QTest::newRow("moodle: hints and feedback by outcome are reported, names repeat")
        << moodle
        << QByteArray("<quiz><question type=\"multichoice\"><name><text>Same</text></name><questiontext><text>T</text>"
                      "</questiontext><correctfeedback><text>Well done</text></correctfeedback>"
                      "<incorrectfeedback><text></text></incorrectfeedback><hint><text>Think</text></hint>") +
               answers +
               "<question type=\"truefalse\"><name><text>Same</text></name></question>"
               "<question type=\"essay\"></question></quiz>"
        << false << 1 << "1|single_answer|T|a|b|c|d|1|e|"
        << "in.moodle-xml:question 1 \"Same\": imported: question 1: the feedback for a right answer was dropped\n"
           "in.moodle-xml:question 1 \"Same\": imported: question 1: the hint was dropped\n"
           "in.moodle-xml:question 2 \"Same\": skipped: a truefalse question; only multiple choice questions fit\n"
           "in.moodle-xml:question 3: skipped: an essay question; only multiple choice questions fit\n";
}

// Runs each import_data row and checks, in turn, a clean run, the report, the written exam and the
// status.
void TestImportSources::import()
{
    QFETCH(InterchangeFormat, format);
    QFETCH(QByteArray, input);
    QFETCH(bool, pad);
    QFETCH(int, status);
    QFETCH(QString, questions);
    QFETCH(QString, report);

    // Trimming stays off here; trimChoices covers it.
    const interchangecheck::Run outcome = importText(format, input, pad);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    interchangecheck::verifyAccounted(outcome);
    // Line by line, so a difference shows the line it is in.
    QCOMPARE(outcome.report.text().split(QLatin1Char('\n')), report.split(QLatin1Char('\n')));
    // Where nothing came in the row gives "", which splits to a single empty line, so the summary
    // of what was read back must also be empty.
    QCOMPARE(summary(readExam(QStringLiteral("out/exam1.zq"))).split(QLatin1Char('\n')),
             questions.split(QLatin1Char('\n')));
    // Compared last, so a wrong report or exam shows its own difference first.
    QCOMPARE(outcome.status, status);
}

// The same five- or six-choice GIFT question read with and without --trim-choices.
void TestImportSources::trimChoices_data()
{
    QTest::addColumn<QByteArray>("gift");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QString>("questions");
    QTest::addColumn<QString>("report");

    // Five choices with trimming off: skipped, and the report names the option that would keep it.
    QTest::newRow("without --trim-choices five choices are skipped")
        << QByteArray("Q {~a ~b ~c ~d =e####x}\n") << false << ""
        << "in.gift:1: skipped: 5 choices; a question has exactly four (--trim-choices keeps the keys and the first "
           "wrong choices)\n";
    // With trimming, key e is kept along with the first wrong choices a, b and c; d, choice 4, is
    // dropped, and e moves into fourth place, giving key 4.
    QTest::newRow("a key beyond the fourth choice is kept")
        << QByteArray("Q {~a ~b ~c ~d =e####x}\n") << true << "1|single_answer|Q|a|b|c|e|4|x|"
        << "in.gift:1: imported: question 1: 5 choices given; kept the keys and the first wrong ones, dropped "
           "choice 4\n";
    // Keys a (choice 1) and f (choice 6) stay, with wrong b and c between them; d and e, choices 4
    // and 5, are dropped, so the keys become 1 and 4 in their original order.
    QTest::newRow("several keys among six choices keep their order")
        << QByteArray("Q {~%50%a ~b ~c ~d ~e ~%50%f####x}\n") << true << "1|multiple_answer|Q|a|b|c|f|1,4|x|"
        << "in.gift:1: imported: question 1: 6 choices given; kept the keys and the first wrong ones, dropped "
           "choice 4, 5\n";
    // Five choices earn 20% each, and five keys cannot fit in four places, so even trimming skips
    // the question.
    QTest::newRow("five keys do not fit in four choices")
        << QByteArray("Q {~%20%a ~%20%b ~%20%c ~%20%d ~%20%e ~f####x}\n") << true << ""
        << "in.gift:1: skipped: 5 correct choices; a question has four choices\n";
}

// Same flow as import, comparing report and summary as whole strings.
void TestImportSources::trimChoices()
{
    QFETCH(QByteArray, gift);
    QFETCH(bool, trim);
    QFETCH(QString, questions);
    QFETCH(QString, report);

    // Padding stays off so only trimming can change the choice count.
    const interchangecheck::Run outcome = importText(InterchangeFormat::Gift, gift, false, trim);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.report.text(), report);
    QCOMPARE(summary(readExam(QStringLiteral("out/exam1.zq"))), questions);
}

// Each row is one Moodle question built with moodleQuestion, where the picture arrives in a
// different form.
void TestImportSources::moodlePictureForms_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("exhibit"); // the exhibit's path, empty for none
    QTest::addColumn<QString>("report");

    // The exhibits written out are checked against the first 8 bytes of this header.
    const QByteArray png = fixture::pngHeader();
    // Every question here is question 1, named N by moodleQuestion, so report lines share this
    // prefix.
    const QString prefix = QStringLiteral("in.moodle-xml:question 1 \"N\": imported: question 1: ");
    // The text shows map.png through @@PLUGINFILE@@ and the file is carried, so it becomes the
    // exhibit under its own name; the alt text draws no report.
    QTest::newRow("an embedded file the text shows, with its alt text")
        << moodleQuestion("T <img src=\"@@PLUGINFILE@@/map.png\" alt=\"A map\">", fileElement("map.png", png))
        << "exhibits/map.png"
        << "";
    // A data: address carries no file name, so the exhibit is named after the question number,
    // q1.png.
    QTest::newRow("a data: address") << moodleQuestion("T <img src=\"data:image/png;base64," + png.toBase64() + "\">")
                                     << "exhibits/q1.png"
                                     << "";
    // An external address is not fetched; the picture is reported and the question has no exhibit.
    QTest::newRow("an external address is reported")
        << moodleQuestion("T <img src=\"https://pictures.example/map.png\">") << ""
        << prefix + "the picture https://pictures.example/map.png was dropped\n";
    // Shown in the text but not carried as a file element.
    QTest::newRow("a named file that is not in the file")
        << moodleQuestion("T <img src=\"@@PLUGINFILE@@/gone.png\">") << ""
        << prefix + "the picture gone.png is not in the file and was dropped\n";
    // Carried as a file but never shown by the text, so it is dropped and reported.
    QTest::newRow("a file the text does not show is no exhibit")
        << moodleQuestion("T", fileElement("unseen.png", png)) << ""
        << prefix + "the file unseen.png, which the text does not show, was dropped\n";
    // The explicit length 6 keeps the two zero bytes; built from the literal alone, the array
    // would stop at the first zero.
    QTest::newRow("a linked sound is an attachment left out")
        << moodleQuestion("<a href=\"@@PLUGINFILE@@/bonjour.mp3\">Listen</a> T",
                          fileElement("bonjour.mp3", QByteArray("ID3\x03\0\0", 6)))
        << "" << prefix + "the attachment bonjour.mp3 was dropped\n";
    // A picture in a choice is dropped; the report gives its src as written, @@PLUGINFILE@@
    // included.
    QTest::newRow("a picture in a choice") << moodleQuestion("T", QByteArray(), "a <img src=\"@@PLUGINFILE@@/c.png\">")
                                           << "" << prefix + "choice 1: the picture @@PLUGINFILE@@/c.png was dropped\n";
    // A question holds one exhibit, so the first picture shown becomes it and the second is
    // reported.
    QTest::newRow("the second picture shown is reported")
        << moodleQuestion("T <img src=\"@@PLUGINFILE@@/a.png\"><img src=\"@@PLUGINFILE@@/b.png\">",
                          fileElement("a.png", png) + fileElement("b.png", png))
        << "exhibits/a.png" << prefix + "the picture b.png was not taken; a question has one exhibit\n";
    // The older form: an image element naming the file, then its base64 in image_base64, here with
    // newlines around it.
    QTest::newRow("Moodle 1.9's image beside the text")
        << QByteArray("<quiz><question type=\"multichoice\"><name><text>N</text></name><questiontext><text>T</text>"
                      "</questiontext><image>old.png</image><image_base64>\n") +
               png.toBase64() + "\n</image_base64>" + answers + "</quiz>"
        << "exhibits/old.png"
        << "";
    // The image element names the file but carries no image_base64, so there is nothing to keep.
    QTest::newRow("Moodle 1.9's image named but not carried")
        << QByteArray("<quiz><question type=\"multichoice\"><name><text>N</text></name><questiontext><text>T</text>"
                      "</questiontext><image>old.png</image>") +
               answers + "</quiz>"
        << "" << prefix + "the picture old.png is named but not carried in the file and was dropped\n";
    // Once the picture is taken out the text is empty, so a placeholder text is put in and
    // reported.
    QTest::newRow("a question that is its picture alone")
        << moodleQuestion("<p><img src=\"@@PLUGINFILE@@/only.png\"></p>", fileElement("only.png", png))
        << "exhibits/only.png"
        << prefix + "the question is its picture alone; \"(see the exhibit)\" put in as its text\n";
}

// Checks the report, that exactly one question came in, its exhibit path, and that the exhibit
// file was written.
void TestImportSources::moodlePictureForms()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, exhibit);
    QFETCH(QString, report);

    const interchangecheck::Run outcome = importText(InterchangeFormat::MoodleXml, xml);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.report.text(), report);
    const QList<ContentQuestion> questions = readExam(QStringLiteral("out/exam1.zq"));
    // Every row's question comes in; only its exhibit and report differ.
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().exhibit, exhibit);
    // Rows without an exhibit have no file to check.
    if (!exhibit.isEmpty())
        QCOMPARE(fixture::readFile(QStringLiteral("out/") + exhibit).left(8), fixture::pngHeader().left(8));
}

// Domains taken from each format's own way of grouping questions.
void TestImportSources::domainsFromCategories_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("domains"); // of the questions that came in, in order
    QTest::addColumn<QString>("report");

    QTest::newRow("gift: each $CATEGORY files the questions after it")
        << InterchangeFormat::Gift
        << QByteArray("Q1 {=a ~b ~c ~d####e}\n\n$CATEGORY: $course$/top/Network services\n\nQ2 {=a ~b ~c ~d####e}\n\n"
                      "$CATEGORY: $course$/top/Security/Fire//walls\n\nQ3 {=a ~b ~c ~d####e}\n")
        << QStringList{"", "Network services", "Fire/walls"}
        << "in.gift:7: noted: category \"$course$/top/Security/Fire//walls\" is read as the domain \"Fire/walls\"\n";
    // The category entry is a question element of its own that files later questions; it is
    // neither imported nor reported as skipped.
    QTest::newRow("moodle-xml: a category question files the questions after it")
        << InterchangeFormat::MoodleXml
        << "<quiz><question type=\"category\"><category><text>$course$/top/Routing</text></category></question>"
           "<question type=\"multichoice\"><name><text>N</text></name><questiontext><text>T</text></questiontext>" +
               answers + "</quiz>"
        << QStringList{"Routing"} << "";
    // The topic column becomes the domain, and the letter A in the answer column names choice 1.
    QTest::newRow("csv: a domain column")
        << InterchangeFormat::Csv << QByteArray("question,a,b,c,d,answer,explanation,topic\nQ,a,b,c,d,A,e,Storage\n")
        << QStringList{"Storage"} << "";
}

// Collects the domain of each question read back, in file order, and compares the list with the
// row.
void TestImportSources::domainsFromCategories()
{
    QFETCH(InterchangeFormat, format);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, domains);
    QFETCH(QString, report);

    const interchangecheck::Run outcome = importText(format, input);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QCOMPARE(outcome.report.text(), report);
    QStringList found;
    for (const ContentQuestion& q : readExam(QStringLiteral("out/exam1.zq")))
        found << q.domain;
    QCOMPARE(found, domains);
}

// Each row names a file, its format, the expected counts, the first question and lines the report
// must hold.
void TestImportSources::realWorldFiles_data()
{
    // Files other people wrote (tests/store/fixtures/realworld, origins in its README), read
    // with --pad and --trim-choices: every question accounted for, none read wrong.
    QTest::addColumn<QString>("file");
    QTest::addColumn<InterchangeFormat>("format");
    // The questions the run imported, and the length of the exam read back.
    QTest::addColumn<int>("imported");
    // Skipped questions as counted by the report.
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("first");        // the first question that came in
    QTest::addColumn<QStringList>("reported"); // lines the report must hold

    // Seven questions of other types are skipped and two come in; the first has three choices,
    // padded with "(no choice)", and its key is choice 1.
    QTest::newRow("Moodle's GIFT fixture: other types skipped, the weighted one a multiple answer")
        << "moodle-gift-questions.gift" << InterchangeFormat::Gift << 2 << 7
        << "1|single_answer|What's between orange and green in the spectrum?|yellow|red|blue|(no choice)|1|"
           "(no explanation given)|"
        << QStringList{"moodle-gift-questions.gift:2: skipped: an essay question; only multiple choice questions fit",
                       "moodle-gift-questions.gift:5: skipped: a matching question; only multiple choice questions "
                       "fit",
                       "moodle-gift-questions.gift:31: skipped: a numerical question; only multiple choice questions "
                       "fit",
                       "moodle-gift-questions.gift:34: skipped: a short answer question; only multiple choice "
                       "questions fit"};
    // Choices are written as "A)"; the second question has two choices, padded to four.
    QTest::newRow("Moodle's Aiken fixture: choices written A), two choices padded")
        << "moodle-aiken-questions.txt" << InterchangeFormat::Aiken << 2 << 0
        << "1|single_answer|The Moodle project was started by:|Petr Skoda|Martin Dougiamas|Eloy Lafuente|Tim Hunt|2|"
           "(no explanation given)|"
        << QStringList{"moodle-aiken-questions.txt:8: padded: question 2: 2 of 4 choices given; the rest filled "
                       "with \"(no choice)\""};
    // The old image field becomes the first question's exhibit, while the cloze question is
    // skipped.
    QTest::newRow("Moodle XML with Moodle 1.9's image field")
        << "moodle-xml-old-image-tag.xml" << InterchangeFormat::MoodleXml << 1 << 1
        << "1|single_answer|This is a multichoice question with an image in the old \"image\" field that was used in "
           "Moodle 1.9|wrong answer|another wrong answer|right answer|(no choice)|3|(no explanation given)|"
           "exhibits/moodle.png"
        << QStringList{
               "moodle-xml-old-image-tag.xml:question 1 \"cloze question with image\": skipped: a cloze question; only "
               "multiple choice questions fit"};
    // Ten questions come in; the report line quoted is the placeholder note for question 2.
    QTest::newRow("Moodle's CSV plugin sample: letters as choices, Answer 1 and 2 as keys")
        << "qformat-csv-sample.csv" << InterchangeFormat::Csv << 10 << 0
        << "1|single_answer|The dmesg command|Shows user login logoff attempts|Shows the syslog file for info "
           "messages|kernel log messages|Shows the daemon log messages|3|(no explanation given)|"
        << QStringList{"qformat-csv-sample.csv:3: imported: question 2: no explanation; \"(no explanation given)\" "
                       "put in its place"};
    // Same questions as the plain sample, with its extra columns reported as not understood.
    QTest::newRow("Moodle's CSV plugin extended sample: its own columns named as not understood")
        << "qformat-csv-extended-sample.csv" << InterchangeFormat::Csv << 10 << 0
        << "1|single_answer|The dmesg command|Shows user login logoff attempts|Shows the syslog file for info "
           "messages|kernel log messages|Shows the daemon log messages|3|(no explanation given)|"
        << QStringList{"qformat-csv-extended-sample.csv:1: noted: the column \"correctfeedback\" is not understood "
                       "and was not read"};
}

// Copies a stored file into the working directory under its own name, imports it with padding and
// trimming, and checks counts, the first question and the required report lines.
void TestImportSources::realWorldFiles()
{
    QFETCH(QString, file);
    QFETCH(InterchangeFormat, format);
    QFETCH(int, imported);
    QFETCH(int, skipped);
    QFETCH(QString, first);
    QFETCH(QStringList, reported);

    // The fixture directory is found through ZENQ_SOURCE_DIR; if the variable is unset the path
    // starts at the root and the copy below fails unless the file happens to be there.
    const QString source =
        qEnvironmentVariable("ZENQ_SOURCE_DIR") + QStringLiteral("/tests/store/fixtures/realworld/") + file;
    // QFile::copy fails when the target exists; the fresh directory from init rules that out, and
    // the bare name makes report lines start with it.
    QVERIFY(QFile::copy(source, file));
    ImportOptions options;
    options.format = format;
    // Both options are on here, unlike importText's defaults.
    options.pad = true;
    options.trimChoices = true;
    options.outputFolder = QStringLiteral("out");
    const interchangecheck::Run outcome = interchangecheck::importRun({file}, options);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    interchangecheck::verifyAccounted(outcome);
    const QString report = outcome.report.text();
    QCOMPARE(outcome.questions, imported);
    // The skip count comes from the report, not from the status code.
    QCOMPARE(outcome.report.skipped(), skipped);
    const QList<ContentQuestion> questions = readExam(QStringLiteral("out/exam1.zq"));
    QCOMPARE(questions.size(), imported);
    // Only the first question's summary is compared; the others are held to the counts above.
    QCOMPARE(summary(questions.mid(0, 1)), first);
    // The appended newline means each expected line must end where a report line ends.
    for (const QString& line : reported)
        QVERIFY2(report.contains(line + QLatin1Char('\n')), qPrintable(report));
}

// Export formats the placeholder is tested through; the question starts out as Aiken.
void TestImportSources::exportLeavesOutThePlaceholder_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::newRow("gift") << InterchangeFormat::Gift;
    QTest::newRow("moodle-xml") << InterchangeFormat::MoodleXml;
    QTest::newRow("csv") << InterchangeFormat::Csv;
}

// Imports an Aiken question that has no explanation, exports it, checks the placeholder is not in
// the output, and reads the output back.
void TestImportSources::exportLeavesOutThePlaceholder()
{
    // An imported question without an explanation holds the placeholder; it goes out as no
    // explanation at all, and comes back as the same placeholder.
    QFETCH(InterchangeFormat, format);
    // No FEEDBACK line, so the imported question holds the placeholder explanation.
    QVERIFY(fixture::writeFile(QStringLiteral("in.aiken"), "Q\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n"));
    ImportOptions in;
    in.format = InterchangeFormat::Aiken;
    in.outputFolder = QStringLiteral("src");
    // Imported into its own folder src, which the export then reads.
    QVERIFY(interchangecheck::importRun({"in.aiken"}, in).error.isEmpty());
    ExportOptions out;
    out.format = format;
    out.output = QStringLiteral("bank.out");
    const interchangecheck::Run exported = interchangecheck::exportRun(QStringLiteral("src"), out);
    QVERIFY2(exported.error.isEmpty(), qPrintable(exported.error));
    // The placeholder text must not appear anywhere in the exported bytes.
    QVERIFY(!fixture::readFile(QStringLiteral("bank.out")).contains(missingExplanationText().toUtf8()));
    // The same options are reused with the format and folder changed; padding and trimming stay
    // off.
    in.format = format;
    in.outputFolder = QStringLiteral("back");
    const interchangecheck::Run back = interchangecheck::importRun({"bank.out"}, in);
    QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
    // Reading the export back gives the same placeholder as the first import.
    QCOMPARE(readExam(QStringLiteral("back/exam1.zq")).first().explanation, missingExplanationText());
}

void TestImportSources::aikenExportWithNothingToWrite()
{
    // Every question has several keys: no empty file that would read as an empty bank.
    QVERIFY(fixture::writeFile(QStringLiteral("in.gift"), "Q {~%50%a ~%50%b ~%-100%c ~%-100%d####e}\n"));
    // The question has two 50% keys, so it comes in as multiple answer.
    ImportOptions in;
    in.format = InterchangeFormat::Gift;
    in.outputFolder = QStringLiteral("src");
    QVERIFY(interchangecheck::importRun({"in.gift"}, in).error.isEmpty());
    ExportOptions out;
    out.format = InterchangeFormat::Aiken;
    out.output = QStringLiteral("bank.txt");
    const interchangecheck::Run exported = interchangecheck::exportRun(QStringLiteral("src"), out);
    // Status 2 marks a run that wrote nothing, apart from the 1 that import_data rows expect when
    // questions are skipped.
    QCOMPARE(exported.status, 2);
    // The error names the count of questions and the target format.
    QCOMPARE(exported.error,
             QStringLiteral("none of the 1 questions of exam 1 can be written as aiken; nothing was written"));
    QCOMPARE(exported.report.text(),
             QStringLiteral("bank.txt: skipped: question 1 is multiple_answer; Aiken holds one key only\n"));
    // No file is left behind, so an empty bank cannot be read as valid.
    QVERIFY(!QFileInfo::exists(QStringLiteral("bank.txt")));
}

// All four formats, since any of them may carry the padding out.
void TestImportSources::exportLeavesOutThePadding_data()
{
    QTest::addColumn<InterchangeFormat>("format");
    QTest::newRow("gift") << InterchangeFormat::Gift;
    QTest::newRow("moodle-xml") << InterchangeFormat::MoodleXml;
    QTest::newRow("aiken") << InterchangeFormat::Aiken;
    QTest::newRow("csv") << InterchangeFormat::Csv;
}

void TestImportSources::exportLeavesOutThePadding()
{
    // --pad's filler is no choice: it goes out as fewer choices, reported, and comes back
    // padded again rather than as a wrong choice of its own.
    QFETCH(InterchangeFormat, format);
    // Three choices with key b; padding adds the fourth.
    QVERIFY(fixture::writeFile(QStringLiteral("in.gift"), "Q {~a =b ~c####e}\n"));
    ImportOptions in;
    in.format = InterchangeFormat::Gift;
    // Kept on for the import back below, which pads the question again.
    in.pad = true;
    in.outputFolder = QStringLiteral("src");
    QVERIFY(interchangecheck::importRun({"in.gift"}, in).error.isEmpty());
    ExportOptions out;
    out.format = format;
    out.output = QStringLiteral("bank.out");
    const interchangecheck::Run exported = interchangecheck::exportRun(QStringLiteral("src"), out);
    QVERIFY2(exported.error.isEmpty(), qPrintable(exported.error));
    // The filler text must not be written into the export.
    QVERIFY(!fixture::readFile(QStringLiteral("bank.out")).contains(paddedChoiceText().toUtf8()));
    // Its leaving out is reported as dropped, with the choice number and text.
    QVERIFY2(exported.report.text().contains(
                 QStringLiteral("bank.out: dropped: question 1: choice 4 \"(no choice)\" is padding, not a choice, "
                                "and was left out\n")),
             qPrintable(exported.report.text()));
    in.format = format;
    in.outputFolder = QStringLiteral("back");
    const interchangecheck::Run back = interchangecheck::importRun({"bank.out"}, in);
    QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
    const QList<ContentQuestion> again = readExam(QStringLiteral("back/exam1.zq"));
    QCOMPARE(again.size(), 1);
    // Padding returns as the fourth choice after a, b and c rather than as a wrong choice of its
    // own.
    QCOMPARE(QStringList(std::begin(again.first().answers), std::end(again.first().answers)),
             (QStringList{"a", "b", "c", paddedChoiceText()}));
    // answers and correct are 0-based, so index 1 is b, the key shown as 1-based choice 2 in
    // summaries.
    QCOMPARE(again.first().correct[1], true);
}

// A Qt core application without GUI runs every slot; the .moc include supplies Q_OBJECT's code for
// a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestImportSources)
#include "tst_importsources.moc"
