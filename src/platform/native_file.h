#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace tarvo {

// Files named by paths as the program holds them (see native_path.h): the
// name reaches the system byte for byte, which Qt's file classes cannot do
// for names that are not UTF-8.

// The whole content of a file; nullopt when it cannot be opened or read.
std::optional<QByteArray> readWholeFile(const QString &path);

// A file opened now and read later, piece by piece (on another thread):
// opening tells at once whether it can be read at all.
class OpenedFile {
public:
    // Null when the file cannot be opened (or is a folder).
    static std::unique_ptr<OpenedFile> open(const QString &path);
    ~OpenedFile();
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;

    const QString &path() const { return m_path; }
    // Its size when it was opened (0 for what is not a plain file).
    qint64 size() const { return m_size; }
    // The next bytes into buffer: their number, 0 at the end, -1 when
    // reading fails.
    qint64 read(char *buffer, qint64 capacity);

private:
    OpenedFile(int fd, QString path, qint64 size) : m_fd(fd), m_path(std::move(path)), m_size(size) {}
    int m_fd;
    QString m_path;
    qint64 m_size;
};

// The path with symbolic links, "." and ".." resolved; empty when it does
// not exist.
QString canonicalPath(const QString &path);

// Copies a file to a new file with the source's permission bits. Fails when
// to exists already; a copy that fails halfway is removed.
bool copyFileNoReplace(const QString &from, const QString &to);

} // namespace tarvo
