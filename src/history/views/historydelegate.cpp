/*
 * Measures, draws and hit-tests one history row from a single geometry routine, `layout()`.
 * Sizing, painting, clicks, the editor's place and tooltips each call it afresh with the entry,
 * the state from the view's callback and a rectangle; nothing is cached between calls. What is
 * drawn and what can be clicked therefore agree as long as the callback gives the same answer and
 * the rectangle has the same width. When a row starts or stops being edited or expanded its height
 * changes, so the list has to lay itself out again.
 */
#include "history/views/historydelegate.h"

#include "history/historymodel.h"
#include "store/outsidetext.h"
#include "ui/mononumsruns.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace {

// The index must come straight from a HistoryModel. With a proxy model in between the cast would
// give null, and the next line dereferences it.
const HistoryEntry &entryOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const HistoryModel *>(index.model());
    return model->entry(index.row());
}

int pixels(double points)
{
    return scaledPixelSize(points);
}

// The width of a text whose numbers are set in tabular figures.
int monoNumsWidth(const QString &text, const QFont &plain, const QFont &mono)
{
    // Each run is measured in the font chosen for its kind, because digits in tabular figures can
    // have another width than in the plain font.
    int width = 0;
    const QFontMetrics plainMetrics(plain);
    const QFontMetrics monoMetrics(mono);
    for (const MonoNumsRun &run : monoNumsRuns(text))
        width += (run.isNumeric ? monoMetrics : plainMetrics).horizontalAdvance(run.text);
    return width;
}

