#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// The content tool run as a program, the way authors and the build run it: its exit status
// (-1 when it crashed or hung) and everything it printed. Each test target names the tool's
// path in ZENQ_STORE_TOOL.
namespace toolrun
{

struct Run {
    int status = -1;
    QString output;
};

inline Run runTool(const QString& workingDir, const QStringList& args)
{
    QProcess tool;
    tool.setWorkingDirectory(workingDir);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(ZENQ_STORE_TOOL), args);
    if (!tool.waitForFinished(120000))
        return {};
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, QString::fromUtf8(tool.readAll())};
}

} // namespace toolrun
