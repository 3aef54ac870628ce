#pragma once

#include <QWidget>

class QPainter;

// The round mark of a project: a folder, or three people for an event, in the secondary text colour
// on a faint disc. The disc is `size` points across whatever the text size; the symbol in it grows
// with the text (0.42 of the size). Decorative: the project's name stands beside it.
class ProjectGlyph : public QWidget
{
    Q_OBJECT

public:
    ProjectGlyph(double size, bool isEvent, QWidget *parent = nullptr);

    void setEvent(bool isEvent);
    bool isEvent() const { return m_isEvent; }
    double diameter() const { return m_size; }

    static QString symbol(bool isEvent);
    // Draws the glyph filling the square `box`, in the text colours of `widget` (the application's
    // when none).
    static void paint(QPainter *painter, const QRectF &box, bool isEvent, const QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_size;
    bool m_isEvent;
};
