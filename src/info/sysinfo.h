#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class Registry;

// The about box's way to the system information viewer: where the viewer is kept is only
// known from the registry, so the lookup runs over the Registry interface and stays the
// same on every platform (on most of them it simply finds nothing).

// The access the key is opened with: query value, set value, create sub-key, enumerate
// sub-keys, notify, create link and read control.
constexpr quint32 SysInfoKeyAccess = 0x2003F;

// The message shown when the viewer cannot be found or started.
QString sysInfoUnavailableMessage();

// Reads the value SubKeyRef of the key KeyName under KeyRoot into KeyVal: a text value as
// text, a 32-bit number in decimal digits; any other type leaves KeyVal as it was passed.
// False when the key or the value cannot be read, and KeyVal is then empty.
bool GetKeyValue(Registry& registry, quint32 KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                 QString& KeyVal);

struct SysInfoPlatform {
    Registry& registry;
    // True for an ordinary file (neither hidden nor system) at that path.
    std::function<bool(const QString&)> fileExists;
    // Starts the program without waiting; false when it could not be started.
    std::function<bool(const QString&)> startProgram;
};

// Looks the viewer up and starts it. False means nothing was started and the caller shows
// sysInfoUnavailableMessage().
bool StartSysInfo(const SysInfoPlatform& platform);
