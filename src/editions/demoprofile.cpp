/*
 * Builds the demo edition's profile once, on the first call, from the shared demo defaults, and
 * hands back that same object on every later call. It offers one exam of 15 questions in 15
 * minutes and shows exhibits as a picture button.
 */
#include "shell/editionprofile.h"

const EditionProfile& demoProfile()
{
    // A function-local static set by an immediately invoked lambda is initialised only once, even
    // when first reached from several threads, and the returned reference stays valid until the
    // program ends.
    static const EditionProfile profile = [] {
        // The demo offers its first exam only; the menu still names all three.
        EditionProfile p = sharedProfile(Edition::Demo);
        p.InstallName = QStringLiteral("demo");
        p.StoreFile = QStringLiteral("zenq009.mdb");
        p.ExamsOffered = 1;
        p.QuestionsPerExam = 15;
        p.ExamLengthMinutes = 15;
        p.ScoreSheetTitle = QStringLiteral("ZENQ 2000 408-317 Exam Demo");
        p.ExamMenuCaptions = {QStringLiteral("ZENQ 2000 408-317 &Exam #1 Demo"),
                              QStringLiteral("ZENQ 2000 408-317 E&xam #2"),
                              QStringLiteral("ZENQ 2000 408-317 Ex&am #3")};
        p.ReviewMenuCaptions = {QStringLiteral("&Review Exam #1 Demo"), QStringLiteral("Rev&iew Exam #2"),
                                QStringLiteral("Revi&ew Exam #3")};
        // The notice's numbers are typed in by hand, so they must be changed together with
        // QuestionsPerExam and ExamLengthMinutes above.
        p.NoticeText = QStringLiteral("You will have 15 questions and have to answer in 15 minutes or less. ");
        p.DisclaimerHeading = QStringLiteral("Software Agreement (EULA) and Disclaimer");
        p.AboutDescription = QStringLiteral("Demo Exam contains 15 questions and you have to answer in 15 minutes. "
                                            "The Brevantis conforms to ZENQ 2000 408-317 Exam Objectives.  ");
        // Holds a single caption, one per offered exam, where the pro edition builds its list from
        // ExamsOffered.
        p.ExamScreenCaption = {QStringLiteral("Demo Exam")};
        p.ReviewScreenCaption = {QStringLiteral("Review - Demo Exam ")};
        p.WrongAnswersCaption = {QStringLiteral("Correct Answers -Demo Exam")};
        p.ViewAnswersCaption = QStringLiteral("&View Wrong Answers");
        p.ShowAnswerCaption = QStringLiteral("Show Answer!");
        p.ExhibitCaption = QStringLiteral("Image");
        p.ExhibitButton = ExhibitButtonStyle::Picture;
        // Every other difference keeps the shared profile's "no".
        p.ExhibitKeepsCaller = true;
        return p;
    }();
    return profile;
}
