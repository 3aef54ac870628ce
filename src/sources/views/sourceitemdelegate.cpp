/*
 * Draws the rows of a SourceItemModel and measures their height. Both paint and rowHeight go
 * through layOutColumn, which stacks the title, summary, source line and fits line; given a null
 * painter it only measures, so a change to the column reaches drawing and measuring together.
 * sizeHint passes rowHeight the viewport's width, because the text wraps and the height depends on
 * it. Row data is fetched from m_model by position and not through item roles.
 */
#include "sources/views/sourceitemdelegate.h"

#include "keepwarm/pages/strength.h"
#include "sources/views/siteicon.h"
#include "sources/views/sourceitemmodel.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int sideMargin = 6; // between the selection and the list's edge
constexpr int innerMargin = 8; // between the selection's edge and the row's content
// Applies both above and below the content, so rowHeight counts it twice.
constexpr int verticalInset = 5;
constexpr double iconSide = 26;
constexpr int iconTop = 2;
constexpr int columnGap = 10;
constexpr int lineGap = 3;
constexpr double titlePoints = 13;
constexpr double summaryPoints = 12;
constexpr double sourcePoints = 11;
constexpr double fitsPoints = 11;

// Lays the text out in at most `maxLines` lines of `width`, the last one elided; draws it at
// `origin` when a painter is given. Returns the height used.
int layOutLines(
    QPainter *painter, const QFont &font, const QString &text, int width, int maxLines, QPointF origin)
{
    // Empty text, or a column without room, takes up no height.
    if (text.isEmpty() || width <= 0)
        return 0;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString piece = text.mid(line.textStart(), line.textLength());
        // When text is left over on the last allowed line, everything from that line's start is
        // elided, so the ellipsis falls where the width runs out. With two lines of 40 characters
        // and a text of 100, the second line ends at 80, so the text from 40 on is elided.
        // simplified() turns line breaks and runs of spaces into single spaces.
        if (i == maxLines - 1 && line.textStart() + line.textLength() < text.size())
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
        else
            lines.append(piece.trimmed());
    }
    layout.endLayout();
    if (painter) {
        painter->setFont(font);
        // drawText takes the baseline at a given point, hence the ascent added to each line's top.
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(
                QPointF(origin.x(), origin.y() + i * metrics.lineSpacing() + metrics.ascent()), lines.at(i));
    }
    return int(lines.size()) * metrics.lineSpacing();
}

// Made anew for each layout, so a changed text size is taken up at the next measuring or painting.
struct Fonts
{
    QFont title = uiFont(titlePoints, QFont::Medium);
    QFont summary = uiFont(summaryPoints);
    QFont source = tabularFont(sourcePoints);
    QFont fits = uiFont(fitsPoints, QFont::Medium);
};

