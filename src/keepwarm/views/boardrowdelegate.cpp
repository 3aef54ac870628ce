/*
 * Draws the lines of the board list and says how tall they are. lineOf() takes the line behind an
 * index from KeepWarmListModel, and its kind picks one branch in sizeHint() and one in paint().
 * The two rely on the same margins, gaps and fonts, so a change to one branch needs the matching
 * change in the other, or text is cut off or leaves a hole. Findings and the projects note wrap,
 * while titles and details of rows are elided to one line. newProjectRect() and addProjectRect()
 * place the two links, and paint() draws them from there.
 */
#include "keepwarm/views/boardrowdelegate.h"

#include "keepwarm/pages/keepwarmlistmodel.h"
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/pairavatars.h"
#include "keepwarm/views/projectglyph.h"
#include "keepwarm/views/strengthword.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "ui/views/wordelision.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

using Line = BoardList::Line;

constexpr int sideMargin = 6;
constexpr int rowPadding = 10;
// The lead (avatar, glyph or symbol) grows with the text beside it.
int scaled(int points)
{
    // Rounded to a whole number after scaling: 30 at a scale of 1.25 is 37.5 and gives 38.
    return int(std::lround(points * TextSize::shared().scale()));
}
constexpr int spacing = 10;
constexpr qsizetype shownCharacters = 400;

QString bounded(const QString &text)
{
    // Caps what is measured, so a very long text costs no more to elide than one of 400
    // characters.
    if (text.size() <= shownCharacters)
        return text;
    qsizetype cut = shownCharacters;
    // A high surrogate in last place would lose its other half, so the cut moves back to 399
    // units.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

const Line *lineOf(const QModelIndex &index)
{
    // Null stands for another kind of model or a row outside it; sizeHint() then gives no height
    // and paint() draws nothing. The pointer leads into the model, so it is kept no longer than
    // the one call.
    const auto *model = qobject_cast<const KeepWarmListModel *>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount())
        return nullptr;
    return &model->line(index.row());
}

QString elided(const QString &text, const QFont &font, int width)
{
    return elidedAtWord(QFontMetrics(font), bounded(text), std::max(0, width));
}

// One line of text with its numbers in tabular figures, elided at `width`.
void drawMonoLine(QPainter *painter, const QRect &box, const QString &text, const QFont &font,
    double monoPoints, const QColor &color)
{
    const QString shown = elided(text, font, box.width());
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setFont(font);
    plain.setForeground(color);
    cursor.setCharFormat(plain);
    insertMonoNumsText(cursor, shown, monoPoints);
    // The inserted runs keep their face; the colour is the line's.
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    QTextCharFormat colour;
    colour.setForeground(color);
    all.mergeCharFormat(colour);
    // A width of -1 turns wrapping off, so the text stays on the one line that the box is meant
    // for.
    document.setTextWidth(-1);
    painter->save();
    const int height = int(document.size().height());
    // The origin moves to where the text starts, centred in the box: a 16-pixel text in a 24-pixel
    // box is moved down 4. The clip rectangle is therefore given from 0, 0.
    painter->translate(box.left(), box.top() + (box.height() - height) / 2);
    painter->setClipRect(QRect(0, 0, box.width(), height));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, color);
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

int headerHeight()
{
    return QFontMetrics(uiFont(11, QFont::DemiBold)).height() + 14;
}

int rowHeight(const Line &line)
{
    // A compact row has one line of text and a smaller lead. At a scale of 1, with text no taller
    // than 24, it is 24 + 2 + 6 = 32 high.
    if (line.compact)
        return std::max(scaled(24), QFontMetrics(uiFont(13)).height()) + 2 + 6;
    // These two lines and the gap of 2 are the block that paint() centres; the lead sets the
    // height when it is taller, as in 30 + 12 = 42.
    const int text = QFontMetrics(uiFont(13)).height() + 2 + QFontMetrics(uiFont(11)).height();
    return std::max(scaled(30), text) + 6 + 6;
}

int textLeft(const QRect &rect)
{
    return rect.left() + sideMargin + rowPadding + scaled(30) + spacing;
}

