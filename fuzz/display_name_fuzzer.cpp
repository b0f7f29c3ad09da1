// The display-name rules against a reference that follows the written rules
// step by step (replace the first occurrence, search again from the start).
// Also: the three-letter extension rule on its own gives what the rule does
// last; no name holds a "/" or is longer than the file name; and a name
// made again from a name is the same where the rules promise it: with the
// extension rule off, and unless dropping brackets can make a new "%20".
//
// Input: a byte whose low five bits switch the rules, then the path (UTF-8).
#include "core/display_name.h"
#include "fuzz_check.h"
#include "fuzz_parts.h"

using namespace tarvo;

namespace {

void replaceEach(QString &text, const QString &what, const QString &by)
{
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what))
        text.replace(at, what.size(), by);
}

QString reference(const QString &path, const DisplayNameRules &rules)
{
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (rules.underscoreWithSpace)
        replaceEach(name, QStringLiteral("_"), QStringLiteral(" "));
    if (rules.percent20WithSpace)
        replaceEach(name, QStringLiteral("%20"), QStringLiteral(" "));
    if (rules.dotWithSpace) {
        const qsizetype dot = name.lastIndexOf(u'.');
        QString stem = dot < 0 ? name : name.left(dot);
        const QString extension = dot < 0 ? QString() : name.mid(dot);
        replaceEach(stem, QStringLiteral("."), QStringLiteral(" "));
        name = stem + extension;
    }
    if (rules.removeBrackets)
        for (const char *bracket : {"(", ")", "[", "]"})
            replaceEach(name, QString::fromLatin1(bracket), QString());
    if (rules.hideExtension && name.size() > 4 && name[name.size() - 4] == u'.')
        name.chop(4);
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzParts in(data, size);
    const uint8_t bits = in.byte();
    DisplayNameRules rules;
    rules.underscoreWithSpace = bits & 1;
    rules.percent20WithSpace = bits & 2;
    rules.dotWithSpace = bits & 4;
    rules.removeBrackets = bits & 8;
    rules.hideExtension = bits & 16;
    const QString path = QString::fromUtf8(in.rest());

    const QString name = displayName(path, rules);
    FUZZ_CHECK(name == reference(path, rules));
    FUZZ_CHECK(!name.contains(u'/'));
    FUZZ_CHECK(name.size() <= path.size() - path.lastIndexOf(u'/') - 1);

    DisplayNameRules shown = rules;
    shown.hideExtension = false;
    const QString withExtension = displayName(path, shown);
    FUZZ_CHECK(displayName(path, rules) ==
               (rules.hideExtension ? applyThreeLetterExtensionRule(withExtension) : withExtension));

    if (!rules.hideExtension && !(rules.percent20WithSpace && rules.removeBrackets))
        FUZZ_CHECK(displayName(name, rules) == name);
    return 0;
}
