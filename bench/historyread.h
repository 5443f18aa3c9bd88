#pragma once

// The limit's part of a practice run's opening: the history rows a practice run reads (this
// edition's attempts with their domains and flags, and every answer to the exam's questions),
// read straight through SQLite's C interface on a connection kept open, as the program keeps
// its own. Each read prepares the same statements, steps every row and takes every value.

#include <QString>

struct sqlite3;

class HistoryReader
{
public:
    HistoryReader(const QString& historyFile, const QString& edition, int exam);
    ~HistoryReader();
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;

    // Reads the rows; returns the nanoseconds taken.
    long long read();
    // Rows read by the last read(), all statements together.
    long long rows() const { return m_rows; }

private:
    sqlite3* m_db = nullptr;
    QByteArray m_edition;
    int m_exam;
    long long m_rows = 0;
};
