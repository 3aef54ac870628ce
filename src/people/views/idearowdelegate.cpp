#include "people/views/idearowdelegate.h"

#include "people/personideasmodel.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

// The row's spaces in pixels, as the page's other rows have them: above and below, between the
// symbol, the texts and the chevron, and between the title line and the reason.
constexpr int rowPadding = 8;
constexpr int gap = 10;
constexpr int chevronSpace = 8;
constexpr int titleGap = 8;
constexpr int lineGap = 2;
// The symbol's frame, whatever the text size.
constexpr int symbolFrame = 18;

// How a label sets a line of text: at its leading edge, in the direction of the text.
int textFlags(const QString &text, int extra = 0)
{
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int align = int(QStyle::visualAlignment(
        direction, Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | extra)));
    return align
        | (direction == Qt::LeftToRight ? int(Qt::TextForceLeftToRight) : int(Qt::TextForceRightToLeft));
}

// The size a label gives its text: the text's bounds at the width, set at its leading edge.
QSize textSize(const QFontMetrics &metrics, const QString &text, int width, int extra = 0)
{
    const int flags = textFlags(text, extra) & ~int(Qt::AlignVCenter | Qt::AlignHCenter);
    return metrics.boundingRect(QRect(0, 0, width, 2000), flags, text).size();
}

QString titleLine(const QString &title)
{
    QString line = title.left(2000);
    line.replace(u'\n', u' ');
    return line;
}

} // namespace

struct IdeaRowDelegate::Layout
{
    QRect symbol;
    QRect title;
    QString elidedTitle;
    QRect strength;
    QString strengthText;
    bool strong = false;
    QRect detail;
    QString detailText;
    QRect chevron;
    int height = 0;
};

IdeaRowDelegate::IdeaRowDelegate(QListView *view, Underlined underlined, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_view(view)
    , m_underlined(std::move(underlined))
{ }

QString IdeaRowDelegate::strengthText(int score)
{
    return score >= 14 ? QCoreApplication::translate("PersonPageView", "strong match")
        : score >= 8   ? QCoreApplication::translate("PersonPageView", "good match")
                       : QCoreApplication::translate("PersonPageView", "worth a shot");
}

IdeaRowDelegate::Layout IdeaRowDelegate::layout(const QModelIndex &index, const QRect &rect) const
{
    Layout out;
    const int width = rect.width() > 0 ? rect.width() : std::max(120, m_view->viewport()->width());
    const int left = rect.left();
    const int top = rect.top();
    const int symbolPixels = scaledPixelSize(13);
    const int symbolWidth = std::max(symbolFrame, symbolPixels);
    const int chevronPixels = scaledPixelSize(11);
    const int linesLeft = left + symbolWidth + gap;
    const int linesWidth = std::max(0, width - symbolWidth - gap - chevronSpace - gap - chevronPixels);

    const QFontMetrics titleMetrics(uiFont(13, QFont::Medium));
    const QFontMetrics smallMetrics(uiFont(11, QFont::Medium));
    const QFontMetrics detailMetrics(uiFont(11));

    const QVariant score = index.data(PersonIdeasModel::ScoreRole);
    int strengthWidth = 0;
    int lineHeight = 0;
    if (score.isValid()) {
        out.strengthText = strengthText(score.toInt());
        out.strong = score.toInt() >= 14;
        const QSize size = textSize(smallMetrics, out.strengthText, 2000);
        strengthWidth = size.width();
        lineHeight = size.height();
    }
    // The title takes what the strength leaves, and is cut with an ellipsis when it does not fit.
    const int titleWidth = std::max(0, linesWidth - (score.isValid() ? titleGap + strengthWidth : 0));
    out.elidedTitle = titleMetrics.elidedText(
        titleLine(index.data(PersonIdeasModel::TitleRole).toString()), Qt::ElideRight, titleWidth);
    lineHeight = std::max(lineHeight, textSize(titleMetrics, out.elidedTitle, 2000).height());
    out.title = QRect(linesLeft, top + rowPadding, titleWidth, lineHeight);
    if (score.isValid())
        out.strength
            = QRect(linesLeft + linesWidth - strengthWidth, top + rowPadding, strengthWidth, lineHeight);

    int linesHeight = lineHeight;
    out.detailText = index.data(PersonIdeasModel::DetailRole).toString().left(400);
    if (!out.detailText.isEmpty()) {
        // At most two lines: the rest is cut at the end of the second.
        const int most = detailMetrics.lineSpacing() * 2 + 1;
        const int height
            = std::min(most, textSize(detailMetrics, out.detailText, linesWidth, Qt::TextWordWrap).height());
        out.detail = QRect(linesLeft, top + rowPadding + lineHeight + lineGap, linesWidth, height);
        linesHeight += lineGap + height;
    }
    const int content = std::max({ symbolPixels, linesHeight, chevronPixels });
    out.height = rowPadding + content + rowPadding;
    out.symbol = QRect(left + (symbolWidth - symbolPixels) / 2, top + rowPadding, symbolPixels, symbolPixels);
    out.chevron = QRect(left + width - chevronPixels, top + rowPadding + (content - chevronPixels) / 2,
        chevronPixels, chevronPixels);
    return out;
}

QSize IdeaRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int width = std::max(120, m_view->viewport()->width());
    const Layout parts = layout(index, QRect(0, 0, width, 0));
    // The hairline under the row is part of it, but for the last row's: the section draws that one.
    const bool last = index.row() + 1 >= index.model()->rowCount();
    return QSize(width, parts.height + (last ? 0 : 1));
}

QRect IdeaRowDelegate::titleRect(const QModelIndex &index, const QRect &rect) const
{
    return layout(index, rect).title;
}

void IdeaRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Layout parts = layout(index, option.rect);
    painter->save();
    const QColor secondary = textColor(TextStyle::secondary, m_view);
    symbolIcon(index.data(PersonIdeasModel::SymbolRole).toString(), secondary).paint(painter, parts.symbol);

    QFont title = uiFont(13, QFont::Medium);
    title.setUnderline(m_underlined && m_underlined(index));
    painter->setFont(title);
    painter->setPen(textColor(TextStyle::primary, m_view));
    painter->drawText(parts.title, textFlags(parts.elidedTitle), parts.elidedTitle);

    if (!parts.strengthText.isEmpty()) {
        painter->setFont(uiFont(11, QFont::Medium));
        painter->setPen(parts.strong ? textColor(TextStyle::primary, m_view) : secondary);
        painter->drawText(parts.strength, textFlags(parts.strengthText), parts.strengthText);
    }
    if (!parts.detail.isEmpty()) {
        painter->save();
        painter->setClipRect(parts.detail, Qt::IntersectClip);
        painter->setFont(uiFont(11));
        painter->setPen(secondary);
        painter->drawText(parts.detail, textFlags(parts.detailText, Qt::TextWordWrap), parts.detailText);
        painter->restore();
    }
    symbolIcon(QStringLiteral("chevron.right"), textColor(TextStyle::tertiary, m_view))
        .paint(painter, parts.chevron);

    // The hairline under every row but the last: the section draws the one under the list.
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(
            QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), Theme::rule());
    painter->restore();
}

bool IdeaRowDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !index.isValid())
        return false;
    // Over the title its whole text, elsewhere what a click does.
    const QString tip = layout(index, option.rect).title.contains(event->pos())
        ? index.data(PersonIdeasModel::TitleRole).toString().left(500)
        : index.data(Qt::ToolTipRole).toString();
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

#include "moc_idearowdelegate.cpp"
