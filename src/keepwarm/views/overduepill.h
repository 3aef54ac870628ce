#pragma once

#include <QWidget>

class QPainter;

// "12d over": how many days someone is past their stay-in-touch target, in the going-cold colour
// on a pale capsule, at its natural size (it never wraps or elides).
class OverduePill : public QWidget
{
    Q_OBJECT

public:
    explicit OverduePill(int days, QWidget *parent = nullptr);

    int days() const { return m_days; }
    void setDays(int days);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // "1 day past your stay-in-touch target", the tooltip and the spoken label.
    static QString spokenText(int days);
    static QString text(int days);
    // The pill's natural size at the current text size.
    static QSize sizeFor(int days);
    // Draws the pill of `days` in `box` (its natural size), for delegates that have no widget per row.
    static void paint(QPainter *painter, const QRect &box, int days);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_days;
};
