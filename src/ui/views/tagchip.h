#pragma once

#include <QWidget>

#include <functional>

// One tag as a small capsule: the tag text as given, medium weight at 12 points × text scale, 9 points
// of padding each side, exactly 22 points tall. Switched on it is filled with the warm fill under
// white text; with an action it is clickable, without one it is a plain label.
class TagChip : public QWidget
{
    Q_OBJECT

public:
    TagChip(
        const QString &tag, bool isOn = false, std::function<void()> action = {}, QWidget *parent = nullptr);

    QString tag() const { return m_tag; }
    bool isOn() const { return m_isOn; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_tag;
    bool m_isOn;
    std::function<void()> m_action;
};
