#pragma once

#include "window/workspace.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

// The layer that shows the command bar over the whole window while the workspace asks for it: a
// faint dimming that closes the bar when clicked, and the bar 72 points below the top, a framed card
// with a soft shadow so it stands off a light window. The bar's own
// search and results live with the command bar; until then the layer shows its frame.
class CommandBarLayer : public QWidget
{
    Q_OBJECT

public:
    CommandBarLayer(Workspace *workspace, QWidget *parent);

    QWidget *bar() const { return m_bar; }
    QLineEdit *field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Sizes the bar for its field at the current text size.
    void fitBar();

    QPointer<Workspace> m_workspace;
    QWidget *m_bar;
    QLineEdit *m_field;
};
