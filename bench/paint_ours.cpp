// The exam road through the Pro program's own screens, timed from the click to the painted
// result (paintclock.h): Next Question (with a changed mark written), Flag for review, the
// question palette, Show Answer Now ! and Return, End Exam to the score sheet, View Answers
// to the review of wrong answers; then Progress, and a practice run from its menu entry to
// its painted first question beside an exam from its choice to the same.
//
//   zenq_bench_paint_ours REPEATS [MS]   (run in the folder of a zenq09.mdb; Qt's own options too)
//
// With MS, every sync of the store takes MS milliseconds longer (slowdisk.h).
//
// Prints, first, each measured window's size and how many labels, text boxes, buttons and
// palette cells it has ("window NAME WIDTH HEIGHT LABELS TEXTS BUTTONS CELLS"), which the
// minimal program is given so that it paints and fills the same; then the median of each
// operation in nanoseconds.

#include "historyread.h"
#include "paintclock.h"
#include "slowdisk.h"

#include "editions/registerscreens.h"
#include "results/attempthistory.h"
#include "shell/appcontext.h"
#include "shell/editionprofile.h"
#include "shell/qtwindowservices.h"
#include "shell/screen.h"
#include "shell/screens.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storesync.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdlib>
#include <set>

namespace
{

[[noreturn]] void stop(const char* why)
{
    std::fprintf(stderr, "zenq_bench_paint_ours: %s\n", why);
    std::exit(1);
}

QWidget* button(AppContext& context, const char* screen, const char* name)
{
    Screen* s = context.screens.existing(QString::fromLatin1(screen));
    QWidget* b = s && s->isLoaded() ? s->control<QPushButton>(QString::fromLatin1(name)) : nullptr;
    if (!b || !b->isVisible())
        stop(name);
    return b;
}

void describe(QWidget* window, std::set<std::string>& described)
{
    const std::string name = window->objectName().toStdString();
    if (!described.insert(name).second)
        return;
    const auto texts = window->findChildren<QPlainTextEdit*>().size() + window->findChildren<QLineEdit*>().size();
    long long cells = 0;
    for (const QToolButton* b : window->findChildren<QToolButton*>())
        cells += b->objectName().startsWith(QLatin1String("cell")) ? 1 : 0;
    const auto buttons = static_cast<long long>(window->findChildren<QAbstractButton*>().size()) - cells;
    std::printf("window %s %d %d %lld %lld %lld %lld\n", name.c_str(), window->width(), window->height(),
                static_cast<long long>(window->findChildren<QLabel*>().size()), static_cast<long long>(texts), buttons,
                cells);
}

QCheckBox* flagBox(AppContext& context)
{
    Screen* s = context.screens.existing(QStringLiteral("Form211"));
    QCheckBox* box = s && s->isLoaded() ? s->control<QCheckBox>(QStringLiteral("chkFlag")) : nullptr;
    if (!box || !box->isVisible())
        stop("chkFlag");
    return box;
}

// Ends the run on view and goes back to the main window as the candidate does: End Exam,
// then the score sheet's Exit, which clears the marks. Not timed.
void endAndExit(AppContext& context)
{
    qobject_cast<QPushButton*>(button(context, "Form211", "cmdEndExam"))->click();
    PaintClock::settle();
    qobject_cast<QPushButton*>(button(context, "Form3", "CmdExit"))->click();
    PaintClock::settle();
    // Exit's clearing of the marks is checkpointed by the background sync; on a million
    // questions, on a loaded machine, that can hold the store past the busy wait of the
    // next opening. The sync is waited for here, not in the next timed step.
    if (StoreSync* sync = StoreSync::active())
        sync->flush();
}

// A changed mark on the question in view, as a click on its box or choice would make it.
void changeMark(AppContext& context)
{
    QWidget* exam = context.screens.get(QStringLiteral("Form211"))->window();
    for (QAbstractButton* b : exam->findChildren<QAbstractButton*>()) {
        if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
    }
}

// Brings the history to `count` attempts of exam 1: the road's own, and copies of the last.
void fillHistory(AppContext& context, int count)
{
    Store history;
    if (!history.open(context.historyFile))
        stop("no history was recorded on the road");
    const QString copy = QStringLiteral(
        "INSERT INTO attempt (taken, edition, exam, candidate, asked, wrong, score, pass_mark, passed, seconds) "
        "SELECT taken, edition, exam, candidate, asked, wrong, (score + 37 * n.i) % 1001, pass_mark, passed, seconds "
        "FROM attempt, (WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) SELECT i FROM k) "
        "AS n WHERE attempt.id = (SELECT max(id) FROM attempt)");
    Statement count0(history);
    const int have = count0.run(QStringLiteral("SELECT count(*) FROM attempt"), {}, false) && count0.next()
                         ? count0.value(0).toInt()
                         : 0;
    count0.finish();
    if (have < count && !history.execute(copy.arg(count - have)))
        stop("the history could not be filled");
    if (!history.execute(QStringLiteral("INSERT INTO attempt_domain SELECT a.id, d.position, d.domain, d.asked, "
                                        "d.answered_right FROM attempt a, attempt_domain d WHERE d.attempt = "
                                        "(SELECT min(attempt) FROM attempt_domain) AND a.id NOT IN (SELECT attempt "
                                        "FROM attempt_domain)")))
        stop("the history's domains could not be filled");
}

// Runs `statements` on the history file through SQLite itself, each in turn.
void runOnHistory(const QString& historyFile, const std::vector<QByteArray>& statements)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(historyFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, 5000);
    for (const QByteArray& sql : statements)
        ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        std::fprintf(stderr, "zenq_bench_paint_ours: %s\n", sqlite3_errmsg(db));
        stop("the history could not be prepared");
    }
    sqlite3_close_v2(db);
}

