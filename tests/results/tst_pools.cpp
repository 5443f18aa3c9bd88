// A bank larger than the exam: the score, the wrong-answer review and the candidate's record
// take only the questions drawn for this exam, whatever the bank holds beside them.

#include "exam/draw.h"
#include "fixture.h"
#include "results/attempthistory.h"
#include "results/scoresheet.h"
#include "results/scoring.h"
#include "shell/handles.h"
#include "testapp.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

enum class Plan { AllRight, AllWrong, Mixed };

// Whether the plan answers the drawn question at this place of the draw (1-based) right.
bool answeredRight(Plan plan, int place)
{
    switch (plan) {
    case Plan::AllRight:
        return true;
    case Plan::AllWrong:
        return false;
    case Plan::Mixed:
        return place % 3 != 0;
    }
    return false;
}

// Questions Q+1..size of exam N beside the Q the edition's store has, in the same form: the key
// on choice 1, every mark No. Their domains cycle over three names.
QStringList growBank(int exam, int questions, int size)
{
    QStringList statements;
    for (const QString& table : {QStringLiteral("exam%1").arg(exam), QStringLiteral("exam%1").arg(exam * 11)}) {
        if (size <= questions)
            break;
        const int key = table.size() > 5 ? 1 : 0;
        statements << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                     "INSERT INTO %3 (ID, question_type, question, answer1, answer2, answer3, answer4, "
                                     "correctanswer1, correctanswer2, correctanswer3, correctanswer4, explanation) "
                                     "SELECT i, 'single_answer', 'Question ' || i, 'a', 'b', 'c', 'd', %4, 0, 0, 0, "
                                     "'Explanation of ' || i FROM n")
                          .arg(questions + 1)
                          .arg(size)
                          .arg(table)
                          .arg(key);
    }
    statements
        << QStringLiteral(
               "CREATE TABLE question_domain (exam INTEGER NOT NULL, ID INTEGER NOT NULL, domain TEXT NOT NULL, "
               "PRIMARY KEY (exam, ID)) WITHOUT ROWID")
        << QStringLiteral("INSERT INTO question_domain SELECT %1, ID, 'Domain ' || (ID % 3) FROM exam%1").arg(exam);
    return statements;
}

} // namespace

Q_DECLARE_METATYPE(const EditionProfile*)
Q_DECLARE_METATYPE(Plan)

class TestPools : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void scoreReviewAndRecordTakeTheDrawnQuestions_data();
    void scoreReviewAndRecordTakeTheDrawnQuestions();
};

void TestPools::scoreReviewAndRecordTakeTheDrawnQuestions_data()
{
    QTest::addColumn<const EditionProfile*>("edition");
    QTest::addColumn<int>("bankSize"); // 0: exactly the questions of one exam
    QTest::addColumn<Plan>("plan");

    const struct {
        const char* name;
        int size;
    } sizes[] = {{"bank of exactly the exam", 0},
                 {"bank of the exam and two", 2},
                 {"bank of 300", 300},
                 {"bank of 100000", 100000}};
    const struct {
        const char* name;
        Plan plan;
    } plans[] = {{"all right", Plan::AllRight}, {"all wrong", Plan::AllWrong}, {"mixed", Plan::Mixed}};
    for (const auto& size : sizes)
        for (const auto& plan : plans) {
            // Q + 2 is the edition's length plus two; the demo takes the small banks, the Pro the large.
            const EditionProfile* edition = size.size >= 300 ? &proProfile() : &demoProfile();
            const int bank = size.size == 2 ? edition->QuestionsPerExam + 2 : size.size;
            QTest::addRow("%s, %s", size.name, plan.name) << edition << bank << plan.plan;
        }
}

