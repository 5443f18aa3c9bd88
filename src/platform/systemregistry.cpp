// registry.h first: windows.h defines HKEY_LOCAL_MACHINE, REG_SZ and REG_DWORD as macros,
// which would clash with the Registry class's constants of the same names. Below the
// Windows include those names are therefore never spelled out.
#include "platform/registry.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace
{

// A predefined root such as 0x80000002 is a sign-extended 32-bit value in a 64-bit handle,
// exactly as the Windows headers spell it, so it goes through LONG on its way to HKEY.
HKEY rootKey(quint32 root)
{
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(root))));
}

HKEY openedKey(quint64 handle)
{
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(handle));
}

class WindowsRegistry : public Registry
{
public:
    long openKey(quint32 root, const QString& keyName, quint32 access, quint64* handle) override
    {
        HKEY key = nullptr;
        const QByteArray name = keyName.toLocal8Bit();
        const LONG rc = RegOpenKeyExA(rootKey(root), name.constData(), 0, static_cast<REGSAM>(access), &key);
        if (handle)
            *handle = rc == ERROR_SUCCESS ? static_cast<quint64>(reinterpret_cast<ULONG_PTR>(key)) : 0;
        return rc;
    }

    long queryValue(quint64 handle, const QString& valueName, quint32* type, QByteArray* data, quint32* size) override
    {
        if (!data || !size)
            return ERROR_INVALID_PARAMETER;
        if (data->size() < static_cast<qsizetype>(*size))
            data->resize(*size);
        DWORD valueType = 0;
        DWORD length = *size;
        const QByteArray name = valueName.toLocal8Bit();
        const LONG rc = RegQueryValueExA(openedKey(handle), name.constData(), nullptr, &valueType,
                                         reinterpret_cast<LPBYTE>(data->data()), &length);
        if (type)
            *type = valueType;
        // On ERROR_MORE_DATA the length is what the value would need, not what was read.
        *size = rc == ERROR_SUCCESS ? length : 0;
        return rc;
    }

    long closeKey(quint64 handle) override
    {
        if (handle == 0)
            return ERROR_INVALID_HANDLE;
        return RegCloseKey(openedKey(handle));
    }
};

} // namespace

std::unique_ptr<Registry> makeSystemRegistry()
{
    return std::make_unique<WindowsRegistry>();
}

#else

std::unique_ptr<Registry> makeSystemRegistry()
{
    return std::make_unique<EmptyRegistry>();
}

#endif
