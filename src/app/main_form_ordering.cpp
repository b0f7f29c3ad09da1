// Main window handlers of the ordering and search.
#include "app/main_form.h"

#include "core/colours.h"
#include "mainwindow/active_label.h"
#include "playlist/ordering.h"
#include "playlist/playlist_view.h"
#include "playlist/search.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>

namespace tarvo {

// Connects the sort, shuffle and search controls to commands that work on m_state; most handlers
// here only pass the state on. The search type button is the exception, as its picture is painted
// here and has to be redrawn whenever the mode or the hover state changes. The mnuSelectthatHave
// action is created here too, so this has to run before buildMenus places it in the Select menu.
void TfrmMain::wireOrdering()
{
    // Every run shuffles differently.
    seedRandomGenerator(QRandomGenerator::system()->generate());

    connect(cmdSort, &ActiveLabel::clicked, this, &TfrmMain::cmdSortClick);
    connect(cmdSortza, &ActiveLabel::clicked, this, &TfrmMain::cmdSortzaClick);
    connect(cmdRandom, &ActiveLabel::clicked, this, &TfrmMain::cmdRandomClick);
    connect(LstMusicList, &PlaylistView::headerClicked, this, &TfrmMain::LstMusicListColumnClick);

    connect(txtSearch, &QLineEdit::textChanged, this, &TfrmMain::txtSearchChange);
    connect(picSearchType, &ActiveLabel::clicked, this, &TfrmMain::picSearchTypeClick);
    connect(picSearchType, &ActiveLabel::mouseEnter, this, [this] {
        drawSearchType(true);
        setMessage(searchModeText(m_state, m_state.search.mode));
    });
    connect(picSearchType, &ActiveLabel::mouseExit, this, [this] {
        drawSearchType(false);
        setMessage(QString());
    });
    // No enter or exit event has come yet, so the first picture is drawn by hand.
    drawSearchType(false);

    mnuSelectthatHave = new QAction(QStringLiteral("Select that Have..."), this);
    mnuSelectthatHave->setObjectName(QStringLiteral("mnuSelectthatHave"));
    addAction(mnuSelectthatHave);
    connect(mnuSelectthatHave, &QAction::triggered, this, &TfrmMain::mnuSelectthatHaveClick);
}

void TfrmMain::cmdSortClick() { sortAscendingCommand(m_state); }

void TfrmMain::cmdSortzaClick() { sortDescendingCommand(m_state); }

void TfrmMain::cmdRandomClick() { randomizeCommand(m_state); }

void TfrmMain::LstMusicListColumnClick(int column) { columnClickCommand(m_state, column); }

void TfrmMain::txtSearchChange(const QString &text) { searchTextChanged(m_state, text); }

// A click comes with the mouse over the button, so the new number is drawn in the hover colours.
void TfrmMain::picSearchTypeClick()
{
    changeSearchMode(m_state);
    drawSearchType(true);
}

void TfrmMain::drawSearchType(bool hover)
{
    const SkinColours &colours = m_state.settings.colours;
    const QColor back = winColor(hover ? colours.miscBackOn : colours.miscBackOff);
    const QColor fore = winColor(hover ? colours.miscForeOn : colours.miscForeOff);
    const int w = picSearchType->width();
    const int h = picSearchType->height();
    // Outside the ellipse the key colour, which the holder's shape hides.
    QPixmap glyph(w, h);
    glyph.fill(QColor(0xFF, 0x00, 0xFF));
    QPainter p(&glyph);
    p.setPen(fore);
    p.setBrush(back);
    // The one pixel outline reaches past the rectangle on the right and bottom. With a width of
    // 20, passing 19 fills columns 0 to 19.
    p.drawEllipse(0, 0, w - 1, h - 1);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    p.setFont(font);
    // The mode counts from 0 but is shown from 1, so mode 0 reads "1".
    p.drawText(QRect(7, 3, w - 7, h - 3), Qt::AlignLeft | Qt::AlignTop,
               QString::number(m_state.search.mode + 1));
    // Painting ends before the label takes the pixmap, so no painter is still active on it.
    p.end();
    picSearchType->setPixmap(glyph);
}

void TfrmMain::mnuSelectthatHaveClick()
{
    // The panel otherwise follows clicks and keys in the list; a selection made by command has to
    // refresh it explicitly.
    selectThatHave(m_state);
    refreshInfoPanel();
}

} // namespace tarvo
