#include "shell/screenregistry.h"

#include "shell/screen.h"

ScreenRegistry::ScreenRegistry(AppContext& context) : m_context(context) {}

ScreenRegistry::~ScreenRegistry()
{
    // Last created first, so screens that watch others go before them.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it)
        delete m_instances.take(*it);
    qDeleteAll(m_instances);
}

void ScreenRegistry::add(const QString& handle, Factory factory)
{
    m_factories.insert(handle, std::move(factory));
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
    Screen* screen = (*factory)(m_context).release();
    m_instances.insert(handle, screen);
    m_order.removeAll(handle);
    m_order.append(handle);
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
    Screen* screen = m_instances.take(handle);
    if (!screen)
        return;
    m_order.removeAll(handle);
    screen->unload();
    // A screen may release itself from one of its own handlers.
    screen->deleteLater();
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
