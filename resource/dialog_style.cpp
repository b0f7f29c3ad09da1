/*
 * Gives the dialogs a common look: a fixed size, a small pixel font, and child widgets placed by
 * hand in pixels instead of by layouts. Call setUp before the other functions, since children
 * inherit the dialog's font and label measures its text with it. The widgets belong to the parent
 * they are given, which deletes them; the returned pointers are for further use only.
 */
#include "dialog_style.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace resource::dialog_style {
namespace {

// Dialogs paint their background with the Window role and text fields with Base, so both get the
// button colour and one helper serves either kind.
void paintButtonFace(QWidget *widget)
{
    QPalette palette = widget->palette();
    const QColor face = palette.color(QPalette::Button);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Base, face);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

void setUp(QDialog *dialog, const QString &caption, int width, int height, bool stayOnTop)
{
    // CustomizeWindowHint drops the default window decorations, so the title and close button have
    // to be asked for by name.
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Replaces all flags at once and hides a dialog that is already visible, so setUp belongs
    // before show().
    dialog->setWindowFlags(flags);
    dialog->setWindowTitle(caption);
    // Where the design's face is missing, faces of its width come first, so
    // that the labels and memo lines fit their fixed places.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans Condensed")});
    // Sized in pixels, not points, so the text keeps its proportion to the pixel coordinates
    // whatever the screen's DPI.
    font.setPixelSize(11);
    dialog->setFont(font);
    paintButtonFace(dialog);
    dialog->setFixedSize(width, height);
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    // Without a layout nothing else sizes the label; a later change of text needs another
    // adjustSize() or it may be cut off.
    label->adjustSize();
    return label;
}

QLineEdit *edit(QWidget *parent, const char *name, int x, int y, int width, int height)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, width, height);
    edit->setReadOnly(true);
    paintButtonFace(edit);
    return edit;
}

// Widgets created with the box as parent are placed relative to its corner, not the dialog's.
QGroupBox *group(QWidget *parent, const char *name, const QString &caption, int x, int y,
                 int width, int height)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, y, width, height);
    return box;
}

QPlainTextEdit *memo(QWidget *parent, const char *name, int x, int y, int width, int height)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setGeometry(x, y, width, height);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // With both bars off, nothing shows that text runs past the bottom edge, so the height must
    // suit the wrapped lines.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    paintButtonFace(memo);
    return memo;
}

QPushButton *closeButton(QDialog *dialog, const char *name, const QString &text, int x, int y,
                         int width, int height)
{
    auto *button = new QPushButton(text, dialog);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, width, height);
    // Being the default button and holding the focus, it lets Enter or Space close the dialog at
    // once.
    button->setDefault(true);
    button->setFocus();
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

// Replaces whatever the memo held; an empty list clears it.
void fill(QPlainTextEdit *memo, const QStringList &lines)
{
    // Set at once, the text shows from its first line.
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace resource::dialog_style
