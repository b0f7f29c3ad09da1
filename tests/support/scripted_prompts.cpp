/*
 * Stands in for the user: each dialog override first appends its question to asked, then hands out
 * the front of its own queue, or a fixed default once that queue is empty. The queues don't affect
 * one another, so only the order within one kind of question has to match the code under test.
 */
#include "scripted_prompts.h"

namespace tarvo::testing {

// Picks the message boxes out of asked by kind, so input boxes and file dialogs asked in between
// don't appear here.
QStringList ScriptedPrompts::messages() const
{
    QStringList result;
    for (const Asked &a : asked)
        if (a.kind == QLatin1String("message"))
            result.append(a.text);
    return result;
}

Prompts::Answer ScriptedPrompts::messageBox(const QString &text, const QString &caption,
                                            Buttons buttons, Icon)
{
    // Recorded before the queue is looked at, so a question answered by default is recorded too.
    asked.append({QStringLiteral("message"), text, caption, buttons});
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // An unscripted box is accepted: Ok where the button set is Ok or OkCancel, Yes for the other
    // sets.
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
}

std::optional<QString> ScriptedPrompts::inputBox(const QString &caption, const QString &prompt,
                                                 const QString &initial)
{
    asked.append({QStringLiteral("input"), prompt, caption, Buttons::OkCancel});
    Q_UNUSED(initial);
    // A queued nullopt scripts a cancelled box and uses up one entry, just like a text.
    if (!inputs.empty()) {
        auto a = inputs.front();
        inputs.pop_front();
        return a;
    }
    return std::nullopt;
}

QStringList ScriptedPrompts::openFiles(const QString &caption, const QString &filter, bool,
                                       const QString &)
{
    asked.append({QStringLiteral("open"), filter, caption, Buttons::OkCancel});
    if (!openFileAnswers.empty()) {
        auto a = openFileAnswers.front();
        openFileAnswers.pop_front();
        return a;
    }
    return {};
}

QString ScriptedPrompts::saveFile(const QString &caption, const QString &filter, const QString &,
                                  const QString &defaultSuffix)
{
    asked.append({QStringLiteral("save"), filter, caption, Buttons::OkCancel});
    // Added on each call, cancelled or not, so the n-th suffix belongs to the n-th "save" record
    // in asked.
    saveSuffixes.append(defaultSuffix);
    if (!saveFileAnswers.empty()) {
        auto a = saveFileAnswers.front();
        saveFileAnswers.pop_front();
        return a;
    }
    return {};
}

QString ScriptedPrompts::browseFolder(const QString &title, const QString &)
{
    asked.append({QStringLiteral("folder"), title, QString(), Buttons::OkCancel});
    if (!folderAnswers.empty()) {
        auto a = folderAnswers.front();
        folderAnswers.pop_front();
        return a;
    }
    return {};
}

std::optional<uint32_t> ScriptedPrompts::chooseColor(uint32_t)
{
    asked.append({QStringLiteral("colour"), QString(), QString(), Buttons::OkCancel});
    if (!colourAnswers.empty()) {
        auto a = colourAnswers.front();
        colourAnswers.pop_front();
        return a;
    }
    return std::nullopt;
}

} // namespace tarvo::testing
