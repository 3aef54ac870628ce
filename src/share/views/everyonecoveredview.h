#pragma once

// The row under the match list once everyone it ranks was sent the find: a flame in a soft
// circle, the title and the count of touches. When the share's celebration is raised, the flame
// grows and settles twice and the celebration is lowered (at once, without movement, under
// reduce motion).

#include <QWidget>

#include <functional>

class CoveredBeat;
class QLabel;
class QVariantAnimation;
class MonoNums;

class EveryoneCoveredView : public QWidget
{
    Q_OBJECT

public:
    explicit EveryoneCoveredView(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &detail);
    // The row came on screen or the flag changed; `lower` lowers it.
    void celebrate(bool raised, std::function<void()> lower);
    CoveredBeat *beat() const { return m_beat; }
    double flameScale() const { return m_scale; }
    QString title() const;
    QString detail() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    CoveredBeat *m_beat;
    QVariantAnimation *m_animation;
    QLabel *m_title;
    MonoNums *m_detail;
    double m_scale = 1.0;
};