int noteHeight(const QString &text, int width)
{
    const QFontMetrics metrics(uiFont(12));
    // The height of 10000 leaves the wrapped text room to grow, so for a given text the width
    // decides the result; below 40 it is measured as if 40 wide.
    return metrics.boundingRect(QRect(0, 0, std::max(40, width), 10000), Qt::TextWordWrap, text).height();
}

} // namespace

QRect BoardRowDelegate::newProjectRect(const QRect &lineRect)
{
    // Measured in the font paint() uses for this text, so the text ends at the row's right
    // padding; the rectangle takes the full height of the line.
    const QFontMetrics metrics(uiFont(11));
    const int width = metrics.horizontalAdvance(tr("New Project…"));
    return QRect(
        lineRect.right() - sideMargin - rowPadding - width, lineRect.top(), width, lineRect.height());
}

QRect BoardRowDelegate::addProjectRect(const QRect &lineRect, const QString &text)
{
    const int left = lineRect.left() + sideMargin + rowPadding;
    const int width = lineRect.right() - sideMargin - rowPadding - left;
    // Follows the order paint() draws in: 4 pixels, the note, a gap of 6, then the link. For a
    // line at 100 with a note 45 high the link starts at 155.
    const int top = lineRect.top() + 4 + noteHeight(text, width) + 6;
    const QFontMetrics metrics(uiFont(12));
    return QRect(left, top, metrics.horizontalAdvance(tr("Add a Project…")), metrics.height());
}

QSize BoardRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The option may come without a width; 260 then stands in as the width to wrap at.
    const int width = option.rect.width() > 0 ? option.rect.width() : 260;
    const Line *line = lineOf(index);
    if (!line)
        return QSize(width, 0);
    switch (line->kind) {
    case Line::Kind::header:
        return QSize(width, headerHeight());
    case Line::Kind::allWarm:
        return QSize(width, QFontMetrics(uiFont(12)).height() + 8 + 4);
    case Line::Kind::finding: {
        // Wrapped rather than cut short: at large text sizes the line is wider than the list.
        const int textWidth = width - 2 * (sideMargin + rowPadding) - scaledPixelSize(12) - 6;
        // paint() starts the text 4 pixels down and takes 8 off the height of its box, so the last
        // 4 are spare room below the text.
        return QSize(width, noteHeight(line->detail, textWidth) + 8 + 4);
    }
    case Line::Kind::projectsNote: {
        const int textWidth = width - 2 * (sideMargin + rowPadding);
        // Adds up, from the top, the offset, the note, the gap and the link that addProjectRect()
        // places, then 8 pixels below.
        return QSize(
            width, 4 + noteHeight(line->detail, textWidth) + 6 + QFontMetrics(uiFont(12)).height() + 4 + 4);
    }
    case Line::Kind::showAll:
        return QSize(width, QFontMetrics(uiFont(11, QFont::Medium)).height() + 4 + 4);
    case Line::Kind::row:
        return QSize(width, rowHeight(*line));
    }
    return QSize(width, 0);
}

void BoardRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Line *line = lineOf(index);
    if (!line)
        return;
    const QRect rect = option.rect;
    const QWidget *widget = option.widget;
    const QColor primary = textColor(TextStyle::primary, widget);
    const QColor secondary = textColor(TextStyle::secondary, widget);
    const int left = rect.left() + sideMargin + rowPadding;
    const int right = rect.right() - sideMargin - rowPadding;

    // The branches below end in break, not return, so the restore at the end is reached and the
    // painter goes back as it came.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    switch (line->kind) {
    case Line::Kind::header: {
        const QFont titleFont = uiFont(11, QFont::DemiBold);
        const QFontMetrics metrics(titleFont);
        // One baseline serves title, count and action, so texts in different fonts line up.
        const int baseline = rect.bottom() - 5 - metrics.descent();
        int limit = right;
        if (line->newProjectAction) {
            const QRect action = newProjectRect(rect);
            painter->setFont(uiFont(11));
            painter->setPen(Theme::coral());
            painter->drawText(action.left(), baseline, tr("New Project…"));
            // The action takes its room first, and the title and count end 8 pixels before it.
            limit = action.left() - 8;
        }
        painter->setFont(titleFont);
        painter->setPen(primary);
        const QString count = line->count >= 1 ? QLocale().toString(line->count) : QString();
        const QFont countFont = tabularFont(11);
        const int countWidth = count.isEmpty() ? 0 : QFontMetrics(countFont).horizontalAdvance(count) + 6;
        // Elided so that the count still fits straight after it. With left at 16, limit at 243 and
        // a count taking 20 with its gap, the title gets 243 - 16 - 20 = 207.
        const QString title = elided(line->title, titleFont, limit - left - countWidth);
        painter->drawText(left, baseline, title);
        if (!count.isEmpty()) {
            painter->setFont(countFont);
            painter->drawText(left + metrics.horizontalAdvance(title) + 6, baseline, count);
        }
        break;
    }
    case Line::Kind::finding: {
        const QFont font = uiFont(12);
        const int symbolPixels = scaledPixelSize(12);
        const int top = rect.top() + 4;
        const int lineHeight = QFontMetrics(font).height();
        // The symbol is centred on the first line of text, not on the whole block, as the text may
        // wrap.
        symbolIcon(line->symbol, secondary)
            .paint(painter, QRect(left, top + (lineHeight - symbolPixels) / 2, symbolPixels, symbolPixels));
        painter->setFont(font);
        painter->setPen(secondary);
        const int textX = left + symbolPixels + 6;
        painter->drawText(QRect(textX, top, right - textX, rect.height() - 8),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line->detail);
        break;
    }
    case Line::Kind::allWarm: {
        const QFont font = uiFont(12);
        const int symbolPixels = scaledPixelSize(12);
        const QRect box(left, rect.top() + 4, right - left, rect.height() - 8);
        // Here the text is held to one line, which is the height sizeHint() allows, so the symbol
        // is centred on the row's box.
        symbolIcon(line->symbol, secondary)
            .paint(painter, QRect(left, box.center().y() - symbolPixels / 2, symbolPixels, symbolPixels));
        painter->setFont(font);
        painter->setPen(secondary);
        const int textX = left + symbolPixels + 6;
        painter->drawText(QRect(textX, box.top(), right - textX, box.height()),
            Qt::AlignLeft | Qt::AlignVCenter, elided(line->detail, font, right - textX));
        break;
    }
    case Line::Kind::projectsNote: {
        const QFont font = uiFont(12);
        painter->setFont(font);
        painter->setPen(secondary);
        const int height = noteHeight(line->detail, right - left);
        painter->drawText(QRect(left, rect.top() + 4, right - left, height), Qt::TextWordWrap, line->detail);
        painter->setPen(Theme::coral());
        painter->drawText(addProjectRect(rect, line->detail), Qt::AlignLeft | Qt::AlignVCenter, line->title);
        break;
    }
    case Line::Kind::showAll: {
        QFont font = uiFont(11, QFont::Medium);
        drawMonoLine(painter, QRect(left, rect.top(), right - left, rect.height()), line->title, font, 11,
            Theme::coral());
        break;
    }
    case Line::Kind::row: {
        const QRectF area = QRectF(rect).adjusted(sideMargin, 1, -sideMargin, -1);
        if (option.state & QStyle::State_Selected) {
            QPainterPath path;
            path.addRoundedRect(area, 6, 6);
            // A delegate can be asked to paint without a widget, which counts as not focused.
            const bool focused = widget && widget->hasFocus();
            painter->fillPath(path, focused ? Theme::focusedSelectionFill() : Theme::selectionFill());
        }
        const bool dark = isDark(option.palette);
        const int centerY = rect.center().y();
        const QColor ring = option.palette.color(QPalette::Base);
        if (line->compact) {
            const int side = scaled(24);
            // The badge is scaled already: its initials keep to its proportion.
            Avatar::paint(painter, QRectF(left, centerY - side / 2.0 + 0.5, side, side), line->first, dark, 0,
                0, int(std::lround(side * 0.38)));
            const int x = left + side + spacing;
            const QFont trailingFont = uiFont(11);
            // The trailing text is measured in the tabular font, as drawMonoLine() sets its
            // numbers in tabular figures, with 4 pixels to spare; the name then gets what is left.
            const int trailingWidth = QFontMetrics(tabularFont(11)).horizontalAdvance(line->trailing) + 4;
            drawMonoLine(painter, QRect(right - trailingWidth, rect.top(), trailingWidth, rect.height()),
                line->trailing, trailingFont, 11, secondary);
            const QFont nameFont = uiFont(13);
            painter->setFont(nameFont);
            painter->setPen(primary);
            const int nameWidth = right - trailingWidth - 8 - x;
            painter->drawText(QRect(x, rect.top(), nameWidth, rect.height()),
                Qt::AlignLeft | Qt::AlignVCenter, elided(line->title, nameFont, nameWidth));
            // Leaves the outer switch: a compact row has no second line, pill or word.
            break;
        }
        switch (line->visual) {
        case Line::Visual::avatar:
            // The size of the initials follows the side as in a compact row: 30 * 0.38 = 11.4
            // gives 11.
            Avatar::paint(painter, QRectF(left, centerY - scaled(30) / 2.0 + 0.5, scaled(30), scaled(30)),
                line->first, dark, 0, 0, int(std::lround(scaled(30) * 0.38)));
            break;
        case Line::Visual::pair:
            PairAvatars::paint(painter, QPointF(left, centerY - scaled(24) / 2.0 + 0.5), line->first,
                line->second, scaled(24), dark, ring);
            break;
        case Line::Visual::symbol: {
            const int pixels = scaledPixelSize(16);
            symbolIcon(line->symbol, secondary)
                .paint(
                    painter, QRect(left + (scaled(30) - pixels) / 2, centerY - pixels / 2, pixels, pixels));
            break;
        }
        case Line::Visual::glyph:
            ProjectGlyph::paint(painter,
                QRectF(left, centerY - scaled(30) / 2.0 + 0.5, scaled(30), scaled(30)), line->isEvent,
                widget);
            break;
        case Line::Visual::none:
            break;
        }
        // The pair is wider than the lead's frame: its text starts after it rather than under it.
        const int x = textLeft(rect)
            + (line->visual == Line::Visual::pair
                    ? int(std::ceil(PairAvatars::pairWidth(scaled(24)))) - scaled(30)
                    : 0);
        const int width = std::max(0, right - x);
        const QFont titleFont = uiFont(13);
        const QFont detailFont = uiFont(10);
        const QFontMetrics titleMetrics(titleFont);
        // Taken from uiFont(11), although the detail is drawn in uiFont(10), because rowHeight()
        // counts the same height.
        const int detailHeight = QFontMetrics(uiFont(11)).height();
        const int block = titleMetrics.height() + 2 + detailHeight;
        const int top = centerY - block / 2 + 1;

        // What sits beside the title keeps its natural size; the title gives way.
        int besideWidth = 0;
        QSize pill;
        QSize word;
        if (line->overdueDays) {
            pill = OverduePill::sizeFor(int(*line->overdueDays));
            besideWidth = pill.width() + 6;
        } else if (line->strength) {
            word = StrengthWord::sizeFor(*line->strength);
            besideWidth = word.width() + 6;
        }
        // With 187 pixels of width and a pill of 40 plus its gap of 6, the title gets 141.
        const QString title = elided(line->title, titleFont, std::max(0, width - besideWidth));
        painter->setFont(titleFont);
        painter->setPen(primary);
        const QRect titleBox(x, top, width, titleMetrics.height());
        painter->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
        const int afterTitle = x + titleMetrics.horizontalAdvance(title) + 6;
        // If there is no room for the pill even after the title has been cut, it is left out
        // rather than drawn over the margin.
        if (line->overdueDays && afterTitle + pill.width() <= right) {
            OverduePill::paint(painter,
                QRect(QPoint(afterTitle, titleBox.center().y() - pill.height() / 2), pill),
                int(*line->overdueDays));
        } else if (line->strength && afterTitle + word.width() <= right) {
            StrengthWord::paint(painter, QRect(afterTitle, titleBox.top(), word.width(), titleBox.height()),
                *line->strength, widget);
        }
        if (!line->detail.isEmpty()) {
            const QRect detailBox(x, top + titleMetrics.height() + 2, width, detailHeight);
            if (line->monoDetail) {
                drawMonoLine(painter, detailBox, line->detail, detailFont, 11, secondary);
            } else {
                painter->setFont(detailFont);
                painter->setPen(secondary);
                painter->drawText(detailBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    elided(line->detail, detailFont, width));
            }
        }
        break;
    }
    }
    painter->restore();
}

#include "moc_boardrowdelegate.cpp"
