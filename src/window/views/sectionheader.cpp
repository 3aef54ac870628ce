/*
 * Draws a sidebar section's title with an optional button and, once setCollapsible is called, a
 * chevron that opens and closes the section. The open state lives with the owner: painting, clicks
 * and drags read it through one function and change it through another, so the header keeps no
 * copy that could drift. The button and the context menu both end in the buttonClicked signal.
 */
#include "window/views/sectionheader.h"

#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "window/views/sidebarrow.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>

SectionHeader::SectionHeader(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(22, 10, 13, 2);
    layout->setSpacing(4);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(uiFont(11, QFont::DemiBold));
    applyTextStyle(m_title, TextStyle::secondary);
    layout->addWidget(m_title);
    layout->addStretch(1);
    m_button->setAutoRaise(true);
    // Stays hidden until setButton gives it a symbol, so a header without an action shows only its
    // title.
    m_button->setVisible(false);
    m_button->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &SectionHeader::buttonClicked);
}

QString SectionHeader::title() const
{
    return m_title->text();
}

void SectionHeader::setButton(const QString &symbol, const QString &tooltip, const QString &accessibleName)
{
    // The icon is rebuilt only for a different symbol, while the tooltip and accessible name are
    // set on each call.
    if (symbol != m_symbol) {
        m_symbol = symbol;
        m_button->setIcon(symbolIcon(symbol, [this] { return textColor(TextStyle::secondary, this); }));
    }
    m_button->setToolTip(tooltip);
    m_button->setAccessibleName(accessibleName);
    m_button->setVisible(true);
}

void SectionHeader::setCollapsible(
    std::function<bool()> read, std::function<void(bool)> write, const QString &addTitle)
{
    // A set read function is what marks the header as collapsible; painting and drags test for it.
    m_readOpen = std::move(read);
    m_writeOpen = std::move(write);
    m_addTitle = addTitle;
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    update();
}

void SectionHeader::refresh()
{
    // The font is asked for again because the one set in the constructor was fixed at that moment.
    m_title->setFont(uiFont(11, QFont::DemiBold));
    update();
}

void SectionHeader::paintEvent(QPaintEvent *)
{
    if (!m_readOpen)
        return;
    // The disclosure chevron before the title.
    QPainter painter(this);
    const int pixels = scaledPixelSize(9);
    const QString symbol = m_readOpen() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
    const QPixmap pixmap
        = symbolIcon(symbol, textColor(TextStyle::tertiary, this)).pixmap(QSize(pixels, pixels));
    const QRect titleGeometry = m_title->geometry();
    // Centres the chevron on the title's line: with the centre at y 20 and 9 pixels, it starts at
    // 20 - 4 = 16. At that size it spans x 8 to 17, inside the layout's left margin of 22.
    painter.drawPixmap(QPoint(8, titleGeometry.center().y() - pixels / 2), pixmap);
}

void SectionHeader::mousePressEvent(QMouseEvent *event)
{
    if (m_readOpen && m_writeOpen)
        m_writeOpen(!m_readOpen());
    QWidget::mousePressEvent(event);
}

void SectionHeader::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_addTitle.isEmpty())
        return;
    QMenu menu(this);
    menu.addAction(m_addTitle, this, &SectionHeader::buttonClicked);
    menu.exec(event->globalPos());
}

void SectionHeader::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_readOpen || !event->mimeData()->hasFormat(peopleDragFormat()))
        return event->ignore();
    // Open a closed section so its rows can take the drop; never close it.
    if (!m_readOpen() && m_writeOpen)
        m_writeOpen(true);
    event->acceptProposedAction();
}

void SectionHeader::dropEvent(QDropEvent *event)
{
    event->ignore(); // the header takes no drop
}
