#pragma once

// What the tests of real players share: silent files under awkward names,
// and the bridge of the test's own Tarvo.

#include "bridge_fixture.h"
#include "test_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <dirent.h>

namespace tarvo::testing {

// Silence: 8 kHz, 8-bit mono WAV, a minute unless told.
inline QByteArray silentWave(quint32 milliseconds = 60000)
{
    const quint32 samples = 8 * milliseconds;
    QByteArray out;
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out += "RIFF";
    u32(36 + samples);
    out += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
    out += "data";
    u32(samples);
    out.append(QByteArray(int(samples), char(0x80)));
    return out;
}

// Files whose names a player could take for options or cut at quotes.
inline QStringList awkwardFiles(TestFolder &music, int count)
{
    QStringList files;
    const QByteArray wave = silentWave(100);
    const char *shapes[] = {"-lead %1.wav", "quote \"%1\" it's.wav", "\u00e9t\u00e9 \u266b %1.wav", "plain %1.wav"};
    for (int i = 0; i < count; ++i)
        files.append(music.write(QStringLiteral("Album/") + QString::fromUtf8(shapes[i % 4]).arg(i, 5, 10, QLatin1Char('0')),
                                 wave));
    return files;
}

// The files' names as a player lists them: with their extension, or without.
inline QStringList fileNames(const QStringList &files, bool withExtension = true)
{
    QStringList out;
    for (const QString &file : files)
        out.append(withExtension ? QFileInfo(file).fileName() : QFileInfo(file).completeBaseName());
    return out;
}

// The processes of program that run with our runtime folder: this test's.
inline QList<pid_t> processesOf(const QString &program, const QString &runtime)
{
    const QByteArray wanted = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime);
    QList<pid_t> found;
    DIR *proc = ::opendir("/proc");
    while (const dirent *entry = proc ? ::readdir(proc) : nullptr) {
        const QString dir = QStringLiteral("/proc/") + QString::fromLatin1(entry->d_name);
        if (QFileInfo(dir + "/exe").symLinkTarget() != QFileInfo(program).canonicalFilePath())
            continue;
        QFile environ(dir + "/environ");
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(wanted))
            found.append(pid_t(QByteArray(entry->d_name).toInt()));
    }
    if (proc)
        ::closedir(proc);
    return found;
}

// The bridge of this test's Tarvo: the one whose runtime folder is ours.
inline pid_t bridgeOf(const QString &runtime)
{
    const QList<pid_t> found = processesOf(bridgePath(), runtime);
    return found.isEmpty() ? 0 : found.last();
}

} // namespace tarvo::testing
