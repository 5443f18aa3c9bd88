#include "shell/appcontext.h"
#include "shell/placeholderscreen.h"
#include "shell/screens.h"

void registerHelpScreens(AppContext& context)
{
    addPlaceholder(context, QStringLiteral("Form31"), QStringLiteral("Navigation"));
    addPlaceholder(context, QStringLiteral("Form32"), QStringLiteral("Certification.."));
    addPlaceholder(context, QStringLiteral("Form33"), QStringLiteral("Read Me"));
    addPlaceholder(context, QStringLiteral("Form34"), QStringLiteral("Ordering"));
}
