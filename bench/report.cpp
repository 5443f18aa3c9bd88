#include "report.h"

#include "benchutil.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QtGlobal>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{

std::string figure(double value, Unit unit)
{
    char text[64];
    const int decimals = value < 1 ? 3 : value < 10 ? 2 : value < 100 ? 1 : 0;
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit == Unit::Ms ? "ms" : "MiB");
    return text;
}

std::string number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string procField(const char* file, const char* key)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key)) {
            const int colon = line.indexOf(':');
            return line.mid(colon + 1).trimmed().toStdString();
        }
    }
    return "?";
}

std::string platform()
{
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    if (qpa && *qpa)
        return qpa;
    const char* display = std::getenv("DISPLAY");
    return display && *display ? std::string("xcb on ") + display : "default";
}

} // namespace

std::string thousands(long long n)
{
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string text = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

void Report::add(int number, const std::string& operation, const std::string& store, Unit unit,
                 const std::vector<double>& ours, const std::vector<double>& limit, double goal, bool ratioShown)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < limit.size(); ++i)
        if (limit[i] > 0)
            ratios.push_back(ours[i] / limit[i]);
    m_lines.push_back({number, operation, store, unit, median(ours), median(limit), median(ratios), goal, ratioShown});
}

const Line& Report::find(int number, const std::string& store, const std::string& part) const
{
    for (const Line& line : m_lines)
        if (line.number == number && line.store == store && line.operation.find(part) != std::string::npos)
            return line;
    std::fprintf(stderr, "zenq_bench: no line %d %s %s\n", number, store.c_str(), part.c_str());
    std::exit(1);
}

void Report::noteDraw(const std::string& store, double oursMs, double limitMs)
{
    m_draws.push_back({store, oursMs, limitMs});
}

void Report::noteScore(const std::string& store, long long rows, double oursMs, double limitMs, double ratio)
{
    m_scores.push_back({store, rows, oursMs, limitMs, ratio});
}

void Report::noteReview(const std::string& store, long long rows, double oursMiB, double limitMiB)
{
    m_reviews.push_back({store, rows, oursMiB, limitMiB});
}

void Report::printHeader() const
{
    std::printf("Brevantis benchmark, %s\n\n", QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8().constData());
    std::printf("Machine: %s, %u hardware threads, %s memory; %s %s\n",
                procField("/proc/cpuinfo", "model name").c_str(), std::thread::hardware_concurrency(),
                procField("/proc/meminfo", "MemTotal").c_str(), QSysInfo::prettyProductName().toUtf8().constData(),
                QSysInfo::kernelVersion().toUtf8().constData());
    std::printf("Qt %s, SQLite %s, Qt platform: %s.\n", qVersion(), sqlite3_libversion(), platform().c_str());
    std::printf("Medians of %d runs (%d for row 1, %d for rows 2 and 3), ours and the limit taking turns after one "
                "run of each thrown away; the ratio is the median of the runs' own ratios, each pair having run back "
                "to back.\n\n",
                m_runs, 2 * m_runs, 3 * m_runs);
}

void Report::print()
{
    printHeader();
    std::printf("| # | Operation | Store | Ours | Limit | Ours ÷ limit | Goal |\n");
    std::printf("|---|---|---|---:|---:|---:|---|\n");
    // By row of the table, each operation in the order first measured, its stores in the
    // order given.
    std::vector<std::string> order;
    for (const Line& line : m_lines)
        if (std::find(order.begin(), order.end(), line.operation) == order.end())
            order.push_back(line.operation);
    auto rank = [&order](const Line& line) {
        return std::find(order.begin(), order.end(), line.operation) - order.begin();
    };
    std::vector<Line> lines = m_lines;
    std::stable_sort(lines.begin(), lines.end(), [&rank](const Line& a, const Line& b) {
        return a.number != b.number ? a.number < b.number : rank(a) < rank(b);
    });
    for (const Line& line : lines) {
        const double ratio = line.ratio;
        std::string goal = "—";
        if (line.goal > 0) {
            const bool met = ratio <= line.goal;
            judge(met);
            goal = "≤ " + number(line.goal, 2) + (met ? " met" : " MISSED");
        }
        std::printf("| %d | %s | %s | %s | %s | %s | %s |\n", line.number, line.operation.c_str(), line.store.c_str(),
                    figure(line.ours, line.unit).c_str(), figure(line.limit, line.unit).c_str(),
                    ratio > 0 && line.ratioShown ? number(ratio, 2).c_str() : "—", goal.c_str());
    }
    printScaling();
}

