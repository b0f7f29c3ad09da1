#pragma once

#include <QString>
#include <QStringList>
#include <string>

class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace resource {

// The look the three information dialogs share: a small fixed tool window
// in the button-face colour, 8-point "MS Sans Serif", controls placed at
// fixed client positions.
namespace dialog_style {

void setUp(QDialog *dialog, const QString &caption, int width, int height, bool stayOnTop);
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y);
// A read-only edit box in the button-face colour.
QLineEdit *edit(QWidget *parent, const char *name, int x, int y, int width, int height);
QGroupBox *group(QWidget *parent, const char *name, const QString &caption, int x, int y,
                 int width, int height);
// A borderless multi-line text box in the button-face colour.
QPlainTextEdit *memo(QWidget *parent, const char *name, int x, int y, int width, int height);
// Replaces the memo's lines.
void fill(QPlainTextEdit *memo, const QStringList &lines);
// The dialog's one button: it closes the dialog and has the focus at start.
QPushButton *closeButton(QDialog *dialog, const char *name, const QString &text, int x, int y,
                         int width, int height);

// Texts of the analysed files (tags, module names) are ISO-8859-1 bytes.
inline QString fileText(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

} // namespace dialog_style
} // namespace resource
