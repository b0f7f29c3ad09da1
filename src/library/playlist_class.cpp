/*
 * Tests whether a name is taken, so "Rock" matches "rock".
 */
#include "library/playlist_class.h"

namespace tarvo {

bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace tarvo
