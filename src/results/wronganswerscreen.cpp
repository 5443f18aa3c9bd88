#include "shell/appcontext.h"
#include "shell/placeholderscreen.h"
#include "shell/screens.h"

void registerWrongAnswerScreens(AppContext& context)
{
    for (int n = 1; n <= context.profile.ExamsOffered; ++n)
        addPlaceholder(context, QStringLiteral("Form4%1").arg(n), context.profile.wrongAnswersCaption(n));
}
