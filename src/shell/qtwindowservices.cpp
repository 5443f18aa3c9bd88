/*
 * Provides the program's window services through Qt: message and input boxes, printing a screen,
 * opening publisher pages, starting programs, file checks, the system registry, ending the
 * application and screen-reader announcements. Message boxes take their caption from the edition
 * profile. The registry is made once at construction and owned for the object's life.
 */
#include "shell/qtwindowservices.h"

#include "platform/registry.h"
#include "shell/accessibility.h"
#include "shell/editionprofile.h"
#include "shell/webhost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QWidget>

QtWindowServices::QtWindowServices(const EditionProfile& profile) : m_profile(profile), m_registry(makeSystemRegistry())
{
}

QtWindowServices::~QtWindowServices() = default;

int QtWindowServices::messageBox(const QString& text, Buttons buttons, bool warningIcon)
{
    // Before any screen is up (the start's reports on the user's copy of the questions) a
    // box has no window to show what it is about, so a report carries the information icon.
    QWidget* parent = QApplication::activeWindow();
    // A warning always shows the warning icon; without one, an active window means no icon.
    const QMessageBox::Icon icon = warningIcon ? QMessageBox::Warning
                                   : parent    ? QMessageBox::NoIcon
                                               : QMessageBox::Information;
    QMessageBox box(icon, m_profile.ApplicationTitle, text, QMessageBox::NoButton, parent);
    // Where the style has no picture for the icon, the program's own stands in, rather than
    // an empty space beside the text.
    if (icon != QMessageBox::NoIcon && box.iconPixmap().isNull())
        box.setIconPixmap(QApplication::windowIcon().pixmap(QSize(48, 48)));
    // Plain text keeps tag-like characters in a message from being rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    // Yes is the default and Escape answers No; any other Buttons value gets a single OK button
    // and returns OK.
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Yes : No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return OK;
}

QString QtWindowServices::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog gives a null QString, whatever was typed.
    return ok ? text : QString();
}

Result<> QtWindowServices::printScreen(QWidget* screen)
{
    if (!screen)
        return Failure{QStringLiteral("There is nothing to print."), 0};
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return Failure{QStringLiteral("No printer is set up on this computer."), 0};
    // The print is a picture of the window as it looks now.
    const QPixmap picture = screen->grab();
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(screen->windowTitle());
    QPainter painter;
    if (!painter.begin(&printer))
        return Failure{QStringLiteral("The printer \"%1\" could not be started.").arg(info.printerName()), 0};
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // The grab is fitted to the page and keeps its shape. For example, a 1000 x 500 grab on a 4000
    // x 6000 viewport becomes 4000 x 2000 at the page's top left. Setting the window to the grab's
    // rectangle then maps its pixels onto that area.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawPixmap(0, 0, picture);
    painter.end();
    // The printer's state after end() tells a cancelled or failed job apart from a finished one.
    if (printer.printerState() == QPrinter::Aborted)
        return Failure{QStringLiteral("The print was cancelled."), 0};
    if (printer.printerState() == QPrinter::Error)
        return Failure{QStringLiteral("The printer \"%1\" reported an error.").arg(info.printerName()), 0};
    return {};
}

bool QtWindowServices::openUrl(const QUrl& url)
{
    // Only pages that isPublisherPage accepts reach the desktop; any other URL gives false.
    if (!isPublisherPage(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool QtWindowServices::startProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool QtWindowServices::fileExists(const QString& path)
{
    const QFileInfo info(path);
    // Hidden files count as absent, and so do directories.
    return info.exists() && info.isFile() && !info.isHidden();
}

Registry& QtWindowServices::registry()
{
    return *m_registry;
}

void QtWindowServices::end()
{
    QCoreApplication::exit(0);
}

void QtWindowServices::announce(QWidget* source, const QString& message)
{
    announceToScreenReader(source, message);
}
