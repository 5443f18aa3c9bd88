#pragma once

#include "store/questionvalue.h"
#include "store/result.h"

#include <QString>

#include <memory>

// The store's side of browsing one exam's bank: one connection, held from open() to close(),
// the questions' keys in the order of their IDs, and a question read as a value when asked
// for. Nothing is written, and no statement stays active between calls.
class BankReader
{
public:
    BankReader();
    ~BankReader();
    BankReader(BankReader&&) noexcept;
    BankReader& operator=(BankReader&&) noexcept;
    BankReader(const BankReader&) = delete;
    BankReader& operator=(const BankReader&) = delete;

    // Opens the store and finds exam N's bank with every field of a question; a failure says
    // why in words that name the file, and leaves the reader closed.
    Result<> open(const QString& storeFile, int exam);
    void close();
    bool isOpen() const;

    // How many questions the bank held when it was opened.
    int count() const;
    // The question at `position` (0-based, below count()). A question deleted from the bank
    // since comes back empty; a read the store refuses is a failure, with its message.
    Result<MarkedQuestion> read(int position);

private:
    struct State;
    std::unique_ptr<State> d;
};
