#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace tarvo {

// The program's self-drawn check box (named so for historical reasons).
// Colours are 0x00BBGGRR. A click toggles Checked, unless the owner sets a
// click handler: that replaces the toggling and toggles the box itself.
// The caption is Verdana at the desktop's size (7 points at the least); the
// square and its cross grow with it.
class CoolComboBox : public QWidget {
    Q_OBJECT
public:
    explicit CoolComboBox(QWidget *parent = nullptr);

    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    uint32_t boxColor() const { return m_box; }
    void setBoxColor(uint32_t color);
    uint32_t backColor() const { return m_back; }
    void setBackColor(uint32_t color);
    // Box and caption in the palette's window text colour on its window
    // colour, following every change of the palette (a dark theme): what a
    // box among the dialog's own controls should look like.
    void setPaletteColours(bool follow);
    // Derived from the box colour: each component +100 when at most 128, else -100.
    uint32_t crossColor() const { return m_cross; }
    static uint32_t crossColorFor(uint32_t boxColor);

    void setClickHandler(std::function<void()> handler) { m_onClick = std::move(handler); }
    // What a click does (the click handler, else the toggling), also reached
    // by Space and by a screen reader's press.
    void activate();

    // The control as drawn (for tests and for anyone who wants a picture).
    QImage render() const;
    // The caption's font, and where the square lies for it.
    QFont captionFont() const;
    QRectF square() const;
    // The width and height the caption needs, square included.
    QSize captionNeed() const;

signals:
    void clicked();
    void toggled(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void draw(QPainter &painter) const;
    void takePaletteColours();
    // How much bigger than the design's 7-point caption the caption is.
    double scale() const;

    bool m_checked = false;
    QString m_caption = QStringLiteral("CoolComboBox");
    uint32_t m_box = 0x00FF00;
    uint32_t m_back = 0x008000;
    uint32_t m_cross = crossColorFor(0x00FF00);
    std::function<void()> m_onClick;
    bool m_paletteColours = false;
};

} // namespace tarvo
