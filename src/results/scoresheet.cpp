#include "shell/appcontext.h"
#include "shell/placeholderscreen.h"
#include "shell/screens.h"

void registerScoreSheet(AppContext& context)
{
    addPlaceholder(context, QStringLiteral("Form3"), QStringLiteral("Score Sheet"));
}
