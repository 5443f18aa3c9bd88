#pragma once

#include "store/result.h"

#include <QString>

#include <functional>

// Turns the engine's terse texts ("no such table: exam11") into sentences a candidate or a
// content author can act on. Every message names the store file as the program was given it.
// The engine's extended result code tells the kind of fault; its text names the table or
// field that is missing.
enum class StoreAction { Open, Read, Write };

QString storeErrorMessage(const QString& fileName, int code, const QString& engineText, StoreAction action);

// A store that lacks a table or a field the program needs, found by the program itself,
// worded as the engine's own "no such table" and "no such column" are.
Failure missingTable(const QString& fileName, const QString& table);
Failure missingField(const QString& fileName, const QString& table, const QString& field);

// Looks at the first bytes of a file that is supposed to be a store and says, in a few
// words, why it cannot be one; empty when the header is a plausible SQLite header.
QString inspectStoreHeader(const QString& path);

// Whether an engine code says another program held the store past the busy timeout: the same
// work may go through when it is tried again, unlike a file that is read-only or gone.
bool isBusyCode(int code);

// Whether an engine code says the file is no database or a damaged one: nothing but setting
// it aside (or a backup) makes it usable again.
bool isDamageCode(int code);

// What the program does about a store the engine reports damaged while it runs: called with
// the store's file name as the program gave it, each time a message tells of the damage; the
// sentence it gives is added to that message (empty: nothing is added). One for the program,
// set before any store opens; none by default.
using DamageFollowUp = std::function<QString(const QString& fileName)>;
void setDamageFollowUp(DamageFollowUp followUp);
