#pragma once

#include "store/contact.h"
#include "ui/avatarhue.h"

#include <QWidget>

class QPainter;

// A person's round badge: a soft circle whose colour comes from the name, with the initials on it
// (or a person symbol when there are none). There are no photos. Decorative: the row or button
// around it carries the person's name.
class Avatar : public QWidget
{
    Q_OBJECT

public:
    // `size` is the circle's diameter in points; frames are not scaled by the text size, the
    // initials are.
    Avatar(const Contact &contact, double size, QWidget *parent = nullptr);

    void setContact(const Contact &contact);
    const Contact &contact() const { return m_contact; }
    double diameter() const { return m_size; }

    static AvatarHue::HueAndTone hueAndTone(const QString &key) { return AvatarHue::hueAndTone(key); }
    static QColor background(bool dark, int tone, double hue)
    {
        return AvatarHue::background(dark, tone, hue);
    }

    // The initials' pixel size at the current text scale (size × 0.38 × scale, bold).
    int initialsPixelSize() const;
    // Draws the badge of `contact` filling `circle`, for delegates and drag images that have no widget
    // per person. In a stack of badges, `coveredLeft` and `coveredRight` are how far the neighbours
    // drawn over it reach in from either side: the initials fit in the part that stays in view, at
    // `initialsPixels` at most when it is given, so that badges side by side can show one size.
    static void paint(QPainter *painter, const QRectF &circle, const Contact &contact, bool dark,
        double coveredLeft = 0, double coveredRight = 0, int initialsPixels = 0);
    // The pixel size of `contact`'s initials on a badge of diameter `size` when they must fit within
    // `room` points.
    static int initialsPixelsWithin(double size, const Contact &contact, double room);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Contact m_contact;
    double m_size;
};
