#pragma once

#include <QString>
#include <QVector>

namespace tarvo {

// The program-wide table of language texts, numbered by their position in a
// language plug-in's main list. Empty until the language load fills it with
// the plug-in's wording or the built-in English defaults.
class LanguageTexts {
public:
    // Positions 0..119 of a language plug-in's main list, and 120 on beyond
    // them: texts of this program's own that plug-ins made for 120 items
    // leave at their built-in wording.
    static constexpr int kCount = 133;

    // Text n as loaded (empty when never set or out of range).
    QString text(int n) const;
    void setText(int n, const QString &text);
    // Every text gets its built-in wording (used when no plug-in is present).
    void setDefaults();

    // The built-in wording of text n; empty for unused positions.
    static QString defaultText(int n);
    // The designed caption of the control that row n names, where it differs
    // from the stored default (20: "Play Current Playlist", 92: "Length:").
    static QString designedCaption(int n);

private:
    QVector<QString> m_texts = QVector<QString>(kCount);
};

} // namespace tarvo
