/*
 * Opens one exam's bank for reading. open() builds a fresh State on a new connection, checks that
 * the bank table and every question field exist, lists the row keys sorted by ID and then by
 * rowid, and prepares one statement that reads a row by its key. The State moves into d only when
 * every step succeeds, so a failed open leaves the reader closed. read() reuses that statement for
 * each position, so count() and read() follow the keys as they stood at opening.
 */
#include "store/bankreader.h"

#include "store/queries.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storeerror.h"

#include <QList>

#include <optional>

struct BankReader::State {
    Store store;
    QString table;
    QList<qint64> keys;
    // Parsed once per opening: every step reads one row through it.
    std::optional<Statement> readRow;
};

BankReader::BankReader() = default;
BankReader::~BankReader() = default;
BankReader::BankReader(BankReader&&) noexcept = default;
BankReader& BankReader::operator=(BankReader&&) noexcept = default;

Result<> BankReader::open(const QString& storeFile, int exam)
{
    // Closing first means a failed open never leaves the previous bank in place.
    close();
    auto state = std::make_unique<State>();
    // An empty message from the store is replaced by one that names the file, and the store's code
    // is kept.
    if (auto opened = state->store.open(storeFile); !opened)
        return opened.message().isEmpty()
                   ? Failure{QStringLiteral("The store \"%1\" could not be read.").arg(storeFile), opened.code()}
                   : opened.failure();
    const QString bank = bankTable(exam);
    state->table = state->store.resolveTable(bank);
    if (state->table.isEmpty())
        return missingTable(storeFile, bank);
    // A review shows or acts on every field of a question; a bank without one is no bank.
    const QStringList fields = questionFieldNames();
    for (const QString& field : fields)
        if (!state->store.hasColumn(state->table, field))
            return missingField(storeFile, bank, field);
    {
        Statement keys(state->store);
        // Ties in ID fall back to rowid, so duplicate IDs still give a fixed order.
        ZENQ_TRY(keys.run(QStringLiteral("SELECT rowid FROM %1 ORDER BY \"ID\", rowid").arg(quoteName(state->table)),
                          {}, false));
        while (keys.next())
            state->keys.append(keys.value(0).toLongLong());
        ZENQ_TRY(keys.status());
    }
    QStringList quoted;
    for (const QString& field : fields)
        quoted << quoteName(field);
    // The State is built on the heap and only its pointer moves into d, so the store this
    // statement is made on stays where it is.
    state->readRow.emplace(state->store);
    ZENQ_TRY(state->readRow->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                         .arg(quoted.join(QStringLiteral(", ")), quoteName(state->table)),
                                     false));
    d = std::move(state);
    return {};
}

void BankReader::close()
{
    d.reset();
}

bool BankReader::isOpen() const
{
    return d != nullptr;
}

int BankReader::count() const
{
    return d ? int(d->keys.size()) : 0;
}

Result<MarkedQuestion> BankReader::read(int position)
{
    if (!d)
        return Store().notOpen();
    // The message counts from 1, so position 5 is reported as question 6.
    if (position < 0 || position >= d->keys.size())
        return Failure{QStringLiteral("There is no question %1 in the bank.").arg(position + 1)};
    Statement& query = *d->readRow;
    ZENQ_TRY(query.exec({d->keys.at(position)}));
    MarkedQuestion row;
    // A key whose row was deleted since opening yields no row, and a default MarkedQuestion comes
    // back as a success.
    if (query.next()) {
        // In the order of questionFieldNames(): ID, question_type, question, the answers, the
        // flags, explanation, diagram1.
        QuestionValue& question = row.question;
        int column = 0;
        question.id = query.value(column++);
        question.typeText = query.value(column++).toString();
        question.type = questionTypeFromText(question.typeText);
        question.text = query.value(column++).toString();
        for (QString& choice : question.choices)
            choice = query.value(column++).toString();
        for (bool& flag : row.marks)
            flag = query.value(column++).toInt() != 0;
        question.explanation = query.value(column++).toString();
        question.exhibit = query.value(column++).toString();
    }
    // Finishing leaves no statement active between calls; the status is read afterwards so a
    // failed step is still reported.
    query.finish();
    ZENQ_TRY(query.status());
    return row;
}
