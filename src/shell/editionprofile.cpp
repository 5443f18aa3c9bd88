#include "shell/editionprofile.h"

QString EditionProfile::versionText() const
{
    return QStringLiteral("Version %1.%2.%3").arg(Version.major).arg(Version.minor).arg(Version.revision);
}

QString EditionProfile::pick(const QStringList& list, int exam)
{
    if (list.isEmpty())
        return {};
    if (exam >= 1 && exam <= list.size())
        return list.at(exam - 1);
    return list.first();
}
