#include "editions/registerscreens.h"

#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/mainwindow.h"
#include "shell/screens.h"

void registerScreens(AppContext& context)
{
    context.screens.add(Handles::mainWindow, [](AppContext& c) { return std::make_unique<MainWindow>(c); });
    registerTestInfoScreens(context);
    registerExamScreen(context);
    registerScoreSheet(context);
    registerRevealScreens(context);
    registerWrongAnswerScreens(context);
    registerBankReviewScreens(context);
    registerHelpScreens(context);
    registerAboutBox(context);
    registerProgressScreen(context);
    // Where the show-answer screen's Return keeps it, its clock counts over the whole run.
    const QStringList outliving =
        context.profile.RevealReturnReleases ? QStringList() : QStringList{Handles::showAnswer};
    context.screens.setExamScreens({Handles::exam, Handles::showAnswer, Handles::exhibit, Handles::scoreSheet,
                                    Handles::wrongAnswers(1), Handles::wrongAnswers(2), Handles::wrongAnswers(3)},
                                   Handles::exam, outliving);
}
