#pragma once

struct AppContext;

// Registers every screen of the edition in the context's registry. Each screen's own file
// registers it; the edition decides which exist (exams 2 and 3 have screens only where
// they are offered).
void registerScreens(AppContext& context);

void registerTestInfoScreens(AppContext& context);    // frmSplash, Dialog
void registerExamScreen(AppContext& context);         // Form211
void registerScoreSheet(AppContext& context);         // Form3
void registerRevealScreens(AppContext& context);      // Form5, Form2C
void registerWrongAnswerScreens(AppContext& context); // Form41..Form43
void registerBankReviewScreens(AppContext& context);  // Form11..Form13
void registerHelpScreens(AppContext& context);        // Form31..Form34
void registerAboutBox(AppContext& context);           // frmAbout
