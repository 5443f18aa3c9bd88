#pragma once

#include <QString>
#include <QStringList>

class Store;

// Every problem that would trouble a screen: missing tables, fields or keys, answer sheets
// that disagree with their banks, keys that do not fit the question type, exhibits that are
// missing or not pictures (judged by signature and header, not decoded), marks left on an
// answer sheet. Exhibit paths are taken relative to `baseDir`, the store's own folder.
// Each entry names the table and, where there is one, the question's ID.
QStringList checkStore(Store& store, int exams, const QString& baseDir);
