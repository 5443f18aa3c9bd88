// The whole exam road, once for every input/output call it makes: the Nth call of one kind
// fails, the candidate walks on as if nothing happened, and the program must end every run
// in a sound state. This is how SQLite tests itself; the fault comes from a file layer under
// the engine, so every connection of the program meets it.
//
// The normal build takes every STRIDE-th fault point (ZENQ_SWEEP_STRIDE, default 7); with
// ZENQ_SWEEP_FULL=1 (the sanitizer build) every point is taken.

#include "exam/examrun.h"
#include "exam/examscreen.h"
#include "faultvfs.h"
#include "fixture.h"
#include "plainsqlite.h"
#include "results/attempthistory.h"
#include "results/scoring.h"
#include "store/store.h"
#include "store/storesync.h"
#include "testapp.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QRadioButton>
#include <QTest>

#include <climits>
#include <cstdio>

Q_DECLARE_METATYPE(const EditionProfile*)
Q_DECLARE_METATYPE(faultvfs::Call)
Q_DECLARE_METATYPE(faultvfs::Error)

using faultvfs::Call;
using faultvfs::Error;

namespace
{

const QString exam = QStringLiteral("Form211");
const QString exhibitFile = QStringLiteral("exhibit.png");
const QStringList examScreens = {QStringLiteral("Form211"), QStringLiteral("Form5"),  QStringLiteral("Form2C"),
                                 QStringLiteral("Form3"),   QStringLiteral("Form41"), QStringLiteral("Form42"),
                                 QStringLiteral("Form43")};

// What one run of the road came to.
struct Run {
    QStringList faults;  // broken invariants, each saying where
    int lostMarks = 0;   // marks neither in the store nor on screen with a message
    int wrongScores = 0; // scores shown that the store does not give
};

// The figures of one row of the sweep.
struct Figures {
    int points = 0; // calls of the kind the clean road makes
    int runs = 0;
    int fired = 0;
    int wrong = 0;
    int lost = 0;
};

int sweepStride()
{
    if (qEnvironmentVariableIntValue("ZENQ_SWEEP_FULL") != 0)
        return 1;
    const int stride = qEnvironmentVariableIntValue("ZENQ_SWEEP_STRIDE");
    return stride > 0 ? stride : 7;
}

} // namespace

class TestFaultSweep : public QObject
{
    Q_OBJECT

private:
    // One for the whole sweep, as the program has one for its run: the road's syncs fall
    // where they fall, between the runs too.
    StoreSync sync;
    std::unique_ptr<TestApp> app;
    Run run;
    // The candidate's marks by question ID, as last set on screen.
    QMap<int, int> intended;
    // For each question whose mark is not yet known to be written: the number of messages
    // seen when it was set.
    QMap<int, qsizetype> pendingSince;
    QString step;
    bool scoreGiven = false;

    void fault(const QString& what) { run.faults << step + QStringLiteral(": ") + what; }
    qsizetype messages() const { return app->services.messages.size(); }
    bool inView(const QString& handle) const { return app->isVisible(handle); }

    bool click(const QString& handle, const QString& name)
    {
        if (!inView(handle))
            return false;
        auto* control = app->control<QWidget>(handle, name);
        if (!control || !control->isVisible() || !control->isEnabled())
            return false;
        QTest::mouseClick(control, Qt::LeftButton);
        TestApp::settle();
        waitWhileBusy();
        return true;
    }
    // A store held elsewhere holds the run's step on its retry timer; the candidate sees the
    // run busy and waits, as this walk does, until the step went through or failed.
    void waitWhileBusy()
    {
        QDeadlineTimer deadline(Store::busyTimeoutMs + 2000);
        for (;;) {
            const auto* current = qobject_cast<const ExamRun*>(app->context.run.get());
            if (!current || !current->isBusy() || deadline.hasExpired())
                return;
            QTest::qWait(20);
        }
    }
    int shownId() { return app->text(exam, QStringLiteral("Text1")).toInt(); }

