// Every fixed caption of every screen, per edition: window titles, labels and buttons exactly
// as the program's texts give them (access keys, trailing blanks and all), so no refactoring
// of a screen can change what a candidate reads without a test saying so.

#include "screenopener.h"

#include <QAbstractButton>
#include <QLabel>

using Captions = QList<std::pair<QString, QString>>; // control ("" for the window), caption

namespace
{

// One screen's expected captions for each edition; an edition with an empty list gets no test row
// for that screen, so Form42, Form43, Form12 and Form13 are checked in the Pro edition only.
struct ScreenCaptions {
    QString handle;
    Captions pro;  // empty: the screen is not in the Pro edition
    Captions demo; // empty: not in the Demo edition
};

// What both editions show alike, and what each shows of its own.
Captions both(Captions shared, const Captions& own)
{
    // shared arrives by value, so appending the edition's own pairs changes a copy and the shared
    // list stays whole for the next screen built from it; the own pairs come after the shared
    // ones.
    shared.append(own);
    return shared;
}

// Built afresh on each call. Nested both() calls stack their lists: both(both(wrong, firstWrong),
// own) gives wrong's six pairs, then firstWrong's two, then the edition's own.
QList<ScreenCaptions> everyScreen()
{
    // Captions keep their & access-key markers and any trailing blanks, because QLabel::text and
    // QAbstractButton::text return the text as set, markers included.
    const Captions exam{{"Label2", "Question No."},
                        {"lblID", "ID"},
                        {"lblBestChoice", "Select the best Choice(s). Choose only ONE choice unless specified above."},
                        {"LblPause", "Pause Timer"},
                        {"Label1", "Time Left:"},
                        {"CmdNextQ", "&Next Question"},
                        {"cmdPrevQ", "&Previous Question"},
                        {"Command1", "Show Answer Now !"},
                        {"cmdEndExam", "&End Exam"},
                        {"chkFlag", "&Flag for review"},
                        {"cmdPalette", "&Question Palette"}};
    const Captions palette{{"", "Question Palette"},         {"Label1", "Time Left:"},   {"optAll", "&All"},
                           {"optUnanswered", "&Unanswered"}, {"optFlagged", "&Flagged"}, {"cmdReturn", "&Return"},
                           {"cmdEndExam", "&End Exam"}};
    const Captions reveal{{"lblID", "ID"},
                          {"Label1", "Explanation"},
                          {"Label2", "Click \"Return\" to close this Window and resume test."},
                          {"cmdEnd", "&Return"}};
    const Captions sheet{{"", "Score Sheet"},
                         {"lblScoreReport", "Examination Score Report"},
                         {"lblname", "Name"},
                         {"lblDate", "Date"},
                         {"lblExamination", "Examination:"},
                         {"lblPassingScore", "Pass Score:"},
                         {"lblYourScore", "Your Score:"},
                         {"cmdPrint", "&Print"},
                         {"CmdExit", "&Exit "}};
    // Form41 calls its explanation label Label2 and has LblYourChoice, while Form42 and Form43 use
    // Label3 and a Label2 reading "Your Choice". The two lists are kept apart for that reason.
    const Captions wrong{{"lblAnsEspl", "Correct Answers With Explanations"},
                         {"LblCorrect", "Correct Choice(s):"},
                         {"cmdPrevQ", "&Previous Question"},
                         {"cmdNextQ", "&Next Question"},
                         {"cmdPrintQ", "&Print Question"},
                         {"cmdScoreRep", "&Score Report"}};
    const Captions firstWrong{{"Label2", "Explanation:"}, {"LblYourChoice", "Your Choice(s):"}};
    const Captions laterWrong{{"Label3", "Explanation:"}, {"Label2", "Your Choice"}};
    const Captions review{{"Label1", "Explanation"},
                          {"lblID", "ID"},
                          {"Label2", "Question No."},
                          {"lblClock", "ClockDisplay"},
                          {"cmdPrevQ", "&Previous Question"},
                          {"CmdNextQ", "&Next Question"},
                          {"cmdEnd", "&End"}};
    // Only the Pro review rows add this pair; the Demo Form11 row is built from review alone, so
    // Picture1 is not checked there.
    const Captions reviewButton{{"Picture1", "E x h i b i t"}};
    const Captions splash{{"lblCompanyProduct", "Brevantis"},
                          {"Label2", "Exam Name:"},
                          {"Label1", "Author Name"},
                          {"Label3", "Copy Right"},
                          {"Label4", "Test Description"},
                          {"Label6", "Number Of Questions"},
                          {"Command1", "&Next >>"}};
    const Captions notice{{"", "Please Note..."}, {"OKButton", "OK"}, {"CancelButton", "Cancel"}};
    const Captions about{{"", "About Brevantis"}, {"cmdOK", "OK"}, {"cmdSysInfo", "&System Info..."}};
    // Each help screen has just a title and a Command1 button. fromLatin1 turns the plain char
    // strings into QString.
    const auto help = [](const char* title, const char* button) {
        return Captions{{"", QString::fromLatin1(title)}, {"Command1", QString::fromLatin1(button)}};
    };

    // Each row is handle, Pro list, Demo list. For example, Form211 in Pro expects the eleven exam
    // pairs plus the window title "Exam #1", and in Demo the same eleven plus "Demo Exam".
    return {
        {"Form211", both(exam, {{"", "Exam #1"}}), both(exam, {{"", "Demo Exam"}})},
        {"frmPalette", palette, palette},
        {"Form5", both(reveal, {{"", "Show Answer"}}), both(reveal, {{"", "Show Answer!"}})},
        {"Form2C", {{"", "Exhibit"}, {"Command1", "&Return"}}, {{"", "Image"}, {"Command1", "&Return"}}},
        {"Form3", both(sheet, {{"CmdAnswers", "&View Answers"}}), both(sheet, {{"CmdAnswers", "&View Wrong Answers"}})},
        {"Form41", both(both(wrong, firstWrong), {{"", "Exam #1 wrong answers"}, {"Picture1", "E x h i b i t"}}),
         both(both(wrong, firstWrong), {{"", "Correct Answers -Demo Exam"}})},
        {"Form42", both(both(wrong, laterWrong), {{"", "Exam #2 wrong answers"}, {"Picture1", "E x h i b i t"}}), {}},
        {"Form43", both(both(wrong, laterWrong), {{"", "Exam #3 wrong answers"}, {"Picture1", "E x h i b i t"}}), {}},
        {"Form11", both(both(review, reviewButton), {{"", "Review - Exam #1"}}),
         both(review, {{"", "Review - Demo Exam "}})},
        {"Form12", both(both(review, reviewButton), {{"", "Review - Exam #2"}}), {}},
        {"Form13", both(both(review, reviewButton), {{"", "Review - Exam #3"}}), {}},
        {"frmSplash", both(splash, {{"Label5", "EULA and  Disclaimer"}}),
         both(splash, {{"Label5", "Software Agreement (EULA) and Disclaimer"}})},
        {"Dialog", notice, notice},
        {"Form31", help("Navigation", "&Return"), help("Navigation", "&Return")},
        {"Form32", help("Certification..", "&Return"), help("Certification..", "&Return")},
        {"Form33", help("Read Me", "Return"), help("Read Me", "Return")},
        {"Form34", help("Ordering", "Return"), help("Ordering", "Return")},
        {"frmAbout", about, about},
    };
}

// The text a control shows as its caption; a marker when there is no such control.
QString captionOf(QWidget* window, const QString& control)
{
    // An empty control name stands for the window itself, whose caption is its title.
    if (control.isEmpty())
        return window->windowTitle();
    // Labels are looked up before buttons. findChild searches recursively and returns the first
    // match, so a label and a button of the same name resolve to the label.
    if (auto* label = window->findChild<QLabel*>(control))
        return label->text();
    if (auto* button = window->findChild<QAbstractButton*>(control))
        return button->text();
    // A missing control gives a marker rather than a null, so QCOMPARE fails and prints the name,
    // e.g. "<no Picture1>" against the expected caption.
    return QStringLiteral("<no %1>").arg(control);
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private:
    // Passed to openFresh as the pointer itself rather than *app. cleanup resets it after every
    // row.
    std::unique_ptr<TestApp> app;

private slots:
    void cleanup()
    {
        // The app is destroyed first and settle runs afterwards, so no app from one row is still
        // alive when the next row opens its screen.
        app.reset();
        TestApp::settle();
    }

    void everyFixedCaptionOfEveryScreen_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<Captions>("captions");
        // Rows are named "<edition> <handle>", e.g. "pro Form211" or "demo Form211". Pro is added
        // before Demo for each screen.
        for (const ScreenCaptions& screen : everyScreen()) {
            for (bool demo : {false, true}) {
                const Captions& captions = demo ? screen.demo : screen.pro;
                // An empty list marks a screen the edition lacks, so no row is made for it.
                if (!captions.isEmpty())
                    QTest::addRow("%s %s", demo ? "demo" : "pro", qPrintable(screen.handle))
                        << demo << screen.handle << captions;
            }
        }
    }

    void everyFixedCaptionOfEveryScreen()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(Captions, captions);

        // Opens the screen for this edition. If no window comes back, QVERIFY ends the row before
        // any caption is read.
        QWidget* window = screenopener::openFresh(app, demo, handle);
        QVERIFY(window);
        // Each pair is compared on its own, and the first mismatch ends the row with the control's
        // actual text.
        for (const auto& [control, caption] : captions)
            QCOMPARE(captionOf(window, control), caption);
    }
};

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
