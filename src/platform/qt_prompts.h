/*
 * Declares the Qt dialog version of Prompts, whose only state is the window that the dialogs open
 * over.
 */
#pragma once

#include "platform/prompts.h"

class QWidget;

namespace tarvo {

// Prompts shown as Qt dialogs over a parent window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget *parent = nullptr) : m_parent(parent) {}

    // The default arguments are declared in Prompts alone, so a call through a QtPrompts object
    // has to spell out all of them.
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
    QWidget *setDialogParent(QWidget *parent) override;

private:
    // Not owned, and may be null. It is read when a dialog opens, so a window set here has to
    // outlive its use as parent.
    QWidget *m_parent;
};

} // namespace tarvo
