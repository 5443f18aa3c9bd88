// The store work as the program does it: the real draw, bound views and score count.

#include "benchutil.h"
#include "storeops.h"

#include "exam/draw.h"
#include "results/scoring.h"
#include "review/bankrun.h"
#include "store/boundview.h"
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

// What a bound control does with a field: it shows its text.
QString show(const BoundView& view, const QStringList& fields)
{
    QString last;
    for (const QString& name : fields)
        last = view.field(name).toString();
    return last;
}

void openView(BoundView& view, const QString& file, const QString& source, ViewKind kind)
{
    view.setStoreFile(file);
    view.setSource(source);
    view.setKind(kind);
    if (!view.open())
        fail(view.error());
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

class OurWalker : public ExamWalker
{
public:
    explicit OurWalker(const QString& file) { openView(m_view, file, examJoinQuery(1), ViewKind::Dynaset); }

    long long nextWithChangedMark() override
    {
        const long long start = monotonicNs();
        const bool marked = m_view.field(QStringLiteral("correctanswer1")).toInt() != 0;
        if (!m_view.setField(QStringLiteral("correctanswer1"), !marked))
            fail(m_view.error());
        if (!m_view.moveNext() && !m_view.eof())
            fail(m_view.error());
        if (m_view.eof()) {
            if (auto first = m_view.moveFirst(); !first)
                fail(first.message());
        }
        show(m_view, examNames());
        return monotonicNs() - start;
    }

private:
    BoundView m_view;
};

} // namespace

namespace ours
{

ExamOpening openExam(const std::string& store, std::uint64_t seed)
{
    const QString file = QString::fromStdString(store);
    Fractions fractions(seed);
    ExamOpening result;
    // drawAndOpenExam() step by step, so that the draw and the view are timed apart.
    const long long cpuStart = threadCpuNs();
    const long long start = monotonicNs();
    Store connection;
    if (auto opened = connection.open(file); !opened)
        fail(opened.message());
    const DrawResult draw = DrawQuestions(connection, 1, examQuestions, [&fractions] { return fractions(); });
    const long long drawn = monotonicNs();
    result.drawCpuNs = threadCpuNs() - cpuStart;
    if (!draw || *draw != DrawOutcome::Drawn)
        fail(draw ? drawTooFewMessage() : draw.message());
    BoundView view;
    view.setSource(examJoinQuery(1));
    view.setKind(ViewKind::Dynaset);
    if (!view.open(std::move(connection)))
        fail(view.error());
    show(view, examNames());
    const long long shown = monotonicNs();
    result.drawNs = drawn - start;
    result.viewNs = shown - drawn;
    result.firstQuestion = view.field(QStringLiteral("question")).toString().toStdString();
    view.close();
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
