#pragma once

#include <QString>

struct EditionProfile;
struct UserStoreRequest;
class WindowServices;

// The start routine of both programs: shows the main window and nothing else.
//
// Command line: --help and --version print and end before any window opens (the manual
// pages are made from them at build time). --installed DIR is given by the menu's launcher:
// the program then runs on the user's own copy of the store installed in DIR.
int runApplication(int argc, char** argv, const EditionProfile& profile);

// The edition's Debian package name: its command, desktop entry and window class.
QString packageName(const EditionProfile& profile);

// Names the program after its package and gives its windows the menu entry's icon, so the
// desktop shows the windows under their entry.
void setDesktopIdentity(const EditionProfile& profile);

// Makes the user's copy of the store ready and makes its folder the working folder; every
// notice and failure is shown in a message box. False when the program cannot run.
bool enterUserFolder(WindowServices& services, const UserStoreRequest& request);
