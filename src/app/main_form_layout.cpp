// Builds the main window's controls at their fixed places.
#include "app/main_form.h"

#include "mainwindow/active_label.h"
#include "mainwindow/artwork.h"
#include "mainwindow/place.h"
#include "mainwindow/rounded_shape.h"
#include "mainwindow/row_table.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_view.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTableWidget>
#include <QTreeWidget>

namespace tarvo {
namespace {

// The object name matters beyond this file: languageTargets() finds controls by it when a language
// row brings a new caption, so a renamed label would keep its old text. adjustSize() comes after
// setText(), as it measures that text.
QLabel *caption(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = place<QLabel>(parent, name, x, y);
    label->setText(text);
    label->adjustSize();
    return label;
}

// The plain Qt parts of the window (the lists, the tree, the search box)
// are dark on light whatever the desktop's colours, as their file type icons
// and the skin around them are drawn for; one palette for all of them, so
// that a dark desktop theme never turns half of them dark.
void paintPlain(QWidget *widget)
{
    const QColor ground(0xF0, 0xF0, 0xF0);
    // This constructor fills the active, inactive and disabled groups alike. Without the loop
    // further down, disabled text would be as black as enabled text.
    QPalette plain(Qt::black, ground, Qt::white, QColor(0xA0, 0xA0, 0xA0), QColor(0xB8, 0xB8, 0xB8),
                   Qt::black, Qt::white, Qt::white, ground);
    plain.setColor(QPalette::AlternateBase, Qt::white);
    plain.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    plain.setColor(QPalette::HighlightedText, Qt::white);
    plain.setColor(QPalette::PlaceholderText, QColor(0x70, 0x70, 0x70));
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        plain.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    widget->setPalette(plain);
}

} // namespace

// Builds the widgets as children of the window, which then owns them. Siblings made later lie
// above earlier ones, so the order of the blocks is also the stacking order: backgrounds and
// shapes come before what sits on them. Other methods use these pointers without a null check, so
// this has to run before wirePlayers(), createButtonHolders() and drawMessageBar().
void TfrmMain::createControls()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(709, 481);
    setWindowTitle(QStringLiteral("Tarvo v3.6 Plena"));
    setAutoFillBackground(true);
    // Set before the first caption, as children inherit this font and caption() measures with it.
    // Changing it later would leave those labels at their old sizes.
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);

    picBack = place<QLabel>(this, "picBack", 0, 0, 0, 0);
    picBack->hide();

    // One pixel wider than the window, whose edge clips it. The two buttons are made after the
    // strip and so lie on top of it.
    picToolBar = place<QLabel>(this, "picToolBar", 0, 0, 710, 20);
    picToolBar->setScaledContents(true);
    picToolBar->setPixmap(artwork::titleStrip(710, 20));
    ToolbarMin = place<ActiveLabel>(this, "ToolbarMin", 634, 4, 13, 13);
    ToolbarExit = place<ActiveLabel>(this, "ToolbarExit", 658, 4, 13, 13);
    ToolbarMin->setPixmap(artwork::glyph(false, QColor(0x04, 0xB2, 0x6A)));
    ToolbarExit->setPixmap(artwork::glyph(true, QColor(0x04, 0xB2, 0x6A)));

    // organisation tree and its side buttons
    lblMyOrgTree = caption(this, "lblMyOrgTree", QStringLiteral("My Organization Tree:"), 10, 30);
    MyTree = place<QTreeWidget>(this, "MyTree", 10, 46, 239, 232);
    paintPlain(MyTree);
    MyTree->setHeaderHidden(true);
    MyTree->setIconSize(QSize(16, 16));
    // Three panels, each filled by its button. createButtonHolders() rounds them with a mask on
    // the panel, which clips the button too. The last one ends at 258 + 20 = 278, level with the
    // tree's bottom at 46 + 232.
    pnlMyComputer = place<QWidget>(this, "pnlMyComputer", 251, 208, 73, 20);
    pnlMyPlaylists = place<QWidget>(this, "pnlMyPlaylists", 251, 233, 73, 20);
    pnlMyMediaCD = place<QWidget>(this, "pnlMyMediaCD", 251, 258, 73, 20);
    cmdMyComputer = place<ActiveLabel>(pnlMyComputer, "cmdMyComputer", 0, 0, 73, 20);
    cmdPlaylists = place<ActiveLabel>(pnlMyPlaylists, "cmdPlaylists", 0, 0, 73, 20);
    picMP3CD = place<ActiveLabel>(pnlMyMediaCD, "picMP3CD", 0, 0, 73, 20);

    // file list
    lblFilesInDir = caption(this, "lblFilesInDir", QStringLiteral("Files in current directory:"), 11, 282);
    LstMusicListAll = place<RowTable>(this, "LstMusicListAll", 10, 296, 340, 158);
    // The column has to exist first: setHorizontalHeaderLabels() skips labels beyond the column
    // count, and resizeSection() needs a section to act on.
    LstMusicListAll->setColumnCount(1);
    paintPlain(LstMusicListAll);
    LstMusicListAll->setHorizontalHeaderLabels({QStringLiteral("File Name")});
    LstMusicListAll->horizontalHeader()->resizeSection(0, 318);
    LstMusicListAll->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LstMusicListAll->verticalHeader()->hide();
    LstMusicListAll->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for a 16 pixel icon and one pixel of grid line.
    LstMusicListAll->verticalHeader()->setDefaultSectionSize(17);
    LstMusicListAll->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstMusicListAll->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstMusicListAll->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstMusicListAll->setShowGrid(true);
    LstMusicListAll->setWordWrap(false);
    LstMusicListAll->setIconSize(QSize(16, 16));
    LstMusicListAll->setDragEnabled(true);
    // Rows can be dragged out of this list, but this mode also turns drops off.
    LstMusicListAll->setDragDropMode(QAbstractItemView::DragOnly);
    LstMusicListAll->setMouseTracking(true);

    // volume
    VolumeLabel = caption(this, "VolumeLabel", QStringLiteral("Volume:"), 175, 282);
    pnlVolume = place<QWidget>(this, "pnlVolume", 218, 284, 102, 10);
    imgVolume = place<ActiveLabel>(pnlVolume, "imgVolume", 0, 0, 102, 10);
    lblVolume = caption(this, "lblVolume", QStringLiteral("0%"), 324, 283);

    // resource plug-in picture, About button, players
    picMP3Bakcground = place<QLabel>(this, "picMP3Bakcground", 254, 45, 110, 127);
    lblMP3PluginVer = caption(this, "lblMP3PluginVer", QStringLiteral("version number."), 260, 157);
    QFont smallFont(QStringLiteral("Small Fonts"));
    smallFont.setPixelSize(8);
    lblMP3PluginVer->setFont(smallFont);
    // Measured again, since caption() sized the label for the larger window font.
    lblMP3PluginVer->adjustSize();
    picAbout = place<ActiveLabel>(this, "picAbout", 280, 25, 53, 20);
    picAbout->setPixmap(artwork::aboutButton(false));
    picAbout->setCursor(Qt::PointingHandCursor);
    picAbout->setToolTip(QStringLiteral("About Tarvo"));
    // Starting texts, replaced by showPlayerLabels(). The index is the label number that
    // lblPlayerClick() receives.
    static const char *const designed[7] = {"WinAMP", "Sonique", "Audioactive", "Unreal Player",
                                            "K-jofol", "NAD", "Aries Breathe"};
    for (int k = 0; k < 6; ++k) {
        const QByteArray name = "lblPlayer" + QByteArray::number(k);
        // Rows are 14 pixels apart, from 52 to 122. A seventh would fall at 52 + 14 * 6 = 136,
        // just where the panel below starts; that label is made inside the panel instead.
        lblPlayer[k] = place<ActiveLabel>(this, name.constData(), 268, 52 + 14 * k);
        QFont bold = font();
        bold.setBold(true);
        lblPlayer[k]->setFont(bold);
        lblPlayer[k]->setText(QString::fromLatin1(designed[k]));
        lblPlayer[k]->adjustSize();
        lblPlayer[k]->setMouseTracking(true);
    }
    pnlUnlimitedMP3 = place<QWidget>(this, "pnlUnlimitedMP3", 268, 136, 87, 21);
    // The real combo box stays underneath: imgPlayerBox covers it completely, and the label and
    // arrow lie on that picture. It supplies the popup list that imgComboDownClick() opens.
    cmbPlayers = place<QComboBox>(pnlUnlimitedMP3, "cmbPlayers", 0, 0, 87, 21);
    imgPlayerBox = place<QLabel>(pnlUnlimitedMP3, "imgPlayerBox", 0, 0, 87, 21);
    // Keeps a fixed width, unlike the other six: 3 + 70 = 73 is where the arrow starts.
    // showPlayerLabels() shrinks the font of a long name instead.
    lblPlayer[6] = place<ActiveLabel>(pnlUnlimitedMP3, "lblPlayer6", 3, 3, 70, 15);
    lblPlayer[6]->setText(QString::fromLatin1(designed[6]));
    lblPlayer[6]->setMouseTracking(true);
    {
        QFont bold = font();
        bold.setBold(true);
        lblPlayer[6]->setFont(bold);
    }
    imgComboDown = place<ActiveLabel>(pnlUnlimitedMP3, "imgComboDown", 73, 1, 13, 19);

    // move buttons
    picArrowsBackground = place<QLabel>(this, "picArrowsBackground", 327, 177, 43, 78);
    picArrowsBackground->setPixmap(artwork::arrowsBackground());
    picUp_1 = artwork::arrowButton(true, false);
    picUp_2 = artwork::arrowButton(true, true);
    picDown_1 = artwork::arrowButton(false, false);
    picDown_2 = artwork::arrowButton(false, true);
    picUp = place<ActiveLabel>(this, "picUp", 337, 193, 24, 21);
    picDown = place<ActiveLabel>(this, "picDown", 337, 219, 24, 21);

    // virtual playlist and search
    lblVirtualPlaylist = caption(this, "lblVirtualPlaylist", QStringLiteral("Virtual Playlist"), 369, 29);
    lblSearch = caption(this, "lblSearch", QStringLiteral("Search:"), 492, 30);
    txtSearch = place<QLineEdit>(this, "txtSearch", 533, 23, 138, 21);
    paintPlain(txtSearch);
    pnlSearchType = place<QWidget>(this, "pnlSearchType", 675, 23, 21, 21);
    picSearchType = place<ActiveLabel>(pnlSearchType, "picSearchType", 0, 0, 21, 21);
    // Made without place(), as the constructor takes the playlist besides the parent; name and
    // geometry are therefore set by hand.
    LstMusicList = new PlaylistView(m_state.playlist, this);
    LstMusicList->setObjectName(QStringLiteral("LstMusicList"));
    LstMusicList->setGeometry(369, 47, 329, 206);
    paintPlain(LstMusicList);
    // Owned by the window, as setModel() takes no ownership. applyMainLanguage() also uses this
    // pointer to set the second column's caption.
    m_playlistModel = std::make_unique<PlaylistModel>(m_state.playlist, m_state.resources.fileTypeIcons,
                                                      &m_state.lang);
    LstMusicList->setModel(m_playlistModel.get());
    // After setModel(), because the header has no sections until a model gives it columns. 244 +
    // 65 = 309 leaves 20 of the view's 329 pixels for the frame and a scroll bar.
    LstMusicList->horizontalHeader()->resizeSection(0, 244);
    LstMusicList->horizontalHeader()->resizeSection(1, 65);

    // round command buttons
    struct Round {
        // Address of the window's member, so that the loop can store the new button in it.
        ActiveLabel **button;
        const char *name;
        int left;
        artwork::RoundButton picture;
    };
    // The last button ends at 673 + 25 = 698, the playlist's right edge (369 + 329).
    const Round rounds[7] = {
        {&cmdOptions, "cmdOptions", 496, artwork::RoundButton::Options},
        {&cmdCommands, "cmdCommands", 528, artwork::RoundButton::Commands},
        {&cmdSort, "cmdSort", 557, artwork::RoundButton::SortAscending},
        {&cmdSortza, "cmdSortza", 586, artwork::RoundButton::SortDescending},
        {&cmdRandom, "cmdRandom", 615, artwork::RoundButton::Random},
        {&cmdStop, "cmdStop", 644, artwork::RoundButton::Stop},
        {&cmdPlay, "cmdPlay", 673, artwork::RoundButton::Play},
    };
    for (const Round &r : rounds) {
        *r.button = place<ActiveLabel>(this, r.name, r.left, 258, 25, 25);
        (*r.button)->setPixmap(artwork::roundButton(r.picture, false));
    }

    // selection panel
    Shape1 = place<RoundedShape>(this, "Shape1", 369, 292, 329, 60);
    Panel1 = place<QWidget>(this, "Panel1", 384, 307, 305, 42);
    Panel1->setAutoFillBackground(true);
    lblSelected = caption(this, "lblSelected", QStringLiteral("Selected Entries:"), 380, 293);
    Selected_Nothing = artwork::selectionPicture(artwork::SelectionPicture::Nothing);
    Selected_Playlist = artwork::selectionPicture(artwork::SelectionPicture::Playlist);
    Selected_MediaCD = artwork::selectionPicture(artwork::SelectionPicture::MediaCd);
    Selected_Image = place<QLabel>(Panel1, "Selected_Image", 2, 2, 18, 18);
    SelectedName = place<QLabel>(Panel1, "SelectedName", 24, 4, 290, 14);
    SelectedName->setText(QStringLiteral("Playlist:"));
    lblmycomputer = place<QLabel>(Panel1, "lblmycomputer", 4, 24, 280, 14);
    lblmycomputer->setText(QStringLiteral("My Computer:"));

    // information panel
    Shape3 = place<RoundedShape>(this, "Shape3", 369, 354, 329, 102);
    Panel3 = place<QWidget>(this, "Panel3", 384, 371, 305, 81);
    Panel3->setAutoFillBackground(true);
    lblInformation = caption(this, "lblInformation", QStringLiteral("Media Information:"), 380, 355);
    // The three arrays are read with one index, so their orders must match. The last line starts
    // at 1 + 13 * 5 = 66 and ends at 79, inside the panel's height of 81; a seventh would not fit.
    QLabel **lines[6] = {&lblTitle, &lblArtist, &lblAlbum, &lblYear, &lblLength, &lblPath};
    static const char *const lineNames[6] = {"lblTitle", "lblArtist", "lblAlbum",
                                             "lblYear", "lblLength", "lblPath"};
    static const char *const lineCaptions[6] = {"Title:", "Artist:", "Album:",
                                                "Year:", "Length:", "Path:"};
    for (int i = 0; i < 6; ++i) {
        *lines[i] = place<QLabel>(Panel3, lineNames[i], 2, 1 + 13 * i, 303, 13);
        (*lines[i])->setText(QString::fromLatin1(lineCaptions[i]));
    }

    // message bar
    imgMessage = place<QLabel>(this, "imgMessage", 8, 458, 689, 18);
    // Lies over imgMessage, so the grid from drawMessageBar() shows behind the text.
    lblMessage = place<QLabel>(this, "lblMessage", 13, 460, 675, 14);
    lblMessage->setAttribute(Qt::WA_TranslucentBackground);

    // hidden until their subsystem shows them
    cmbPlayers->lower();

    // What a press on these does is move the window.
    for (QWidget *w : std::initializer_list<QWidget *>{
             picToolBar, Shape1, Panel1, Shape3, Panel3, lblSelected, Selected_Image,
             SelectedName, lblmycomputer, lblInformation, lblTitle, lblArtist, lblAlbum, lblYear,
             lblLength, lblPath, picMP3Bakcground, picArrowsBackground, picBack, imgMessage,
             lblMessage, lblVirtualPlaylist, lblFilesInDir, lblMyOrgTree, VolumeLabel, lblSearch,
             lblVolume, lblMP3PluginVer})
        makePassive(w);
}

