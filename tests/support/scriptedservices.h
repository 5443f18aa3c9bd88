#pragma once

#include "platform/registry.h"
#include "shell/windowservices.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

// The test double of the window services: modal boxes are answered from a script and
// every call is recorded, so a test drives the screens without waiting for anyone.
class ScriptedServices : public WindowServices
{
public:
    struct Message {
        QString text;
        Buttons buttons;
        bool warning;
    };
    struct Input {
        QString prompt;
        QString title;
        QString defaultText;
    };
    struct Announcement {
        QString source; // the object name of the control the message is about
        QString message;
    };
    struct Started {
        QString program;
        QStringList arguments;
    };

    ScriptedServices();
    ~ScriptedServices() override;

    // Answers for the next message boxes (Yes/No/OK); an unscripted Yes/No box answers No.
    QQueue<int> messageAnswers;
    // Answers for the next input boxes; a null QString stands for Cancel. Unscripted: the default text.
    QQueue<QString> inputAnswers;
    bool printerWorks = true;
    bool programsStart = true;
    QStringList existingFiles;
    std::unique_ptr<Registry> registryDouble;

    QList<Message> messages;
    QList<Input> inputs;
    QList<QWidget*> printed;
    QList<QUrl> opened;
    QList<Started> started;
    int endCalls = 0;
    QList<Announcement> announcements;
    // Called as an input box opens, to look at the program's state at that moment.
    std::function<void(const Input&)> onInput;

    QStringList messageTexts() const;

    int messageBox(const QString& text, Buttons buttons, bool warningIcon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    Result<> printScreen(QWidget* screen) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool fileExists(const QString& path) override;
    Registry& registry() override;
    void end() override;
    // Recorded, and passed on as the program does, so the controls read as they would.
    void announce(QWidget* source, const QString& message) override;
};
