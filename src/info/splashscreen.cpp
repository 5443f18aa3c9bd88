#include "shell/appcontext.h"
#include "shell/placeholderscreen.h"
#include "shell/screens.h"

void registerTestInfoScreens(AppContext& context)
{
    addPlaceholder(context, QStringLiteral("frmSplash"), QString(), Screen::Kind::Dialog);
    addPlaceholder(context, QStringLiteral("Dialog"), QStringLiteral("Please Note..."), Screen::Kind::Dialog);
}
