/*
 * Checks the two EditionProfile instances, proProfile() and demoProfile(). Each boolean that
 * differs between editions is looked up by name through a table of member pointers and checked for
 * both. Values both editions share are compared with each other. The per-exam caption methods are
 * checked, including exam numbers beyond the ones offered. Everything runs without a GUI.
 */
#include "shell/editionprofile.h"

#include <QTest>

// This lets const EditionProfile* be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(const EditionProfile*)

// Each difference between the editions is a named field of the profile; the screens read
// these and nothing else, so a wrong value here is a wrong road on a screen.
class TestEditionProfile : public QObject
{
    Q_OBJECT

private:
    using Field = bool EditionProfile::*;
    // Turns a row's name into a pointer to that bool member. An unknown name gets the null pointer
    // QHash::value returns by default, which editionDifference reports by name before anything is
    // dereferenced.
    static Field field(const QString& name)
    {
        static const QHash<QString, Field> fields = {
            {QStringLiteral("ExhibitKeepsCaller"), &EditionProfile::ExhibitKeepsCaller},
            {QStringLiteral("RevealReadsCurrentExam"), &EditionProfile::RevealReadsCurrentExam},
            {QStringLiteral("ExamHidesBeforeReveal"), &EditionProfile::ExamHidesBeforeReveal},
            {QStringLiteral("RevealReturnReleases"), &EditionProfile::RevealReturnReleases},
            {QStringLiteral("AnswerClockRestarts"), &EditionProfile::AnswerClockRestarts},
            {QStringLiteral("WrongAnswersKeepPlace"), &EditionProfile::WrongAnswersKeepPlace},
        };
        return fields.value(name);
    }

private slots:
    void editionDifference_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pro");
        QTest::addColumn<bool>("demo");

        QTest::newRow("exhibit opens over its caller in the demo only")
            << QStringLiteral("ExhibitKeepsCaller") << false << true;
        QTest::newRow("pro reveals the key of the exam in progress, the demo always exam 1's")
            << QStringLiteral("RevealReadsCurrentExam") << true << false;
        QTest::newRow("pro exam screen hides before the reveal opens")
            << QStringLiteral("ExamHidesBeforeReveal") << true << false;
        QTest::newRow("pro Return releases the reveal screen, the demo only unloads it")
            << QStringLiteral("RevealReturnReleases") << true << false;
        QTest::newRow("pro answer clock restarts, the demo's adds up the run")
            << QStringLiteral("AnswerClockRestarts") << true << false;
        QTest::newRow("pro wrong answers keep their place, the demo's start afresh")
            << QStringLiteral("WrongAnswersKeepPlace") << true << false;
    }
    void editionDifference()
    {
        QFETCH(QString, name);
        QFETCH(bool, pro);
        QFETCH(bool, demo);
        const Field member = field(name);
        QVERIFY2(member, qPrintable(name));
        // .* reads the named member from each profile, so one row checks one field in both
        // editions.
        QCOMPARE(proProfile().*member, pro);
        QCOMPARE(demoProfile().*member, demo);
    }

    void sharedValuesAreAlike()
    {
        const EditionProfile& pro = proProfile();
        const EditionProfile& demo = demoProfile();
        // The title, version text and pass mark must match exactly between editions.
        QCOMPARE(pro.ApplicationTitle, demo.ApplicationTitle);
        QCOMPARE(pro.versionText(), demo.versionText());
        QCOMPARE(pro.PassMark, demo.PassMark);
    }

    void captionsPerExamOffered_data()
    {
        QTest::addColumn<const EditionProfile*>("profile");
        QTest::addColumn<int>("exam");
        QTest::addColumn<QString>("examScreen");
        QTest::addColumn<QString>("review");
        QTest::addColumn<QString>("wrongAnswers");

        QTest::newRow("pro exam 1") << &proProfile() << 1 << QStringLiteral("Exam #1")
                                    << QStringLiteral("Review - Exam #1") << QStringLiteral("Exam #1 wrong answers");
        QTest::newRow("pro exam 3") << &proProfile() << 3 << QStringLiteral("Exam #3")
                                    << QStringLiteral("Review - Exam #3") << QStringLiteral("Exam #3 wrong answers");
        // Pro offers three exams; exam 4 falls back to exam 1's captions for all three screens.
        QTest::newRow("pro beyond the exams falls back to exam 1")
            << &proProfile() << 4 << QStringLiteral("Exam #1") << QStringLiteral("Review - Exam #1")
            << QStringLiteral("Exam #1 wrong answers");
        // The demo captions are compared verbatim, trailing space and dash included, and exam 2
        // falls back to the demo's single exam.
        QTest::newRow("demo exam 2 falls back to its only exam")
            << &demoProfile() << 2 << QStringLiteral("Demo Exam") << QStringLiteral("Review - Demo Exam ")
            << QStringLiteral("Correct Answers -Demo Exam");
    }
    void captionsPerExamOffered()
    {
        QFETCH(const EditionProfile*, profile);
        QFETCH(int, exam);
        QFETCH(QString, examScreen);
        QFETCH(QString, review);
        QFETCH(QString, wrongAnswers);
        QCOMPARE(profile->examScreenCaption(exam), examScreen);
        QCOMPARE(profile->reviewScreenCaption(exam), review);
        QCOMPARE(profile->wrongAnswersCaption(exam), wrongAnswers);
        // There is exactly one exam screen caption per offered exam, so a fallback never indexes
        // past the list.
        QCOMPARE(profile->ExamScreenCaption.size(), profile->ExamsOffered);
    }
};

QTEST_GUILESS_MAIN(TestEditionProfile)
#include "tst_editionprofile.moc"
