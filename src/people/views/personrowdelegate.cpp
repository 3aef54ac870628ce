/*
 * Draws one person's row in a list view, and the pill-shaped picture used for a group of people. A
 * row's height comes from the scaled fonts and badge, and painting places the badge and one or two
 * text lines from the same measures, so sizing and drawing have to change together. Both drawings
 * cut long text to a fixed bound before eliding it to the width, and both choose the badge's dark
 * variant from the palette.
 */
#include "people/views/personrowdelegate.h"

#include "people/peoplelist.h"
#include "people/peoplelistmodel.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/textstyle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int padding = 10;
// The badge grows with the name beside it.
int avatarSize()
{
    return int(std::lround(30 * TextSize::shared().scale()));
}
constexpr int spacing = 10;
// Far more characters than any row can show.
constexpr qsizetype shownCharacters = 400;

// Judges by the window colour's lightness, so it follows the palette passed in.
bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace

// Limits the text that has to be measured and elided. Up to 400 UTF-16 units pass unchanged; if
// unit 400 is the first half of a surrogate pair, the cut moves back to 399.
QString PersonRowDelegate::boundedText(const QString &text)
{
    if (text.size() <= shownCharacters)
        return text;
    qsizetype cut = shownCharacters;
    if (text.at(cut - 1).isHighSurrogate())
        --cut; // never half a character
    return text.left(cut);
}

// Counts the context line even for a person without one, so rows are equally high. At scale 1 the
// badge gives at least 30 + 12 = 42.
int PersonRowDelegate::rowHeight()
{
    const int name = QFontMetrics(uiFont(13)).height();
    const int context = QFontMetrics(uiFont(10)).height();
    return std::max(avatarSize(), name + 1 + context) + 2 * 3 + 6;
}

QSize PersonRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The 200 is a fallback for when the view passes no width yet.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200, rowHeight());
}

void PersonRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A proxy model would fail this cast and its rows would stay blank.
    const auto *model = qobject_cast<const PeopleListModel *>(index.model());
    // The row is checked before the contact is looked up by it.
    if (!model || index.row() >= model->rowCount())
        return;
    const Contact &contact = model->contact(index.row());
    const QRect rect = option.rect;
    const QRectF area = QRectF(rect).adjusted(6, 1, -6, -1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected) {
        QPainterPath path;
        path.addRoundedRect(area, 6, 6);
        painter->fillPath(path, Theme::selectedFill());
    } else if (option.state & QStyle::State_MouseOver) {
        QPainterPath path;
        path.addRoundedRect(area, 6, 6);
        // A faint tint of the text colour shows on light and dark windows alike.
        QColor hover = option.palette.color(QPalette::WindowText);
        hover.setAlphaF(0.05f);
        painter->fillPath(path, hover);
    }

    const int left = rect.left() + padding + 6;
    const int side = avatarSize();
    const QRectF circle(left, rect.center().y() - side / 2.0 + 0.5, side, side);
    // The badge is scaled already: its initials keep to its proportion.
    Avatar::paint(painter, circle, contact, isDark(option.palette), 0, 0, int(std::lround(side * 0.38)));

    const int textLeft = left + side + spacing;
    // At scale 1, a 200-wide row starting at 0 has its text at 16 + 30 + 10 = 56, leaving 199 - 16
    // - 56 = 127. Very narrow rows stop at zero instead of going negative.
    const int textWidth = std::max(0, rect.right() - padding - 6 - textLeft);
    const QFont nameFont = uiFont(13);
    const QFont contextFont = uiFont(10);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics contextMetrics(contextFont);
    const QString context = PeopleList::contextLine(contact);
    // Without a context line the block is the name alone, which then sits centred beside the
    // badge.
    const int block = nameMetrics.height() + (context.isEmpty() ? 0 : 1 + contextMetrics.height());
    int y = rect.center().y() - block / 2 + 1;

    painter->setFont(nameFont);
    painter->setPen(textColor(TextStyle::primary, option.widget));
    const QString name = nameMetrics.elidedText(boundedText(contact.fullName()), Qt::ElideRight, textWidth);
    painter->drawText(QRect(textLeft, y, textWidth, nameMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    if (!context.isEmpty()) {
        y += nameMetrics.height() + 1;
        painter->setFont(contextFont);
        painter->setPen(textColor(TextStyle::secondary, option.widget));
        painter->drawText(QRect(textLeft, y, textWidth, contextMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            contextMetrics.elidedText(boundedText(context), Qt::ElideRight, textWidth));
    }

    // Drawn last so the outline lies over the row's content; the empty brush keeps it from
    // covering that content.
    if (index.data(PeopleListModel::DropTargetRole).toBool()) {
        QPen pen(Theme::accent(), 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(rect).adjusted(3, 2, -3, -2), 6, 6);
    }
    painter->restore();
}

// Shows at most three faces, then the elided text; with no people, the faces and their gap take no
// width.
QPixmap dragBadge(const QList<Contact> &people, const QPalette &palette, qreal devicePixelRatio)
{
    constexpr int badge = 24;
    constexpr int overlap = 6;
    const QFont font = uiFont(12, QFont::Medium);
    const QFontMetrics metrics(font);
    const QString text = metrics.elidedText(PersonRowDelegate::boundedText(PeopleList::badgeText(people)),
        Qt::ElideRight, scaledPixelSize(12) * 20);
    const int faces = static_cast<int>(std::min<qsizetype>(people.size(), 3));
    // Each face after the first adds 24 - 6 = 18, so three take 24 + 36 = 60.
    const int facesWidth = faces == 0 ? 0 : badge + (faces - 1) * (badge - overlap);
    const int height = std::max(badge, metrics.height()) + 2 * 6;
    const int width = 10 + facesWidth + (faces ? 8 : 0) + metrics.horizontalAdvance(text) + 10;

    // The pixmap is allocated in device pixels; once its ratio is set, the drawing below works in
    // logical units.
    QPixmap pixmap(QSize(width, height) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette.color(QPalette::Window);
    fill.setAlphaF(0.92f);
    painter.setPen(QPen(Theme::border(), 1));
    painter.setBrush(fill);
    // The half-pixel inset keeps the one-wide border inside the pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), height / 2.0, height / 2.0);
    const bool dark = isDark(palette);
    for (int i = faces - 1; i >= 0; --i) { // the first badge lies on top
        const QRectF circle(10 + i * (badge - overlap), (height - badge) / 2.0, badge, badge);
        // Faces after the first pass on the overlap, the width their left neighbour covers.
        Avatar::paint(&painter, circle, people.at(i), dark, i > 0 ? overlap : 0);
    }
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(
        QRect(10 + facesWidth + (faces ? 8 : 0), 0, width, height), Qt::AlignLeft | Qt::AlignVCenter, text);
    return pixmap;
}

#include "moc_personrowdelegate.cpp"
