/*
 * Fills the context's screen registry: the main window's factory goes in under its handle, each
 * screen's own function adds its entries, and ExamFlow::install runs last, once every screen is
 * registered.
 */
#include "editions/registerscreens.h"

#include "exam/examflow.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/mainwindow.h"
#include "shell/screens.h"

void registerScreens(AppContext& context)
{
    context.screens.add(Handles::mainWindow, [](AppContext& c) { return std::make_unique<MainWindow>(c); });
    registerTestInfoScreens(context);
    registerExamScreen(context);
    registerPaletteScreen(context);
    registerScoreSheet(context);
    registerRevealScreens(context);
    registerWrongAnswerScreens(context);
    registerBankReviewScreens(context);
    registerHelpScreens(context);
    registerAboutBox(context);
    registerProgressScreen(context);
    ExamFlow::install(context);
}
