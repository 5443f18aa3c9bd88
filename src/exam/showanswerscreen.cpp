#include "shell/appcontext.h"
#include "shell/placeholderscreen.h"
#include "shell/screens.h"

void registerRevealScreens(AppContext& context)
{
    addPlaceholder(context, QStringLiteral("Form5"), context.profile.ShowAnswerCaption);
    addPlaceholder(context, QStringLiteral("Form2C"), context.profile.ExhibitCaption);
}
