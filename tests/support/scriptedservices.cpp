/*
 * Implements the scripted window services. Each override first appends the call's details to a
 * public list. It then answers from a queue or flag the test set beforehand, or falls back to a
 * fixed default when nothing was scripted. A test therefore sets its answers and switches before
 * driving a screen, and reads the recorded calls afterwards to check what the program asked for.
 */
#include "scriptedservices.h"

#include "shell/accessibility.h"
#include "shell/webhost.h"

#include <QWidget>

// The registry starts as an EmptyRegistry, so registry() has an object to dereference from the
// start; a test may put its own in registryDouble before a screen reads it.
ScriptedServices::ScriptedServices() : registryDouble(std::make_unique<EmptyRegistry>()) {}

ScriptedServices::~ScriptedServices() = default;

QStringList ScriptedServices::messageTexts() const
{
    QStringList texts;
    for (const Message& message : messages)
        texts.append(message.text);
    return texts;
}

int ScriptedServices::messageBox(const QString& text, Buttons buttons, bool warningIcon)
{
    messages.append({text, buttons, warningIcon});
    if (!messageAnswers.isEmpty())
        return messageAnswers.dequeue();
    // With no scripted answer, a Yes/No box answers No and any other box answers OK.
    return buttons == Buttons::YesNo ? No : OK;
}

QString ScriptedServices::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    inputs.append({prompt, title, defaultText});
    // The callback runs after the input is recorded, so inputs.last() is this box, and before an
    // answer is chosen.
    if (onInput)
        onInput(inputs.last());
    if (!inputAnswers.isEmpty()) {
        const QString answer = inputAnswers.dequeue();
        // A null entry comes back as a null QString, which stands for Cancel; an empty but
        // non-null entry stays an empty typed answer.
        return answer.isNull() ? QString() : answer;
    }
    return defaultText;
}

Result<> ScriptedServices::printScreen(QWidget* screen)
{
    if (!printerWorks)
        return Failure{QStringLiteral("No printer is set up on this computer."), 0};
    // Only a print that succeeds is recorded; with printerWorks false, printed stays as it was.
    printed.append(screen);
    return {};
}

bool ScriptedServices::openUrl(const QUrl& url)
{
    // The same rule as the real services: only the publisher's https pages.
    if (!isPublisherPage(url))
        return false;
    opened.append(url);
    // The browser is a program like any other: where programs do not start, it does not.
    return programsStart;
}

bool ScriptedServices::startProgram(const QString& program, const QStringList& arguments)
{
    started.append({program, arguments});
    return programsStart;
}

bool ScriptedServices::fileExists(const QString& path)
{
    return existingFiles.contains(path);
}

Registry& ScriptedServices::registry()
{
    return *registryDouble;
}

void ScriptedServices::end()
{
    ++endCalls;
}

void ScriptedServices::announce(QWidget* source, const QString& message)
{
    announcements.append({source ? source->objectName() : QString(), message});
    announceToScreenReader(source, message);
}
