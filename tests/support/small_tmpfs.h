#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace tarvo::testing {

// A small tmpfs mounted over a new folder for one test and unmounted after,
// to meet a full disk for real. Mounting needs root: where it is refused,
// mounted() is false and refusal() says why.
class SmallTmpfs {
public:
    SmallTmpfs(const QString &where, int kilobytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &refusal() const { return m_refusal; }
    // Fills the file system to its last byte with a file named "filler".
    void fill() const;
    // Fills it with "filler" until no more than room bytes are free.
    void fillLeaving(qint64 room) const;

private:
    QByteArray m_where;
    bool m_mounted = false;
    std::string m_refusal;
};

} // namespace tarvo::testing
