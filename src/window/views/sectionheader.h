#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// The header of a sidebar section: its title, and at the trailing edge one small button. A
// collapsible header (Circles, Projects) toggles its section when clicked, offers its add action in
// a context menu too, and opens its section while people are dragged over it (it never takes the
// drop itself).
class SectionHeader : public QWidget
{
    Q_OBJECT

public:
    SectionHeader(const QString &title, QWidget *parent = nullptr);

    // A trailing button showing `symbol`, with a tooltip and an accessible name.
    void setButton(const QString &symbol, const QString &tooltip, const QString &accessibleName);
    // Makes the header collapsible, bound to `read`/`write`; `addTitle` names the context menu item.
    void setCollapsible(std::function<bool()> read, std::function<void(bool)> write, const QString &addTitle);
    void refresh();

    QToolButton *button() const { return m_button; }
    QString title() const;
    QString addTitle() const { return m_addTitle; }

Q_SIGNALS:
    void buttonClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QToolButton *m_button;
    std::function<bool()> m_readOpen;
    std::function<void(bool)> m_writeOpen;
    QString m_addTitle;
    QString m_symbol;
};
