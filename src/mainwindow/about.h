#pragma once

#include "mainwindow/star_field.h"

#include <QPixmap>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvo {

// The About box: credits over an animated star field, and a tree of links.
// Not modal, stays on top.
class TfrmAbout : public QWidget {
    Q_OBJECT
public:
    // playerNames and homePages: the resource plug-in's tables (same positions).
    TfrmAbout(const QStringList &playerNames = {}, const QStringList &homePages = {},
              QWidget *parent = nullptr);

    // Where links go (the desktop's default handler unless a test says otherwise).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_open = std::move(opener); }

    // The maker's pages, by the caption of the "Tarvo" group's children.
    static QUrl makerPage(const QString &caption);

    // One step of the animation (the timer calls it).
    void tick();

    // The animation's texts: fonts (the design's at the least, else the
    // desktop's size) and the room they need in the picture.
    static QFont headingFont();
    static QFont bodyFont();
    static QFont copyrightFont();
    static QString creditLine(int i);
    static QSize creditsNeed();
    // The heading's teal, lightened enough to be read on black.
    static QColor headingColour() { return {0, 160, 160}; }
    const StarField &stars() const { return m_field; }
    const QPixmap &frame() const { return m_offscreen; }

    QTabWidget *PageControl1 = nullptr;
    QLabel *Credits = nullptr;
    QLabel *Label1 = nullptr;
    QTreeWidget *Links = nullptr;
    QPushButton *cmdOk = nullptr;
    QTimer *timer = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static constexpr QSize kDesignCredits{390, 233};
    // The logo's place, from the picture's bottom right corner.
    static constexpr QSize kLogoFromCorner{105, 68};
    static int firstCreditTop();
    static int copyrightRoom();
    void startAnimation();
    void linkClicked(QTreeWidgetItem *item);

    QStringList m_playerNames;
    QStringList m_homePages;
    QPixmap m_offscreen;
    QPixmap m_logo;
    StarField m_field;
    int m_linePosition = 25;
    std::function<void(const QUrl &)> m_open;
};

} // namespace tarvo
