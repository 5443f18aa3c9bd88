/*
 * Starts a run of either program. It builds the Qt application and names and versions it from the
 * profile, then makes the window services and the shared context, registers the screens and shows
 * the main window before handing control to Qt's event loop.
 */
#include "shell/application.h"

#include "shell/appcontext.h"
#include "shell/editionprofile.h"
#include "shell/qtwindowservices.h"
#include "shell/screens.h"

#include <QApplication>

int runApplication(int argc, char** argv, const EditionProfile& profile)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(profile.ApplicationTitle);
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(profile.Version.major).arg(profile.Version.minor).arg(profile.Version.revision));
    // The program ends only through Exit on the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    QtWindowServices services(profile);
    // The context keeps a reference to the services, so they are made first and outlive it; both
    // live until exec returns.
    AppContext context(profile, services);
    // Screens are registered before the first show, which looks the main window up by its handle.
    registerScreens(context);
    context.screens.show(QStringLiteral("Form1"));
    return QApplication::exec();
}
