#include "platform/qt_prompts.h"

#include "platform/lossy_path.h"
#include "platform/native_path.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <utility>

namespace tarvo {
namespace {

// Qt's dialogs read names that are not UTF-8 with U+FFFD in place of their
// bytes: find the file they show again (one that cannot be told apart from
// another stays as the dialog gave it, and fails where it is used).
QString named(const QString &chosen) { return resolveLossyPath(chosen).value_or(chosen); }

// A QString that Qt can hand to the system: a folder whose name is not UTF-8
// cannot be, so the dialog starts in the nearest folder above it.
QString startIn(const QString &path)
{
    if (!holdsRawBytes(path))
        return path;
    qsizetype cut = path.size();
    while (cut > 0 && holdsRawBytes(QStringView(path).first(cut)))
        cut = path.lastIndexOf(u'/', cut - 1);
    return cut >= 0 ? path.left(cut + 1) : QString();
}

} // namespace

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
    case Buttons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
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
    if (multiple) {
        QStringList files = QFileDialog::getOpenFileNames(m_parent, caption, startIn(folder), filter);
        for (QString &file : files)
            file = named(file);
        return files;
    }
    const QString file = QFileDialog::getOpenFileName(m_parent, caption, startIn(folder), filter);
    return file.isEmpty() ? QStringList() : QStringList{named(file)};
}

QString QtPrompts::saveFile(const QString &caption, const QString &filter, const QString &suggested,
                            const QString &defaultSuffix)
{
    QFileDialog dialog(m_parent, caption, startIn(suggested), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // Qt's own dialog: a native one asks about replacing the name as typed
    // and gets the suffix only afterwards.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return named(dialog.selectedFiles().first());
}

QString QtPrompts::browseFolder(const QString &title, const QString &start)
{
    return named(QFileDialog::getExistingDirectory(m_parent, title, startIn(start)));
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
