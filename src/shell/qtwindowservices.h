/*
 * The Qt implementation of WindowServices. It holds a reference to the edition profile, which must
 * outlive it. It owns the registry through a unique_ptr, and its destructor is defined in the
 * source file, which includes the registry's header.
 */
#pragma once

#include "shell/windowservices.h"

#include <memory>

struct EditionProfile;

class QtWindowServices : public WindowServices
{
public:
    explicit QtWindowServices(const EditionProfile& profile);
    ~QtWindowServices() override;

    int messageBox(const QString& text, Buttons buttons, bool warningIcon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    Result<> printScreen(QWidget* screen) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool fileExists(const QString& path) override;
    Registry& registry() override;
    void end() override;
    void announce(QWidget* source, const QString& message) override;

private:
    const EditionProfile& m_profile;
    std::unique_ptr<Registry> m_registry;
};