// Draws the runs side by side, each centred vertically in `rect`. The caller sets the pen
// beforehand; the painter's font is left as the last run set it.
void drawMonoNums(
    QPainter *painter, const QRect &rect, const QString &text, const QFont &plain, const QFont &mono)
{
    int x = rect.left();
    for (const MonoNumsRun &run : monoNumsRuns(text)) {
        const QFont &font = run.isNumeric ? mono : plain;
        painter->setFont(font);
        const int width = QFontMetrics(font).horizontalAdvance(run.text);
        // The extra pixel only gives the run's rectangle room against clipping. `x` moves on by
        // the bare width, so no gaps build up between runs.
        painter->drawText(
            QRect(x, rect.top(), width + 1, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, run.text);
        x += width;
    }
}

// The lines of the note laid out at `width`; at most `limit` of them when a limit is given.
QList<QTextLine> layNote(QTextLayout &layout, int width, int limit)
{
    QList<QTextLine> lines;
    QTextOption option;
    // A word longer than the row, such as a pasted address, is broken anywhere instead of running
    // past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        // A limit of 0 means no limit. The test comes before `createLine()`, so no line beyond the
        // limit is started.
        if (limit > 0 && lines.size() >= limit)
            break;
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the height is read: setting it is what fills the line
        // with text.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    // The lines refer to the layout they came from, so the caller must keep that QTextLayout alive
    // while it uses them.
    return lines;
}

QString noteText(const QString &note)
{
    // A note may have come from outside (an AI app, the intents): no control character or direction
    // override of it is drawn. Line feeds are paragraph breaks for the layout.
    QString text = cleanedOutsideText(note);
    // QTextLayout does not break a line at a plain line feed; it does at the line separator
    // character.
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

} // namespace

// Where everything in one row sits, in the coordinates of the rectangle given to `layout()`. A
// part the row does not show keeps its default, empty rectangle, which the drawing and hit-testing
// code tests for.
struct HistoryDelegate::Layout
{
    QRect header;
    QRect symbol;
    QRect label;
    QRect loggedBy;
    QRect repliedSymbol;
    QRect replied;
    // Ordered from left to right, and only those that fitted.
    QList<std::pair<Part, QRect>> buttons;
    QRect age;
    QRect editor;
    QRect note;
    // How many lines the note was measured with; `paint()` passes it back to `layNote()` to draw
    // the same ones.
    int noteLines = 0;
    QRect showMore;
    QRect link;
    int height = 0;
};

HistoryDelegate::HistoryDelegate(
    QListView *view, std::function<State(const QModelIndex &)> state, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_view(view)
    , m_state(std::move(state))
{ }

int HistoryDelegate::rowWidth() const
{
    // The lower bound keeps text from being wrapped at next to no width while the viewport is
    // still tiny.
    return std::max(120, m_view->viewport()->width());
}

// Places the header from left to right with `x`, then the parts below it with `y`. Only the
// position and width of `rect` are read, so a caller that wants the height can pass a rectangle of
// height 0. Hovering changes the header's buttons but not the height.
HistoryDelegate::Layout HistoryDelegate::layout(
    const HistoryEntry &entry, const State &state, const QRect &rect) const
{
    Layout out;
    const QFont small = uiFont(11, QFont::Medium);
    const QFont mono = tabularFont(11);
    const QFontMetrics smallMetrics(small);
    const int gap = pixels(10);
    const int top = rect.top() + pixels(verticalPadding);
    const int left = rect.left();
    const int right = rect.right();
    const int headerHeight = std::max(smallMetrics.height(), pixels(14));
    out.header = QRect(left, top, rect.width(), headerHeight);

    int x = left;
    const int symbolSize = pixels(11);
    out.symbol = QRect(x, top + (headerHeight - symbolSize) / 2, symbolSize, symbolSize);
    x += symbolSize + pixels(3);
    out.label = QRect(x, top, smallMetrics.horizontalAdvance(entry.label) + 1, headerHeight);
    // `right()` is the last pixel inside the rectangle, which is the spare pixel added to the
    // text's width. A text 39 wide at 14 gets a rectangle of 40 ending at 53; with a gap of 10 the
    // next part starts at 63, ten clear pixels after the text.
    x = out.label.right() + gap;
    if (!entry.loggedBy.isEmpty()) {
        out.loggedBy
            = QRect(x, top, QFontMetrics(uiFont(11)).horizontalAdvance(entry.loggedBy) + 1, headerHeight);
        x = out.loggedBy.right() + gap;
    }
    if (entry.replied) {
        out.repliedSymbol = QRect(x, top + (headerHeight - symbolSize) / 2, symbolSize, symbolSize);
        x += symbolSize + pixels(3);
        out.replied = QRect(x, top, monoNumsWidth(entry.replied->title, small, mono) + 1, headerHeight);
        x = out.replied.right() + gap;
    }
    const int ageWidth = monoNumsWidth(entry.age, uiFont(11), mono) + 1;
    out.age = QRect(right - ageWidth, top, ageWidth, headerHeight);
    if (state.hovered && !state.editing) {
        QList<std::pair<Part, QString>> titles;
        if (entry.isSharedLink())
            titles.append({ Part::replyToggle, entry.replyToggleTitle() });
        titles.append({ Part::edit, entry.editTitle() });
        titles.append({ Part::remove, HistoryEntry::deleteTitle() });
        int end = out.age.left() - gap;
        // Placed from the age leftwards, so the delete button is the last to be dropped when space
        // is short. With `x` 200, `end` 290, a gap of 10 and widths of 40, 30 and 50, delete
        // starts at 250 and edit at 210; the reply button would start at 150 and is left out.
        for (auto it = titles.crbegin(); it != titles.crend(); ++it) {
            const int width = smallMetrics.horizontalAdvance(it->second) + 1;
            const QRect button(end - width, top, width, headerHeight);
            // Buttons that would cover the header's own words are left out rather than overlap.
            if (button.left() < x)
                break;
            out.buttons.prepend({ it->first, button });
            end = button.left() - gap;
        }
    }

    // From here `y` is the first free pixel row under the parts placed so far. `bottom()` is the
    // last row inside a rectangle, hence the `+ 1` after each part.
    int y = top + headerHeight;
    const int spacing = pixels(partSpacing);
    // The editor takes the place of the note, the "Show More" action and the link.
    if (state.editing) {
        out.editor = QRect(left, y + spacing, rect.width(), state.editorHeight);
        y = out.editor.bottom() + 1;
    } else {
        if (!entry.entry.note.isEmpty()) {
            QTextLayout text(noteText(entry.entry.note), uiFont(13));
            const bool folded = entry.noteIsLong && !state.expanded;
            const QList<QTextLine> lines
                = layNote(text, rect.width(), folded ? HistoryEntry::shortNoteLines : 0);
            qreal height = 0;
            for (const QTextLine &line : lines)
                height += line.height();
            out.noteLines = int(lines.size());
            // Rounded up so that fractional line heights do not cut the last line: three lines of
            // 17.25 make 51.75 and get 52 pixels.
            out.note = QRect(left, y + spacing, rect.width(), int(std::ceil(height)));
            y = out.note.bottom() + 1;
        }
        // Shown for a long note whether folded or not, since the same action folds it again.
        if (entry.noteIsLong) {
            const QString title = HistoryEntry::showMoreTitle(state.expanded);
            out.showMore
                = QRect(left, y + spacing, smallMetrics.horizontalAdvance(title) + 1, smallMetrics.height());
            y = out.showMore.bottom() + 1;
        }
        if (entry.linkUrl) {
            const QFontMetrics linkMetrics(uiFont(11));
            out.link = QRect(left, y + spacing,
                std::min(rect.width(), linkMetrics.horizontalAdvance(entry.entry.link) + 1),
                linkMetrics.height());
            y = out.link.bottom() + 1;
        }
    }
    out.height = y - rect.top() + pixels(verticalPadding);
    return out;
}

// Measures at the viewport's width and ignores the option. The result holds for the row's state at
// this moment only.
QSize HistoryDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const Layout parts = layout(entryOf(index), m_state(index), QRect(0, 0, rowWidth(), 0));
    return QSize(rowWidth(), parts.height);
}

void HistoryDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const HistoryEntry &entry = entryOf(index);
    // Asked once, so that the geometry and the titles drawn below belong to the same state.
    const State state = m_state(index);
    const Layout parts = layout(entry, state, option.rect);
    const QWidget *widget = option.widget;
    const QColor secondary = textColor(TextStyle::secondary, widget);
    const QColor tertiary = textColor(TextStyle::tertiary, widget);
    const QColor primary = textColor(TextStyle::primary, widget);
    const QColor accent = warmAccentText();
    const QFont small = uiFont(11, QFont::Medium);
    const QFont mono = tabularFont(11);
    const int symbolPixels = parts.symbol.width();

    painter->save();
    painter->setClipRect(option.rect);
    // Pixmaps are requested at the device's pixel ratio to keep the symbols sharp on scaled
    // screens.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(parts.symbol.topLeft(),
        symbolIcon(entry.symbol, secondary).pixmap(QSize(symbolPixels, symbolPixels), ratio));
    painter->setFont(small);
    painter->setPen(secondary);
    painter->drawText(parts.label, Qt::AlignVCenter | Qt::AlignLeft, entry.label);
    if (!parts.loggedBy.isEmpty()) {
        painter->setFont(uiFont(11));
        painter->setPen(tertiary);
        painter->drawText(parts.loggedBy, Qt::AlignVCenter | Qt::AlignLeft, entry.loggedBy);
    }
    if (entry.replied) {
        painter->drawPixmap(parts.repliedSymbol.topLeft(),
            symbolIcon(entry.replied->symbol, secondary).pixmap(QSize(symbolPixels, symbolPixels), ratio));
        painter->setPen(secondary);
        drawMonoNums(painter, parts.replied, entry.replied->title, small, tabularFont(11, QFont::Medium));
    }
    // The layout keeps the part and its rectangle but not the title, so the choice here has to
    // match the titles measured in `layout()`.
    for (const auto &[part, rect] : parts.buttons) {
        const QString title = part == Part::replyToggle ? entry.replyToggleTitle()
            : part == Part::edit                        ? entry.editTitle()
                                                        : HistoryEntry::deleteTitle();
        painter->setFont(small);
        painter->setPen(secondary);
        painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, title);
    }
    // Set again because the pen is still the tertiary one when the row shows who logged it but has
    // no reply mark or buttons.
    painter->setPen(secondary);
    drawMonoNums(painter, parts.age, entry.age, uiFont(11), mono);

    if (!parts.note.isEmpty()) {
        // The note is laid out a second time with the same text, font and width as in `layout()`,
        // so the lines break where they were measured.
        QTextLayout text(noteText(entry.entry.note), uiFont(13));
        const QList<QTextLine> lines = layNote(text, parts.note.width(), parts.noteLines);
        painter->setPen(primary);
        for (const QTextLine &line : lines)
            line.draw(painter, parts.note.topLeft());
    }
    if (!parts.showMore.isEmpty()) {
        painter->setFont(small);
        painter->setPen(accent);
        painter->drawText(
            parts.showMore, Qt::AlignVCenter | Qt::AlignLeft, HistoryEntry::showMoreTitle(state.expanded));
    }
    if (!parts.link.isEmpty()) {
        const QFont font = uiFont(11);
        painter->setFont(font);
        painter->setPen(accent);
        painter->drawText(parts.link, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(font).elidedText(entry.entry.link, Qt::ElideMiddle, parts.link.width()));
    }
    // A hairline under every row but the last, as the page's other rows have.
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(
            QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), Theme::rule());
    painter->restore();
}

