#pragma once

#include "store/result.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;
class Registry;

// Everything the screens ask of the window system beyond their own widgets. One injected
// interface: the Qt implementation for the programs, a scripted double for the tests, so
// nothing in a test waits for a person to answer a modal box.
class WindowServices
{
public:
    // Message box answers, as the screens compare them.
    static constexpr int OK = 1;
    static constexpr int Yes = 6;
    static constexpr int No = 7;
    enum class Buttons { Ok, YesNo };

    virtual ~WindowServices() = default;

    // Modal; titled with the application title. Returns OK, Yes or No.
    virtual int messageBox(const QString& text, Buttons buttons = Buttons::Ok, bool warningIcon = false) = 0;
    // Modal; returns the text typed, or an empty text when cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // Prints the current picture of a screen on the default printer. A failure says why in a
    // sentence (no printer set up, the printer's refusal); callers bring up no box for it.
    virtual Result<> printScreen(QWidget* screen) = 0;
    // Opens a page in the system's browser; refuses anything but the publisher's https pages.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program with an argument list, without a shell and without waiting.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    virtual bool fileExists(const QString& path) = 0;
    virtual Registry& registry() = 0;
    // Ends the program at once; no step of any screen runs.
    virtual void end() = 0;
    // Tells a screen reader a short message (the time left, the time up) without moving
    // the focus; `source` is the control the message is about.
    virtual void announce(QWidget* source, const QString& message) = 0;
};

// What a screen reader hears of a print: `what` ("The score sheet") was sent to the printer,
// or could not be printed and why; a sighted candidate sees the same at the printer.
inline QString printedSentence(const QString& what, const Result<>& printed)
{
    return printed ? QStringLiteral("%1 was sent to the printer").arg(what)
                   : QStringLiteral("%1 could not be printed. %2").arg(what, printed.message());
}
