#pragma once

#include "store/exhibittext.h"

struct ContentSet;

// Writing the text alternatives of the exhibit pictures when a store is built from content.

// Every picture's text from the content, by path (in path order, so two builds of the same
// content give the same file). A picture shown by several questions is one picture: two
// different texts for it are a mistake, reported with both places.
Result<QMap<QString, QString>> collectExhibitTexts(const ContentSet& content);

// Creates the table and writes the texts, inside the caller's transaction. Writes nothing
// (and makes no table) when there are no texts.
Result<> writeExhibitTexts(Store& store, const QMap<QString, QString>& texts);
