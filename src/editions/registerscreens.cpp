#include "editions/registerscreens.h"

#include "shell/appcontext.h"
#include "shell/mainwindow.h"
#include "shell/screens.h"

void registerScreens(AppContext& context)
{
    context.screens.add(QStringLiteral("Form1"), [](AppContext& c) { return std::make_unique<MainWindow>(c); });
    registerTestInfoScreens(context);
    registerExamScreen(context);
    registerScoreSheet(context);
    registerRevealScreens(context);
    registerWrongAnswerScreens(context);
    registerBankReviewScreens(context);
    registerHelpScreens(context);
    registerAboutBox(context);
    context.screens.setExamScreens({QStringLiteral("Form211"), QStringLiteral("Form5"), QStringLiteral("Form2C"),
                                    QStringLiteral("Form3"), QStringLiteral("Form41"), QStringLiteral("Form42"),
                                    QStringLiteral("Form43")},
                                   QStringLiteral("Form211"));
}
