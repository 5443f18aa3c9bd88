#include "shell/appcontext.h"
#include "shell/placeholderscreen.h"
#include "shell/screens.h"

void registerAboutBox(AppContext& context)
{
    addPlaceholder(context, QStringLiteral("frmAbout"), QStringLiteral("About ") + context.profile.ApplicationTitle, Screen::Kind::Dialog);
}
