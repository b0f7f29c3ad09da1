/*
 * Creates and reads files whose names are raw bytes, and checks that a program can be started with
 * such names. Paths pass through the native conversion in both directions, so the bytes survive
 * the trip through QString.
 */
#include "native_names.h"

#include "platform/native_file.h"
#include "platform/native_path.h"
#include "test_folder.h"

#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::testing {

QString makeNativeFile(const QString &folder, const QByteArray &relative, const QByteArray &content)
{
    const QByteArray full = nativePath(folder) + relative;
    // Makes each parent folder in turn: "/t/a/b.mp3" gives "/t", then "/t/a". Failures, such as a
    // folder that already exists, are left for open to reveal.
    for (qsizetype slash = full.indexOf('/', 1); slash > 0; slash = full.indexOf('/', slash + 1))
        ::mkdir(full.left(slash).constData(), 0755);
    const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return {};
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    return written ? pathFromNative(full) : QString();
}

QByteArray readNativeFile(const QString &path) { return tarvo::readWholeFile(path).value_or(QByteArray()); }

std::optional<bool> copiedUnderNativeNames(
    const std::function<bool(const QString &program, const QStringList &arguments)> &start)
{
    TestFolder folder;
    const QString source = makeNativeFile(folder.path(), kLatin1Name, "song");
    if (source.isEmpty())
        return std::nullopt;
    const QString copy = pathFromNative(nativePath(folder.path()) + kUnreadableName);
    if (!start("cp", {source, copy})) // found on PATH
        return false;
    QElapsedTimer waited;
    waited.start();
    // Compares the content rather than checking that the file exists, since cp creates the copy
    // before filling it.
    while (readNativeFile(copy) != "song" && waited.elapsed() < 10000)
        QThread::msleep(20);
    return readNativeFile(copy) == "song";
}

} // namespace tarvo::testing
