#pragma once

#include "shell/screen.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;

// Form2C: the exhibit picture of the question the candidate was looking at. Its Return
// goes back to the screen the application state names (or, where the opener stayed in
// view, simply closes).
class ExhibitScreen : public Screen
{
    Q_OBJECT
public:
    explicit ExhibitScreen(AppContext& context);

    // Command1 "&Return".
    void returnToCaller();
    void closeBox() override;

    // The path whose picture (or whose problem text) is on view.
    QString shownPath() const { return m_shownPath; }

protected:
    QWidget* build() override;
    void load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showExhibit();
    QString pictureDescription(const QString& path) const;
    // The screen that opened the exhibit, as the application state names it; `bringUp`
    // is called with each handle the routing names, in order.
    void routeToCaller(const std::function<void(const QString&)>& bringUp) const;

    QPointer<QLabel> m_picture;
    QString m_shownPath;
    bool m_shownOk = false;
};

// Shows a screen only while it is loaded: an exam screen that End Exam has closed must not
// be loaded again (that would start a new draw). Returns whether it was shown.
bool showIfLoaded(AppContext& context, const QString& handle);

// After a screen closes itself: if the exam ended behind it and nothing is left in view,
// bring up the score sheet it left behind, or else the main window, so the program never
// runs on without a visible window.
void keepAWindowInView(AppContext& context);
