#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvo::testing {

// The built resource plug-in.
QString shippedResourcePlugin();

// Lines as the program writes its lists: UTF-8, each ended by CR LF.
QByteArray crlfLines(const QStringList &lines);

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
    // Copies a library (the built resource plug-in unless told) over
    // plugins/resource.tvr; returns the copy's path, empty when it failed.
    QString installResourcePlugin(const QString &library = shippedResourcePlugin()) const;

private:
    QTemporaryDir m_dir;
};

} // namespace tarvo::testing
