// The power goes off in the middle of the exam road. The file layer under the engine keeps
// what was written but not synced, and at the cut throws it away, or lets a random part of it
// land, some writes torn after their first sectors. The store must then open, pass
// integrity_check, and hold every mark the candidate left more than the promised time
// before the cut. The cut point is swept over every write of the road, both editions.
//
// The normal build takes every STRIDE-th write (ZENQ_POWERCUT_STRIDE, default 9); with
// ZENQ_SWEEP_FULL=1 (the sanitizer build) every write is taken. ZENQ_POWERCUT_POINT=N runs
// one point, to look into a finding.

#include "faultvfs.h"
#include "fixture.h"
#include "plainsqlite.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storesync.h"
#include "testapp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <chrono>
#include <cstdio>

Q_DECLARE_METATYPE(const EditionProfile*)
Q_DECLARE_METATYPE(faultvfs::Cut)

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace
{

const QString exam = QStringLiteral("Form211");

// The tests sync sooner than the program, to keep the sweep short: what they check is that a
// mark older than one delay and one checkpoint is safe, whatever the delay.
constexpr milliseconds testDelay{20};
// A mark left this long before the cut must be in the store.
constexpr milliseconds promised{500};
// The road idles a little longer than that at a few places, so that some marks are old.
constexpr milliseconds idle{600};

// A mark the candidate left (its move returned without a message) and when.
struct Left {
    int id = 0;
    int mark = 0;
    Clock::time_point at;
};

struct Figures {
    int points = 0;
    int runs = 0;
    int cuts = 0;
    int oldMarks = 0;
    int lost = 0;
    int unopened = 0;
};

int stride()
{
    if (qEnvironmentVariableIntValue("ZENQ_SWEEP_FULL") != 0)
        return 1;
    const int n = qEnvironmentVariableIntValue("ZENQ_POWERCUT_STRIDE");
    return n > 0 ? n : 9;
}

void idleFor(milliseconds time)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < time.count() && !faultvfs::powerIsOff())
        QTest::qWait(10);
}

} // namespace

class TestPowerCut : public QObject
{
    Q_OBJECT

private:
    // Outlives every run of the program: a cut abandons its pending syncs.
    StoreSync sync;
    std::unique_ptr<TestApp> app;
    QList<Left> left;

    bool inView(const QString& handle) const { return app->isVisible(handle); }
    int shownId() { return app->text(exam, QStringLiteral("Text1")).toInt(); }
    bool click(const QString& handle, const QString& name)
    {
        if (faultvfs::powerIsOff() || !inView(handle))
            return false;
        auto* control = app->control<QWidget>(handle, name);
        if (!control || !control->isVisible() || !control->isEnabled())
            return false;
        QTest::mouseClick(control, Qt::LeftButton);
        TestApp::settle();
        return true;
    }
    // Marks choice k of the question on screen, then leaves it with `button`; the mark counts
    // as left when the move went through without a message.
    void markAndLeave(int k, const char* button)
    {
        if (!inView(exam) || faultvfs::powerIsOff())
            return;
        const int id = shownId();
        if (!click(exam, QStringLiteral("Option%1").arg(k)))
            return;
        const qsizetype before = app->services.messages.size();
        click(exam, QString::fromLatin1(button));
        if (!faultvfs::powerIsOff() && app->services.messages.size() == before && (!inView(exam) || shownId() != id))
            left.append({id, k, Clock::now()});
    }

    // The road: start, answers with a step back and a change, Show Answer, End Exam, Exit;
    // it idles after a few moves so that some marks are older than the promise.
    void walkTheRoad()
    {
        app->trigger(QStringLiteral("mnuExamsub1"));
        TestApp::settle();
        click(QStringLiteral("frmSplash"), QStringLiteral("Command1"));
        click(QStringLiteral("Dialog"), QStringLiteral("OKButton"));
        markAndLeave(2, "CmdNextQ");
        markAndLeave(1, "CmdNextQ");
        idleFor(idle);
        markAndLeave(3, "CmdNextQ");
        markAndLeave(1, "CmdNextQ");
        click(exam, QStringLiteral("cmdPrevQ"));
        markAndLeave(4, "CmdNextQ");
        idleFor(idle);
        click(exam, QStringLiteral("Command1"));
        click(QStringLiteral("Form5"), QStringLiteral("cmdEnd"));
        markAndLeave(2, "cmdEndExam");
        idleFor(idle);
        const qsizetype before = app->services.messages.size();
        // Exit cleared the marks when it brought the main window back without a word: its
        // reset was committed, though the power may have gone off during the click (a write
        // of the background sync).
        exitCleared = click(QStringLiteral("Form3"), QStringLiteral("CmdExit")) && inView(QStringLiteral("Form1")) &&
                      app->state().CurrentExam == 0 && app->services.messages.size() == before;
        idleFor(idle);
    }

