/*
 * Runs each screen's window life. window() builds the window on first touch through buildAndLoad,
 * which routes the frame's close to closeBox, sets up accessibility and text zoom, then calls
 * load(). unload() runs unloading() and deletes the window later, while the Screen keeps its
 * fields. Showing, the main-window return, exhibits and giving up go through the registry in
 * m_context.screens.
 */
#include "shell/screen.h"

#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/textzoom.h"
#include "shell/windowservices.h"
#include "store/boundview.h"

#include <QCloseEvent>
#include <QEvent>

namespace
{

// Turns the frame's close control into the screen's own way out. Closes that the program
// makes itself (unload, end) never go through here.
class CloseBoxFilter : public QObject
{
public:
    CloseBoxFilter(Screen* screen, QWidget* window) : QObject(window), m_screen(screen), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == m_window) {
            // The close is ignored, so the window stays and closeBox decides what leaving means.
            event->ignore();
            m_screen->closeBox();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Screen* m_screen;
    QWidget* m_window;
};

} // namespace

Screen::Screen(AppContext& context, const QString& handle, Kind kind)
    : m_context(context), m_handle(handle), m_kind(kind)
{
    setObjectName(handle);
}

Screen::~Screen()
{
    // m_window is null after unload or once Qt has deleted the widget, and deleting null does
    // nothing.
    delete m_window.data();
}

bool Screen::isVisible() const
{
    return m_window && m_window->isVisible();
}

QWidget* Screen::window()
{
    if (!m_window)
        buildAndLoad();
    return m_window.data();
}

void Screen::buildAndLoad()
{
    // While build() runs, m_window is still null, and m_loading stops a nested window() from
    // building again. That nested call gets null back, which show() checks for.
    if (m_loading || m_window)
        return;
    m_loading = true;
    m_context.screens.noteLoading(m_handle);
    QWidget* w = build();
    w->setObjectName(m_handle);
    // The widget must survive closes, since unload and the destructor are what delete it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->installEventFilter(new CloseBoxFilter(this, w));
    announceAsWindow(w, m_kind == Kind::Dialog);
    attachTextZoom(m_context, w);
    // m_window is set before load(), so load can reach its controls through window() and
    // control().
    m_window = w;
    load();
    m_loading = false;
}

void Screen::show()
{
    QWidget* w = window();
    if (!w)
        return;
    if (m_kind == Kind::FullScreen)
        w->showMaximized();
    else
        w->show();
    w->raise();
    w->activateWindow();
    m_context.screens.noteShown(m_handle);
}

void Screen::activate()
{
    if (!isVisible())
        return;
    m_window->raise();
    m_window->activateWindow();
}

void Screen::hide()
{
    if (m_window)
        m_window->hide();
}

void Screen::unload()
{
    if (!m_window)
        return;
    unloading();
    // m_window is cleared before hiding, so isLoaded is false from here on and a later window()
    // builds afresh.
    QWidget* w = m_window.data();
    m_window.clear();
    w->hide();
    // The caller may be a handler of one of this window's own controls.
    w->deleteLater();
}

void Screen::runInitialize()
{
    initialize();
}

void Screen::closeBox()
{
    hide();
    m_context.screens.show(Handles::mainWindow);
}

void Screen::giveUp(const QString& message)
{
    m_context.screens.fail(m_handle, message);
}

void Screen::openExhibitOf(const QVariant& diagram)
{
    AppState& state = m_context.state;
    state.ExhibitPath = diagram.toString();
    if (!state.hasExhibit())
        return;
    m_context.screens.show(Handles::exhibit);
    if (!m_context.profile.ExhibitKeepsCaller)
        hide();
}

Result<> Screen::openView(BoundView& view, const QString& source, ViewKind kind)
{
    view.close();
    view.setStoreFile(m_context.profile.StoreFile);
    view.setKind(kind);
    view.setSource(source);
    return view.open();
}

RowStep stepThrough(BoundView& view, bool forward)
{
    const bool moved = static_cast<bool>(forward ? view.moveNext() : view.movePrevious());
    const bool pastTheEnd = forward ? view.eof() : view.bof();
    // A move that failed without leaving the rows is a failure. A move past the end is followed by
    // a move back: stepping forward on the last row leaves the cursor there and returns AtEnd.
    if (!moved && !pastTheEnd)
        return RowStep::Failed;
    if (!pastTheEnd)
        return RowStep::Moved;
    // Back onto the row at the end; a row that cannot be read there is a failure like any other.
    const auto back = forward ? view.moveLast() : view.moveFirst();
    return back ? RowStep::AtEnd : RowStep::Failed;
}
