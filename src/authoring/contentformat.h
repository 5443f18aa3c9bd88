#pragma once

#include "store/result.h"
#include "store/schema.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

// The text format content authors write (*.zq): records started by "@test", "@exam N" and
// "@question ID", fields "name: value", multi-line values indented by two spaces.

// One objective area of the exam and its share of the questions in the blueprint, in percent.
struct ContentDomain {
    QString name;
    double weight = 0;
};

struct TestInformation {
    QString testName;
    QString authorName;
    QString copyrightDate;
    QString testDescription;
    QString testDisclaimer;
    qlonglong numberOfQuestions = 0;
    QList<ContentDomain> domains; // optional, in the blueprint's order
};

struct ContentQuestion {
    qlonglong id = 0;
    QString type; // as the store holds it: questionTypeText() of its QuestionType
    QString question;
    std::array<QString, choiceCount> answers;
    std::array<bool, choiceCount> correct{};
    QString explanation;
    QString exhibit;     // relative to the store's folder; empty: none
    QString exhibitText; // what the exhibit shows, for a candidate who cannot see it; empty: none
    QString domain;      // the objective area it belongs to; empty: none named
    QString kind;        // recall, scenario, calculation or exhibit (see questionkinds.h); empty: not named
    QString origin;      // "file:line" of its header, for messages
};

struct ContentSet {
    std::optional<TestInformation> test;
    QString testOrigin;
    QMap<int, QList<ContentQuestion>> exams; // exam number -> questions in file order
};

// Reads one file's text into `into`, which may already hold other files. Malformed input
// fails with "file:line: what is wrong".
Result<> parseContent(const QString& fileName, const QByteArray& text, ContentSet& into);
// Splits UTF-8 text (a leading byte-order mark dropped, CRLF or LF) into lines, refusing a
// line that is not UTF-8 or holds a control character other than a tab, with "file:line:".
Result<QStringList> decodeTextLines(const QString& fileName, const QByteArray& text);
Result<> parseContentFile(const QString& path, ContentSet& into);

// The canonical text of a test record and of one exam. Parsing it gives the same values,
// and content already written this way comes back unchanged, byte for byte.
QString formatTestInformation(const TestInformation& test);
QString formatExam(int exam, const QList<ContentQuestion>& questions);

// A domain weight as written: "15" for 15, "12.5" for 12.5.
QString formatWeight(double weight);

// The texts of the two question types the format knows (questionTypeText()).
bool isKnownQuestionType(const QString& type);
