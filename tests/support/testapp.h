#pragma once

#include "scriptedservices.h"
#include "shell/appcontext.h"
#include "shell/screen.h"
#include "shell/screens.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

// One run of a program for a test: an edition's profile, scripted window services, every
// screen registered, and a fresh working directory where a test may put a store.
struct TestApp {
    explicit TestApp(const EditionProfile& profile) : context(profile, services)
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        registerScreens(context);
    }
    ~TestApp()
    {
        QDir::setCurrent(previousDir);
    }

    Screen* screen(const QString& handle) { return context.screens.get(handle); }
    template <class T> T* control(const QString& handle, const QString& name)
    {
        Screen* s = screen(handle);
        return s ? s->control<T>(name) : nullptr;
    }
    // Triggers a menu entry of the main window by its name.
    bool trigger(const QString& action)
    {
        QAction* a = control<QAction>(QStringLiteral("Form1"), action);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }
    bool isVisible(const QString& handle) const
    {
        const Screen* s = context.screens.existing(handle);
        return s && s->isVisible();
    }
    // Runs the deletions that unload and release leave for the event loop.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    QString previousDir;
    ScriptedServices services;
    AppContext context;
    AppState& state() { return context.state; }
};
