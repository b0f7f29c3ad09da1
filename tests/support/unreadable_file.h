#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo::testing {

// Makes a file unreadable for this thread while it lives, root included:
// the file loses its read permission, and a superuser's power to read past
// permissions is set aside (kept, to be taken up again afterwards).
class UnreadableFile {
public:
    explicit UnreadableFile(const QString &path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile &) = delete;
    UnreadableFile &operator=(const UnreadableFile &) = delete;

    // False when reading could not be taken away here.
    bool unreadable() const { return m_unreadable; }

private:
    QByteArray m_path;
    bool m_capabilitiesDropped = false;
    bool m_unreadable = false;
};

} // namespace tarvo::testing
