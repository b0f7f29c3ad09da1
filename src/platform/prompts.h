#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QWidget;

namespace tarvo {

// The one seam through which commands ask the user anything. The real
// implementation shows Qt dialogs; tests script the answers.
class Prompts {
public:
    // YesNoDefaultNo: for a question whose Yes loses something, so that
    // Return or Escape pressed in haste keeps it.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompts() = default;

    virtual Answer messageBox(const QString &text, const QString &caption,
                              Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;

    // Input box: the entered text, or nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString &caption, const QString &prompt,
                                            const QString &initial = QString()) = 0;

    // Open dialog; empty list when cancelled. filter uses Qt's syntax
    // ("Playlists (*.m3u);;All files (*)").
    virtual QStringList openFiles(const QString &caption, const QString &filter,
                                  bool multiple = false, const QString &folder = QString()) = 0;

    // Save dialog; empty when cancelled. A name typed without an extension
    // gets defaultSuffix (without its dot) before the dialog asks whether to
    // replace an existing file, so the answer is the file that will be
    // written.
    virtual QString saveFile(const QString &caption, const QString &filter,
                             const QString &suggested = QString(),
                             const QString &defaultSuffix = QString()) = 0;

    // Folder browser; empty when cancelled.
    virtual QString browseFolder(const QString &title, const QString &start = QString()) = 0;

    // Colour dialog over 0x00BBGGRR values; nullopt when cancelled.
    virtual std::optional<uint32_t> chooseColor(uint32_t initial) = 0;

    // The window the dialogs open over from now on; returns the one before.
    // Prompts that show no windows keep nothing.
    virtual QWidget *setDialogParent(QWidget *parent)
    {
        (void)parent;
        return nullptr;
    }
};

// While it lives, the prompts open over window: dialogs asked for by a window
// that stays on top would otherwise open behind it.
class PromptsOver {
public:
    PromptsOver(Prompts &prompts, QWidget *window) : m_prompts(prompts), m_previous(prompts.setDialogParent(window)) {}
    ~PromptsOver() { m_prompts.setDialogParent(m_previous); }
    PromptsOver(const PromptsOver &) = delete;
    PromptsOver &operator=(const PromptsOver &) = delete;

private:
    Prompts &m_prompts;
    QWidget *m_previous;
};

} // namespace tarvo
