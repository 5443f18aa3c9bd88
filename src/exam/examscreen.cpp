#include "shell/appcontext.h"
#include "shell/placeholderscreen.h"
#include "shell/screens.h"

void registerExamScreen(AppContext& context)
{
    addPlaceholder(context, QStringLiteral("Form211"), context.profile.examScreenCaption(1));
}
