#include "platform/atomic_file.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tarvo {
namespace {

qint64 g_shortWrite = -1; // bytes an injected short write lets through; -1 none

QString systemError(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

} // namespace

ShortWriteForTesting::ShortWriteForTesting(qint64 bytesWritten) : m_previous(g_shortWrite)
{
    g_shortWrite = bytesWritten;
}

ShortWriteForTesting::~ShortWriteForTesting() { g_shortWrite = m_previous; }

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    // Writing in place would defeat the point; refuse rather than fall back.
    file.setDirectWriteFallback(false);
    // The temporary file goes with `file` unless it was committed.
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (g_shortWrite >= 0 && g_shortWrite < data.size()) {
        file.write(data.left(g_shortWrite));
        file.flush();
        return fail(systemError(ENOSPC));
    }
    // The data may still sit in the write buffer, and commit() does not tell
    // when its own flush fails: flush here, and sync, so that only whole
    // files are renamed into place, even across a crash.
    if (file.write(data) != data.size() || !file.flush())
        return fail(file.errorString());
    if (::fsync(file.handle()) != 0)
        return fail(systemError(errno));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tarvo
