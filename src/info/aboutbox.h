#pragma once

#include "shell/screen.h"

// frmAbout: title, version, description and a warning against copying, with a button
// that starts the system information viewer. Modeless and single: opening it again while
// it is open only brings it to the front.
class AboutBox : public Screen
{
    Q_OBJECT
public:
    explicit AboutBox(AppContext& context);

    // cmdOK, Enter and Escape: close the box; the next opening loads it afresh.
    void ok();
    // cmdSysInfo: start the viewer or say that it is unavailable; the box stays open.
    void systemInfo();
    void closeBox() override;

protected:
    QWidget* build() override;
    void load() override;
};
