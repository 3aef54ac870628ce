#pragma once

#include <QWidget>

// One tag as a small capsule: the tag text as given, medium weight at 12 points × text scale, 9 points
// of padding each side, exactly 22 points tall. Switched on it is filled with the warm fill under
// white text. A clickable chip takes focus and says clicked() on a click, Space or Return; any other
// is a plain label.
class TagChip : public QWidget
{
    Q_OBJECT

public:
    TagChip(const QString &tag, bool isOn = false, bool clickable = false, QWidget *parent = nullptr);

    QString tag() const { return m_tag; }
    bool isOn() const { return m_isOn; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_tag;
    bool m_isOn;
    bool m_clickable;
};
