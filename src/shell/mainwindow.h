#pragma once

#include "shell/screen.h"

class QAction;

// Form1: the main window with the Exam, Review and Help menus, from which every road starts.
class MainWindow : public Screen
{
    Q_OBJECT
public:
    explicit MainWindow(AppContext& context);

    // The menu handlers, also called by tests through the menu actions.
    void examEntry(int exam);
    void reviewEntry(int exam);
    void exitConfirmation();
    void closeBox() override;

protected:
    QWidget* build() override;
};
