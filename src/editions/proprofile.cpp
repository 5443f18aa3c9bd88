/*
 * Builds the pro edition's profile once, on the first call, from the shared pro defaults. It
 * offers three exams of 58 questions in 90 minutes, and turns on the reveal and answer-clock
 * switches that the shared profile leaves off.
 */
#include "shell/editionprofile.h"

const EditionProfile& proProfile()
{
    // The function-local static is initialised only once, even across threads, so every caller
    // gets the same profile object.
    static const EditionProfile profile = [] {
        EditionProfile p = sharedProfile(Edition::Pro);
        p.InstallName = QStringLiteral("pro");
        p.StoreFile = QStringLiteral("zenq09.mdb");
        p.ExamsOffered = 3;
        p.QuestionsPerExam = 58;
        p.ExamLengthMinutes = 90;
        p.ScoreSheetTitle = QStringLiteral("ZENQ 2000(408-317) Practice Exam");
        p.ExamMenuCaptions = {QStringLiteral("ZENQ 2000 Practice E&xam #1"),
                              QStringLiteral("ZENQ 2000 Practice E&xam #2"),
                              QStringLiteral("ZENQ 2000 Practice Ex&am #3")};
        p.ReviewMenuCaptions = {QStringLiteral("Re&view Exam #1"), QStringLiteral("Rev&iew Exam #2"),
                                QStringLiteral("Revi&ew Exam #3")};
        p.NoticeText = QStringLiteral("You will have 58 questions and have to answer in 90 minutes or less. ");
        p.DisclaimerHeading = QStringLiteral("EULA and  Disclaimer");
        p.AboutDescription =
            QStringLiteral("Each Exam contains 58 questions and you have to answer in 75 minutes or less. "
                           "The Brevantis conforms with ZENQ NG Exam Objectives.  ");
        // These three captionPerExam calls read p.ExamsOffered, so they must stay after
        // ExamsOffered is set; moving them earlier would size the lists by the shared profile's
        // value.
        p.ExamScreenCaption = captionPerExam(QStringLiteral("Exam #%1"), p.ExamsOffered);
        p.ReviewScreenCaption = captionPerExam(QStringLiteral("Review - Exam #%1"), p.ExamsOffered);
        p.WrongAnswersCaption = captionPerExam(QStringLiteral("Exam #%1 wrong answers"), p.ExamsOffered);
        p.ViewAnswersCaption = QStringLiteral("&View Answers");
        p.ShowAnswerCaption = QStringLiteral("Show Answer");
        p.ExhibitCaption = QStringLiteral("Exhibit");
        p.ExhibitButton = ExhibitButtonStyle::TextButton;
        p.ExhibitKeepsCaller = false;
        // Each of these five switches is set only here; the demo profile keeps the shared
        // profile's value for all of them.
        p.RevealReadsCurrentExam = true;
        p.ExamHidesBeforeReveal = true;
        p.RevealReturnReleases = true;
        p.AnswerClockRestarts = true;
        p.WrongAnswersKeepPlace = true;
        return p;
    }();
    return profile;
}