// Needs the buttons from createControls(). It can be called again: a button already in its holder
// no longer has the window as parent and is skipped, and the masks after the loop are simply set
// anew.
void TfrmMain::createButtonHolders()
{
    // Each round button sits in a holder clipped to an ellipse; all but
    // cmdOptions one pixel wider than the button.
    ActiveLabel *buttons[7] = {cmdOptions, cmdCommands, cmdSort, cmdSortza,
                               cmdRandom, cmdStop, cmdPlay};
    for (int i = 0; i < 7; ++i) {
        ActiveLabel *button = buttons[i];
        if (button->parentWidget() != this)
            continue; // already built
        QWidget *holder = new QWidget(this);
        holder->setObjectName(QStringLiteral("pnl") + button->objectName());
        // The place is copied before the button moves, as setParent() and move() make its
        // coordinates relative to the holder.
        holder->setGeometry(button->geometry());
        button->setParent(holder);
        button->move(0, 0);
        // setParent() hides a widget, so it has to be shown again.
        button->show();
        const int extra = button == cmdOptions ? 0 : 1;
        holder->setMask(QRegion(0, 0, holder->width() + extra, holder->height(), QRegion::Ellipse));
        // Needed when the window is already visible: a child added then stays hidden until it is
        // shown.
        holder->show();
        buttonHolders[i] = holder;
    }
    pnlSearchType->setMask(QRegion(0, 0, pnlSearchType->width() + 1, pnlSearchType->height() + 1,
                                   QRegion::Ellipse));
    for (QWidget *holder : {pnlMyComputer, pnlMyPlaylists, pnlMyMediaCD}) {
        QPainterPath path;
        // The path is 20 + 1 pixels high, so two corners of radius 10 leave one straight pixel and
        // the ends look round.
        path.addRoundedRect(QRectF(0, 0, holder->width() + 1, holder->height() + 1), 10, 10);
        holder->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
}

void TfrmMain::drawMessageBar()
{
    QPixmap bar(imgMessage->size());
    bar.fill(Qt::black);
    QPainter p(&bar);
    p.setPen(QColor(0x00, 0x36, 0xC0)); // 0xC03600 as 0x00BBGGRR
    // Lines at 0, 3, 6 and so on leave black cells of 2 by 2 pixels. In a bar 18 pixels high the
    // last horizontal line is at 15.
    for (int y = 0; y < bar.height(); y += 3)
        p.drawLine(0, y, bar.width() - 1, y);
    for (int x = 0; x < bar.width(); x += 3)
        p.drawLine(x, 0, x, bar.height() - 1);
    p.setPen(QColor(0x64, 0x64, 0x64));
    // Drawn last to cover the grid's outer lines. drawRect() with a one pixel pen reaches one
    // pixel beyond the given width and height, hence the - 1.
    p.drawRect(0, 0, bar.width() - 1, bar.height() - 1);
    p.end();
    imgMessage->setPixmap(bar);
}

} // namespace tarvo
