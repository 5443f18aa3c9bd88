#include "review/bankrun.h"

BankRun::BankRun(const QString& storeFile, int exam, QObject* parent)
    : QObject(parent), m_storeFile(storeFile), m_exam(exam)
{
    connect(&m_clock, &TickingClock::changed, this, &BankRun::clockChanged);
}

Result<> BankRun::start()
{
    stop();
    if (auto opened = m_reader.open(m_storeFile, m_exam); !opened)
        return opened;
    m_position = 0;
    m_hasQuestion = false;
    m_question = {};
    m_failure.clear();
    // The first question is read here, so a bank that cannot be read never opens.
    if (count() > 0 && !show(0)) {
        m_reader.close();
        return Failure{m_failure};
    }
    m_clock.start();
    emit questionChanged();
    return {};
}

void BankRun::stop()
{
    m_clock.stop();
    m_reader.close();
}

BankRun::Step BankRun::step(int target)
{
    if (!isRunning())
        return Step::Failed;
    // Past either end the review stays on the question at that end, and keeps its number.
    if (target < 0 || target >= count())
        return Step::AtEnd;
    if (!show(target))
        return Step::Failed;
    m_position = target;
    emit questionChanged();
    return Step::Moved;
}

BankRun::Step BankRun::rewind()
{
    if (!isRunning())
        return Step::Failed;
    if (count() == 0 || m_position == 0)
        return Step::AtEnd;
    return step(0);
}

bool BankRun::show(int position)
{
    Result<MarkedQuestion> read = m_reader.read(position);
    if (!read) {
        // What was in view stays there, with its number, until the screen says why.
        m_failure = read.message();
        return false;
    }
    m_question = std::move(read).value();
    m_hasQuestion = true;
    return true;
}

void BankRun::tick()
{
    m_clock.tick();
}
