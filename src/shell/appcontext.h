#pragma once

#include "shell/appstate.h"
#include "shell/editionprofile.h"
#include "shell/screenregistry.h"
#include "shell/textzoom.h"

#include <QObject>

#include <functional>
#include <memory>

class WindowServices;

// What every screen can reach: the shared state, the edition's constants, the window
// services and the screens by handle. One per run (one per test in the tests).
struct AppContext {
    AppContext(const EditionProfile& editionProfile, WindowServices& windowServices)
        : profile(editionProfile), services(windowServices), screens(*this),
          historyFile(editionProfile.InstallName + QStringLiteral("-progress.sqlite"))
    {
    }
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    AppState state;
    const EditionProfile& profile;
    WindowServices& services;
    ScreenRegistry screens;
    // Set when the store may only be read (the user chose so at the start): why an exam
    // cannot start. Reviews and the test information need no writing and work as usual.
    QString readOnlyReason;
    // The candidate's record of scored exams, apart from the store. Relative to the working
    // folder unless the start set it beside the user's copy of the store.
    QString historyFile;
    // The exam run in progress, from its draw to its Exit (ExamFlow makes it and ends it); the
    // screens of an exam show it. Null while no exam runs.
    std::shared_ptr<QObject> run;
    // The size of the question texts on every question screen, kept beside the history.
    TextZoom textZoom;
    // Starts a practice run of the kind named by its word ("missed", "weakest", "due"), as the
    // Progress menu's entries do; set where the Progress screen is registered.
    std::function<void(const QString& kind)> practise;
};
