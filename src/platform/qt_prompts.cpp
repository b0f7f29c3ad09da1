/*
 * Answers each prompt with a modal Qt dialog and turns its result into the neutral types of
 * Prompts. Every dialog opens over m_parent, which setDialogParent can change between calls. A
 * cancelled dialog becomes Answer::Cancel, nullopt or an empty value, depending on the method. The
 * calls return only once the user has answered.
 */
#include "platform/qt_prompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <utility>

namespace tarvo {

Prompts::Answer QtPrompts::messageBox(const QString &text, const QString &caption,
                                      Buttons buttons, Icon icon)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // The Ok button has no case of its own and arrives here. For the Yes/No sets an unexpected
    // result counts as Cancel, so it is never taken for consent.
    default: return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Cancel;
    }
}

std::optional<QString> QtPrompts::inputBox(const QString &caption, const QString &prompt,
                                           const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Normal,
                                               initial, &ok);
    // Only ok tells a cancelled box from one confirmed with empty text, which is a valid answer.
    if (!ok)
        return std::nullopt;
    return text;
}

QStringList QtPrompts::openFiles(const QString &caption, const QString &filter, bool multiple,
                                 const QString &folder)
{
    if (multiple)
        return QFileDialog::getOpenFileNames(m_parent, caption, folder, filter);
    const QString file = QFileDialog::getOpenFileName(m_parent, caption, folder, filter);
    // Wrapping the empty name of a cancelled dialog would give a list with one empty entry, while
    // callers expect an empty list.
    return file.isEmpty() ? QStringList() : QStringList{file};
}

QString QtPrompts::saveFile(const QString &caption, const QString &filter, const QString &suggested,
                            const QString &defaultSuffix)
{
    QFileDialog dialog(m_parent, caption, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, as a new file needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // Qt's own dialog: a native one asks about replacing the name as typed
    // and gets the suffix only afterwards.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString QtPrompts::browseFolder(const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(m_parent, title, start);
}

std::optional<uint32_t> QtPrompts::chooseColor(uint32_t initial)
{
    // Red sits in the lowest byte: 0x00336699 starts as red 0x99, green 0x66, blue 0x33. The
    // return below packs the parts the same way and leaves the top byte zero.
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, m_parent);
    // Cancelling gives an invalid colour. Black is valid and returns 0, so the two stay distinct.
    if (!chosen.isValid())
        return std::nullopt;
    return uint32_t(chosen.red()) | uint32_t(chosen.green()) << 8 | uint32_t(chosen.blue()) << 16;
}

// Handing back the old parent is what lets PromptsOver restore it, also when such scopes are
// nested.
QWidget *QtPrompts::setDialogParent(QWidget *parent) { return std::exchange(m_parent, parent); }

} // namespace tarvo
