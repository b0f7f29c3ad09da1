#pragma once

#include "platform/prompts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

namespace tarvo::testing {

// Prompts for tests: every question is recorded, and answered from queues
// the test fills beforehand (defaults when a queue is empty: Ok/Yes, cancelled
// input, no file, no folder, no colour).
class ScriptedPrompts : public Prompts {
public:
    struct Asked {
        QString kind; // "message", "input", "open", "save", "folder", "colour"
        QString text; // message text or prompt
        QString caption;
        Buttons buttons = Buttons::Ok;
    };

    std::deque<Answer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<QStringList> openFileAnswers;
    std::deque<QString> saveFileAnswers;
    std::deque<QString> folderAnswers;
    std::deque<std::optional<uint32_t>> colourAnswers;
    QList<Asked> asked;
    // The default suffix each save dialog was given, in order.
    QStringList saveSuffixes;

    // Messages shown, in order.
    QStringList messages() const;

    Answer messageBox(const QString &text, const QString &caption, Buttons buttons,
                      Icon icon) override;
    std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                    const QString &initial) override;
    QStringList openFiles(const QString &caption, const QString &filter, bool multiple,
                          const QString &folder) override;
    QString saveFile(const QString &caption, const QString &filter, const QString &suggested,
                     const QString &defaultSuffix) override;
    QString browseFolder(const QString &title, const QString &start) override;
    std::optional<uint32_t> chooseColor(uint32_t initial) override;
};

} // namespace tarvo::testing
