#pragma once

#include "shell/screen.h"

// Stands in for a screen that is not built yet: a window with its handle and caption and
// a way back to the main window.
class PlaceholderScreen : public Screen
{
    Q_OBJECT
public:
    PlaceholderScreen(AppContext& context, const QString& handle, const QString& caption, Kind kind = Kind::FullScreen);

protected:
    QWidget* build() override;

private:
    QString m_caption;
};

struct AppContext;
void addPlaceholder(AppContext& context, const QString& handle, const QString& caption,
                    Screen::Kind kind = Screen::Kind::FullScreen);
