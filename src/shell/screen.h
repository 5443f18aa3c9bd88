#pragma once

#include "store/result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class BoundView;
struct AppContext;
enum class ViewKind;

// Where a step through a bound view ended.
enum class RowStep { Moved, AtEnd, Failed };
// One row on (or back). At either end the cursor stays on the last (first) row; a move
// whose write of the pending edits failed leaves it where it was.
RowStep stepThrough(BoundView& view, bool forward);

// One screen of the program: a single instance reached by its handle. The Screen object
// holds the screen's own fields (counters, tick counts) and outlives its window: loading
// builds the window and runs Load, unloading deletes the window and keeps the fields,
// releasing (through the registry) drops the whole object.
class Screen : public QObject
{
    Q_OBJECT
public:
    enum class Kind { FullScreen, Dialog };

    Screen(AppContext& context, const QString& handle, Kind kind = Kind::FullScreen);
    ~Screen() override;

    const QString& handle() const { return m_handle; }
    bool isLoaded() const { return !m_window.isNull(); }
    bool isVisible() const;

    // The window; touching it loads the screen first.
    QWidget* window();
    // A control by its name; loads the screen first.
    template <class T> T* control(const QString& name) { return window()->findChild<T*>(name); }

    void show();
    void hide();
    void unload();
    // Gives a screen in view the keyboard again, without showing anything that is not.
    void activate();

    // Called once by the registry right after creation.
    void runInitialize();
    // The window frame's close control; each screen does what its own way out does.
    virtual void closeBox();

protected:
    virtual void initialize() {}
    // Builds the window with its controls, named as the program names them.
    virtual QWidget* build() = 0;
    // The Load step, after the controls exist.
    virtual void load() {}
    // Runs before the window goes: stop timers, close views, write pending edits.
    virtual void unloading() {}

    // A store or file fault this screen cannot open past: the registry's failure rule says so,
    // releases this screen and hands the candidate back to the screen that opened it.
    // Nothing of this screen may be touched afterwards.
    void giveUp(const QString& message);
    // Every exhibit button does the same: remember the row's picture path, and when there
    // is one, show the exhibit screen over this one (hiding this one unless the edition
    // keeps it in view beneath).
    void openExhibitOf(const QVariant& diagram);
    // Every bound view of a screen reads the edition's store: closes the view, points it at
    // `source` of that store and opens it; a failure carries the message to show.
    Result<> openView(BoundView& view, const QString& source, ViewKind kind);

    AppContext& m_context;

private:
    // The first touch of the window: build it, then run the screen's Load step.
    void buildAndLoad();

    QString m_handle;
    Kind m_kind;
    QPointer<QWidget> m_window;
    bool m_loading = false;
};
