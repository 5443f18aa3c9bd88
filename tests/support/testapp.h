#pragma once

#include "editions/registerscreens.h"
#include "scriptedservices.h"
#include "shell/appcontext.h"
#include "shell/screen.h"
#include "store/storesync.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Stands in for a screen owned elsewhere: a bare window, so a test sees only where the screen
// under test hands over, not what the next one does.
class StandIn : public Screen
{
public:
    StandIn(AppContext& context, const QString& handle) : Screen(context, handle) {}

protected:
    QWidget* build() override { return new QWidget(nullptr, Qt::Window); }
};

// The profile of an edition as a test table names it: "demo" or "pro".
inline const EditionProfile& editionNamed(const QString& edition)
{
    return edition == QLatin1String("demo") ? demoProfile() : proProfile();
}

// One run of a program for a test: an edition's profile, scripted window services, every
// screen registered, and a fresh working directory where a test may put a store.
struct TestApp {
    explicit TestApp(const EditionProfile& profile) : context(profile, services)
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The candidate's history lives apart from the store, as it does for a user.
        context.historyFile = historyDir.filePath(profile.InstallName + QStringLiteral("-progress.sqlite"));
        registerScreens(context);
    }
    ~TestApp() { QDir::setCurrent(previousDir); }

    Screen* screen(const QString& handle) { return context.screens.get(handle); }
    // Puts a StandIn in place of each screen named.
    void standIn(const QStringList& handles)
    {
        for (const QString& handle : handles)
            context.screens.add(handle, [handle](AppContext& c) { return std::make_unique<StandIn>(c, handle); });
    }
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
    // Clicks a control by its name with the mouse, as a candidate does (buttons and the
    // labels that act as one), then lets closed windows go. False if it is not in view.
    [[nodiscard]] bool click(const QString& handle, const QString& name)
    {
        auto* target = control<QWidget>(handle, name);
        if (!target || !target->isVisible()) {
            qWarning("%s.%s is not in view", qPrintable(handle), qPrintable(name));
            return false;
        }
        QTest::mouseClick(target, Qt::LeftButton);
        settle();
        return true;
    }
    // The text a text box, line or label shows.
    QString text(const QString& handle, const QString& name)
    {
        if (auto* box = control<QPlainTextEdit>(handle, name))
            return box->toPlainText();
        if (auto* line = control<QLineEdit>(handle, name))
            return line->text();
        if (auto* label = control<QLabel>(handle, name))
            return label->text();
        return QStringLiteral("<no %1.%2>").arg(handle, name);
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

    // The program's background sync, unless the test keeps one for longer; made first and
    // ended last, after every screen's connection, as the program ends it.
    std::unique_ptr<StoreSync> ownSync = StoreSync::active() ? nullptr : std::make_unique<StoreSync>();
    QTemporaryDir dir;
    QTemporaryDir historyDir;
    QString previousDir;
    ScriptedServices services;
    AppContext context;
    AppState& state() { return context.state; }
};