    // The candidate's marks of one question as the store holds them (-1: unreadable).
    int storedMark(int id)
    {
        const faultvfs::Pause pause;
        const QList<int> marks = fixture::marksOf(app->context.profile, 1, id);
        if (marks == QList<int>{-1})
            return -1;
        return marks.size() == 1 ? marks.first() : (marks.isEmpty() ? 0 : -2);
    }
    // The flags for review of exam 1 the store holds, of one question or of all (id 0);
    // -1: unreadable. None where the store has no table of flags.
    int storedFlags(int id = 0)
    {
        const faultvfs::Pause pause;
        // A bare reader does not wait for a lock: the program's own background sync is let
        // finish first, so that its moment on the file is not taken for a store gone bad.
        sync.flush();
        const QString path = app->context.profile.StoreFile;
        const QVariant table =
            fixture::queryValue(path, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'review_flag'"));
        if (!table.isValid())
            return -1;
        if (table.toInt() == 0)
            return 0;
        const QString one = id != 0 ? QStringLiteral(" AND ID = %1").arg(id) : QString();
        const QVariant count =
            fixture::queryValue(path, QStringLiteral("SELECT COUNT(*) FROM review_flag WHERE exam = 1") + one);
        return count.isValid() ? count.toInt() : -1;
    }
    // Flag for review: set and in the store (or kept for the run where the store cannot take
    // the table), or not set and told.
    void flag()
    {
        if (!inView(exam))
            return;
        const int id = shownId();
        const qsizetype before = messages();
        if (!click(exam, QStringLiteral("chkFlag")))
            return;
        const bool shown = app->control<QCheckBox>(exam, QStringLiteral("chkFlag"))->isChecked();
        const bool told = messages() > before;
        if (!shown && !told)
            fault(QStringLiteral("the flag of question %1 was refused without a word").arg(id));
        if (shown && told)
            fault(QStringLiteral("question %1 is shown flagged after a message").arg(id));
        const auto* current = qobject_cast<const ExamRun*>(app->context.run.get());
        if (shown && current && current->flagsKeptInStore() && storedFlags(id) != 1)
            fault(QStringLiteral("question %1 is shown flagged, but the store does not hold the flag").arg(id));
    }
    int storedScore()
    {
        const faultvfs::Pause pause;
        const Result<int> wrong = countWrongAnswers(app->context.profile.StoreFile, 1);
        return wrong ? examScore(app->context.profile.QuestionsPerExam, *wrong) : INT_MIN;
    }

    // The screens in view agree with the shared state, and nothing of an exam lives behind
    // a main window that offers a new one.
    void checkScreens()
    {
        const QStringList shown = app->context.screens.visibleHandles();
        const AppState& state = app->state();
        if (shown.isEmpty())
            fault(QStringLiteral("no window in view"));
        if (shown.contains(QStringLiteral("Form1"))) {
            for (const QString& handle : examScreens) {
                const Screen* screen = app->context.screens.existing(handle);
                // The Demo's show-answer screen is put away, not dropped: its clock counts over the run.
                const bool kept = handle == QLatin1String("Form5") && !app->context.profile.RevealReturnReleases;
                if (screen && (!kept || screen->isLoaded()))
                    fault(QStringLiteral("%1 alive behind the main window").arg(handle));
            }
            // The test information and the notice stand over it with the exam chosen.
            if (shown.size() == 1 &&
                (state.CurrentExam != 0 || state.QuestionNumber != 0 || state.WrongAnswersExam != 0))
                fault(QStringLiteral("main window with an exam in the state"));
        }
        if (shown.contains(exam) &&
            (state.CurrentExam != 1 || app->text(exam, QStringLiteral("LblRec_Count")).toInt() != state.QuestionNumber))
            fault(QStringLiteral("exam screen and state disagree"));
        const Screen* examScreen = app->context.screens.existing(exam);
        const bool examOpen = examScreen && examScreen->isLoaded();
        if (shown.contains(QStringLiteral("Form3")) && (state.CurrentExam != 1 || examOpen))
            fault(QStringLiteral("score sheet with the exam still open"));
        if (shown.contains(QStringLiteral("Form41")) && state.WrongAnswersExam != 1)
            fault(QStringLiteral("wrong answers without their exam in the state"));
        if (shown.contains(QStringLiteral("Form5")) && !examOpen)
            fault(QStringLiteral("an answer shown for an exam that is gone"));
    }

    // After a move: a question left without a message has its mark in the store; one that
    // could not be left is still on screen with its mark.
    void checkMarks(int leftId, qsizetype messagesBefore)
    {
        // Told at the move, or when the mark itself could not be taken.
        const bool told = messages() > std::min(messagesBefore, pendingSince.value(leftId, messagesBefore));
        if (!intended.contains(leftId))
            return;
        const int stored = storedMark(leftId);
        if (stored == intended.value(leftId)) {
            pendingSince.remove(leftId);
            return;
        }
        if (told && inView(exam) && shownId() == leftId &&
            app->control<QRadioButton>(exam, QStringLiteral("Option%1").arg(intended.value(leftId)))->isChecked())
            return; // still on screen, and the candidate was told
        if (!told)
            fault(QStringLiteral("question %1 left without a word, but its mark is not in the store (it holds %2)")
                      .arg(leftId)
                      .arg(stored));
    }

    void mark(int k)
    {
        if (!inView(exam))
            return;
        const int id = shownId();
        const qsizetype before = messages();
        if (click(exam, QStringLiteral("Option%1").arg(k))) {
            intended.insert(id, k);
            pendingSince.insert(id, before);
        }
    }
    void move(const char* button)
    {
        if (!inView(exam))
            return;
        const int id = shownId();
        const qsizetype before = messages();
        click(exam, QString::fromLatin1(button));
        checkMarks(id, before);
    }

    void walk(const QString& name, const std::function<void()>& action)
    {
        step = name;
        action();
        checkScreens();
    }

    // One whole road; the fault, if armed, fires wherever its call falls.
    void walkTheRoad()
    {
        intended.clear();
        pendingSince.clear();
        scoreGiven = false;
        // Each opening step either opens its screen or says why not.
        const auto opens = [this](const QString& handle, const std::function<bool()>& action) {
            const qsizetype before = messages();
            if (action() && messages() == before && !inView(handle))
                fault(QStringLiteral("%1 did not open, without a word").arg(handle));
        };
        walk(QStringLiteral("choose exam"), [&] {
            opens(QStringLiteral("frmSplash"),
                  [this] { return inView(QStringLiteral("Form1")) && app->trigger(QStringLiteral("mnuExamsub1")); });
        });
        walk(QStringLiteral("Next"), [&] {
            opens(QStringLiteral("Dialog"),
                  [this] { return click(QStringLiteral("frmSplash"), QStringLiteral("Command1")); });
        });
        walk(QStringLiteral("OK"),
             [&] { opens(exam, [this] { return click(QStringLiteral("Dialog"), QStringLiteral("OKButton")); }); });
        if (inView(exam) && app->control<QWidget>(exam, QStringLiteral("Text1")) && shownId() == 0)
            fault(QStringLiteral("exam shown without a question"));
        // Five answers; the fourth is changed after a step back.
        const int answers[] = {2, 1, 3, 1};
        for (int i = 0; i < 4; ++i) {
            walk(QStringLiteral("answer %1").arg(i + 1), [&] { mark(answers[i]); });
            if (i == 1)
                walk(QStringLiteral("flag"), [this] { flag(); });
            walk(QStringLiteral("Next after answer %1").arg(i + 1), [this] { move("CmdNextQ"); });
        }
        walk(QStringLiteral("Previous"), [this] { move("cmdPrevQ"); });
        walk(QStringLiteral("answer 4 changed"), [this] { mark(4); });
        walk(QStringLiteral("Next after the change"), [this] { move("CmdNextQ"); });
        walk(QStringLiteral("answer 5"), [this] { mark(1); });
        walk(QStringLiteral("Show Answer"), [this] {
            if (!inView(exam))
                return;
            const int id = shownId();
            const qsizetype before = messages();
            click(exam, QStringLiteral("Command1"));
            if (messages() == before && inView(QStringLiteral("Form5")) &&
                app->text(QStringLiteral("Form5"), QStringLiteral("text2_1")).toInt() != id)
                fault(QStringLiteral("the answer of another question is shown"));
            if (messages() == before && !inView(QStringLiteral("Form5")))
                fault(QStringLiteral("Show Answer did nothing, without a word"));
        });
        walk(QStringLiteral("Return from the answer"),
             [this] { click(QStringLiteral("Form5"), QStringLiteral("cmdEnd")); });
        walk(QStringLiteral("exhibit"), [this] { click(exam, QStringLiteral("Picture1")); });
        walk(QStringLiteral("Return from the exhibit"),
             [this] { click(QStringLiteral("Form2C"), QStringLiteral("Command1")); });
        // End Exam, again while a failed write keeps the exam open (the next move tries again).
        for (int attempt = 1; attempt <= 3 && inView(exam); ++attempt)
            walk(QStringLiteral("End Exam %1").arg(attempt), [this] { endExam(); });
        walk(QStringLiteral("score"), [this] {
            if (!inView(QStringLiteral("Form3")))
                return;
            const QString shown = app->text(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained"));
            if (shown.isEmpty())
                return; // the count failed, and the sheet said so
            scoreGiven = true;
            checkRecord(shown);
            const int stored = storedScore();
            if (shown != QStringLiteral("%1/1000").arg(stored)) {
                ++run.wrongScores;
                fault(QStringLiteral("score shown %1, the store gives %2").arg(shown).arg(stored));
            }
        });
        walk(QStringLiteral("View Answers"), [this] { click(QStringLiteral("Form3"), QStringLiteral("CmdAnswers")); });
        walk(QStringLiteral("Score Report"),
             [this] { click(QStringLiteral("Form41"), QStringLiteral("cmdScoreRep")); });
        for (int attempt = 1; attempt <= 3 && inView(QStringLiteral("Form3")); ++attempt)
            walk(QStringLiteral("Exit %1").arg(attempt), [this] {
                const qsizetype before = messages();
                click(QStringLiteral("Form3"), QStringLiteral("CmdExit"));
                // Exit clears the marks only after a score was given.
                if (scoreGiven && messages() == before && inView(QStringLiteral("Form1"))) {
                    const faultvfs::Pause pause;
                    // -1: the rows could not be read back, which is a finding of its own.
                    if (const int left = fixture::markedRows(app->context.profile, 1); left != 0)
                        fault(QStringLiteral("Exit cleared the marks without a word, but the store still holds "
                                             "them (%1 marked rows) %2")
                                  .arg(left)
                                  .arg(fixture::lastReadFailure()));
                    if (const int flags = storedFlags(); flags != 0)
                        fault(
                            QStringLiteral("Exit went without a word, but the store still holds %1 flags").arg(flags));
                }
            });
    }

    // The attempt is in the history whole, with the score shown, or a message said it is not;
    // never half of it.
    void checkRecord(const QString& shown)
    {
        const faultvfs::Pause pause;
        const EditionProfile& profile = app->context.profile;
        const AttemptHistory history(app->context.historyFile);
        QStringList notices;
        const Result<QList<AttemptRecord>> attempts = history.attempts(profile.InstallName, notices);
        if (!attempts) {
            fault(QStringLiteral("the history cannot be read after the score: ") + attempts.message());
            return;
        }
        bool said = false;
        for (const QString& text : app->services.messageTexts())
            said = said || text.contains(QLatin1String("could not be recorded"));
        if (attempts->isEmpty()) {
            if (!said)
                fault(QStringLiteral("the attempt was neither recorded nor said to be missing"));
            return;
        }
        if (attempts->size() != 1 || said)
            fault(QStringLiteral("%1 attempts recorded, and a message said none was").arg(attempts->size()));
        const AttemptRecord& a = attempts->first();
        const Result<QList<std::pair<qlonglong, bool>>> questions = history.questionsOf(profile.InstallName, 0);
        if (shown != QStringLiteral("%1/1000").arg(a.score) || a.asked != profile.QuestionsPerExam || !questions ||
            questions->size() != a.asked)
            fault(QStringLiteral("the record (score %1, %2 asked, %3 questions) is not the sheet's %4")
                      .arg(a.score)
                      .arg(a.asked)
                      .arg(questions ? questions->size() : -1)
                      .arg(shown));
    }

    void endExam()
    {
        const int id = shownId();
        const qsizetype before = messages();
        click(exam, QStringLiteral("cmdEndExam"));
        checkMarks(id, before);
        if (inView(exam))
            return;
        // The exam has ended: every mark the candidate made is in the store, or a message said
        // one was not.
        for (auto it = intended.cbegin(); it != intended.cend(); ++it) {
            if (storedMark(it.key()) == it.value())
                continue;
            if (messages() > pendingSince.value(it.key(), messages()))
                continue;
            ++run.lostMarks;
            fault(QStringLiteral("mark of question %1 lost without a word").arg(it.key()));
        }
    }

    Run roadOnce(const EditionProfile& edition, Call kind, int nth, Error error, bool* fired)
    {
        run = Run();
        app = std::make_unique<TestApp>(edition);
        QDir dir(app->dir.path());
        {
            const faultvfs::Pause pause;
            const QString set = QStringLiteral("UPDATE exam%1 SET diagram1 = '%2'");
            if (!fixture::placeStore(edition) || !fixture::writePicture(exhibitFile, QSize(24, 16)) ||
                !fixture::runStatements(edition, {set.arg(1).arg(exhibitFile), set.arg(11).arg(exhibitFile)})) {
                run.faults << QStringLiteral("the fixture could not be made");
                return run;
            }
        }
        app->context.screens.show(QStringLiteral("Form1"));
        faultvfs::reset();
        if (nth > 0)
            faultvfs::arm(kind, nth, error);
        walkTheRoad();
        if (qEnvironmentVariableIsSet("ZENQ_SWEEP_POINT"))
            qInfo() << "messages:" << app->services.messageTexts();
        if (fired)
            *fired = faultvfs::fired();
        faultvfs::disarm();

        step = QStringLiteral("after the road");
        const QString storePath = dir.filePath(edition.StoreFile);
        const faultvfs::Pause pause;
        // The program's background sync may still be checkpointing the log, which can hold a
        // lock for a moment; the check reads the store once that is done.
        sync.flush();
        {
            PlainSqlite store(storePath);
            const QVariant check = store.value(QStringLiteral("PRAGMA integrity_check"));
            if (check.toString() != QLatin1String("ok"))
                fault(QStringLiteral("integrity_check does not say ok: ") + check.toString() + store.error());
        }
        const QStringList expected{edition.StoreFile, exhibitFile};
        for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            // SQLite's own files while the program runs: its journal, or its log and shared memory.
            const bool sqlitesOwn = file == edition.StoreFile + QStringLiteral("-journal") ||
                                    file == edition.StoreFile + QStringLiteral("-wal") ||
                                    file == edition.StoreFile + QStringLiteral("-shm");
            if (!expected.contains(file) && !sqlitesOwn)
                fault(QStringLiteral("a file was made beside the store: ") + file);
        }
        app.reset();
        TestApp::settle();
        return run;
    }

    Figures sweep(const EditionProfile& edition, Call kind, Error error, QStringList& faults)
    {
        Figures figures;
        // A clean road first: it must be sound, and it tells how many calls of the kind there are.
        const Run clean = roadOnce(edition, kind, 0, error, nullptr);
        faults += clean.faults;
        figures.points = faultvfs::count(kind);
        const int stride = sweepStride();
        // ZENQ_SWEEP_POINT=N runs that one point only, to look into a finding.
        const int only = qEnvironmentVariableIntValue("ZENQ_SWEEP_POINT");
        for (int nth = only > 0 ? only : 1; nth <= (only > 0 ? only : figures.points); nth += stride) {
            bool fired = false;
            const Run r = roadOnce(edition, kind, nth, error, &fired);
            ++figures.runs;
            figures.fired += fired ? 1 : 0;
            figures.lost += r.lostMarks;
            figures.wrong += r.wrongScores;
            for (const QString& f : r.faults)
                faults << QStringLiteral("fault at %1 call %2: %3")
                              .arg(QString::fromLatin1(faultvfs::name(kind)))
                              .arg(nth)
                              .arg(f);
        }
        return figures;
    }

private slots:
    void initTestCase() { faultvfs::install(); }
    void cleanup()
    {
        faultvfs::reset();
        app.reset();
        TestApp::settle();
    }

    void everyFaultEndsSound_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<Call>("kind");
        QTest::addColumn<Error>("error");
        const struct {
            Call kind;
            Error error;
        } faults[] = {
            {Call::Open, Error::Io},    {Call::Read, Error::Io},        {Call::Write, Error::Io},
            {Call::Write, Error::Full}, {Call::Write, Error::ReadOnly}, {Call::Sync, Error::Io},
            {Call::Lock, Error::Busy},  {Call::Lock, Error::Io},
        };
        for (const EditionProfile* edition : {&proProfile(), &demoProfile()})
            for (const auto& f : faults)
                QTest::addRow("%s: %s gives %s", edition->isPro() ? "pro" : "demo", faultvfs::name(f.kind),
                              faultvfs::name(f.error))
                    << edition << f.kind << f.error;
    }
    void everyFaultEndsSound()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(Call, kind);
        QFETCH(Error, error);
        QStringList faults;
        const Figures figures = sweep(*edition, kind, error, faults);
        // Printed past Qt Test's cap on messages, which the offscreen platform's notes soon reach.
        std::printf(
            "sweep %s: %d points, %d runs (stride %d), %d faults fired, 0 crashes, %d wrong results, %d lost marks, "
            "%d broken rules\n",
            QTest::currentDataTag(), figures.points, figures.runs, sweepStride(), figures.fired, figures.wrong,
            figures.lost, int(faults.size()));
        std::fflush(stdout);
        QVERIFY(figures.points > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestFaultSweep)
#include "tst_faultsweep.moc"
