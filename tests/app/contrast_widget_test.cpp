// Every text the Options dialog, the tag editor and the player control window
// draw can be read under the themes users pick (light and dark Fusion,
// Adwaita and Adwaita-dark) at the desktop font sizes they set: each text
// stands out from what lies behind it by a contrast of 4.5:1 at the least,
// as WCAG asks of body text. A text is found by drawing its window's
// rectangle with and without it; its colour is the drawn pixel that stands
// out most from the pixel the text left uncovered, and disabled controls are
// left out, as WCAG leaves them out.
#include "core/language_texts.h"
#include "core/virtual_playlist.h"
#include "mainwindow/cool_combo_box.h"
#include "options/options.h"
#include "players/player_control.h"
#include "tags/id3_form.h"

#include "options_state.h"
#include "playlist_entries.h"
#include "platform/message_bus.h"
#include "players/recording_launcher.h"
#include "players/stand_in.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <QSignalBlocker>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

double luminance(QRgb rgb)
{
    const auto channel = [](int c) {
        const double s = c / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// qt6ct's "darker" scheme, the colours in the order of QPalette's roles.
QPalette darkFusionPalette()
{
    const char *active[] = {"#ffffff", "#424245", "#979797", "#5e5c5b", "#302f2e", "#4a4947", "#ffffff",
                            "#ffffff", "#ffffff", "#3d3d3d", "#222020", "#e7e4e0", "#12608a", "#f9f9f9",
                            "#0986d3", "#a70b06", "#5c5b5a", "#ffffff", "#3f3f36", "#ffffff", "#80ffffff"};
    QPalette palette;
    for (int role = 0; role < int(std::size(active)); ++role)
        for (auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::ColorRole(role), QColor(QString::fromLatin1(active[role])));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    for (int role : {1, 9, 10, 12})
        palette.setColor(QPalette::Disabled, QPalette::ColorRole(role), QColor(QString::fromLatin1(active[role])));
    return palette;
}

struct Theme {
    const char *name;
    const char *style;
    bool dark; // the Fusion palette replaced by a dark one
};

std::ostream &operator<<(std::ostream &out, const Theme &theme) { return out << theme.name; }

// What one text of a window measured.
struct Reading {
    QString what;
    double contrast = 0; // 0: nothing of it was drawn
};

// Empties a control's text through its getter and setter; what puts it
// back, or nothing when it shows none.
template <typename Control>
std::function<void()> emptied(Control *c, QString (Control::*get)() const, void (Control::*set)(const QString &))
{
    const QString text = (c->*get)();
    if (text.trimmed().isEmpty())
        return {};
    (c->*set)(QString());
    return [c, set, text] { (c->*set)(text); };
}

// Takes the text of a control away for a moment; nothing when it shows none.
std::function<void()> takeTextAway(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return emptied(label, &QLabel::text, &QLabel::setText);
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return emptied(button, &QAbstractButton::text, &QAbstractButton::setText);
    if (auto *group = qobject_cast<QGroupBox *>(w))
        return emptied(group, &QGroupBox::title, &QGroupBox::setTitle);
    if (auto *box = qobject_cast<CoolComboBox *>(w))
        return emptied(box, &CoolComboBox::caption, &CoolComboBox::setCaption);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return emptied(edit, &QLineEdit::text, &QLineEdit::setText);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return emptied(memo, &QPlainTextEdit::toPlainText, &QPlainTextEdit::setPlainText);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const int i = combo->currentIndex();
        if (i < 0 || combo->itemText(i).isEmpty())
            return {};
        const QString text = combo->itemText(i);
        combo->setItemText(i, QString());
        return [combo, i, text] { combo->setItemText(i, text); };
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
        std::vector<std::pair<QTreeWidgetItem *, QString>> texts;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            texts.emplace_back(*it, (*it)->text(0));
            (*it)->setText(0, QString());
        }
        return [texts] {
            for (const auto &[item, text] : texts)
                item->setText(0, text);
        };
    }
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        std::vector<std::pair<QListWidgetItem *, QString>> texts;
        for (int i = 0; i < list->count(); ++i) {
            texts.emplace_back(list->item(i), list->item(i)->text());
            list->item(i)->setText(QString());
        }
        if (texts.empty())
            return {};
        return [texts] {
            for (const auto &[item, text] : texts)
                item->setText(text);
        };
    }
    return {};
}

// Whether a pixel belongs to the theme's selection (a selected row), which
// Fusion draws as a gradient around its highlight colour.
bool onSelection(QRgb ground, const QColor &highlight)
{
    return std::abs(qRed(ground) - highlight.red()) < 24 && std::abs(qGreen(ground) - highlight.green()) < 24 &&
           std::abs(qBlue(ground) - highlight.blue()) < 24;
}

// The text of w as window draws it: the contrast of its most distinct pixel
// with the pixel it covers. A selected row's text is left out: the theme
// pairs it with its own selection colour, which the program does not choose
// (light Fusion's is 3.7:1).
std::optional<Reading> read(QWidget *window, QWidget *w, bool lettered)
{
    if (!w->isVisibleTo(window) || !w->isEnabled() || w->width() <= 0 || w->height() <= 0)
        return std::nullopt;
    std::function<void()> restore;
    if (lettered) {
        w->hide();
        restore = [w] { w->show(); };
    } else {
        // Nothing reacts to the text going: a number box would put its number back.
        const QSignalBlocker quiet(w);
        restore = takeTextAway(w);
    }
    if (!restore)
        return std::nullopt;
    // A list away from the focus is drawn as a window in the background
    // (Adwaita greys it): it is read as the user reads it, working in it.
    if (qobject_cast<QAbstractItemView *>(w))
        w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    const QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
    const QImage bare = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    {
        const QSignalBlocker quiet(w);
        restore();
    }
    QCoreApplication::processEvents();
    const QImage drawn = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);

    const QColor highlight = w->palette().color(QPalette::Active, QPalette::Highlight);
    Reading reading{w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()};
    int drawnPixels = 0, selected = 0;
    for (int y = 0; y < drawn.height() && y < bare.height(); ++y)
        for (int x = 0; x < drawn.width() && x < bare.width(); ++x) {
            const QRgb text = drawn.pixel(x, y), ground = bare.pixel(x, y);
            if (text == ground)
                continue;
            if (onSelection(ground, highlight)) {
                ++selected;
                continue;
            }
            ++drawnPixels;
            reading.contrast = std::max(reading.contrast, contrast(text, ground));
        }
    if (drawnPixels == 0 && selected > 0)
        return std::nullopt; // all of it selected
    return reading;
}

