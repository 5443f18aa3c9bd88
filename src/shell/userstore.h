#pragma once

#include <QDate>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The per-user copy of an installed store. A packaged edition installs its store read-only;
// the program writes a candidate's marks into the store it runs on, so every user runs on a
// copy of their own, kept in the XDG data folder and brought up to date when the package
// brings newer questions, without ever throwing away a copy that holds work.

struct UserStoreRequest {
    QString installedFolder; // the package's store and its exhibits
    QString storeFile;       // the store's bare file name, e.g. zenq09.mdb
    QString folderName;      // the edition's folder below <data home>/brevantis/
    QString packageName;     // named in the advice when the installed files are missing
    QProcessEnvironment environment;
    QDate today; // dates the name of a copy that had to be set aside
};

struct UserStoreOutcome {
    bool ready = false; // the program may run in folder
    QString folder;
    // Texts for the user, in order. When ready is false the last one says what failed,
    // naming the folder or file and what to do; the others report what was done.
    QStringList notices;
    // Set when the copy or its folder is write-protected: the copy was checked but left as
    // it is (no update, no pictures), and the text says which is protected and how to allow
    // writing. The program can then only read it; the start asks the user which to do.
    QString readOnly;
    // Set when the copy is too large to have its pages read before the window shows: the
    // program reads them in the background (damagedPagesOf) once the window is up.
    bool pagesUnchecked = false;
};

UserStoreOutcome prepareUserStore(const UserStoreRequest& request);

// Gives the owner write permission on the user's copy and its folder, as the user asked
// after a read-only copy was found. Gives why it failed, or nothing.
QString makeUserStoreWritable(const QString& folder, const QString& storeFile);

// The data home by the XDG rules: XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share with an absolute HOME; empty when neither is usable.
QString xdgDataHome(const QProcessEnvironment& environment);
// The folder of the user's copy: <data home>/brevantis/<folder name>; empty without a data home.
QString userStoreFolder(const UserStoreRequest& request);

// What the start-up needs to know about a store file.
struct StoreFacts {
    enum Kind { Usable, NotAStore, Damaged, Unreadable };
    Kind kind = Unreadable;
    int exams = 0;             // the practice exams whose tables it holds
    int contentVersion = 0;    // PRAGMA user_version, as written by zenq-store build
    bool hasMarks = false;     // some answer sheet row holds a candidate's choice
    bool readOnly = false;     // the owner's write permission is off: only reading works
    bool pagesChecked = false; // every page was read and found sound
    QString problem;           // for NotAStore, Damaged and Unreadable: what is wrong, in a few words
};

// Whether readStoreFacts reads every page of the store. Reading them all takes about 2 ms a
// megabyte with the file in the cache (the sample store: about 1 ms; 330 MB: 0.76 s), so a
// copy larger than pageCheckLimit is read in the background after the window shows.
enum class PageCheck { Never, IfSmall, Always };
inline constexpr qint64 pageCheckLimit = qint64(8) * 1024 * 1024;
StoreFacts readStoreFacts(const QString& fileName, PageCheck pageCheck = PageCheck::Never);

// Reads every page of the store at `storePath` on a connection of its own (safe on a thread
// of its own): what is damaged, in a few words, or nothing when it is sound or could not be
// read for another reason (the program's own reads then say what that is).
QString damagedPagesOf(const QString& storePath);

// Remembers that the engine found the user's copy damaged while the program ran, so the next
// start sets it aside as it does a copy found damaged there. Gives the sentence that tells
// the user so, or nothing when it could not be remembered.
QString markUserStoreDamaged(const QString& folder, const QString& storeFile);
