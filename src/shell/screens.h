#pragma once

struct AppContext;

// Each screen's registration, defined beside the screen and called by the composition root
// (registerScreens in editions/), so the shell never includes a screen's folder.
void registerTestInfoScreens(AppContext& context);    // frmSplash, Dialog
void registerExamScreen(AppContext& context);         // Form211
void registerPaletteScreen(AppContext& context);      // frmPalette
void registerScoreSheet(AppContext& context);         // Form3
void registerRevealScreens(AppContext& context);      // Form5, Form2C
void registerWrongAnswerScreens(AppContext& context); // Form41..Form43
void registerBankReviewScreens(AppContext& context);  // Form11..Form13
void registerHelpScreens(AppContext& context);        // Form31..Form34
void registerAboutBox(AppContext& context);           // frmAbout
void registerProgressScreen(AppContext& context);     // frmProgress
