// The store work as the program does it: the real draw, bound views and score count.

#include "benchutil.h"
#include "storeops.h"

#include "exam/draw.h"
#include "exam/examrun.h"
#include "exam/examsheet.h"
#include "results/scoring.h"
#include "review/bankrun.h"
#include "store/queries.h"
#include "store/statement.h"
#include "store/store.h"

#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "zenq_bench: %s\n", qPrintable(what));
    std::exit(1);
}

// A screen names its fields with string literals, which cost nothing at run time: the
// names are made into strings once here, not on every read.
QStringList names(const char* const* fields, size_t count)
{
    QStringList list;
    for (size_t i = 0; i < count; ++i)
        list << QString::fromLatin1(fields[i]);
    return list;
}

const QStringList& examNames()
{
    static const QStringList list = names(examFields, std::size(examFields));
    return list;
}

const QStringList& reviewNames()
{
    static const QStringList list = names(reviewFields, std::size(reviewFields));
    return list;
}

std::vector<long long> drawnIds(const QString& file)
{
    std::vector<long long> ids;
    Store store;
    if (auto opened = store.open(file); !opened)
        fail(opened.message());
    Statement read(store);
    if (auto ran = read.run(QStringLiteral("SELECT ID FROM tblRandom ORDER BY sl_no"), {}, false); !ran)
        fail(ran.message());
    while (read.next())
        ids.push_back(read.value(0).toLongLong());
    return ids;
}

// An exam run as the exam screen starts it: the store opened, the questions drawn and read
// on that one connection, the countdown set. Each question's value is shown field by field.
ExamRun::Setup examSetup(const QString& file)
{
    ExamRun::Setup setup;
    setup.storeFile = file;
    setup.lengthSeconds = 90 * 60;
    setup.exam = 1;
    setup.asked = examQuestions;
    setup.passMark = 700;
    setup.edition = QStringLiteral("pro");
    setup.candidate = QStringLiteral("Bench");
    return setup;
}

QString show(const QuestionValue& question, const QStringList& fields)
{
    QString last;
    for (const QString& name : fields)
        last = question.field(name).toString();
    return last;
}

// The exam's own sheet, noting when its draw is done: the run draws and reads the questions
// in one call, and the benchmark times the draw and the rest apart.
class TimedSheet : public AnswerSheet
{
public:
    explicit TimedSheet(FractionSource fraction) : m_sheet(1, examQuestions, 1, std::move(fraction)) {}

    DrawResult choose(Store& store) override
    {
        DrawResult drawn = m_sheet.choose(store);
        drawnCpuNs = threadCpuNs();
        drawnNs = monotonicNs();
        return drawn;
    }
    Result<QList<MarkedQuestion>> read(Store& store) override { return m_sheet.read(store); }
    Result<> write(Store& store, const QuestionValue& question, const Marks& marks) override
    {
        return m_sheet.write(store, question, marks);
    }
    Result<MarkedQuestion> reveal(Store& store, const QuestionValue& question) override
    {
        return m_sheet.reveal(store, question);
    }
    Result<MarkedQuestion> shownAnswer(Store& store) override { return m_sheet.shownAnswer(store); }
    Result<QList<DrawnAnswer>> answers(Store& store) override { return m_sheet.answers(store); }
    Result<QList<WrongAnswer>> wrongAnswers(Store& store) override { return m_sheet.wrongAnswers(store); }
    Result<> clear(Store& store) override { return m_sheet.clear(store); }

    long long drawnNs = 0;
    long long drawnCpuNs = 0;

private:
    ExamSheet m_sheet;
};

class OurWalker : public ExamWalker
{
public:
    explicit OurWalker(const QString& file) : m_run(examSetup(file), std::make_unique<ExamSheet>(1, examQuestions, 1))
    {
        const DrawResult drawn = m_run.start();
        if (!drawn || *drawn != DrawOutcome::Drawn)
            fail(drawn ? drawTooFewMessage() : drawn.message());
    }

    long long nextWithChangedMark() override
    {
        const long long start = monotonicNs();
        m_run.setMark(1, !m_run.marks()[0]);
        ExamRun::Step step = m_run.next();
        if (step == ExamRun::Step::AtEnd)
            step = m_run.moveTo(0);
        if (step != ExamRun::Step::Moved)
            fail(m_run.lastFailure().message);
        show(m_run.current(), examNames());
        return monotonicNs() - start;
    }

private:
    ExamRun m_run;
};

} // namespace

namespace ours
{

ExamOpening openExam(const std::string& store, std::uint64_t seed)
{
    const QString file = QString::fromStdString(store);
    Fractions fractions(seed);
    ExamOpening result;
    auto sheet = std::make_unique<TimedSheet>([&fractions] { return fractions(); });
    const TimedSheet& timed = *sheet;
    const long long cpuStart = threadCpuNs();
    const long long start = monotonicNs();
    {
        ExamRun run(examSetup(file), std::move(sheet));
        const DrawResult draw = run.start();
        if (!draw || *draw != DrawOutcome::Drawn)
            fail(draw ? drawTooFewMessage() : draw.message());
        show(run.current(), examNames());
        const long long shown = monotonicNs();
        result.drawNs = timed.drawnNs - start;
        result.drawCpuNs = timed.drawnCpuNs - cpuStart;
        result.viewNs = shown - timed.drawnNs;
        result.firstQuestion = run.current().text.toStdString();
        run.close();
    }
    result.drawn = drawnIds(file);
    return result;
}

std::unique_ptr<ExamWalker> walker(const std::string& store)
{
    return std::make_unique<OurWalker>(QString::fromStdString(store));
}

long long wrongAnswers(const std::string& store, long long& count)
{
    const long long start = monotonicNs();
    const Result<int> wrong = countWrongAnswers(QString::fromStdString(store), 1);
    if (!wrong)
        fail(wrong.message());
    const long long elapsed = monotonicNs() - start;
    count = *wrong;
    return elapsed;
}

ReviewWalk bankReview(const std::string& store, int steps)
{
    ReviewWalk result;
    const long long heapBefore = heapInUse();
    const long long start = monotonicNs();
    // The review as the program runs it: one run over one connection, each question a value
    // that the screen's controls show field by field.
    BankRun run(QString::fromStdString(store), 1);
    if (auto started = run.start(); !started)
        fail(started.message());
    const auto showQuestion = [&run] {
        QString last;
        for (const QString& name : reviewNames())
            last = run.question().field(name).toString();
        return last;
    };
    QString last = showQuestion();
    for (int i = 0; i < steps; ++i) {
        // Stepping off the last question holds at the end, which is no failure: the walk starts over.
        BankRun::Step step = run.next();
        if (step == BankRun::Step::AtEnd)
            step = run.rewind();
        if (step == BankRun::Step::Failed)
            fail(run.failure());
        last = showQuestion();
    }
    result.ns = monotonicNs() - start;
    result.heapGrowth = heapInUse() - heapBefore;
    result.rows = run.count();
    result.lastQuestion = run.question().question.text.toStdString();
    return result;
}

} // namespace ours
