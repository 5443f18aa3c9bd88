#pragma once

#include "store/result.h"

#include <QDate>
#include <QString>

class Store;

// What the program does with whole store files beside the one it runs on: the names it keeps
// a file under when it must not be used any more, and the check of a file's pages.

// A name beside `fileName` in `folder` that is not taken yet: stem + "." + tag + extension,
// with -2, -3 ... added where an earlier start already used it (zenq09.mdb and the tag
// "content-1" give zenq09.content-1.mdb).
QString freeNameBeside(const QString& folder, const QString& fileName, const QString& tag);

// A file's whole path as a message shows it to the person at the screen, in the system's own
// separators.
QString nativePath(const QString& path);

// The name a file that cannot be used is kept under, dated by `day`:
// zenq09.set-aside-2026-12-13.mdb, or the first free one after it.
QString setAsideName(const QString& folder, const QString& fileName, const QDate& day);

// Reads every page of the open store the way the engine's own quick check does. Gives what is
// damaged, in a few words, or nothing when each page reads as it should. A failure only
// when the check itself could not run for another reason than damage (a lock, the disk).
Result<QString> damagedPages(Store& store);
