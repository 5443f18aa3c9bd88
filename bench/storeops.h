#pragma once

// The store work of the exam road, done twice: once through the program's own classes
// (ours.cpp) and once as the same statements straight on SQLite's C interface (limit.cpp),
// which is the least work that could do the same job. Each pair returns the same facts, so
// the benchmark can check that both did the same thing before it compares their times.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ExamOpening {
    long long drawNs = 0;         // the draw of 58 into tblRandom
    long long drawCpuNs = 0;      // the same, CPU time only: the commit's wait for the disk left out
    long long viewNs = 0;         // the view over the drawn rows and the first question's fields
    std::vector<long long> drawn; // IDs in drawing order, read back after the timing
    std::string firstQuestion;
};

struct ReviewWalk {
    long long ns = 0;         // opening the bank view and 1,000 steps through it
    long long heapGrowth = 0; // heap in use after the steps, less before the opening
    long long rows = 0;       // rows of the bank
    std::string lastQuestion;
};

// One open exam view that a candidate moves through: Next with a changed mark written.
class ExamWalker
{
public:
    virtual ~ExamWalker() = default;
    // Flips a mark of the current question, moves to the next (back to the first after the
    // last) and reads the fields the screen shows. Returns the time taken.
    virtual long long nextWithChangedMark() = 0;
};

namespace ours
{
ExamOpening openExam(const std::string& store, std::uint64_t seed);
std::unique_ptr<ExamWalker> walker(const std::string& store);
long long wrongAnswers(const std::string& store, long long& count);
ReviewWalk bankReview(const std::string& store, int steps);
} // namespace ours

namespace limit
{
ExamOpening openExam(const std::string& store, std::uint64_t seed);
std::unique_ptr<ExamWalker> walker(const std::string& store);
long long wrongAnswers(const std::string& store, long long& count);
ReviewWalk bankReview(const std::string& store, int steps);
} // namespace limit

// The questions the exam screen asks for in the Pro edition.
inline constexpr int examQuestions = 58;
// The fields the exam screen shows or acts on for a question, as it names them.
inline const char* const examFields[] = {"tblRandom.ID",   "question_type",  "question",       "answer1",
                                         "answer2",        "answer3",        "answer4",        "correctanswer1",
                                         "correctanswer2", "correctanswer3", "correctanswer4", "diagram1"};
// The fields a bank review screen shows or acts on.
inline const char* const reviewFields[] = {
    "ID",      "question_type",  "question",       "answer1",        "answer2",        "answer3",
    "answer4", "correctanswer1", "correctanswer2", "correctanswer3", "correctanswer4", "explanation",
    "diagram1"};
