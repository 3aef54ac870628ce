/*
 * Lays out a scrolling column of sections with a stretch kept at its end. The constructor puts the
 * stretch in first, and addSection and insertSection place widgets ahead of it, so positions in
 * sections() also serve as insert indexes. Qt parenting makes the page own its sections, and
 * removeSection deletes the one it takes out.
 */
#include "keepwarm/views/detailpage.h"

#include "ui/textsize.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

DetailPage::DetailPage(QWidget *parent)
    : QScrollArea(parent)
    , m_column(new QWidget)
    , m_layout(new QVBoxLayout(m_column))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(canvas);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The column's width is in points, so larger text widens it with the text at once.
    const auto fitWidth
        = [this] { m_column->setMaximumWidth(int(std::lround(maxWidth * TextSize::shared().scale()))); };
    // Run once by hand, since the signal reports only later changes. At a scale of 1.25 the limit
    // is 800 pixels.
    fitWidth();
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, fitWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout->setContentsMargins(sidePadding, endPadding, sidePadding, endPadding);
    m_layout->setSpacing(sectionSpacing);
    m_layout->addStretch(1);
    row->addWidget(m_column, 1);
    // The column takes the width until it reaches its maximum; what is left over then falls to
    // this stretch, at the trailing side.
    row->addStretch(0);
    setWidget(canvas);
}

void DetailPage::addSection(QWidget *section)
{
    insertSection(m_layout->count() - 1, section);
}

void DetailPage::insertSection(int index, QWidget *section)
{
    const int last = m_layout->count() - 1;
    // With three sections the stretch is at 3, so 9 becomes 3 and -1 becomes 0.
    m_layout->insertWidget(std::clamp(index, 0, last), section);
}

void DetailPage::removeSection(QWidget *section)
{
    m_layout->removeWidget(section);
    delete section;
}

QList<QWidget *> DetailPage::sections() const
{
    QList<QWidget *> found;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *widget = m_layout->itemAt(i)->widget())
            found.append(widget);
    }
    return found;
}

#include "moc_detailpage.cpp"
