// Main window handlers of the tags and information panel.
#include "app/main_form.h"

#include "playlist/playlist_view.h"
#include "pluginhost/language_plugin.h"
#include "tags/hover_reader.h"
#include "tags/id3_class.h"
#include "tags/id3_form.h"
#include "tags/info_panel.h"
#include "tags/scratch_copies.h"
#include "tags/selection_length.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QThread>

namespace tarvo {
namespace {

constexpr int kPathLineWidth = 308;
constexpr int kMessageLineWidth = 675;

// Hands every mouse move over a widget to a function.
class MouseMoveFilter : public QObject {
public:
    MouseMoveFilter(QObject *parent, std::function<void(QPoint)> onMove)
        : QObject(parent), m_onMove(std::move(onMove))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            m_onMove(static_cast<QMouseEvent *>(event)->position().toPoint());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QPoint)> m_onMove;
};

} // namespace

void TfrmMain::wireTags()
{
    id3 = std::make_shared<id3_class>(m_state.prompts);
    m_panelReader = std::make_shared<HoverTagReader>([](const QString &path, Id3Tag &tag) {
        return readTagFile(path, tag) == TagReadStatus::Found;
    });
    m_hoverReader = std::make_shared<HoverTagReader>(
        [reader = id3, ui = thread()](const QString &path, Id3Tag &tag) {
            // On the worker a read error is no tag: no message box off the window's thread.
            if (QThread::currentThread() != ui)
                return readTagFile(path, tag) == TagReadStatus::Found;
            return reader->read(path, tag);
        });
    m_infoPanel = std::make_shared<InfoPanel>(
        m_state.lang, *id3, [this](const QString &path) { return m_resourcePlugin.mediaDuration(path); });
    // The total length of several selected files comes from the background;
    // the plug-in binding serialises its calls into the plug-in.
    m_selectionLength = std::make_shared<SelectionLength>(
        [this](const QString &path) { return m_resourcePlugin.mediaDuration(path); });
    connect(m_selectionLength.get(), &SelectionLength::ready, this, [this](qint64 seconds) {
        lblLength->setText(m_infoPanel->bareLines().length + formatDuration(seconds));
        if (!m_lengthMessage.isEmpty() && lblMessage->text() == m_lengthMessage)
            setMessage(QString());
        m_lengthMessage.clear();
    });
    connect(m_selectionLength.get(), &SelectionLength::progress, this, [this](int done, int total) {
        m_lengthMessage = QStringLiteral("Adding up lengths: %1 of %2 files").arg(done).arg(total);
        setMessage(m_lengthMessage);
    });

    mnuEnableID3Read = new QAction(QStringLiteral("Enable ID3 Read"), this);
    mnuEnableID3Read->setObjectName(QStringLiteral("mnuEnableID3Read"));
    mnuEnableID3Read->setCheckable(true);
    mnuEnableID3Read->setChecked(true); // on at every start, never stored
    mnuEnableID3Read->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    mnuID3 = new QAction(QStringLiteral("Edit ID3 Tag"), this);
    mnuID3->setObjectName(QStringLiteral("mnuID3"));
    mnuID3->setShortcut(QKeySequence(Qt::Key_F3));
    mnuID3->setAutoRepeat(false); // held, the key would open the editor again once it closes
    addAction(mnuEnableID3Read);
    addAction(mnuID3);
    // Choosing the item toggles its mark; the mark is the switch.
    connect(mnuEnableID3Read, &QAction::toggled, this,
            [this](bool on) { m_infoPanel->setId3ReadEnabled(on); });
    connect(mnuID3, &QAction::triggered, this, &TfrmMain::mnuID3Click);

    connect(LstMusicList, &PlaylistView::rowClicked, this, [this] { refreshInfoPanel(); });
    connect(LstMusicList, &PlaylistView::keyReleased, this, [this] { refreshInfoPanel(); });
    connect(LstMusicList, &PlaylistView::mouseMoved, this, [this](QPoint pos) {
        // While a drag has its anchor the move commands own the mouse; a press
        // over no row leaves none, and the line keeps following the mouse.
        if (m_moveAnchor != -1)
            return;
        const int row = LstMusicList->rowAtPoint(pos);
        if (row >= 0)
            showHoverSummary(row);
        else
            setMessage(QString());
    });
    LstMusicListAll->viewport()->installEventFilter(
        new MouseMoveFilter(this, [this](QPoint pos) {
            const int row = LstMusicListAll->rowAt(pos.y());
            const music_list_class &list = m_state.playlist.fileListHolder();
            if (row >= 0 && row < list.fileListCount())
                showHoverSummary(list.fileListPathAt(row + 1));
            else
                setMessage(QString());
        }));
}

void TfrmMain::mnuEnableID3ReadClick() { mnuEnableID3Read->toggle(); }

void TfrmMain::mnuID3Click()
{
    TID3Form form(m_state.playlist, m_state.prompts, this);
    // The language plug-in's ID3 and main lists, when it offers both.
    if (const auto lists = loadTagEditorLanguage(m_state.paths.languagePlugin))
        form.applyLanguage(lists->id3, lists->main);
    form.exec();
}

void TfrmMain::refreshInfoPanel()
{
    InfoPanelLines lines{lblTitle->text(),  lblArtist->text(), lblAlbum->text(),
                         lblYear->text(),   lblLength->text(), lblPath->text()};
    auto show = [this](const InfoPanelLines &lines) {
        lblTitle->setText(lines.title);
        lblArtist->setText(lines.artist);
        lblAlbum->setText(lines.album);
        lblYear->setText(lines.year);
        lblLength->setText(lines.length);
    };
    // A file on a slow file system is read in the background; a newer
    // refresh drops what is still being read.
    const InfoPanel::SlowReads slow{m_panelReader.get(), show};
    if (m_infoPanel->refresh(m_state.playlist, lines, m_selectionLength.get(), &slow))
        show(lines);
    lblPath->setText(cutToWidth(lines.path, QFontMetrics(lblPath->font()), kPathLineWidth));
}

void TfrmMain::showHoverSummary(int index)
{
    if (const auto path = m_infoPanel->hoverPath(m_state.playlist, index))
        showHoverSummary(*path);
}

void TfrmMain::showHoverSummary(const QString &path)
{
    // Copies that killed tag saves left in the folder go.
    ScratchCopySweep::instance().folderMet(path);
    if (!m_infoPanel->id3ReadEnabled())
        return;
    // A file on a slow file system is read in the background; a newer hover
    // drops what is still being read for an older one.
    bool found = false;
    Id3Tag tag;
    const bool now = m_hoverReader->request(path, found, tag, [this](bool found, const Id3Tag &tag) {
        showLimitedMessage(m_infoPanel->summaryText(found, tag));
    });
    if (now)
        showLimitedMessage(m_infoPanel->summaryText(found, tag));
}

void TfrmMain::showLimitedMessage(const QString &text)
{
    setMessage(text);
    // The line keeps the message bar's width whatever it shows: shrunk to a
    // short or empty text, it would clip every later message. Longer text
    // is clipped.
    lblMessage->resize(kMessageLineWidth, lblMessage->height());
}

} // namespace tarvo
