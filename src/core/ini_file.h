#pragma once

#include "core/ini_codec.h"

#include <QString>

namespace tarvo {

// An INI file opened by path for one operation: the constructor reads the
// file (a missing file reads as empty and is not created), reads come from
// memory, and every write replaces the file on disk atomically before it
// returns. A failed write throws TarvoError("Unable to write to <path>") and
// leaves the file as it was. A file that exists but cannot be read reads as
// empty, and every write to it fails so.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    const IniDocument &document() const { return m_doc; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const
    { return m_doc.readString(section, key, def); }
    int readInteger(const QString &section, const QString &key, int def) const
    { return m_doc.readInteger(section, key, def); }
    bool readBool(const QString &section, const QString &key, bool def) const
    { return m_doc.readBool(section, key, def); }
    bool hasSection(const QString &section) const { return m_doc.hasSection(section); }
    QStringList keys(const QString &section) const { return m_doc.keys(section); }

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void removeKey(const QString &section, const QString &key);

    // Replaces the whole content (one atomic write).
    void replaceDocument(const IniDocument &document);

    // Several writes as one replacement of the file: nothing reaches the disk
    // until the batch ends, then everything does at once.
    class Batch {
    public:
        explicit Batch(IniFile &file) : m_file(file) { ++m_file.m_batchDepth; }
        ~Batch() noexcept(false);
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        IniFile &m_file;
    };

private:
    void commit();

    QString m_path;
    IniDocument m_doc;
    int m_batchDepth = 0;
    bool m_dirty = false;
    bool m_unreadable = false;
};

} // namespace tarvo
