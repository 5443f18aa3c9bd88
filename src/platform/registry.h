#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

// The few registry calls the about box needs, behind an interface so that the lookup
// logic runs the same against the real registry (Windows), an empty one (elsewhere) and
// a scripted one in tests. Return codes follow the registry's convention: 0 is success.
class Registry
{
public:
    static constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;
    static constexpr quint32 REG_SZ = 1;
    static constexpr quint32 REG_DWORD = 4;
    static constexpr long Success = 0;
    static constexpr long FileNotFound = 2;
    static constexpr long MoreData = 234;

    virtual ~Registry() = default;
    virtual long openKey(quint32 root, const QString& keyName, quint32 access, quint64* handle) = 0;
    // Reads at most *size bytes of the value into data; *size becomes the size read.
    virtual long queryValue(quint64 handle, const QString& valueName, quint32* type, QByteArray* data,
                            quint32* size) = 0;
    virtual long closeKey(quint64 handle) = 0;
};

// A registry with no keys at all: what the about box finds on systems without one.
class EmptyRegistry : public Registry
{
public:
    long openKey(quint32, const QString&, quint32, quint64* handle) override
    {
        if (handle)
            *handle = 0;
        return FileNotFound;
    }
    long queryValue(quint64, const QString&, quint32*, QByteArray*, quint32*) override { return FileNotFound; }
    long closeKey(quint64) override { return FileNotFound; }
};

// The system registry where there is one (Windows), an empty one elsewhere.
std::unique_ptr<Registry> makeSystemRegistry();
