/*
 * Builds a chip from a name and two callbacks, one to open it and one to remove it. The
 * constructor decides by kind, by whether there is an open callback and by alwaysShowRemove which
 * child widgets exist; paintEvent() draws only the capsule behind them. The remove button and the
 * context menu both go through remove(), so removal works without the button. The chip does not
 * delete itself: what happens next is up to the callback.
 */
#include "people/views/token.h"

#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

Token::Token(Kind kind, const QString &name, bool alwaysShowRemove, std::function<void()> onOpen,
    std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_name(name)
    , m_onOpen(std::move(onOpen))
    , m_onRemove(std::move(onRemove))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(9, 0, alwaysShowRemove ? 5 : 9, 0);
    row->setSpacing(4);
    if (kind == Kind::circle)
        row->addWidget(new SymbolView(
            QStringLiteral("person.2"), 10, [this]() { return textColor(TextStyle::secondary, this); },
            this));

    const QFont font = uiFont(12, QFont::Medium);
    // Measured with the same font the name is shown in. Only the visible text is shortened;
    // m_name, the accessible name and the signals of removal work from the full one.
    const QString shown = QFontMetrics(font).elidedText(name, Qt::ElideMiddle, maximumWidth);
    // An empty callback makes the name a plain label with nothing to click.
    if (m_onOpen) {
        auto *open = new QToolButton(this);
        open->setText(shown);
        open->setFont(font);
        open->setAutoRaise(true);
        open->setCursor(Qt::PointingHandCursor);
        open->setToolTip(tr("Show everyone in %1").arg(name));
        open->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
        connect(open, &QToolButton::clicked, this, [this]() { m_onOpen(); });
        row->addWidget(open);
    } else {
        auto *label = new QLabel(shown, this);
        // A name that happens to contain tags is shown as typed instead of being read as rich
        // text.
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        row->addWidget(label);
    }
    if (alwaysShowRemove) {
        // Created only in this branch; otherwise the pointer stays null, which is what
        // showsRemove() tests.
        m_remove = new QToolButton(this);
        m_remove->setIcon(
            symbolIcon(QStringLiteral("xmark"), [this]() { return textColor(TextStyle::secondary, this); }));
        m_remove->setAutoRaise(true);
        m_remove->setFixedSize(12, 12);
        m_remove->setIconSize(QSize(scaledPixelSize(8), scaledPixelSize(8)));
        m_remove->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
        m_remove->setToolTip(
            kind == Kind::circle ? tr("Take them out of %1").arg(name) : tr("Remove this tag"));
        m_remove->setAccessibleName(
            kind == Kind::circle ? tr("Remove from %1").arg(name) : tr("Remove %1").arg(name));
        connect(m_remove, &QToolButton::clicked, this, &Token::remove);
        row->addWidget(m_remove);
    }
    // 22 points tall at the standard text size; taller when larger text needs it.
    setFixedHeight(std::max(22, QFontMetrics(font).height() + 6));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(name);
    // Names of up to 40 characters get no tooltip; longer ones show at most their first 400.
    setToolTip(name.size() > 40 ? name.left(400) : QString());
}

bool Token::showsRemove() const
{
    return m_remove != nullptr;
}

QStringList Token::menuTitles() const
{
    // Mirrors the entries built in contextMenuEvent(), with the same conditions and order; the two
    // have to change together.
    QStringList titles;
    if (m_kind == Kind::circle && m_onOpen)
        titles.append(QStringLiteral("Show ") + m_name);
    titles.append(m_kind == Kind::circle ? tr("Remove from Circle") : tr("Remove Tag"));
    return titles;
}

void Token::remove()
{
    if (m_onRemove)
        m_onRemove();
}

void Token::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the one-pixel outline inside the widget. A chip 22 high
    // gives a box of 21 and a radius of 10.5, so the ends are full half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    if (m_kind == Kind::tag) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::chipFill());
    } else {
        painter.setPen(QPen(Theme::chipStroke(), 1));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRoundedRect(box, radius, radius);
}

void Token::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    if (m_kind == Kind::circle && m_onOpen)
        menu.addAction(QStringLiteral("Show ") + m_name, this, [this]() { m_onOpen(); });
    menu.addAction(
        m_kind == Kind::circle ? tr("Remove from Circle") : tr("Remove Tag"), this, &Token::remove);
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(event->globalPos());
}

#include "moc_token.cpp"