void Report::printScaling()
{
    std::printf("\nScaling (ours):\n");
    if (!m_draws.empty()) {
        // The smallest store makes the most tries (every ID drawn, repeats thrown back), so
        // it is the yardstick: no larger or sparser bank may cost much more. CPU time, since
        // the commit's wait for the disk is the same for every store and only adds noise.
        // Some growth is the engine's own and no program on it can shed it: a seek in a
        // million-row index passes more levels, and a new connection reads them from the
        // file. So our growth counts as the bank's fault only where it outgrows the limit's
        // on the same store.
        const Draw& base = m_draws.front();
        double worst = 0;
        double worstLimit = 0;
        std::string worstStore = base.store;
        bool met = true;
        std::printf("- Draw of 58, CPU time (ours / limit):");
        for (const Draw& d : m_draws) {
            std::printf(" %s %s / %s;", d.store.c_str(), figure(d.ours, Unit::Ms).c_str(),
                        figure(d.limit, Unit::Ms).c_str());
            const double growth = d.ours / base.ours;
            const double limitGrowth = d.limit / base.limit;
            met = met && (growth <= 1.5 || growth <= limitGrowth * 1.1);
            if (growth > worst) {
                worst = growth;
                worstLimit = limitGrowth;
                worstStore = d.store;
            }
        }
        judge(met);
        std::printf(" largest growth over %s: ours %s on %s, the limit's %s on the same store (goal: independent "
                    "of size and sparseness: ours ≤ 1.50, or within 1.10 of the engine's own growth) %s\n",
                    base.store.c_str(), number(worst, 2).c_str(), worstStore.c_str(), number(worstLimit, 2).c_str(),
                    met ? "met" : "MISSED");
    }
    if (m_scores.size() >= 2) {
        // Time per row counted, ours and the engine's own. On a shared machine the engine's
        // figure drifts with the load and the page cache as the store grows; ours is linear
        // when it keeps the same ratio to it, which the runs' paired ratios show steadily.
        std::printf("- Score sheet, µs per row counted (ours / limit):");
        for (const Score& sc : m_scores) {
            const double rows = double(std::max(1LL, sc.rows));
            std::printf(" %s %s / %s;", sc.store.c_str(), number(sc.ours * 1000.0 / rows, 3).c_str(),
                        number(sc.limit * 1000.0 / rows, 3).c_str());
        }
        const Score& a = m_scores[m_scores.size() - 2];
        const Score& b = m_scores.back();
        const double drift = b.ratio / a.ratio;
        const bool met = drift <= 1.3;
        judge(met);
        std::printf(" ours ÷ limit %s at %s vs %s at %s: %s (goal: linear, no more than 1.30) %s\n",
                    number(b.ratio, 2).c_str(), b.store.c_str(), number(a.ratio, 2).c_str(), a.store.c_str(),
                    number(drift, 2).c_str(), met ? "met" : "MISSED");
    }
    if (!m_reviews.empty()) {
        // The keys (8 bytes a row) are allowed to grow with the bank; nothing else may.
        std::printf("- Bank review heap growth beyond 8 bytes per key (ours / limit):");
        double low = 1e300, high = -1e300, lowLimit = 1e300, highLimit = -1e300;
        for (const Review& r : m_reviews) {
            const double keys = double(r.rows) * 8.0 / 1048576.0;
            const double beyond = r.ours - keys, beyondLimit = r.limit - keys;
            std::printf(" %s %s / %s MiB;", r.store.c_str(), number(beyond, 2).c_str(), number(beyondLimit, 2).c_str());
            low = std::min(low, beyond);
            high = std::max(high, beyond);
            lowLimit = std::min(lowLimit, beyondLimit);
            highLimit = std::max(highLimit, beyondLimit);
        }
        // The engine's page cache fills up to its fixed size on a large bank, in the limit too.
        const double spread = high - low, spreadLimit = highLimit - lowLimit;
        const bool met = spread <= spreadLimit + 0.5;
        judge(met);
        std::printf(" spread %s MiB vs the limit's %s MiB (goal: independent of the bank's size, within 0.5 MiB of "
                    "the limit's spread) %s\n",
                    number(spread, 2).c_str(), number(spreadLimit, 2).c_str(), met ? "met" : "MISSED");
    }
}
