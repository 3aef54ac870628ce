#include "people/views/idearowdelegate.h"

#include "people/personideasmodel.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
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

// The size of a line that is always one of a few texts (how strong a match is), measured once per
// font.
QSize cachedTextSize(const QFont &font, const QString &text)
{
    static QHash<QString, QSize> sizes;
    const QString key = font.key() + u'\n' + text;
    const auto found = sizes.constFind(key);
    if (found != sizes.constEnd())
        return *found;
    const QSize size = textSize(QFontMetrics(font), text, 2000);
    sizes.insert(key, size);
    return size;
}

QString titleLine(const QString &title)
{
    QString line = title.left(2000);
    line.replace(u'\n', u' ');
    return line;
}

// Whether every character of the text is drawn in the font's own face, on one line.
bool inFaceAlone(const QFontMetrics &metrics, const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (ch.isSurrogate() || ch.unicode() < 0x20 || ch.category() == QChar::Separator_Line
            || ch.category() == QChar::Separator_Paragraph || !metrics.inFont(ch))
            return false;
    }
    return true;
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

int IdeaRowDelegate::lineHeight(const QFont &font, const QString &text)
{
    // A line is as tall as the faces its characters are set in: a line in this face alone is as
    // tall as any other, so it is measured once per font instead of being shaped for every row.
    const QFontMetrics metrics(font);
    if (!inFaceAlone(metrics, text))
        return textSize(metrics, text, 2000).height();
    static QHash<QString, int> heights;
    const QString key = font.key();
    const auto found = heights.constFind(key);
    if (found != heights.constEnd())
        return *found;
    const int height = textSize(metrics, QStringLiteral("X"), 2000).height();
    heights.insert(key, height);
    return height;
}

IdeaRowDelegate::Layout IdeaRowDelegate::layout(const QModelIndex &index, const QRect &rect, bool elide) const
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

    const QFont titleFont = uiFont(13, QFont::Medium);
    const QFontMetrics detailMetrics(uiFont(11));

    const QVariant score = index.data(PersonIdeasModel::ScoreRole);
    int strengthWidth = 0;
    int line = 0;
    if (score.isValid()) {
        out.strengthText = strengthText(score.toInt());
        out.strong = score.toInt() >= 14;
        const QSize size = cachedTextSize(uiFont(11, QFont::Medium), out.strengthText);
        strengthWidth = size.width();
        line = size.height();
    }
    // The title takes what the strength leaves, and is cut with an ellipsis when it does not fit.
    const int titleWidth = std::max(0, linesWidth - (score.isValid() ? titleGap + strengthWidth : 0));
    const QString title = titleLine(index.data(PersonIdeasModel::TitleRole).toString());
    const QFontMetrics titleMetrics(titleFont);
    // The line is as tall as its text once cut; a title in the face alone (the ellipsis too) is as
    // tall cut or not, so a row measured for its height is not cut.
    const bool faceAlone = titleWidth > 2 * titleMetrics.horizontalAdvance(QChar(0x2026))
        && inFaceAlone(titleMetrics, title + QChar(0x2026));
    if (elide || !faceAlone)
        out.elidedTitle = titleMetrics.elidedText(title, Qt::ElideRight, titleWidth);
    line = std::max(line, lineHeight(titleFont, faceAlone ? title : out.elidedTitle));
    out.title = QRect(linesLeft, top + rowPadding, titleWidth, line);
    if (score.isValid())
        out.strength = QRect(linesLeft + linesWidth - strengthWidth, top + rowPadding, strengthWidth, line);

    int linesHeight = line;
    out.detailText = index.data(PersonIdeasModel::DetailRole).toString().left(400);
    if (!out.detailText.isEmpty()) {
        // At most two lines: the rest is cut at the end of the second.
        const int most = detailMetrics.lineSpacing() * 2 + 1;
        const int height
            = std::min(most, textSize(detailMetrics, out.detailText, linesWidth, Qt::TextWordWrap).height());
        out.detail = QRect(linesLeft, top + rowPadding + line + lineGap, linesWidth, height);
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
    const Layout parts = layout(index, QRect(0, 0, width, 0), false);
    // The hairline under the row is part of it, but for the last row's: the section draws that one.
    const bool last = index.row() + 1 >= index.model()->rowCount();
    return QSize(width, parts.height + (last ? 0 : 1));
}

QRect IdeaRowDelegate::titleRect(const QModelIndex &index, const QRect &rect) const
{
    return layout(index, rect, false).title;
}

void IdeaRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Layout parts = layout(index, option.rect, true);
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
    const QString tip = layout(index, option.rect, false).title.contains(event->pos())
        ? index.data(PersonIdeasModel::TitleRole).toString().left(500)
        : index.data(Qt::ToolTipRole).toString();
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

#include "moc_idearowdelegate.cpp"