// Gives the copied attempts what a real history of 1,000 exams has: 58 questions each, drawn
// from the bank and about one in three answered wrongly, taken an hour apart before the
// road's own attempts, so that some questions are missed and others come due.
void fillAnswers(const QString& historyFile, const QString& storeFile)
{
    runOnHistory(
        historyFile,
        {QStringLiteral("ATTACH DATABASE '%1' AS bank").arg(storeFile).toUtf8(), "BEGIN",
         "CREATE TEMP TABLE filler AS SELECT id FROM attempt WHERE id NOT IN (SELECT attempt FROM attempt_question)",
         ("UPDATE attempt SET taken = strftime('%Y-%m-%dT%H:%M:%S', (SELECT min(taken) FROM attempt), '-' || ((SELECT "
          "max(id) FROM attempt) + 1 - id) || ' hours') WHERE id IN (SELECT id FROM temp.filler)"),
         ("INSERT OR IGNORE INTO attempt_question (attempt, question, answered_right) SELECT f.id, b.ID, (f.id + k.i) "
          "% "
          "3 != 0 FROM temp.filler f, (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 58) "
          "SELECT i FROM n) k, bank.exam11 b WHERE b.rowid = ((f.id * 58 + k.i) * 7919) % (SELECT max(rowid) FROM "
          "bank.exam11) + 1"),
         "COMMIT", "DETACH DATABASE bank"});
}

// Moves every attempt and practice run three days into the past, so that what the last runs
// answered today (on a small bank, every question) comes due again.
void ageHistory(const QString& historyFile)
{
    runOnHistory(historyFile, {"UPDATE attempt SET taken = strftime('%Y-%m-%dT%H:%M:%S', taken, '-3 days')",
                               "UPDATE practice SET taken = strftime('%Y-%m-%dT%H:%M:%S', taken, '-3 days')"});
}

