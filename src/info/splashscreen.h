#pragma once

#include "shell/fieldbinding.h"
#include "shell/screen.h"

#include <QPointer>

#include <memory>

class BoundView;
class QLabel;

// frmSplash: what the chosen test is about, read from the store's "Test Information",
// under a header with the program's name and version. Next leads on to the notice; a
// click on the header or any typed character puts the screen away instead.
class SplashScreen : public Screen
{
    Q_OBJECT
public:
    explicit SplashScreen(AppContext& context);
    ~SplashScreen() override;

    // Command1 "&Next >>".
    void next();
    // Frame1 click, or a key that gives a character.
    void dismiss();

protected:
    QWidget* build() override;
    void load() override;
    void unloading() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildFields();

    std::unique_ptr<BoundView> m_data1;
    FieldBinding m_binding;
    QPointer<QLabel> m_productName;
    QPointer<QLabel> m_version;
    bool m_watchingKeys = false;
};
