#include "core/display_name.h"

#include "platform/native_path.h"

namespace tarvo {

QString applyThreeLetterExtensionRule(const QString &text)
{
    if (text.size() > 4 && text.at(text.size() - 4) == u'.')
        return text.left(text.size() - 4);
    return text;
}

namespace {

constexpr bool original = true;
constexpr bool added = false;

// The seventeen types the program has always listed, by their rows.
bool isOriginalType(const QString &type)
{
    struct Row {
        const char *extension;
        bool original;
    };
    static constexpr Row rows[] = {
#define TARVO_FILE_TYPE(extension, description, length, dialog, tags, mimeTypes, age) {extension, age},
#include "tarvo/file_types.def"
#undef TARVO_FILE_TYPE
    };
    for (const Row &row : rows)
        if (type.compare(QLatin1String(row.extension), Qt::CaseInsensitive) == 0)
            return row.original;
    return false;
}

} // namespace

QStringList typesHiddenByName(const QStringList &fileTypes)
{
    QStringList hidden;
    for (const QString &type : fileTypes)
        if (!isOriginalType(type) && type.size() != 3) // three letters go by the rule itself
            hidden.append(type.toUpper());
    return hidden;
}

QString displayName(const QString &path, const DisplayNameRules &rules, const QStringList &hiddenTypes)
{
    // One copy of the file name, then every rule works in place: the name
    // rebuild runs this for every entry of large lists.
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // A name that is not UTF-8 is shown in its legacy reading.
    if (holdsRawBytes(name))
        name = readablePath(name);

    if (rules.underscoreWithSpace)
        name.replace(u'_', u' ');
    if (rules.percent20WithSpace && name.contains(u"%20"))
        name.replace(QStringLiteral("%20"), QStringLiteral(" "));
    if (rules.dotWithSpace) {
        const qsizetype extension = name.lastIndexOf(u'.');
        if (extension > 0) {
            QChar *data = name.data();
            for (qsizetype i = 0; i < extension; ++i)
                if (data[i] == u'.')
                    data[i] = u' ';
        }
    }
    if (rules.removeBrackets) {
        name.remove(u'(');
        name.remove(u')');
        name.remove(u'[');
        name.remove(u']');
    }
    if (!rules.hideExtension)
        return name;
    if (name.size() > 4 && name.at(name.size() - 4) == u'.') {
        name.truncate(name.size() - 4);
    } else if (!hiddenTypes.isEmpty()) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0 && hiddenTypes.contains(QStringView(name).mid(dot + 1), Qt::CaseInsensitive))
            name.truncate(dot);
    }
    return name;
}

} // namespace tarvo