// Lays out (and draws, with a painter) the row's text column; returns its height.
int layOutColumn(QPainter *painter, const SourceItemModel::Row &row, int left, int top, int width,
    const QColor &primary, const QColor &secondary)
{
    const Fonts fonts;
    int y = top;
    // Adds space only below something already laid out, so a row with an empty title does not
    // start with a gap.
    const auto gap = [&] {
        if (y > top)
            y += lineGap;
    };
    if (painter)
        painter->setPen(primary);
    y += layOutLines(painter, fonts.title, row.look.title, width, 2, QPointF(left, y));
    if (!row.look.summary.isEmpty()) {
        gap();
        if (painter)
            painter->setPen(secondary);
        y += layOutLines(painter, fonts.summary, row.look.summary, width, 2, QPointF(left, y));
    }
    if (!row.look.sourceLine.isEmpty()) {
        gap();
        if (painter)
            painter->setPen(secondary);
        y += layOutLines(painter, fonts.source, row.look.sourceLine, width, 1, QPointF(left, y));
    }
    if (!row.look.fitsText.isEmpty()) {
        gap();
        const QFontMetrics metrics(fonts.fits);
        const int symbolSide = metrics.ascent();
        const QString word = Strength::word(row.look.score);
        const int wordWidth = QFontMetrics(uiFont(11, QFont::Medium)).horizontalAdvance(word);
        // The word is measured first and stays whole, while the fits text is elided to what
        // remains. With a width of 300, a symbol of 11 and a word of 50, that is 300 - 11 - 3 - 6
        // - 50 = 230.
        const int textWidth = std::max(0, width - symbolSide - 3 - 6 - wordWidth);
        if (painter) {
            const QRect symbolBox(left, y + (metrics.height() - symbolSide) / 2, symbolSide, symbolSide);
            symbolIcon(QStringLiteral("person.2"), secondary).paint(painter, symbolBox);
            painter->setFont(fonts.fits);
            painter->setPen(secondary);
            const QString fits = metrics.elidedText(row.look.fitsText, Qt::ElideRight, textWidth);
            const int x = left + symbolSide + 3;
            painter->drawText(QPointF(x, y + metrics.ascent()), fits);
            painter->setFont(uiFont(11, QFont::Medium));
            // A score of 14 already gets the primary colour, 13 does not.
            painter->setPen(row.look.score >= 14 ? primary : secondary);
            // Placed after the elided text's actual width, so the word follows the text directly
            // instead of standing at the right edge.
            painter->drawText(QPointF(x + metrics.horizontalAdvance(fits) + 6, y + metrics.ascent()), word);
        }
        y += metrics.height();
    }
    return y - top;
}

} // namespace

// An index's row is used as a position in this model, so the view must show the model directly; a
// sorting or filtering proxy in between would pair rows with the wrong data.
SourceItemDelegate::SourceItemDelegate(SourceItemModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{ }

void SourceItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const SourceItemModel::Row &row = m_model->row(index.row());
    const QWidget *widget = option.widget;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(option.rect).adjusted(sideMargin, 1, -sideMargin, -1);
    if (option.state & QStyle::State_Selected) {
        QPainterPath path;
        path.addRoundedRect(area, 6, 6);
        // Without a widget the selection is drawn as unfocused.
        const bool focused = widget && widget->hasFocus();
        painter->fillPath(path, focused ? Theme::focusedSelectionFill() : Theme::selectionFill());
    }
    const int left = option.rect.left() + sideMargin + innerMargin;
    const int top = option.rect.top() + verticalInset;
    SiteIcon::paint(
        painter, QRectF(left, top + iconTop, iconSide, iconSide), row.look.letter, row.icon, widget);
    const int textLeft = left + int(iconSide) + columnGap;
    const int width = option.rect.right() - sideMargin - innerMargin - textLeft;
    layOutColumn(painter, row, textLeft, top, width, textColor(TextStyle::primary, widget),
        textColor(TextStyle::secondary, widget));
    painter->restore();
}

// The position is not checked here; sizeHint does that before calling.
int SourceItemDelegate::rowHeight(int position, int width) const
{
    const SourceItemModel::Row &row = m_model->row(position);
    const int textWidth = width - 2 * (sideMargin + innerMargin) - int(iconSide) - columnGap;
    const int column = layOutColumn(nullptr, row, 0, 0, textWidth, QColor(), QColor());
    // The icon sets the least height: a text column of 20 loses to 26 + 2 = 28, and the row
    // becomes 28 + 10 = 38 high.
    return std::max(column, int(iconSide) + iconTop) + 2 * verticalInset;
}

QSize SourceItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return {};
    int width = option.rect.width();
    // The option's rectangle need not have the row's final width when a size is asked for, so the
    // viewport's width is preferred.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    // With no width yet the text lines would count as nothing; 340 leaves a text column of 340 -
    // 28 - 26 - 10 = 276 to wrap in.
    if (width <= 0)
        width = 340;
    return { width, rowHeight(index.row(), width) };
}

#include "moc_sourceitemdelegate.cpp"
