// zenq_bench: measures the start-up and the store work of a practice exam beside their
// limits, in one run, and prints one table of medians (see scripts/bench).
//
//   zenq_bench --bin DIR [--runs N] [--only ROWS] --store LABEL=PATH... [--sparse LABEL=PATH]
//
// ROWS names the table's rows to measure, e.g. "25" (default "123456"), so that one row can
// be run under a profiler.
//
// DIR holds zenq_bench_pro and zenq_bench_minimal. Each store is a zenq09.mdb in a folder
// of its own; the start-ups run in that folder, as the program would. A --sparse store is
// measured for the exam screen's opening only. The stores are written to (the draw table,
// the answer marks, cleared again at the end): give copies.

#include "benchutil.h"
#include "report.h"
#include "startup.h"
#include "storeops.h"

#include "store/queries.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace
{

struct StoreCase {
    std::string label;
    std::string path;
    bool sparse = false;
};

struct Options {
    std::string bin;
    int runs = 15;
    std::string only = "123456"; // the rows to measure, e.g. "25" for a profile of two of them
    std::vector<StoreCase> stores;
    int slowSyncMs = 0; // row 6 again on the first store, each sync this much slower
    bool wants(int row) const { return only.find(char('0' + row)) != std::string::npos; }
};

[[noreturn]] void stop(const std::string& why)
{
    std::fprintf(stderr, "zenq_bench: %s\n", why.c_str());
    std::exit(1);
}

StoreCase storeCase(const char* text, bool sparse)
{
    const char* eq = std::strchr(text, '=');
    if (!eq)
        stop(std::string("expected LABEL=PATH, not ") + text);
    const QFileInfo file(QString::fromLocal8Bit(eq + 1));
    if (!file.isFile())
        stop(std::string("no store at ") + (eq + 1));
    return {std::string(text, size_t(eq - text)), file.absoluteFilePath().toStdString(), sparse};
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--bin" && hasValue)
            o.bin = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath().toStdString();
        else if (a == "--runs" && hasValue)
            o.runs = std::max(3, std::atoi(argv[++i]));
        else if (a == "--only" && hasValue)
            o.only = argv[++i];
        else if (a == "--store" && hasValue)
            o.stores.push_back(storeCase(argv[++i], false));
        else if (a == "--sparse" && hasValue)
            o.stores.push_back(storeCase(argv[++i], true));
        else if (a == "--slow-disk" && hasValue)
            o.slowSyncMs = std::max(1, std::atoi(argv[++i]));
        else
            stop("usage: zenq_bench --bin DIR [--runs N] [--only ROWS] [--slow-disk MS] --store LABEL=PATH... "
                 "[--sparse LABEL=PATH]");
    }
    if (o.bin.empty() || o.stores.empty())
        stop("--bin and at least one --store are needed");
    return o;
}