// `rect` must be the row's rectangle as it is drawn, and `point` must be in the same coordinates.
// Buttons can be found only on the row the state calls hovered, as others have none.
HistoryDelegate::Part HistoryDelegate::partAt(
    const QModelIndex &index, const QRect &rect, const QPoint &point) const
{
    if (!index.isValid())
        return Part::none;
    const Layout parts = layout(entryOf(index), m_state(index), rect);
    for (const auto &[part, button] : parts.buttons) {
        if (button.adjusted(-3, -3, 3, 3).contains(point))
            return part;
    }
    // The emptiness test matters: a default rectangle widened by 3 on each side is no longer empty
    // and would catch points near the viewport's origin.
    if (!parts.showMore.isEmpty() && parts.showMore.adjusted(-3, -3, 3, 3).contains(point))
        return Part::showMore;
    if (!parts.link.isEmpty() && parts.link.contains(point))
        return Part::link;
    return Part::none;
}

// Gives an empty rectangle unless the state callback says this row is being edited.
QRect HistoryDelegate::editorRect(const QModelIndex &index, const QRect &rect) const
{
    if (!index.isValid())
        return {};
    return layout(entryOf(index), m_state(index), rect).editor;
}

bool HistoryDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !index.isValid())
        return false;
    const HistoryEntry &entry = entryOf(index);
    const Layout parts = layout(entry, m_state(index), option.rect);
    QString tip;
    if (parts.age.contains(event->pos()))
        tip = entry.dateHelp;
    else if (entry.replied && parts.replied.united(parts.repliedSymbol).contains(event->pos()))
        tip = entry.replied->help;
    else if (!parts.link.isEmpty() && parts.link.contains(event->pos()))
        tip = entry.entry.link.left(500);
    // Over a spot without a tip, one left showing from another part is taken down, and the event
    // still counts as handled.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

#include "moc_historydelegate.cpp"