// Every text of window that is short of the contrast, as "name 2.1:1";
// lettered: pictures whose lettering counts as text.
QStringList unreadable(QWidget *window, int &texts, const QList<QWidget *> &lettered = {})
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const bool picture = qobject_cast<QLabel *>(w) && !static_cast<QLabel *>(w)->pixmap().isNull();
        if (picture != lettered.contains(w))
            continue;
        if (const std::optional<Reading> r = read(window, w, picture)) {
            ++texts;
            if (r->contrast < 4.5)
                out << QStringLiteral("%1 %2:1").arg(r->what).arg(r->contrast, 0, 'f', 2);
        }
    }
    return out;
}

struct Contrast : ::testing::TestWithParam<Theme> {
    Contrast()
    {
        m_style = QApplication::style()->name();
        m_palette = QApplication::palette();
        m_font = QApplication::font();
    }
    ~Contrast() override
    {
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    // The theme as the desktop would set it; false when its style is missing.
    bool apply(const Theme &theme)
    {
        QStyle *style = QStyleFactory::create(QString::fromLatin1(theme.style));
        if (!style)
            return false;
        QApplication::setStyle(style);
        QApplication::setPalette(theme.dark ? darkFusionPalette() : style->standardPalette());
        return true;
    }

    QString m_style;
    QPalette m_palette;
    QFont m_font;
};

TEST_P(Contrast, EveryTextOfTheDialogsAndTheControlWindowCanBeRead)
{
    if (!apply(GetParam()))
        GTEST_SKIP() << "no " << GetParam().style << " style (scripts/common.sh installs adwaita-qt6)";
    for (const int points : {8, 12, 16}) {
        SCOPED_TRACE(points);
        QFont font = m_font;
        font.setPointSize(points);
        QApplication::setFont(font);

        OptionsState program{{"WinAMP", "Sonique", "NAD"}};
        program.state.resources.pluginInfo = QStringList{"MPEG, WAV and module analysis", "Players: 7"};
        TfrmOptions options(program.host());
        options.showOptions();
        // The window the user works in (Adwaita greys the texts of the others).
        QApplication::setActiveWindow(&options);
        int texts = 0;
        // Each page in turn, as the tree shows it, with the auto playlister's
        // controls enabled.
        options.chkEnableAutoPlayliser->setChecked(true);
        options.applyEnableRule();
        for (QTreeWidgetItemIterator it(options.OptionsTree); *it; ++it) {
            options.OptionsTree->setCurrentItem(*it);
            SCOPED_TRACE((*it)->text(0).toStdString());
            EXPECT_EQ(unreadable(&options, texts), QStringList());
        }
        EXPECT_GE(texts, 90); // every page was read

        // The editor over a list of two songs, its boxes filled as a tag fills them.
        LanguageTexts language;
        language.setDefaults();
        VirtualPlaylist playlist{&language};
        QStringList songs;
        for (const char *name : {"01 Harbour Lights.mp3", "02 Night Drive.mp3"}) {
            songs << program.program.path() + u'/' + QString::fromLatin1(name);
            QFile song(songs.last());
            ASSERT_TRUE(song.open(QIODevice::WriteOnly));
        }
        appendEntries(playlist, songs);
        TID3Form tags(playlist, &program.prompts);
        tags.show();
        for (QLineEdit *box : tags.findChildren<QLineEdit *>())
            if (box->text().isEmpty())
                box->setText(QStringLiteral("Harbour Lights"));
        QApplication::setActiveWindow(&tags);
        texts = 0;
        EXPECT_EQ(unreadable(&tags, texts), QStringList());
        EXPECT_GE(texts, 17);
        tags.hide();

        BusFolder busFolder;
        SocketWindowBus bus{busFolder.path()};
        RecordingLauncher launcher;
        TfrmPlayerControl control{bus, launcher};
        for (const int mode : {TfrmPlayerControl::WinampMode, TfrmPlayerControl::NadMode,
                               TfrmPlayerControl::SoniqueMode}) {
            SCOPED_TRACE(mode);
            control.setMode(mode);
            control.show();
            QApplication::setActiveWindow(&control);
            texts = 0;
            EXPECT_EQ(unreadable(&control, texts, {control.LogoWinamp, control.LogoNAD, control.LogoSonique}),
                      QStringList());
            EXPECT_EQ(texts, 2); // the player's name in its logo, the close button's X
            control.hide();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, Contrast,
                         ::testing::Values(Theme{"light Fusion", "Fusion", false}, Theme{"dark Fusion", "Fusion", true},
                                           Theme{"Adwaita", "Adwaita", false},
                                           Theme{"Adwaita-dark", "Adwaita-Dark", false}),
                         [](const ::testing::TestParamInfo<Theme> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(u' ').remove(u'-');
                             return name.toStdString();
                         });

} // namespace
