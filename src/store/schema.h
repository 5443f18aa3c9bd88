#pragma once

#include "store/result.h"

#include <QString>
#include <QStringList>

class Store;

// The fields of every question table (answer sheets exam1..exam3 and banks exam11..exam33),
// in their defined order.
QStringList questionFieldNames();
// The fields of the "Test Information" table, in their defined order.
QStringList testInformationFieldNames();
inline constexpr auto testInformationTable = "Test Information";

// Creates every table and index of a store with `exams` practice exams (1 to 3) in an empty
// database. A Demo store (1 exam) has exam1, exam11 and the shared tables only.
Result<> createSchema(Store& store, int exams);

// The highest exam number whose answer sheet or bank table is in the store; 0 if none.
int examsInStore(const Store& store);
