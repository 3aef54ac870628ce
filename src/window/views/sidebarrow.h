#pragma once

#include "store/contact.h"
#include "window/destination.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

// What one sidebar row shows. Rows are kept by `key`, so a new snapshot updates a row in place and
// its hover, focus and place in the list survive.
struct SidebarRowData
{
    QString key;
    std::optional<Destination> destination; // the selection value; none for rows that are not places
    QString title;
    bool mediumTitle = false;
    QString symbol;
    QColor symbolColor; // invalid: the secondary text colour
    bool smallSymbol = false; // the event symbol is drawn at the small scale
    std::optional<Contact> person; // a pinned person: avatar instead of a symbol
    std::optional<qint64> count;
    QString countHelp; // the count's tooltip and accessible text; the digits when empty
    QString tooltip; // over the whole row
    QString markHelp; // the going-cold snowflake's tooltip; no mark when empty
    bool bookmark = false; // a find saved for later and nothing else
    bool waitingDot = false; // a find with hand-offs waiting on the user's Send
    bool acceptsPeople = false;

    friend bool operator==(const SidebarRowData &, const SidebarRowData &) = default;
};

// One row of the sidebar: a leading symbol or avatar in a 22-point frame, a one-line title, and at
// the trailing edge an optional count or mark. Draws its own selection, hover and drop outline.
class SidebarRow : public QWidget
{
    Q_OBJECT

public:
    explicit SidebarRow(const SidebarRowData &data, QWidget *parent = nullptr);

    const SidebarRowData &data() const { return m_data; }
    void setData(const SidebarRowData &data);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setDropOutline(bool outline);
    bool hasDropOutline() const { return m_dropOutline; }

    // The drop of people; returns whether it was accepted. Set by the sidebar.
    std::function<bool(const QSet<qint64> &ids)> onPeopleDropped;
    std::function<void(bool over)> onDragHover;

    QSize sizeHint() const override;
    // The count as it reads to the user and to assistive technologies.
    QString countText() const;
    QString countAccessibleText() const;
    // The pixel size a count is drawn at (11 points × text scale).
    int countPixelSize() const;

Q_SIGNALS:
    void clicked();
    void menuRequested(const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateAccessibility();

    SidebarRowData m_data;
    bool m_selected = false;
    bool m_dropOutline = false;
};

// The drag type of people: the JSON object {"ids":[…]} under the program's own type identifier.
QString peopleDragFormat();
// The ids of one dragged item, or none when the payload does not decode.
std::optional<QList<qint64>> decodePeopleDrag(const QByteArray &payload);
QByteArray encodePeopleDrag(const QList<qint64> &ids);
