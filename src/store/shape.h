#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table the program reads or writes, with the fields it uses of it.
struct TableShape {
    QString name;
    QStringList fields;
};
// Every table and field the program needs in a store of `exams` exams, in the order a check
// names them: each exam's answer sheet and bank, the test information, the draw and the
// reveal table. The program's start check and the store tool's check both go by it.
QList<TableShape> requiredShape(int exams);
// The fields `table` must have, from requiredShape; none for a table it does not list.
QStringList requiredFields(const QString& table);
