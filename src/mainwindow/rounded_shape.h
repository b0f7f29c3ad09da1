#pragma once

#include <QColor>
#include <QWidget>

namespace tarvo {

// A round rectangle with a border, painted behind the window's panels.
class RoundedShape : public QWidget {
    Q_OBJECT
public:
    explicit RoundedShape(QWidget *parent = nullptr) : QWidget(parent) {}

    void setColours(const QColor &fill, const QColor &border)
    {
        m_fill = fill;
        m_border = border;
        update();
    }
    QColor fillColour() const { return m_fill; }
    QColor borderColour() const { return m_border; }
    int borderWidth() const { return 3; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = QColor(0, 128, 192);
    QColor m_border = Qt::black;
};

} // namespace tarvo
