#pragma once

// The benchmark's one table and the goals below it.

#include <string>
#include <vector>

enum class Unit { Ms, MiB };

struct Line {
    int number = 0;
    std::string operation;
    std::string store;
    Unit unit = Unit::Ms;
    double ours = 0;        // median
    double limit = 0;       // median
    double ratio = 0;       // median of the runs' own ratios: each pair ran back to back
    double goal = 0;        // largest allowed ours ÷ limit; 0: no ratio goal
    bool ratioShown = true; // false where the two columns are parts of a sum, not a pair
};

std::string thousands(long long n);

class Report
{
public:
    // `runs`: how many runs each median is taken over, as the header says.
    explicit Report(int runs) : m_runs(runs) {}

    void add(int number, const std::string& operation, const std::string& store, Unit unit,
             const std::vector<double>& ours, const std::vector<double>& limit, double goal, bool ratioShown = true);
    const Line& last() const { return m_lines.back(); }
    // The line of operation `number` on `store` whose text contains `part`.
    const Line& find(int number, const std::string& store, const std::string& part) const;

    void noteDraw(const std::string& store, double oursMs, double limitMs);
    void noteScore(const std::string& store, long long rows, double oursMs, double limitMs, double ratio);
    void noteReview(const std::string& store, long long rows, double oursMiB, double limitMiB);

    void print();
    bool allGoalsMet() const { return m_allMet; }

private:
    struct Draw {
        std::string store;
        double ours, limit;
    };
    struct Score {
        std::string store;
        long long rows;
        double ours, limit, ratio;
    };
    struct Review {
        std::string store;
        long long rows;
        double ours, limit;
    };
    void printHeader() const;
    void printScaling();
    void judge(bool met) { m_allMet = m_allMet && met; }

    int m_runs;
    std::vector<Line> m_lines;
    std::vector<Draw> m_draws;
    std::vector<Score> m_scores;
    std::vector<Review> m_reviews;
    bool m_allMet = true;
};
