/*
 * Shows a score as a word, as a widget of its own or painted into another widget's box. The static
 * functions measure and draw from the same word and font, and the widget passes them its own
 * score, so both uses agree. The widget is fixed at its size hint, so a change of word or text
 * scale has to update the geometry as well as repaint.
 */
#include "keepwarm/views/strengthword.h"

#include "keepwarm/pages/strength.h"
#include "ui/appearance.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr double wordPoints = 11;
}

StrengthWord::StrengthWord(int score, QWidget *parent)
    : QWidget(parent)
    , m_score(score)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The word is painted, not held in a label, so assistive tools get it from this name; setScore
    // must renew it too.
    setAccessibleName(text());
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void StrengthWord::setScore(int score)
{
    if (score == m_score)
        return;
    m_score = score;
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString StrengthWord::text() const
{
    return Strength::word(m_score);
}

QFont StrengthWord::font()
{
    return uiFont(wordPoints, QFont::Medium);
}

QSize StrengthWord::sizeFor(int score)
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(Strength::word(score)), metrics.height() };
}

QSize StrengthWord::sizeHint() const
{
    return sizeFor(m_score);
}

int StrengthWord::paint(QPainter *painter, const QRect &box, int score, const QWidget *widget)
{
    const QString word = Strength::word(score);
    painter->save();
    painter->setFont(font());
    painter->setPen(textColor(Strength::isStrong(score) ? TextStyle::primary : TextStyle::secondary, widget));
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, word);
    painter->restore();
    // Measured with font() again, because restore() has already given the painter back the
    // caller's font.
    return QFontMetrics(font()).horizontalAdvance(word);
}

void StrengthWord::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(&painter, rect(), m_score, this);
}

#include "moc_strengthword.cpp"