    // Whether the store after the cut holds what the candidate left more than the promised
    // time before it: for each question its last old mark, or any later one.
    int lostMarks(const EditionProfile& edition, Clock::time_point cutAt, int* old, QStringList& faults)
    {
        QMap<int, QList<int>> allowed;
        QSet<int> hasOld;
        for (const Left& mark : std::as_const(left)) {
            if (cutAt - mark.at > promised) {
                allowed[mark.id] = {mark.mark}; // an older one is superseded
                hasOld.insert(mark.id);
            } else if (hasOld.contains(mark.id)) {
                allowed[mark.id].append(mark.mark);
            }
        }
        // Exit clears the marks: once it has gone through, an empty sheet is right too.
        int lost = 0;
        *old = int(hasOld.size());
        for (const int id : std::as_const(hasOld)) {
            const QList<int> stored = fixture::marksOf(edition, 1, id);
            if (stored.size() == 1 && allowed.value(id).contains(stored.first()))
                continue;
            if (stored.isEmpty() && exitCleared)
                continue;
            ++lost;
            faults << QStringLiteral("question %1 holds %2, left with %3")
                          .arg(id)
                          .arg(QString::number(stored.value(0, 0)), QString::number(allowed.value(id).value(0)));
        }
        return lost;
    }
    bool exitCleared = false;

    // One road with the power cut before the Nth write (0: no cut); the faults it showed.
    QStringList roadOnce(const EditionProfile& edition, int nth, faultvfs::Cut mode, Figures& figures)
    {
        QStringList faults;
        left.clear();
        exitCleared = false;
        app = std::make_unique<TestApp>(edition);
        const QString storePath = QDir(app->dir.path()).filePath(edition.StoreFile);
        if (!fixture::placeStore(edition))
            return {QStringLiteral("the fixture could not be made")};
        app->context.screens.show(QStringLiteral("Form1"));
        faultvfs::trackUnsynced();
        if (nth > 0)
            faultvfs::armPowerCut(nth);
        walkTheRoad();
        const bool cutHappened = faultvfs::powerIsOff();
        const Clock::time_point cutAt = cutHappened ? faultvfs::cutTime() : Clock::now();
        figures.points = std::max(figures.points, faultvfs::writesTracked());
        // The machine is off: the program's connections go, whatever they still try to write.
        const QString folder = app->dir.path();
        app->dir.setAutoRemove(false);
        app.reset();
        TestApp::settle();
        if (cutHappened)
            sync.abandon();
        else
            sync.flush();
        if (cutHappened) {
            ++figures.cuts;
            faultvfs::cut(mode, unsigned(nth));
        }
        faultvfs::powerOn();

        // The machine is on again: the store opens as the program opens it, and checks.
        {
            const QString saved = QDir::currentPath();
            QDir::setCurrent(QFileInfo(storePath).absolutePath());
            Store store;
            if (const Result<> opened = store.open(edition.StoreFile); !opened) {
                ++figures.unopened;
                faults << QStringLiteral("the store does not open: ") + opened.message();
            } else {
                Statement check(store);
                const Result<> started = check.run(QStringLiteral("PRAGMA integrity_check"), {}, false);
                const bool ran = started && check.next();
                const QString verdict =
                    ran ? check.value(0).toString() : (started ? check.status().message() : started.message());
                check.finish();
                if (verdict != QLatin1String("ok")) {
                    ++figures.unopened;
                    faults << QStringLiteral("integrity_check: ") + verdict;
                }
            }
            store.close();
            int old = 0;
            if (faults.isEmpty()) {
                QDir::setCurrent(QFileInfo(storePath).absolutePath());
                figures.lost += lostMarks(edition, cutAt, &old, faults);
                figures.oldMarks += old;
            }
            QDir::setCurrent(saved);
        }
        sync.finish();
        QDir(folder).removeRecursively();
        return faults;
    }

private slots:
    void initTestCase()
    {
        faultvfs::install();
        sync.setDelay(testDelay);
    }
    void cleanup()
    {
        faultvfs::powerOn();
        faultvfs::withoutSharedMemory(false);
        app.reset();
        TestApp::settle();
        sync.finish();
    }

    void everyCutLeavesASoundStore_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<faultvfs::Cut>("mode");
        for (const EditionProfile* edition : {&proProfile(), &demoProfile()})
            for (const faultvfs::Cut mode : {faultvfs::Cut::Drop, faultvfs::Cut::Tear})
                QTest::addRow("%s: %s", edition->isPro() ? "pro" : "demo", faultvfs::name(mode)) << edition << mode;
    }
    void everyCutLeavesASoundStore()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(faultvfs::Cut, mode);
        QElapsedTimer timer;
        timer.start();
        Figures figures;
        QStringList faults;
        // A road without a cut first: it tells how many writes there are to cut before.
        faults += roadOnce(*edition, 0, mode, figures);
        const int writes = figures.points;
        const int only = qEnvironmentVariableIntValue("ZENQ_POWERCUT_POINT");
        for (int nth = only > 0 ? only : 1; nth <= (only > 0 ? only : writes); nth += stride()) {
            ++figures.runs;
            for (const QString& f : roadOnce(*edition, nth, mode, figures))
                faults << QStringLiteral("cut before write %1: %2").arg(nth).arg(f);
        }
        std::printf("power cut %s: %d writes on the road, %d cuts (stride %d), %d stores that did not open or "
                    "check, %d marks older than %lld ms checked, %d lost, %.1f s\n",
                    QTest::currentDataTag(), writes, figures.cuts, stride(), figures.unopened, figures.oldMarks,
                    static_cast<long long>(promised.count()), figures.lost, double(timer.elapsed()) / 1000);
        std::fflush(stdout);
        QVERIFY(writes > 0);
        QVERIFY(figures.cuts > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPowerCut)
#include "tst_powercut.moc"
