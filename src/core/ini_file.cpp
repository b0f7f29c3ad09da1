/*
 * Loads an INI file into memory once, lets each setter change that copy, and then passes through
 * commit(), which writes the whole document back. While a Batch is open, commit() only marks the
 * copy dirty; closing the outermost Batch makes the single write.
 */
#include "core/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

namespace tarvo {

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // readAll() reports failure only through error(), so a partly read file is not parsed as
        // if complete.
        if (file.error() == QFileDevice::NoError) {
            m_doc = IniDocument::parse(bytes);
            return;
        }
    }
    // Reads then give the defaults, but a file that is there and could not
    // be read is never replaced: it would lose every key it holds.
    m_unreadable = QFileInfo::exists(m_path);
}

void IniFile::commit()
{
    if (m_batchDepth > 0) {
        m_dirty = true;
        return;
    }
    m_dirty = false;
    if (m_unreadable || !writeFileAtomically(m_path, m_doc.serialize()))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(m_path));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    m_doc.writeString(section, key, value);
    commit();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    m_doc.writeInteger(section, key, value);
    commit();
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    if (m_doc.removeKey(section, key))
        commit();
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    m_doc.writeBool(section, key, value);
    commit();
}

void IniFile::replaceDocument(const IniDocument &document)
{
    m_doc = document;
    commit();
}

IniFile::Batch::~Batch() noexcept(false)
{
    // The depth must drop first, or commit() would merely set m_dirty again. During stack
    // unwinding nothing is written, since a second exception would terminate the program; the
    // changes stay in memory.
    if (--m_file.m_batchDepth == 0 && m_file.m_dirty && std::uncaught_exceptions() == 0)
        m_file.commit();
}

} // namespace tarvo
