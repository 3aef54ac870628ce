#pragma once

// The ideas about a person on their page: the rows of a PersonIdeasModel drawn by an
// IdeaRowDelegate, in a list that takes the height of its rows (the page scrolls, not the list), so
// only the rows on screen are drawn. A row opens its idea on the Keep Warm board when clicked, or
// with Return or Space while it has the keyboard; Tab and Shift+Tab go from row to row as they go
// from control to control, and the other keys are the page's (the arrows scroll it).

#include "people/personpage.h"

#include <QListView>
#include <QString>

class IdeaRowDelegate;
class PersonIdeasModel;

class IdeasListView : public QListView
{
    Q_OBJECT

public:
    explicit IdeasListView(PersonIdeasModel *model, QWidget *parent = nullptr);

    PersonIdeasModel *ideasModel() const { return m_model; }
    IdeaRowDelegate *delegate() const { return m_delegate; }
    // The key of the row under the pointer, or empty.
    QString hoveredKey() const { return m_hoveredKey; }
    // Measures the rows changed since the last time now, not on the next turn, so the page's next
    // paint has them.
    void settle();

Q_SIGNALS:
    void ideaActivated(const PersonPage::IdeaTarget &target);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayout();
    void relayoutLater();
    void setHovered(const QString &key);
    void activate(const QModelIndex &index);
    void moveTo(int row);
    // Scrolls the page so the row with the keyboard shows.
    void showCurrent();

    PersonIdeasModel *m_model;
    IdeaRowDelegate *m_delegate;
    QString m_hoveredKey;
    int m_laidOutWidth = -1;
    bool m_relayoutPending = false;
};
