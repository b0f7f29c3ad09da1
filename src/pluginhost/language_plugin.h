#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace tarvo {

class LanguageTexts;

// One position of a language list and where its text goes: the control(s)
// that show it (by object name), and for a label that sits right-aligned
// before another control, that control and the gap in pixels.
struct LanguageRow {
    int number;
    const char *control = nullptr;
    const char *control2 = nullptr;
    const char *anchor = nullptr;
    int gap = 0;
};

// The rows of the main list and of the options list. A list applies its
// first table always and its second table only when it is long enough.
std::span<const LanguageRow> mainLanguageRows(int table);    // 1 or 2
std::span<const LanguageRow> optionsLanguageRows(int table); // 1 or 2

// Calls apply(row, text) for every row the list carries: the first table,
// then the second when the list has more than threshold items. A position
// past the end of a short list is skipped, so its default wording stays.
template <typename Apply>
void forEachLanguageRow(const QStringList &list, std::span<const LanguageRow> first,
                        std::span<const LanguageRow> second, int threshold, Apply apply)
{
    auto run = [&](std::span<const LanguageRow> rows) {
        for (const LanguageRow &row : rows)
            if (row.number < list.size())
                apply(row, list.at(row.number));
    };
    run(first);
    if (list.size() > threshold)
        run(second);
}
inline constexpr int kMainSecondTableAfter = 91;
inline constexpr int kOptionsSecondTableAfter = 48;

// Copies the list of one entry point of the language plug-in at path;
// nullopt when the library or the entry point is missing. The library stays
// loaded for the rest of the run (its lists are its own).
std::optional<QStringList> readLanguageList(const QString &path, const char *entryPoint);

// The main list: every language text first gets its built-in wording, then
// the plug-in's texts replace those the list carries. Returns the list when
// the plug-in offered one.
std::optional<QStringList> loadMainLanguage(const QString &path, LanguageTexts &texts);

// The tag editor's lists, only when the plug-in offers both.
struct TagEditorLanguage {
    QStringList id3;
    QStringList main;
};
std::optional<TagEditorLanguage> loadTagEditorLanguage(const QString &path);

// The options list, when the plug-in offers one.
std::optional<QStringList> loadOptionsLanguage(const QString &path);

} // namespace tarvo