std::string folderOf(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

// Ours and the limit take turns, each first on every other run, and the first run of each
// is thrown away: it pays for loading libraries and filling caches.
template <typename Run> void alternate(int runs, Run run)
{
    for (int i = 0; i <= runs; ++i)
        run(i, i % 2 == 0, i > 0);
}

// Rows 2 to 5 against the same statements on bare SQLite; the draw's CPU time on its own.
constexpr double storeGoal = 1.15;
constexpr double drawCpuGoal = 1.20;
// Row 6 against the minimal widget program.
constexpr double paintGoal = 1.20;

// A start-up's wall time moves with everything else the machine does: twice the runs.
constexpr int startupRunsFactor = 2;

// The exam screen's two short operations get three times the runs: they cost milliseconds,
// and a single slow commit weighs more in a short series.
constexpr int shortRunsFactor = 3;

void measureStartup(const Options& o, const StoreCase& s, Report& report)
{
    const std::string ours = o.bin + "/zenq_bench_pro";
    const std::string minimal = o.bin + "/zenq_bench_minimal";
    std::vector<double> timeOurs, timeLimit, cpuOurs, cpuLimit, memOurs, memLimit;
    alternate(o.runs * startupRunsFactor, [&](int, bool oursFirst, bool keep) {
        StartupRun a, b;
        std::string error;
        for (int k = 0; k < 2; ++k) {
            const bool isOurs = (k == 0) == oursFirst;
            if (!runStartup(isOurs ? ours : minimal, folderOf(s.path), isOurs ? a : b, error))
                stop(error);
        }
        if (!keep)
            return;
        timeOurs.push_back(a.ms);
        timeLimit.push_back(b.ms);
        cpuOurs.push_back(a.cpuMs);
        cpuLimit.push_back(b.cpuMs);
        memOurs.push_back(a.peakMiB);
        memLimit.push_back(b.peakMiB);
    });
    report.add(1, "Start-up to main window idle: wall time", s.label, Unit::Ms, timeOurs, timeLimit, 1.10);
    report.add(1, "- its CPU time, user and system", s.label, Unit::Ms, cpuOurs, cpuLimit, 0);
    report.add(1, "Start-up to main window idle: peak memory", s.label, Unit::MiB, memOurs, memLimit, 1.10);
}

void measureOpening(const Options& o, const StoreCase& s, Report& report)
{
    std::vector<double> drawOurs, drawLimit, cpuOurs, cpuLimit, viewOurs, viewLimit, allOurs, allLimit;
    alternate(o.runs * shortRunsFactor, [&](int i, bool oursFirst, bool keep) {
        const std::uint64_t seed = 1000 + std::uint64_t(i);
        ExamOpening a, b;
        if (oursFirst) {
            a = ours::openExam(s.path, seed);
            b = limit::openExam(s.path, seed);
        } else {
            b = limit::openExam(s.path, seed);
            a = ours::openExam(s.path, seed);
        }
        if (a.drawn != b.drawn || a.drawn.size() != size_t(examQuestions) || a.firstQuestion != b.firstQuestion)
            stop("the two draws of " + s.label + " differ: the limit no longer does the program's work");
        if (!keep)
            return;
        drawOurs.push_back(double(a.drawNs) / 1e6);
        drawLimit.push_back(double(b.drawNs) / 1e6);
        cpuOurs.push_back(double(a.drawCpuNs) / 1e6);
        cpuLimit.push_back(double(b.drawCpuNs) / 1e6);
        viewOurs.push_back(double(a.viewNs) / 1e6);
        viewLimit.push_back(double(b.viewNs) / 1e6);
        allOurs.push_back(double(a.drawNs + a.viewNs) / 1e6);
        allLimit.push_back(double(b.drawNs + b.viewNs) / 1e6);
    });
    // The goal is on the whole opening; its two parts show where the time goes.
    report.add(2, "Exam screen opening: draw, view, first question", s.label, Unit::Ms, allOurs, allLimit, storeGoal);
    report.add(2, "- of which the draw of 58", s.label, Unit::Ms, drawOurs, drawLimit, 0);
    report.add(2, "- the draw of 58, CPU time only", s.label, Unit::Ms, cpuOurs, cpuLimit, drawCpuGoal);
    report.add(2, "- of which the view and the first question", s.label, Unit::Ms, viewOurs, viewLimit, 0);
}

void measureNext(const Options& o, const StoreCase& s, Report& report)
{
    std::vector<double> a, b;
    {
        auto ourView = ours::walker(s.path);
        auto limitView = limit::walker(s.path);
        alternate(o.runs * shortRunsFactor, [&](int, bool oursFirst, bool keep) {
            double x = 0, y = 0;
            if (oursFirst) {
                x = double(ourView->nextWithChangedMark());
                y = double(limitView->nextWithChangedMark());
            } else {
                y = double(limitView->nextWithChangedMark());
                x = double(ourView->nextWithChangedMark());
            }
            if (keep) {
                a.push_back(x / 1e6);
                b.push_back(y / 1e6);
            }
        });
    }
    // The marks go, as the score sheet's Exit would clear them.
    Store store;
    auto reset = store.open(QString::fromStdString(s.path));
    if (reset)
        reset = store.execute(resetFlagsStatement(1));
    if (!reset)
        stop(reset.message().toStdString());
    report.add(3, "Next, with a changed mark written", s.label, Unit::Ms, a, b, storeGoal);
}

void measureScore(const Options& o, const StoreCase& s, Report& report)
{
    std::vector<double> a, b;
    long long rows = 0;
    alternate(o.runs, [&](int, bool oursFirst, bool keep) {
        long long countOurs = 0, countLimit = 0;
        double x = 0, y = 0;
        if (oursFirst) {
            x = double(ours::wrongAnswers(s.path, countOurs));
            y = double(limit::wrongAnswers(s.path, countLimit));
        } else {
            y = double(limit::wrongAnswers(s.path, countLimit));
            x = double(ours::wrongAnswers(s.path, countOurs));
        }
        if (countOurs != countLimit)
            stop("the wrong-answer counts of " + s.label + " differ");
        rows = countOurs;
        if (keep) {
            a.push_back(x / 1e6);
            b.push_back(y / 1e6);
        }
    });
    report.add(4, "Score sheet: wrong-answer query and its count", s.label + ", " + thousands(rows) + " counted",
               Unit::Ms, a, b, storeGoal);
    report.noteScore(s.label, rows, median(a), median(b), report.last().ratio);
}

void measureReview(const Options& o, const StoreCase& s, Report& report)
{
    constexpr int steps = 1000;
    std::vector<double> a, b, growA, growB;
    long long rows = 0;
    alternate(o.runs, [&](int, bool oursFirst, bool keep) {
        ReviewWalk x, y;
        if (oursFirst) {
            x = ours::bankReview(s.path, steps);
            y = limit::bankReview(s.path, steps);
        } else {
            y = limit::bankReview(s.path, steps);
            x = ours::bankReview(s.path, steps);
        }
        if (x.rows != y.rows || x.lastQuestion != y.lastQuestion)
            stop("the two bank reviews of " + s.label + " differ");
        rows = x.rows;
        if (keep) {
            a.push_back(double(x.ns) / 1e6);
            b.push_back(double(y.ns) / 1e6);
            growA.push_back(double(x.heapGrowth) / 1048576.0);
            growB.push_back(double(y.heapGrowth) / 1048576.0);
        }
    });
    report.add(5, "Bank review: open, 1,000 steps: time", s.label, Unit::Ms, a, b, storeGoal);
    report.add(5, "Bank review: open, 1,000 steps: heap growth", s.label, Unit::MiB, growA, growB, 0);
    report.noteReview(s.label, rows, median(growA), median(growB));
}

// Row 6: each run starts the Pro program's screens (zenq_bench_paint_ours) and the minimal
// widget program (zenq_bench_paint_minimal), each first on every other run; each goes
// through the exam road `paintRepeats` times and reports its medians.
constexpr int paintRepeats = 3;

std::map<std::string, double> paintFigures(const std::string& output, std::vector<std::string>* windows)
{
    std::map<std::string, double> figures;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("window ", 0) == 0) {
            if (windows)
                windows->push_back(line);
            continue;
        }
        const size_t blank = line.find(' ');
        if (blank != std::string::npos)
            figures[line.substr(0, blank)] = double(std::atoll(line.c_str() + blank + 1)) / 1e6;
    }
    return figures;
}

