#include "ui/views/mononums.h"

#include "keepwarm/agetexts.h"
#include "ui/mononumsruns.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <memory>

void insertMonoNumsText(QTextCursor &cursor, const QString &text, double size)
{
    const QTextCharFormat plain = cursor.charFormat();
    QTextCharFormat numeric = plain;
    // The scale is read now: a later change of text size rebuilds the text.
    QFont figures = tabularFont(size);
    // The figures are the text face's own tabular ones, so beside words they take the words' size
    // and weight: a smaller size would show at larger text as digits shrunk beside their words
    // ("5mo ago").
    const QFont around = plain.hasProperty(QTextFormat::FontPixelSize)
        ? plain.font()
        : (cursor.document() ? cursor.document()->defaultFont() : QFont());
    const QList<MonoNumsRun> runs = monoNumsRuns(text);
    const bool hasWords = std::any_of(runs.cbegin(), runs.cend(),
        [](const MonoNumsRun &run) { return !run.isNumeric && !run.text.trimmed().isEmpty(); });
    if (hasWords && around.pixelSize() > 0) {
        figures.setPixelSize(around.pixelSize());
        figures.setWeight(around.weight());
    }
    numeric.setFont(figures, QTextCharFormat::FontPropertiesAll);
    if (plain.hasProperty(QTextFormat::ForegroundBrush))
        numeric.setForeground(plain.foreground());
    for (const MonoNumsRun &run : runs)
        cursor.insertText(run.text, run.isNumeric ? numeric : plain);
}

QTextDocumentFragment monoNumsText(const QString &text, double size)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    insertMonoNumsText(cursor, text, size);
    return QTextDocumentFragment(&document);
}

MonoNums::MonoNums(const QString &text, double size, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_size(size)
{
    m_document.setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &MonoNums::rebuild);
    rebuild();
}

void MonoNums::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    rebuild();
}

void MonoNums::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    // Wrapped, it is as tall as its lines at the width it gets: a fixed height would hold it to the
    // one line of its unwrapped size and cut the rest.
    policy.setVerticalPolicy(wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    setSizePolicy(policy);
    rebuild();
}

void MonoNums::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    rebuild();
}

void MonoNums::rebuild()
{
    m_document.clear();
    m_document.setDefaultFont(font());
    QTextOption option = m_document.defaultTextOption();
    option.setAlignment(m_alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(m_wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    m_document.setDefaultTextOption(option);
    QTextCursor cursor(&m_document);
    insertMonoNumsText(cursor, m_text, m_size);
    setAccessibleName(spokenAgeText(m_text));
    updateGeometry();
    update();
}

QSize MonoNums::sizeHint() const
{
    const std::unique_ptr<QTextDocument> probe(m_document.clone());
    probe->setTextWidth(-1);
    return QSize(int(std::ceil(probe->idealWidth())), int(std::ceil(probe->size().height())));
}

QSize MonoNums::minimumSizeHint() const
{
    // Narrower than the text is allowed: one line is clipped, wrapped text takes more lines.
    return QSize(0, sizeHint().height());
}

int MonoNums::heightForWidth(int width) const
{
    const std::unique_ptr<QTextDocument> probe(m_document.clone());
    probe->setTextWidth(width);
    return int(std::ceil(probe->size().height()));
}

void MonoNums::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_document.setTextWidth(m_wordWrap ? width() : -1);
    const QSizeF size = m_document.size();
    double x = 0;
    if (!m_wordWrap) {
        const double ideal = m_document.idealWidth();
        if (m_alignment & Qt::AlignHCenter)
            x = (width() - ideal) / 2.0;
        else if (m_alignment & Qt::AlignRight)
            x = width() - ideal;
    }
    double y = 0;
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - size.height()) / 2.0;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - size.height();

    painter.setClipRect(rect());
    painter.translate(std::max(0.0, x), y);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    context.clip = QRectF(rect()).translated(-std::max(0.0, x), -y);
    m_document.documentLayout()->draw(&painter, context);
}

void MonoNums::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

#include "moc_mononums.cpp"
