#pragma once

// One placed widget: a frameless window below the other windows, the size of its family, drawing
// its face from the latest entry. The user drags it where it should stay; a click opens Velka at
// the widget's link; its menu adds another widget or takes this one away.

#include "widgets/placements.h"
#include "widgets/snapshotprovider.h"
#include "widgets/widgetface.h"

#include <QPoint>
#include <QUrl>
#include <QWidget>

class WidgetWindow : public QWidget
{
    Q_OBJECT

public:
    WidgetWindow(WidgetKind kind, WidgetFamily family, QWidget *parent = nullptr);

    static QSize sizeOf(WidgetFamily family);

    WidgetKind kind() const { return m_kind; }
    WidgetFamily family() const { return m_family; }
    void setEntry(const SnapshotEntry &entry);
    // The link a click opens now.
    QUrl link() const;

Q_SIGNALS:
    void openRequested(const QUrl &link);
    // The user dropped the widget at a new place.
    void moved(const QPoint &position);
    void removeRequested();
    void addRequested(WidgetKind kind, WidgetFamily family);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintGoingCold(QPainter &painter, const QRect &area);
    void paintIntro(QPainter &painter, const QRect &area);

    WidgetKind m_kind;
    WidgetFamily m_family;
    std::optional<WidgetSnapshot> m_snapshot;
    QPoint m_pressOffset;
    QPoint m_pressGlobal;
    bool m_pressed = false;
    bool m_dragging = false;
};
