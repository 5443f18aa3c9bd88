/*
 * Helpers both editions share: the version caption, the pick of one exam's entry from a caption
 * list, the common starting profile, and the builder of one caption per exam.
 */
#include "shell/editionprofile.h"

#include "platform/buildsettings.h"

QString EditionProfile::versionText() const
{
    return QStringLiteral("Version %1.%2.%3").arg(Version.major).arg(Version.minor).arg(Version.revision);
}

QString EditionProfile::pick(const QStringList& list, int exam)
{
    if (list.isEmpty())
        return {};
    // Exam N takes entry N-1; zero, negative or past the list falls back to the first entry. For
    // example, exam 3 with two captions gets the first.
    if (exam >= 1 && exam <= list.size())
        return list.at(exam - 1);
    return list.first();
}

EditionProfile sharedProfile(Edition edition)
{
    EditionProfile p;
    p.edition = edition;
    p.ApplicationTitle = QStringLiteral("Brevantis");
    const QVersionNumber version = programVersion();
    // The version comes from the build settings, so versionText and the application version agree.
    p.Version = {version.majorVersion(), version.minorVersion(), version.microVersion()};
    p.PassMark = 700;
    return p;
}

QStringList captionPerExam(const QString& pattern, int examsOffered)
{
    QStringList captions;
    for (int exam = 1; exam <= examsOffered; ++exam)
        captions.append(pattern.arg(exam));
    return captions;
}
