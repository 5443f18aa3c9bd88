#pragma once

#include "shell/appstate.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Screen;
struct AppContext;

// Owns every screen instance and reaches it by its handle ("Form1", "Form211", ...).
// First use creates the screen and runs its Initialize step once; release drops the
// instance so that its next use starts afresh.
class ScreenRegistry
{
public:
    using Factory = std::function<std::unique_ptr<Screen>(AppContext&)>;

    explicit ScreenRegistry(AppContext& context);
    ~ScreenRegistry();
    ScreenRegistry(const ScreenRegistry&) = delete;
    ScreenRegistry& operator=(const ScreenRegistry&) = delete;

    void add(const QString& handle, Factory factory);
    // Whether this edition has the screen at all.
    bool has(const QString& handle) const;
    QStringList handles() const;

    // The instance, created on first use; nullptr for a screen this edition lacks.
    Screen* get(const QString& handle);
    template <class T> T* get(const QString& handle) { return dynamic_cast<T*>(get(handle)); }
    // The instance if it exists, without creating it.
    Screen* existing(const QString& handle) const;
    bool isCreated(const QString& handle) const { return existing(handle) != nullptr; }

    // The verbs of the screen flow. Hide, unload and release leave a screen that does not
    // exist alone instead of creating it.
    void show(const QString& handle);
    void hide(const QString& handle);
    void unload(const QString& handle);
    void release(const QString& handle);

    // Visible screens, for the rule that the program never runs on without a window.
    QStringList visibleHandles() const;
    // Shows a screen only while it is loaded: an exam screen that End Exam has closed must not
    // be loaded again (that would start a new draw). Returns whether it was shown.
    bool showIfLoaded(const QString& handle);

    // A run of screens that stands or falls together (the exam's) is known here only by the
    // screen it cannot go on without and by how it is given up, so that every screen fails alike
    // without this registry knowing the run's rules.
    void setGiveUp(const QString& core, std::function<void()> giveUp);

    // What to do when a screen cannot open, kept here so every screen fails alike: the message,
    // the screen released with the shared state put back as it was before it began to load,
    // and the candidate handed back to the screen that opened it, where the work goes on.
    // When that is impossible (the run's core screen itself failed, or its opener is gone) the
    // run is given up and the main window is shown. A fault's message carries the warning icon;
    // a message the program gives as part of its normal behaviour (the draw's "too few") does not.
    void fail(const QString& handle, const QString& message, bool warningIcon = true);
    // The screen that was in front when `handle` last began to load.
    QString openerOf(const QString& handle) const { return m_openedBy.value(handle); }

    // Kept up by Screen as windows load and show.
    void noteLoading(const QString& handle);
    void noteShown(const QString& handle);

private:
    AppContext& m_context;
    QHash<QString, Factory> m_factories;
    QStringList m_order;
    QHash<QString, Screen*> m_instances;
    // Released screens whose deletion is still queued: they reach this run's context, so they
    // go with the registry when the run ends before the queue is worked.
    QList<QPointer<Screen>> m_released;
    QString m_front;
    QHash<QString, QString> m_openedBy;
    QHash<QString, AppState> m_stateBeforeLoading;
    QString m_core;
    std::function<void()> m_giveUp;
};
