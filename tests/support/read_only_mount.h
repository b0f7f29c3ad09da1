#pragma once

#include <QString>

namespace tarvo::testing {

// Makes a folder read-only for everyone, root included, while it lives: the
// folder is bind-mounted onto itself and remounted read-only (root ignores
// permission bits, not a read-only mount). Needs the right to mount; when
// that is refused, active() is false and error() says why.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString &folder);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;

    bool active() const { return m_active; }
    const QString &error() const { return m_error; }

private:
    QByteArray m_path;
    bool m_active = false;
    QString m_error;
};

} // namespace tarvo::testing
