/*
 * Switches the platform's accessibility layer on or off for the spy and returns whether it was on
 * before; with no platform integration, or one that offers no accessibility, nothing changes and
 * the result is false.
 */
#include "accessibilityspy.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

namespace
{

QPlatformAccessibility* platformAccessibility()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

} // namespace

bool AccessibilitySpy::listen(bool on)
{
    QPlatformAccessibility* platform = platformAccessibility();
    if (!platform)
        return false;
    const bool was = platform->isActive();
    platform->setActive(on);
    return was;
}
