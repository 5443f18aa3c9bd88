#pragma once

#include <QString>

struct EditionProfile;
struct UserStoreRequest;
class WindowServices;

// The start routine of both programs: shows the main window and nothing else.
//
// Command line: --help and --version print and end before any window opens; any argument
// that is neither ours nor one of Qt's is refused with the usage line (exit status 2).
// --installed DIR is given by the menu's launcher: the program then runs on the user's own
// copy of the store installed in DIR. A second start on a store already open brings the
// first program's window to the front and ends.
int runApplication(int argc, char** argv, const EditionProfile& profile);

// The edition's Debian package name: its command, desktop entry and window class.
QString packageName(const EditionProfile& profile);

// Names the program after its package and gives its windows the menu entry's icon, so the
// desktop shows the windows under their entry.
void setDesktopIdentity(const EditionProfile& profile);

// How the program may use the user's copy of the store after the start's checks.
struct UserFolderEntry {
    bool ready = false; // the copy's folder is the working folder and the program may run
    // Set when the copy is write-protected and the user chose to only read it: what an exam
    // says instead of starting.
    QString readOnlyReason;
    // The copy is too large to have had its pages read before the window: they are read in
    // the background once it shows.
    bool pagesUnchecked = false;
};

// Makes the user's copy of the store ready and makes its folder the working folder; every
// notice and failure is shown in a message box, and a write-protected copy is offered to be
// made writable or used for reading only.
UserFolderEntry enterUserFolder(WindowServices& services, const UserStoreRequest& request);
