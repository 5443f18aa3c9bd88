#pragma once

#include <QString>
#include <QStringList>

enum class Edition { Pro, Demo };

// How the bank review and wrong-answer screens offer the exhibit.
enum class ExhibitButtonStyle { TextButton, Picture };

struct VersionNumber {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

// Everything in which the two programs differ. Each program carries exactly one profile,
// handed to the shell at start; screens read it and never ask which build they are in.
struct EditionProfile {
    Edition edition = Edition::Pro;
    QString ApplicationTitle;
    QString InstallName; // "pro": its folder below <data home>/brevantis/, its package brevantis-pro
    VersionNumber Version;
    QString StoreFile;
    int ExamsOffered = 0;
    int QuestionsPerExam = 0;
    int ExamLengthMinutes = 0;
    int PassMark = 0;
    QString ScoreSheetTitle;
    QStringList ExamMenuCaptions;   // entries 1..3
    QStringList ReviewMenuCaptions; // entries 1..3
    QString NoticeText;
    QString DisclaimerHeading;
    QString AboutDescription;
    QStringList ExamScreenCaption;   // per exam offered
    QStringList ReviewScreenCaption; // per exam offered
    QStringList WrongAnswersCaption; // per exam offered
    QString ViewAnswersCaption;
    QString ShowAnswerCaption;
    QString ExhibitCaption;
    ExhibitButtonStyle ExhibitButton = ExhibitButtonStyle::TextButton;
    // The exhibit screen opens over its caller, which stays in view beneath; otherwise the
    // caller is hidden and the exhibit's Return brings it back.
    bool ExhibitKeepsCaller = false;
    // The show-answer screen reads the key of the exam in progress; otherwise always exam 1's.
    bool RevealReadsCurrentExam = false;
    // The exam screen hides itself before the show-answer screen opens; otherwise it stays
    // in view until that screen has opened, so a reveal that fails leaves the exam in front.
    bool ExamHidesBeforeReveal = false;
    // The show-answer screen's Return (and the exam's end) releases it, so each look at the
    // key starts afresh; otherwise it is only unloaded and keeps its fields.
    bool RevealReturnReleases = false;
    // The show-answer clock counts each look from zero; otherwise it adds up every look of the run.
    bool AnswerClockRestarts = false;
    // The wrong-answer screen keeps its place between visits from the score sheet; otherwise
    // each visit starts afresh on the first question.
    bool WrongAnswersKeepPlace = false;

    bool isPro() const { return edition == Edition::Pro; }
    bool offersExam(int n) const { return n >= 1 && n <= ExamsOffered; }
    // "Version <major>.<minor>.<patch>", the version set in CMake
    QString versionText() const;
    // Caption lists hold one entry per exam offered; exam N beyond that falls back to the first.
    QString examScreenCaption(int exam) const { return pick(ExamScreenCaption, exam); }
    QString reviewScreenCaption(int exam) const { return pick(ReviewScreenCaption, exam); }
    QString wrongAnswersCaption(int exam) const { return pick(WrongAnswersCaption, exam); }

private:
    static QString pick(const QStringList& list, int exam);
};

// What the two programs share: each profile starts from this and sets only its own values.
EditionProfile sharedProfile(Edition edition);
// "Exam #%1" -> "Exam #1", "Exam #2", ...: one caption per exam offered.
QStringList captionPerExam(const QString& pattern, int examsOffered);

// The two profiles; each program's main uses one of them, the tests use both.
const EditionProfile& proProfile();
const EditionProfile& demoProfile();
