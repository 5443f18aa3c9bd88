#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Screen;
struct AppContext;

// Owns every screen instance and reaches it by its handle ("Form1", "Form211", ...).
// First use creates the screen and runs its Initialize step once; release drops the
// instance so that its next use starts afresh.
class ScreenRegistry {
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

private:
    AppContext& m_context;
    QHash<QString, Factory> m_factories;
    QStringList m_order;
    QHash<QString, Screen*> m_instances;
};
