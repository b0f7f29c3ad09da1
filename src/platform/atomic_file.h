#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

// Replaces the whole file at path with data: written to a temporary file
// beside it, flushed and synced to the disk, then renamed over it, so readers
// never see a half-written file, and neither a full disk nor a crash leaves a
// short one. Returns false (with a reason in *error when given) on failure,
// the previous content then being untouched.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// While one lives, every atomic write stops after the given number of bytes
// as on a full disk, so tests can show how each writer takes the failure.
class ShortWriteForTesting {
public:
    explicit ShortWriteForTesting(qint64 bytesWritten);
    ~ShortWriteForTesting();
    ShortWriteForTesting(const ShortWriteForTesting &) = delete;
    ShortWriteForTesting &operator=(const ShortWriteForTesting &) = delete;

private:
    qint64 m_previous;
};

} // namespace tarvo
