/*
 * Keeps the whole title in m_full and shows as much of it as the width allows. A new title, new
 * help text, a resize or a font change leads to elide(), which sets the visible text and the
 * tooltip together. The size hints are worked out from m_full and not from the visible text, so a
 * cut title can grow back when there is room.
 */
#include "keepwarm/views/elidedbutton.h"

#include "ui/views/wordelision.h"

#include <QEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace {
// Bounds the measuring and the width asked for. A longer title never counts as fitting in elide().
constexpr qsizetype measuredTitleLength = 300;
}

ElidedButton::ElidedButton(const QString &title, QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    // It may be narrower than its whole title.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(title);
}

void ElidedButton::setFullText(const QString &title)
{
    QString line = title;
    line.replace(u'\n', u' ');
    m_full = line;
    setAccessibleName(m_full);
    elide();
    updateGeometry();
}

QSize ElidedButton::sizeFor(const QString &title) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = title;
    const QFontMetrics metrics = fontMetrics();
    QSize content(metrics.horizontalAdvance(title), metrics.height());
    if (!icon().isNull())
        content.rwidth() += iconSize().width() + 4;
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this);
}

QSize ElidedButton::sizeHint() const
{
    return sizeFor(m_full.left(measuredTitleLength));
}

QSize ElidedButton::minimumSizeHint() const
{
    // Four characters and an ellipsis are the least shown: "Share this" asks for room for "Shar…",
    // while "Send" is measured as it is.
    const QString start = m_full.left(4);
    return sizeFor(start.size() < m_full.size() ? start + QStringLiteral("…") : start);
}

void ElidedButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    elide();
}

void ElidedButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
        updateGeometry();
    }
}

void ElidedButton::elide()
{
    // What the frame and icon take of the width, measured on the whole title.
    const QString measured = m_full.left(measuredTitleLength);
    // If the button wants 120 pixels for a title of 80, the chrome is 40. At a width of 100 the
    // room is 60, so the title is cut.
    const int chrome = sizeFor(measured).width() - fontMetrics().horizontalAdvance(measured);
    const int room = width() - chrome;
    const bool fits = measured == m_full && room >= fontMetrics().horizontalAdvance(measured);
    const QString shown = width() <= 0 || fits
        ? m_full
        : elidedAtWord(fontMetrics(), m_full.left(4 * measuredTitleLength), std::max(room, 0));
    if (shown != text())
        setText(shown);
    if (shown == m_full)
        setToolTip(m_help);
    else
        setToolTip(m_help.isEmpty() ? m_full.left(measuredTitleLength)
                                    : m_full.left(measuredTitleLength) + QLatin1Char('\n') + m_help);
}

void ElidedButton::setHelp(const QString &help)
{
    // The tooltip depends on whether the title is cut, so elide() has to compose it; one set
    // directly would be lost at the next resize.
    m_help = help;
    elide();
}

#include "moc_elidedbutton.cpp"
