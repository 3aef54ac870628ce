#pragma once

#include "window/workspace.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;

// The layer that shows the command bar over the whole window while the workspace asks for it: a
// faint dimming that closes the bar when clicked, and the bar 72 points below the top, a framed card
// with a soft shadow so it stands off a light window. The bar's search and results are the panel the
// application gives it, made afresh each time the bar opens; without one the layer shows a bare field.
class CommandBarLayer : public QWidget
{
    Q_OBJECT

public:
    CommandBarLayer(Workspace *workspace, QWidget *parent);

    using PanelFactory = std::function<QWidget *(QWidget *parent)>;

    QWidget *bar() const { return m_bar; }
    QLineEdit *field() const { return m_field; }
    // The panel shown while the bar is open, or null.
    QWidget *panel() const { return m_panel; }
    void setPanelFactory(PanelFactory factory) { m_factory = std::move(factory); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Sizes the bar for its field at the current text size.
    void fitBar();

    QPointer<Workspace> m_workspace;
    QWidget *m_bar;
    QLineEdit *m_field;
    PanelFactory m_factory;
    QPointer<QWidget> m_panel;
};
