#pragma once

#include "authoring/contentformat.h"
#include "store/result.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class Store;

// One content text and the name its messages use.
struct ContentFile {
    QString name;
    QByteArray text;
};

// Builds a new store from content texts: answer sheets with every mark No, banks with the
// key. `exams` is the number of practice exams (1 to 3), or 0 for the highest exam the
// content names. The store is written under a temporary name in the same folder and then
// renamed, so a failed build never leaves a half-made store; an existing file is replaced
// only when `overwrite` is set. On success the value says what was built, in one line.
Result<QString> buildStore(const QString& outFile, const QList<ContentFile>& files, int exams, bool overwrite);
Result<QString> buildStoreFromFiles(const QString& outFile, const QStringList& paths, int exams, bool overwrite);

// Writes the content version (PRAGMA user_version) into an existing store. The programs
// replace a user's copy that holds no marks when the installed store's version is higher.
Result<> writeContentVersion(const QString& fileName, int version);

// Checks that the content makes a whole store of `exams` exams (test information present,
// every exam 1..exams has questions, none beyond).
Result<> validateContent(const ContentSet& content, int exams);
// Writes the content into a store whose tables exist (the questions' IDs not yet taken).
// `more`, when given, writes what else belongs with it inside the same transaction.
Result<> writeContent(Store& store, const ContentSet& content, const std::function<Result<>(Store&)>& more = nullptr);
// Reads the content back: test information and every bank, in stored order.
Result<ContentSet> readContent(Store& store);
// The store as content texts: "test.zq" and "exam1.zq".."exam3.zq", name -> text.
Result<QMap<QString, QString>> dumpStore(Store& store);