void TestPools::scoreReviewAndRecordTakeTheDrawnQuestions()
{
    QFETCH(const EditionProfile*, edition);
    QFETCH(int, bankSize);
    QFETCH(Plan, plan);

    const int asked = edition->QuestionsPerExam;
    app = std::make_unique<TestApp>(*edition);
    QVERIFY(fixture::placeStore(*edition));
    QVERIFY(fixture::runStatements(*edition, growBank(1, asked, std::max(bankSize, asked))));

    std::mt19937 generator(20261213u + unsigned(bankSize));
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const DrawResult drawn = DrawQuestions(edition->StoreFile, 1, asked, [&] { return uniform(generator); });
    QVERIFY2(drawn, qPrintable(drawn.message()));
    QCOMPARE(*drawn, DrawOutcome::Drawn);
    const QList<int> order = fixture::drawnOrder(*edition);
    QCOMPARE(order.size(), asked);

    // The candidate's marks: the key (choice 1) where the plan answers right, choice 2 elsewhere.
    // Questions that were not drawn keep every mark No, which is not their key either.
    QStringList marks;
    QList<int> expectedWrong;
    for (int place = 1; place <= order.size(); ++place) {
        const bool right = answeredRight(plan, place);
        marks << QStringLiteral("UPDATE exam1 SET correctanswer%1 = 1 WHERE ID = %2")
                     .arg(right ? 1 : 2)
                     .arg(order.at(place - 1));
        if (!right)
            expectedWrong << order.at(place - 1);
    }
    QVERIFY(fixture::runStatements(*edition, marks));
    std::sort(expectedWrong.begin(), expectedWrong.end());
    const int wrong = int(expectedWrong.size());
    const int score = int(std::floor(1000.0 * (asked - wrong) / asked));

    app->state().CurrentExam = 1;
    app->state().CandidateName = QStringLiteral("Ann Lee");
    app->context.screens.show(Handles::scoreSheet);
    QVERIFY(app->isVisible(Handles::scoreSheet));
    QCOMPARE(app->text(Handles::scoreSheet, QStringLiteral("lblScoreObtained")), QStringLiteral("%1/1000").arg(score));
    QCOMPARE(app->services.messageTexts(), QStringList());

    // The review: exactly the drawn questions answered wrongly, by ID.
    QList<int> reviewed;
    if (wrong > 0) {
        QVERIFY(app->click(Handles::scoreSheet, QStringLiteral("CmdAnswers")));
        const QString review = Handles::wrongAnswers(1);
        QVERIFY(app->isVisible(review));
        for (int i = 0; i < wrong; ++i) {
            reviewed << app->text(review, QStringLiteral("Text1")).section(QLatin1Char(' '), 1).toInt();
            QVERIFY(app->click(review, QStringLiteral("cmdNextQ")));
        }
        QCOMPARE(app->control<QPlainTextEdit>(review, QStringLiteral("Text1"))->accessibleName(),
                 QStringLiteral("Question %1 of %1 answered wrongly").arg(wrong));
    }
    QCOMPARE(reviewed, expectedWrong);

    // The record: the same figures, question by question.
    QStringList notices;
    const AttemptHistory history(app->context.historyFile);
    const Result<QList<AttemptRecord>> attempts = history.attempts(edition->InstallName, notices);
    QVERIFY2(attempts, qPrintable(attempts.message()));
    QCOMPARE(attempts->size(), 1);
    const AttemptRecord& record = attempts->first();
    QCOMPARE(record.asked, asked);
    QCOMPARE(record.wrong, wrong);
    QCOMPARE(record.score, score);
    QCOMPARE(record.passed, score >= edition->PassMark);
    QCOMPARE(record.candidate, QStringLiteral("Ann Lee"));
    const Result<QList<std::pair<qlonglong, bool>>> questions = history.questionsOf(edition->InstallName, 0);
    QVERIFY2(questions, qPrintable(questions.message()));
    QCOMPARE(questions->size(), asked);
    for (const auto& [id, right] : *questions)
        QCOMPARE(right, !expectedWrong.contains(int(id)));
    int domainAsked = 0;
    for (const DomainResult& d : record.domains)
        domainAsked += d.asked;
    QCOMPARE(domainAsked, asked);
}

QTEST_MAIN(TestPools)
#include "tst_pools.moc"
