#pragma once

// Opens any screen of an edition the way the program reaches it, on a store where every
// screen has something to show: each exam full, every question with an exhibit picture,
// nothing answered (so the wrong-answer screens have rows). For the tests that look at
// every screen alike.

#include "fixture.h"
#include "scriptedservices.h"
#include "testapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <memory>

namespace screenopener
{

inline const QString exhibitFile = QStringLiteral("exhibit.png");

// Every screen handle of the edition, in the order the program registers them.
inline QStringList handles(const EditionProfile& profile)
{
    ScriptedServices services;
    AppContext context(profile, services);
    registerScreens(context);
    return context.screens.handles();
}

// The object name of the control that has the keyboard focus.
inline QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<nothing>");
}

// The first two columns of a table of screens; a test adds its own after these.
inline void addColumns()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("handle");
}

// Adds one row per screen of both editions for which `include(handle)` holds, its name
// ending in `suffix`; `extra` is called with each row, to add the values of the test's own
// columns.
template <class Extra, class Include> void addRows(const QString& suffix, const Extra& extra, const Include& include)
{
    for (bool demo : {false, true}) {
        const EditionProfile& profile = demo ? demoProfile() : proProfile();
        for (const QString& handle : handles(profile)) {
            if (!include(handle))
                continue;
            const QString name = QStringLiteral("%1 %2%3").arg(demo ? "demo" : "pro", handle, suffix);
            extra(QTest::newRow(qPrintable(name)) << demo << handle, profile, handle);
        }
    }
}

template <class Extra> void addRows(const Extra& extra)
{
    addRows(QString(), extra, [](const QString&) { return true; });
}

// The store: every question of every exam of the type given and with an exhibit.
inline bool prepareStore(const EditionProfile& profile, const QString& questionType)
{
    if (!fixture::placeStore(profile) || !fixture::writePicture(exhibitFile, {40, 30}))
        return false;
    QStringList statements;
    for (int exam = 1; exam <= profile.ExamsOffered; ++exam) {
        for (int table : {exam, exam * 11})
            statements << QStringLiteral("UPDATE exam%1 SET diagram1 = '%2', question_type = '%3'")
                              .arg(table)
                              .arg(exhibitFile, questionType);
    }
    // As if an exam had drawn every question: the score sheet and the wrong-answer review take
    // the drawn ones. Every exam of the store has the same IDs.
    statements << fixture::drawEveryQuestion(1);
    return fixture::runStatements(profile, statements);
}

// Opens the screen as its own road does and returns its window, or nullptr if it did not
// come into view.
inline QWidget* open(TestApp& app, const QString& handle)
{
    AppState& state = app.state();
    const int number = handle.right(1).toInt();
    state.CurrentExam = 1;
    // The name prompt takes any text; a long one must not push the score sheet off the screen.
    state.CandidateName = QStringLiteral("Maria Magdalena Josefina Alexandra von und zu Hohenstein-Eberswalde, "
                                         "Doctor of Philosophy, Fellow of the Royal Society of Examiners, "
                                         "Honorary Member of the Guild of Network Administrators");
    if (handle == QLatin1String("Form5") || handle == QLatin1String("frmPalette")) {
        // Both are reached from an exam in progress, by a button of the exam screen.
        app.context.screens.show(QStringLiteral("Form211"));
        const QString button =
            handle == QLatin1String("Form5") ? QStringLiteral("Command1") : QStringLiteral("cmdPalette");
        if (auto* push = app.control<QAbstractButton>(QStringLiteral("Form211"), button))
            push->click();
    } else {
        if (handle.startsWith(QLatin1String("Form4")))
            state.CurrentExam = number;
        else if (handle.startsWith(QLatin1String("Form1")) && handle.size() == 6)
            state.CurrentExam = 11 * number;
        else if (handle == QLatin1String("Form2C"))
            state.ExhibitPath = exhibitFile;
        app.context.screens.show(handle);
    }
    TestApp::settle();
    Screen* screen = app.context.screens.existing(handle);
    if (!screen || !screen->isVisible()) {
        qWarning("%s did not open: %s", qPrintable(handle), qPrintable(app.services.messageTexts().join('|')));
        return nullptr;
    }
    return screen->window();
}

// A fresh program of the edition in `app`, on a store of `questionType` questions, with the
// screen opened as its own road opens it; nullptr if it did not come into view.
inline QWidget* openFresh(std::unique_ptr<TestApp>& app, bool demo, const QString& handle,
                          const QString& questionType = QStringLiteral("single_answer"))
{
    const EditionProfile& edition = demo ? demoProfile() : proProfile();
    app = std::make_unique<TestApp>(edition);
    if (!prepareStore(edition, questionType))
        return nullptr;
    return open(*app, handle);
}

} // namespace screenopener
