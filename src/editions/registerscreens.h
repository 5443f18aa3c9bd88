#pragma once

struct AppContext;

// Registers every screen of the edition in the context's registry: the composition root of
// both programs (and of every test that runs one). Each screen's own file registers it; the
// edition decides which exist (exams 2 and 3 have screens only where they are offered).
void registerScreens(AppContext& context);
