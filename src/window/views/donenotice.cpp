/*
 * Shows the workspace's done sentence in a small rounded card that sets its own geometry at the
 * foot of its parent. A change of notice runs showNotice, which fills the label and the announcer,
 * and place then works out the size from the parent, the text and the text scale. The parent's
 * resizes come in through an event filter. The parent must not be null, since the constructor uses
 * it at once.
 */
#include "window/views/donenotice.h"

#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/announcing.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

DoneNotice::DoneNotice(Workspace *workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_label(new QLabel(this))
    , m_announcing(Announcing::attach(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Notice"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->addWidget(m_label);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    setScaledFont(m_label, 12, QFont::Medium);
    parent->installEventFilter(this);
    if (workspace)
        connect(workspace, &Workspace::doneNoticeChanged, this, &DoneNotice::showNotice);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &DoneNotice::place);
    // Picks up a notice that was set before this card existed, or hides the card when there is
    // none.
    showNotice();
}

QString DoneNotice::text() const
{
    // Visibility is asked relative to the parent, so the sentence counts even while the window
    // itself is not on screen. A hidden card answers with an empty string, though the label keeps
    // its last text.
    return isVisibleTo(parentWidget()) ? m_label->text() : QString();
}

void DoneNotice::showNotice()
{
    const std::optional<QString> sentence = m_workspace ? m_workspace->doneNotice() : std::nullopt;
    if (!sentence || sentence->isEmpty()) {
        hide();
        m_announcing->setText(QString());
        return;
    }
    m_label->setText(*sentence);
    m_announcing->setText(*sentence);
    place();
    show();
    raise();
}

void DoneNotice::place()
{
    const QWidget *host = parentWidget();
    // At most half the window wide, and never wider than the window leaves room for.
    const int margin = 16;
    // At scale 1 a host 1000 wide gives min(968, 520) = 520, and one 400 wide gives 368. The floor
    // of 120 keeps the width positive when the host has hardly any size yet.
    const int widest = std::max(
        120, std::min(host->width() - 2 * margin, int(std::lround(520 * TextSize::shared().scale()))));
    // With 14 on either side, a text 200 wide gets 202 for itself and makes a card of 230.
    QMargins padding = layout()->contentsMargins();
    // One line when it fits: a wrapping label's own hint is a guess at a narrow width.
    const int textWidth = std::min(widest - padding.left() - padding.right(),
        QFontMetrics(m_label->font()).horizontalAdvance(m_label->text()) + 2);
    const int width = textWidth + padding.left() + padding.right();
    // The label wraps, so the height has to be asked for at the width just chosen.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - margin, width, height);
}

bool DoneNotice::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden card is left where it is, because showNotice places it again before showing it.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void DoneNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter.fillPath(shape, palette().color(QPalette::Window));
    painter.setPen(QPen(Theme::border(), 1));
    painter.drawPath(shape);
}

#include "moc_donenotice.cpp"
