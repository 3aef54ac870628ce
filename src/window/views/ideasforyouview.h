#pragma once

#include "share/ideasforyou.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;
class TextAction;

// "Ideas for you" under a blank share page: at most five rows of what Keep Warm has right now (the
// next meeting, people going cold, a follow-up, an introduction), each a button, and a "Keep Warm"
// link in the header. With nothing to offer it takes no room at all. It draws the ideas it is
// given; what a click does is the window's.
class IdeasForYouView : public QWidget
{
    Q_OBJECT

public:
    explicit IdeasForYouView(QWidget *parent = nullptr);

    // Rebuilds the rows only when the ideas differ, so hover and focus survive a new board.
    void setIdeas(const QList<IdeasForYou::Idea> &ideas);
    const QList<IdeasForYou::Idea> &ideas() const { return m_ideas; }
    // The rows as drawn, in order; the header's link.
    QList<QPushButton *> rows() const { return m_rows; }
    TextAction *keepWarmLink() const { return m_keepWarm; }

Q_SIGNALS:
    // The row of the idea at `index` was clicked.
    void ideaChosen(int index);
    void keepWarmRequested();

private:
    void rebuild();

    QList<IdeasForYou::Idea> m_ideas;
    QList<QPushButton *> m_rows;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rowsLayout;
    TextAction *m_keepWarm;
};
