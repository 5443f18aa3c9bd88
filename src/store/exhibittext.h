#pragma once

#include "store/result.h"

#include <QMap>
#include <QString>

class Store;

// The text alternatives of the exhibit pictures: what each picture shows, for a candidate who
// cannot see it. They live in a table of their own, keyed by the picture's path as the
// question tables name it, so the question tables keep exactly their fields and a store made
// before the texts existed works as it always did (it simply has none).
inline constexpr auto exhibitTextTable = "exhibit_text";

// Every text of the store by path; none (and no error) when the store has no such table.
Result<QMap<QString, QString>> readExhibitTexts(Store& store);

// The text of one picture, or empty: no table, no row, or the store could not be read.
QString exhibitDescription(Store& store, const QString& diagram);
// The same on a connection of its own to `storeFile`, for a screen that holds none.
QString exhibitDescription(const QString& storeFile, const QString& diagram);
