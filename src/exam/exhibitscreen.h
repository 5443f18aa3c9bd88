#pragma once

#include "shell/screen.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;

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
    // What the picture shows, as text: in view only where the store has it.
    QPointer<QPlainTextEdit> m_text;
    QString m_shownPath;
    bool m_shownOk = false;
};
