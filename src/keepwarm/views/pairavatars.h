#pragma once

#include "store/contact.h"

#include <QWidget>

class QPainter;

// Two people's badges side by side, the second overlapping the first by three tenths of a diameter
// and set off from it by a thin ring in the window's background colour. Decorative: the row or page
// around it names the two people.
class PairAvatars : public QWidget
{
    Q_OBJECT

public:
    // `size` is each circle's diameter in points (not scaled by the text size).
    PairAvatars(const Contact &a, const Contact &b, double size, QWidget *parent = nullptr);

    void setPeople(const Contact &a, const Contact &b);
    const Contact &first() const { return m_a; }
    const Contact &second() const { return m_b; }
    double diameter() const { return m_size; }

    // The pair's width: one diameter and seven tenths of another.
    static double pairWidth(double size);
    // Draws the pair with its top-left corner at `topLeft`, for delegates that have no widget per row.
    // `ring` is the colour of the ring around the second badge (the window's background).
    static void paint(QPainter *painter, const QPointF &topLeft, const Contact &a, const Contact &b,
        double size, bool dark, const QColor &ring);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Contact m_a;
    Contact m_b;
    double m_size;
};
