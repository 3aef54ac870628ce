#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The look's one transition for views that come and go: an inserted view grows from slightly less
// than full size while it fades in, a removed one shrinks while it fades out, both about their centre.
// When the desktop asks for reduced motion the view only fades.
class GentleTransition : public QObject
{
    Q_OBJECT

public:
    struct Effect
    {
        double scale = 1.0;
        double opacity = 1.0;
        friend bool operator==(const Effect &, const Effect &) = default;
    };

    explicit GentleTransition(double scale = 0.96, QObject *parent = nullptr);

    double scale() const { return m_scale; }
    // Milliseconds of one insertion or removal.
    void setDuration(int milliseconds) { m_duration = milliseconds; }

    // Fully present: scale 1, opaque. Outside the screen (before insertion, after removal): the
    // transition's scale and transparent. Under reduced motion the scale stays 1.
    static Effect effect(bool present, double scale, bool reduceMotion);
    // The effect part of the way between absent (0) and present (1).
    static Effect interpolated(double progress, double scale, bool reduceMotion);

    // Shows the widget with the insertion, or hides it with the removal; a widget that is already in
    // that state is left alone.
    void show(QWidget *widget);
    void hide(QWidget *widget);
    void setVisible(QWidget *widget, bool visible);

private:
    void animate(QWidget *widget, bool inserting);

    double m_scale;
    int m_duration = 180;
};
