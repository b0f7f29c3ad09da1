#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tarvo::testing {

// A temporary program folder (or any scratch folder) for one test.
class TestFolder {
public:
    TestFolder();
    // The folder's path with a trailing "/".
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    // Writes a file (folders are created as needed) and returns its full path.
    QString write(const QString &relative, const QByteArray &content = QByteArray()) const;
    QByteArray read(const QString &relative) const;
    QString mkdir(const QString &relative) const;
    // Copies the built resource plug-in into plugins/resource.tvr.
    void installResourcePlugin() const;

private:
    QTemporaryDir m_dir;
};

} // namespace tarvo::testing
