/*
 * Turns the silent results of readTagFile and saveTagEdit into a bool for the caller and a message
 * for the user. Without prompts the messages are left out and the bool is the same. A save passes
 * three steps in order: the type of the file, the result of the write, then a notice about a year
 * left out.
 */
#include "tags/id3_class.h"

#include "platform/native_path.h"
#include "platform/prompts.h"
#include "tags/id3_file.h"
#include "tags/tag_save.h"
#include "tags/tag_types.h"

namespace tarvo {

bool id3_class::read(const QString &path, Id3Tag &tag, TagSources *sources) const
{
    switch (readTagFile(path, tag, sources)) {
    case TagReadStatus::Found: return true;
    case TagReadStatus::Absent: return false;
    case TagReadStatus::Failed: break;
    }
    // Only a file that opened and then could not be read is reported; a file without a tag stays
    // silent.
    reportFileError();
    return false;
}

void id3_class::reportFileError() const
{
    if (m_prompts)
        m_prompts->messageBox(QStringLiteral("Can't Read from File."), QStringLiteral("File Error"),
                              Prompts::Buttons::OkCancel, Prompts::Icon::Error);
}

bool id3_2_class::write(const QString &path, const Id3Tag &tag, int genreIndex) const
{
    return save(path, tag, genreIndex, kTagAllFields);
}

void id3_class::reportUnwritable(const QByteArray &extension) const
{
    if (m_prompts)
        m_prompts->messageBox(QStringLiteral("Tarvo can not write tags into .%1 files.")
                                  .arg(QString::fromLatin1(extension.toLower())),
                              QStringLiteral("Tarvo"), Prompts::Buttons::Ok, Prompts::Icon::Information);
}

bool id3_2_class::save(const QString &path, const Id3Tag &tag, int genreIndex, unsigned changed) const
{
    // A container whose tag Tarvo cannot write is said so before anything
    // is touched.
    const QByteArray extension = tagExtensionOf(nativePath(path).constData());
    if (tagsNeverWritten(extension)) {
        reportUnwritable(extension);
        return false;
    }
    // A file that cannot be opened for writing is reported too: a save that
    // changed nothing must not look like one that worked.
    const TagSaveResult result = saveTagEdit(path, tag, genreIndex, changed);
    if (!result.written()) {
        reportFileError();
        return false;
    }
    // The save still counts as done here: the notice does not change the result.
    if (!result.yearNotWrittenTo.isEmpty() && prompts())
        prompts()->messageBox(yearNotWrittenMessage(path, trimTagText(tag.year), result.yearNotWrittenTo),
                              QStringLiteral("Tarvo"), Prompts::Buttons::Ok, Prompts::Icon::Warning);
    return true;
}

QString yearNotWrittenMessage(const QString &path, const QString &year, const QStringList &tags)
{
    const bool one = tags.size() == 1;
    QString names = tags.join(QStringLiteral(", "));
    // The last separator turns into "and": three names joined as "A, B, C" leave as "A, B and C".
    // At least one name is needed, which save checks before calling.
    if (!one)
        names.replace(names.lastIndexOf(QStringLiteral(", ")), 2, QStringLiteral(" and "));
    // One arg() call fills all the places in a single pass, so a "%2" inside the year or the path
    // stays plain text.
    return QStringLiteral("The year \"%1\" is not a number, and the %2 %3 of %4 %5 only numbers there: the year "
                          "was not written to %6. The other fields were saved.")
        .arg(year, names, one ? QStringLiteral("tag") : QStringLiteral("tags"), readablePath(path),
             one ? QStringLiteral("takes") : QStringLiteral("take"), one ? QStringLiteral("it") : QStringLiteral("them"));
}

} // namespace tarvo
