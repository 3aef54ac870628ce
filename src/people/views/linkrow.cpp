/*
 * Builds the row for one stored link and offers to open, copy or remove it. Whether it can be
 * opened is decided by LinkFields::openable alone: the address button, the menu's Open entry and
 * open itself all depend on it. Removal is only requested through removeRequested; the row neither
 * deletes itself nor changes any stored data.
 */
#include "people/views/linkrow.h"

#include "people/linkfields.h"
#include "people/peoplelog.h"
#include "platform/clipboard.h"
#include "platform/urlopener.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

LinkRow::LinkRow(const QString &url, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
    , m_remove(new QPushButton(tr("Remove"), this))
{
    const ProfileLink link(url);
    m_network = link.network;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(3);
    row->addWidget(new SymbolView(
        LinkFields::symbol(link.kind), 13, [this]() { return textColor(TextStyle::secondary, this); }, this));
    auto *network = new QLabel(link.network, this);
    // QLabel would otherwise guess the format and could render markup found in the name.
    network->setTextFormat(Qt::PlainText);
    setScaledFont(network, 13);
    applyTextStyle(network, TextStyle::secondary);
    row->addWidget(network);
    row->addSpacing(16);
    row->addStretch(1);

    m_remove->setFlat(true);
    setScaledFont(m_remove, 11, QFont::Medium);
    applyTextStyle(m_remove, TextStyle::secondary);
    m_remove->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 4px; }"));
    m_remove->setVisible(false);
    connect(m_remove, &QPushButton::clicked, this, &LinkRow::removeRequested);
    // Remove sits between the stretch and the address, so the room it takes on hover comes out of
    // the stretch and the address keeps its place at the right end while there is stretch left.
    row->addWidget(m_remove);

    if (opens()) {
        auto *address = new QPushButton(this);
        address->setObjectName(QStringLiteral("linkAddress"));
        setScaledFont(address, 13);
        address->setFlat(true);
        address->setCursor(Qt::PointingHandCursor);
        address->setToolTip(url);
        // The button's own text may be elided, so a screen reader is given the whole short
        // address.
        address->setAccessibleName(LinkFields::displayText(url));
        address->setStyleSheet(
            QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }").arg(warmText().name()));
        // Elided in the middle to a width that leaves the network its room; it follows the text size
        // like the rest of the row (the font is set first, by setScaledFont's own connection).
        const QString shown = LinkFields::displayText(url);
        // Each run cuts the full text captured here, not the button's present text, which may
        // already have lost its middle; a larger scale could not bring that back. The address is
        // also the connection's context, so the connection ends with the button.
        const auto elide = [address, shown] {
            address->setText(
                QFontMetrics(address->font()).elidedText(shown, Qt::ElideMiddle, scaledPixelSize(300)));
        };
        elide();
        connect(&TextSize::shared(), &TextSize::scaleChanged, address, elide);
        connect(address, &QPushButton::clicked, this, &LinkRow::open);
        row->addWidget(address);
    }
}

bool LinkRow::opens() const
{
    return LinkFields::openable(m_url).has_value();
}

// Lists the entries of contextMenuEvent in the same order, with an empty string for the separator:
// a link that opens gives four titles, another three. A change to one of the two methods belongs
// in the other as well.
QStringList LinkRow::menuTitles() const
{
    QStringList titles;
    if (opens())
        titles.append(QStringLiteral("Open ") + m_network);
    titles << tr("Copy Link") << QString() << tr("Remove Link");
    return titles;
}

void LinkRow::open()
{
    // The link is checked again here, and what is opened is the QUrl that openable returned, not
    // the stored string.
    if (const std::optional<QUrl> url = LinkFields::openable(m_url)) {
        if (!UrlOpener::shared().open(*url))
            qCWarning(lcPeople) << "The desktop did not open a profile link";
    }
}

void LinkRow::copy()
{
    // Copies the link in full as stored, not the shortened text on the button.
    Clipboard::shared().setText(m_url);
}

void LinkRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_remove->setVisible(true);
}

void LinkRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_remove->setVisible(false);
}

void LinkRow::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu can live on the stack because exec returns only once it has closed.
    QMenu menu(this);
    if (opens())
        menu.addAction(QStringLiteral("Open ") + m_network, this, &LinkRow::open);
    menu.addAction(tr("Copy Link"), this, &LinkRow::copy);
    menu.addSeparator();
    menu.addAction(tr("Remove Link"), this, &LinkRow::removeRequested);
    menu.exec(event->globalPos());
}

#include "moc_linkrow.cpp"
