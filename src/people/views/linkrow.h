#pragma once

#include <QWidget>

class QPushButton;

// One stored profile link: its network with a symbol, and the short address that opens in the
// browser (elided in the middle, the full link as its tooltip); Remove shows while the pointer is
// over the row. Its context menu opens, copies or removes the link. A link that is no web address,
// or that could hide where it goes, shows no clickable text and cannot be opened.
class LinkRow : public QWidget
{
    Q_OBJECT

public:
    explicit LinkRow(const QString &url, QWidget *parent = nullptr);

    QString url() const { return m_url; }
    bool opens() const;
    QStringList menuTitles() const;
    QPushButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void removeRequested();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void open();
    void copy();

    QString m_url;
    QString m_network;
    QPushButton *m_remove;
};
