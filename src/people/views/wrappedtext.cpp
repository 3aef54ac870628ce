#include "people/views/wrappedtext.h"

#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/mononums.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextOption>
#include <QWheelEvent>

#include <cmath>

namespace {

// The start of a text, cut where a character ends, with an ellipsis after it.
QString startOf(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype cut = length;
    // Never between the halves of a surrogate pair, nor before a combining mark.
    while (cut > 0 && (text.at(cut).isLowSurrogate() || text.at(cut).isMark()))
        --cut;
    return text.left(cut) + QChar(0x2026);
}

bool hasVeryLongWord(const QString &text)
{
    constexpr int longest = 400;
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longest)
            return true;
    }
    return false;
}

} // namespace

WrappedText::WrappedText(const QString &text, double points, QFont::Weight weight, QWidget *parent)
    : QTextEdit(parent)
    , m_points(points)
    , m_weight(weight)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The text is as tall as its lines, so there is nothing to scroll to; while a new width is laid
    // out, or while a selection is dragged past its edge, the box could still scroll its lines out
    // of sight at the top.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0)
            verticalScrollBar()->setValue(0);
    });
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &WrappedText::restyle);
    restyle();
    setText(text);
}

void WrappedText::setText(const QString &text)
{
    if (text == m_text && !document()->isEmpty())
        return;
    const bool wasCut = canShowMore();
    m_text = text;
    m_shown = firstShown;
    fill();
    if (wasCut || canShowMore())
        Q_EMIT cutChanged();
}

bool WrappedText::canShowMore() const
{
    return m_text.size() > m_shown && m_shown < mostShown;
}

void WrappedText::showMore()
{
    if (!canShowMore())
        return;
    m_shown = std::min(m_shown * 4, mostShown);
    fill();
    Q_EMIT cutChanged();
}

void WrappedText::fill()
{
    const QString text = startOf(m_text, m_shown);
    // A word longer than any line is broken anywhere; breaking at word boundaries first would lay a
    // very long run out again and again. Ordinary text keeps its words whole.
    setWordWrapMode(
        hasVeryLongWord(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (m_mono) {
        // Numbers in tabular figures, the rest in the text's own.
        clear();
        QTextCursor cursor(document());
        QTextCharFormat plain;
        plain.setFont(uiFont(13, m_weight));
        cursor.setCharFormat(plain);
        insertMonoNumsText(cursor, text, m_points);
    } else {
        setPlainText(text);
    }
    setAlignment(m_alignment);
    setAccessibleName(text.left(200));
    forgetHeights();
    updateGeometry();
}

void WrappedText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    option.setWrapMode(wordWrapMode());
    document()->setDefaultTextOption(option);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setAlignment(alignment);
        cursor.setBlockFormat(format);
    }
    forgetHeights();
}

void WrappedText::setMono(double points)
{
    m_mono = true;
    m_points = points;
    restyle();
}

void WrappedText::restyle()
{
    setFont(uiFont(m_mono ? 13 : m_points, m_weight));
    document()->setDefaultFont(font());
    if (m_mono)
        fill(); // the numbers' face was sized when inserted
    forgetHeights();
    updateGeometry();
}

void WrappedText::forgetHeights()
{
    m_heights.clear();
    delete m_measure;
    m_measure = nullptr;
}

int WrappedText::heightForWidth(int width) const
{
    if (width <= 0)
        return fontMetrics().height();
    const auto known = m_heights.constFind(width);
    if (known != m_heights.constEnd())
        return *known;
    // Measured on a copy: the shown document lays itself out lazily, so its size can still be that of
    // the width it had before.
    if (!m_measure) {
        m_measure = document()->clone(const_cast<WrappedText *>(this));
        m_measure->setDefaultFont(document()->defaultFont());
    }
    m_measure->setTextWidth(width);
    const int height = std::max(int(std::ceil(m_measure->size().height())), fontMetrics().height());
    m_heights.insert(width, height);
    return height;
}

QSize WrappedText::sizeHint() const
{
    const int width = std::min(480, int(std::ceil(fontMetrics().horizontalAdvance(m_text.left(200)))) + 2);
    return QSize(width, heightForWidth(width));
}

QSize WrappedText::minimumSizeHint() const
{
    return QSize(fontMetrics().averageCharWidth() * 2, fontMetrics().height());
}

void WrappedText::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    const int wanted = heightForWidth(width());
    document()->setTextWidth(viewport()->width());
    if (height() != wanted)
        setFixedHeight(wanted);
}

void WrappedText::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        forgetHeights();
        updateGeometry();
    }
}

void WrappedText::wheelEvent(QWheelEvent *event)
{
    // The page around the text scrolls, whichever of its texts the pointer is over.
    event->ignore();
}

#include "moc_wrappedtext.cpp"
