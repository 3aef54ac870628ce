#pragma once

#include <QPointer>
#include <QWidget>

class Announcing;
class QLabel;
class Workspace;

// The workspace's done notice as a small framed card at the foot of its parent (the root view),
// centred over the panes; shown while the notice is there, spoken once when it comes, and never in
// the way of a click: it passes mouse events through.
class DoneNotice : public QWidget
{
    Q_OBJECT

public:
    DoneNotice(Workspace *workspace, QWidget *parent);

    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showNotice();
    void place();

    QPointer<Workspace> m_workspace;
    QLabel *m_label;
    Announcing *m_announcing;
};
