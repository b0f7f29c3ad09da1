/*
 * Decides which names a user may give a media CD and words the refusal; the two must stay in step
 * when a rule changes.
 */
#include "library/mp3_cd_class.h"

namespace tarvo {

bool mp3_cd_class::isValidName(const QString &name)
{
    // The folder passed here plays no part, since isUsableName looks at the name and extension
    // alone.
    return mp3_cd_class(QString()).isUsableName(name) && !name.contains(u'=') && !name.contains(u'\r') &&
           !name.contains(u'\n') && name.trimmed() == name && !name.startsWith(u'[');
}

QString mp3_cd_class::invalidNameMessage(const QString &name)
{
    return QStringLiteral("\"%1\" cannot be used as a Media CD name: a name may not contain \"/\", \"=\" "
                          "or line breaks, may not begin with \"[\" or a blank, may not end with a "
                          "blank, may not be \".\" or \"..\" and must be short enough to name a file.")
        .arg(name);
}

} // namespace tarvo