void measurePaint(const Options& o, const StoreCase& s, Report& report, int slowSyncMs = 0)
{
    const char* const operations[][2] = {
        {"next", "Next Question, changed mark written, to its painted question"},
        {"next-unchanged", "- the same with no mark changed: nothing written"},
        {"flag", "Flag for review checked, to its painted check box"},
        {"palette", "Question palette, from its button to its 58 painted cells"},
        {"show-answer", "Show Answer Now ! to the painted answer"},
        {"return", "Return to the painted exam screen"},
        {"end-exam", "End Exam to the painted score sheet"},
        {"view-answers", "View Answers to the painted review"},
        {"progress", "Progress, 1,000 attempts recorded, to its painted chart"},
    };
    std::map<std::string, std::vector<double>> ours, limit;
    const std::string repeats = std::to_string(paintRepeats);
    auto run = [&](bool isOurs, const std::vector<std::string>& windows, std::vector<std::string>* shapes) {
        std::string output, error;
        std::vector<std::string> args{repeats};
        if (isOurs && slowSyncMs > 0)
            args.push_back(std::to_string(slowSyncMs));
        if (!isOurs)
            args.insert(args.end(), windows.begin(), windows.end());
        if (!runProgram(o.bin + (isOurs ? "/zenq_bench_paint_ours" : "/zenq_bench_paint_minimal"), args,
                        folderOf(s.path), output, error))
            stop(error);
        return paintFigures(output, shapes);
    };
    // A first run of ours tells the shapes of its windows, which the minimal program copies.
    std::vector<std::string> windows;
    run(true, {}, &windows);
    if (windows.empty())
        stop("zenq_bench_paint_ours named no window");
    alternate(o.runs, [&](int, bool oursFirst, bool keep) {
        std::map<std::string, double> a, b;
        if (oursFirst) {
            a = run(true, windows, nullptr);
            b = run(false, windows, nullptr);
        } else {
            b = run(false, windows, nullptr);
            a = run(true, windows, nullptr);
        }
        if (!keep)
            return;
        for (const auto& op : operations) {
            ours[op[0]].push_back(a[op[0]]);
            limit[op[0]].push_back(b[op[0]]);
        }
        for (const char* part : {"exam-open", "history-bare", "practice-missed", "practice-due"})
            ours[part].push_back(a[part]);
    });
    const std::string label = slowSyncMs > 0 ? s.label + ", " + std::to_string(slowSyncMs) + " ms a sync" : s.label;
    for (const auto& op : operations)
        report.add(6, op[1], label, Unit::Ms, ours[op[0]], limit[op[0]], paintGoal);
    // A practice run is held to an exam's opening by the same program plus the history rows
    // it reads, read on bare SQLite: both parts come from our program's run.
    std::vector<double> held;
    for (size_t i = 0; i < ours["exam-open"].size(); ++i)
        held.push_back(ours["exam-open"][i] + ours["history-bare"][i]);
    report.add(6, "Practice run, missed questions, from its menu entry to the painted first question", label, Unit::Ms,
               ours["practice-missed"], held, paintGoal);
    report.add(6, "- questions due again, the same", label, Unit::Ms, ours["practice-due"], held, paintGoal);
    report.add(6,
               "- the limit's parts: an exam, its choice to the painted first question (ours); the history rows "
               "on bare SQLite (limit)",
               label, Unit::Ms, ours["exam-open"], ours["history-bare"], 0, false);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parse(argc, argv);
    Report report(o.runs);
    for (const StoreCase& s : o.stores) {
        std::fprintf(stderr, "zenq_bench: %s ...\n", s.label.c_str());
        if (o.wants(1) && !s.sparse)
            measureStartup(o, s, report);
        if (o.wants(2)) {
            measureOpening(o, s, report);
            const Line& drawCpu = report.find(2, s.label, "the draw of 58, CPU");
            report.noteDraw(s.label, drawCpu.ours, drawCpu.limit);
        }
        if (s.sparse)
            continue;
        if (o.wants(4))
            measureScore(o, s, report);
        if (o.wants(3))
            measureNext(o, s, report);
        if (o.wants(5))
            measureReview(o, s, report);
        if (o.wants(6))
            measurePaint(o, s, report);
        // The same road on a slow disk: the first store only, it is the screens' time that counts.
        if (o.wants(6) && o.slowSyncMs > 0 && &s == &o.stores.front())
            measurePaint(o, s, report, o.slowSyncMs);
    }
    report.print();
    return report.allGoalsMet() ? 0 : 3;
}
