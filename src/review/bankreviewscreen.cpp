#include "shell/appcontext.h"
#include "shell/placeholderscreen.h"
#include "shell/screens.h"

void registerBankReviewScreens(AppContext& context)
{
    for (int n = 1; n <= context.profile.ExamsOffered; ++n)
        addPlaceholder(context, QStringLiteral("Form1%1").arg(n), context.profile.reviewScreenCaption(n));
}
