#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class CoveredBeat;
class QLabel;
class QVariantAnimation;

// The celebration card: a flame over a title and a line of detail. When its celebration is raised
// the flame beats twice and the celebration is lowered again (at once, with nothing moving, when
// the desktop asks for reduced motion).
class EveryoneCovered : public QWidget
{
    Q_OBJECT

public:
    EveryoneCovered(const QString &title, const QString &detail, QWidget *parent = nullptr);

    QString title() const;
    QString detail() const;
    CoveredBeat *beat() const { return m_beat; }
    // The flame's scale of the moment: 1 at rest.
    double flameScale() const { return m_scale; }

    // The celebration was raised (or lowered): plays the beat for the new value. `lower` lowers it.
    void celebrate(bool raised, std::function<void()> lower);

private:
    class Flame;

    CoveredBeat *m_beat;
    Flame *m_flame;
    QLabel *m_title;
    QLabel *m_detail;
    QVariantAnimation *m_grow;
    double m_scale = 1.0;
};
