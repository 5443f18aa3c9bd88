#pragma once

#include "shell/screen.h"

// Dialog, "Please Note...": how many questions and how much time. OK starts the exam
// chosen on the main window, Cancel goes back to it.
class NoticeDialog : public Screen
{
    Q_OBJECT
public:
    explicit NoticeDialog(AppContext& context);

    // OKButton "OK".
    void accept();
    // CancelButton "Cancel".
    void cancel();
    // The close box only puts the notice away.
    void closeBox() override;

protected:
    QWidget* build() override;
};
