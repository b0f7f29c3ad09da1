#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// The per-user registry stand-in: keys (paths such as
// "Software\Tarvo\Playlists\Party") holding named values, kept in their
// stored order in one file of the user's configuration folder.
class Registry {
public:
    // The file behind HKEY_CURRENT_USER; tests pass a file of their own.
    explicit Registry(QString file = defaultFile());
    static QString defaultFile();

    bool keyExists(const QString &key) const;
    // Creates the key (and nothing else) when it is missing.
    void createKey(const QString &key);
    // Names of the direct sub-keys, in stored order.
    QStringList subKeyNames(const QString &key) const;
    // Value names in stored order.
    QStringList valueNames(const QString &key) const;
    // A string value; throws TarvoError when the value holds another type.
    QString readString(const QString &key, const QString &name) const;
    void writeString(const QString &key, const QString &name, const QString &value);
    // A value of another type (kept as "dword:<n>"), for completeness.
    void writeInteger(const QString &key, const QString &name, int value);
    // Deletes the key with all its sub-keys.
    void deleteKey(const QString &key);

private:
    QString m_file;
};

} // namespace tarvo
