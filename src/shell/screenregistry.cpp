/*
 * Creates screens lazily from registered factories, keeps each live instance under its handle and
 * records creation order, which the destructor and visibleHandles follow. noteLoading and
 * noteShown record which screen was in front when another began to load, and the shared state at
 * that moment. fail uses those records to hand control back to the opener, or else gives up the
 * run and shows the main window. Released screens are deleted later by the event loop, and any
 * still pending go with the registry.
 */
#include "shell/screenregistry.h"

#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screen.h"
#include "shell/windowservices.h"

#include <utility>

ScreenRegistry::ScreenRegistry(AppContext& context) : m_context(context) {}

ScreenRegistry::~ScreenRegistry()
{
    // Last created first, so screens that watch others go before them.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it)
        delete m_instances.take(*it);
    // Deletes whatever the reverse loop left in the hash.
    qDeleteAll(m_instances);
    // A QPointer turns null once the event loop has deleted its screen, and deleting null does
    // nothing.
    for (const QPointer<Screen>& released : std::as_const(m_released))
        delete released.data();
}

void ScreenRegistry::add(const QString& handle, Factory factory)
{
    m_factories.emplace(handle, std::move(factory));
}

bool ScreenRegistry::has(const QString& handle) const
{
    return m_factories.contains(handle);
}

QStringList ScreenRegistry::handles() const
{
    return m_factories.keys();
}

Screen* ScreenRegistry::get(const QString& handle)
{
    if (Screen* screen = m_instances.value(handle))
        return screen;
    const auto factory = m_factories.constFind(handle);
    if (factory == m_factories.cend())
        return nullptr;
    // The registry takes ownership from the factory's unique_ptr here.
    Screen* screen = (*factory)(m_context).release();
    m_instances.insert(handle, screen);
    // removeAll then append keeps each handle once, at the end, so m_order stays in creation
    // order.
    m_order.removeAll(handle);
    m_order.append(handle);
    // The instance is stored before Initialize runs, so a get for the same handle from inside
    // Initialize returns it instead of creating a second one.
    screen->runInitialize();
    return screen;
}

Screen* ScreenRegistry::existing(const QString& handle) const
{
    return m_instances.value(handle);
}

void ScreenRegistry::show(const QString& handle)
{
    if (Screen* screen = get(handle))
        screen->show();
}

void ScreenRegistry::hide(const QString& handle)
{
    if (Screen* screen = existing(handle))
        screen->hide();
}

void ScreenRegistry::unload(const QString& handle)
{
    if (Screen* screen = existing(handle))
        screen->unload();
}

void ScreenRegistry::release(const QString& handle)
{
    // Taking it out of the hash is what makes the next get build a new instance.
    Screen* screen = m_instances.take(handle);
    if (!screen)
        return;
    m_order.removeAll(handle);
    screen->unload();
    // A screen may release itself from one of its own handlers.
    screen->deleteLater();
    // Drops pointers whose deletion has already run, so the list does not grow without end.
    m_released.removeAll(nullptr);
    m_released.append(screen);
}

QStringList ScreenRegistry::visibleHandles() const
{
    QStringList visible;
    for (const QString& handle : m_order) {
        const Screen* screen = m_instances.value(handle);
        if (screen && screen->isVisible())
            visible.append(handle);
    }
    return visible;
}

bool ScreenRegistry::showIfLoaded(const QString& handle)
{
    Screen* screen = existing(handle);
    if (!screen || !screen->isLoaded())
        return false;
    screen->show();
    return true;
}

void ScreenRegistry::setGiveUp(const QString& core, std::function<void()> giveUp)
{
    m_core = core;
    m_giveUp = std::move(giveUp);
}

void ScreenRegistry::noteLoading(const QString& handle)
{
    if (m_front != handle)
        m_openedBy.insert(handle, m_front);
    m_stateBeforeLoading.insert(handle, m_context.state);
}

void ScreenRegistry::noteShown(const QString& handle)
{
    m_front = handle;
}

void ScreenRegistry::fail(const QString& handle, const QString& message, bool warningIcon)
{
    if (!message.isEmpty())
        m_context.services.messageBox(message, WindowServices::Buttons::Ok, warningIcon);
    // Both records are read here; a handle never noted falls back to an empty opener and the
    // current state.
    const QString opener = m_openedBy.value(handle);
    const AppState before = m_stateBeforeLoading.value(handle, m_context.state);
    release(handle);
    const Screen* back = existing(opener);
    // The main window offers a new exam, so nothing of an exam may stay alive behind it; and
    // a run whose core screen failed cannot go on.
    if (handle == m_core || opener == Handles::mainWindow || !back || !back->isLoaded()) {
        if (m_giveUp)
            m_giveUp();
        show(Handles::mainWindow);
        return;
    }
    // Puts back the shared state from before the failed screen loaded, and only then shows the
    // opener.
    m_context.state = before;
    show(opener);
}
