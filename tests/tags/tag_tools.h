#pragma once

// The taggers people use, run on test files (Debian packages eyed3, id3v2
// and ffmpeg; scripts/test.sh installs them).
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tarvo::testing {

// Why a test cannot run its tagger, or empty when the tagger is there.
inline QString missingTagger(const QString &program, const char *package)
{
    if (!QStandardPaths::findExecutable(program).isEmpty())
        return QString();
    return program + " is not installed (Debian package " + package + ")";
}

// Runs a tagger to its end; empty when it succeeded, else what it said.
inline QString runTagger(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return program + " did not finish: " + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + " failed: " + QString::fromLocal8Bit(process.readAll());
    return QString();
}

} // namespace tarvo::testing