// A message box in the middle of a timed step waits for a candidate who is not there: after
// half a minute its text is told and the benchmark stops.
void stopAtMessageBox()
{
    QTimer::singleShot(30000, qApp, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "zenq_bench_paint_ours: a message box: %s\n", qPrintable(box->text()));
            std::exit(1);
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StoreSync sync;
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (argc > 2)
        installSlowDisk(std::max(0, std::atoi(argv[2])));
    const EditionProfile& profile = proProfile();
    QtWindowServices services(profile);
    AppContext context(profile, services);
    // A history of its own for the run, so every run opens Progress on the same 1,000 attempts.
    QTemporaryDir historyDir;
    context.historyFile = historyDir.filePath(QStringLiteral("pro-progress.sqlite"));
    registerScreens(context);
    context.screens.show(QStringLiteral("Form1"));
    PaintClock::settle();

    PaintClock clock;
    PaintSeries series;
    std::set<std::string> described;
    constexpr int nextsPerExam = 5;
    constexpr int flagsPerExam = 3;
    constexpr int palettesPerExam = 3;
    for (int r = 0; r < repeats; ++r) {
        // An exam begun as the notice's OK begins it, not timed.
        context.state.CurrentExam = 1;
        context.state.CandidateName = QStringLiteral("Bench");
        context.screens.show(QStringLiteral("Form211"));
        context.screens.hide(QStringLiteral("Form1"));
        PaintClock::settle();
        describe(context.screens.get(QStringLiteral("Form211"))->window(), described);

        for (int i = 0; i < nextsPerExam; ++i) {
            changeMark(context);
            PaintClock::settle();
            series.add("next", clock.click(button(context, "Form211", "CmdNextQ"),
                                           [](QWidget* w) { return PaintClock::inWindow(w, "Form211", "text2_0"); }));
        }
        // The same without a changed mark: nothing to write, so what is left is the screen's work.
        for (int i = 0; i < nextsPerExam; ++i)
            series.add("next-unchanged", clock.click(button(context, "Form211", "CmdNextQ"), [](QWidget* w) {
                return PaintClock::inWindow(w, "Form211", "text2_0");
            }));
        // Three questions flagged, each followed by a Next (not timed).
        for (int i = 0; i < flagsPerExam; ++i) {
            QCheckBox* flag = flagBox(context);
            series.add("flag",
                       clock.click(flag, [](QWidget* w) { return PaintClock::inWindow(w, "Form211", "chkFlag"); }));
            if (!flag->isChecked())
                stop("the click did not flag the question");
            qobject_cast<QPushButton*>(button(context, "Form211", "CmdNextQ"))->click();
            PaintClock::settle();
        }
        // The palette from its button, and back by its Return (not timed).
        for (int i = 0; i < palettesPerExam; ++i) {
            series.add("palette", clock.click(button(context, "Form211", "cmdPalette"), [](QWidget* w) {
                return PaintClock::inWindow(w, "frmPalette", lastPaletteCell);
            }));
            describe(context.screens.get(QStringLiteral("frmPalette"))->window(), described);
            qobject_cast<QPushButton*>(button(context, "frmPalette", "cmdReturn"))->click();
            PaintClock::settle();
        }
        series.add("show-answer", clock.click(button(context, "Form211", "Command1"),
                                              [](QWidget* w) { return PaintClock::inWindow(w, "Form5", "text2_0"); }));
        describe(context.screens.get(QStringLiteral("Form5"))->window(), described);
        series.add("return", clock.click(button(context, "Form5", "cmdEnd"),
                                         [](QWidget* w) { return PaintClock::inWindow(w, "Form211", "text2_0"); }));
        series.add("end-exam", clock.click(button(context, "Form211", "cmdEndExam"),
                                           [](QWidget* w) { return PaintClock::inWindow(w, "Form3"); }));
        describe(context.screens.get(QStringLiteral("Form3"))->window(), described);
        series.add("view-answers", clock.click(button(context, "Form3", "CmdAnswers"),
                                               [](QWidget* w) { return PaintClock::inWindow(w, "Form41"); }));
        describe(context.screens.get(QStringLiteral("Form41"))->window(), described);

        // Back to the main window as the candidate goes: Score Report, then Exit, which
        // clears the marks. Not timed.
        qobject_cast<QPushButton*>(button(context, "Form41", "cmdScoreRep"))->click();
        PaintClock::settle();
        qobject_cast<QPushButton*>(button(context, "Form3", "CmdExit"))->click();
        PaintClock::settle();
    }
    fillHistory(context, 1000);
    fillAnswers(context.historyFile, context.profile.StoreFile);
    for (int r = 0; r < repeats; ++r) {
        series.add("progress",
                   clock.call([&context] { context.screens.show(QStringLiteral("frmProgress")); },
                              [](QWidget* w) { return PaintClock::inWindow(w, "frmProgress", "chtScores"); }));
        describe(context.screens.get(QStringLiteral("frmProgress"))->window(), described);
        context.screens.get(QStringLiteral("frmProgress"))->closeBox();
        PaintClock::settle();
    }
    // A practice run from its menu entry to its painted first question, beside what it is held
    // to: an exam from its choice to the same, and the history rows the practice reads, read
    // straight through SQLite.
    HistoryReader bare(context.historyFile, context.profile.InstallName, 1);
    const auto firstQuestion = [](QWidget* w) { return PaintClock::inWindow(w, "Form211", "text2_0"); };
    stopAtMessageBox();
    for (int r = 0; r < repeats; ++r) {
        series.add("exam-open", clock.call(
                                    [&context] {
                                        context.state.CurrentExam = 1;
                                        context.state.CandidateName = QStringLiteral("Bench");
                                        context.screens.show(QStringLiteral("Form211"));
                                        context.screens.hide(QStringLiteral("Form1"));
                                    },
                                    firstQuestion));
        endAndExit(context);
        series.add("history-bare", bare.read());
        for (const char* kind : {"missed", "due"}) {
            ageHistory(context.historyFile);
            series.add(std::string("practice-") + kind,
                       clock.call([&context, kind] { context.practise(QString::fromLatin1(kind)); }, firstQuestion));
            endAndExit(context);
        }
    }
    series.print();
    AttemptHistory::closeAll();
    return 0;
}
