/*
 * Sets a label beside a column that holds the wrapped value and its show-more button. label() and
 * value() read from those widgets, so there is no second copy to keep in step.
 */
#include "people/views/detailrow.h"

#include "people/views/showmorebutton.h"
#include "people/views/wrappedtext.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>

DetailRow::DetailRow(const QString &label, const QString &value, bool mono, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_value(new WrappedText(value, 13, QFont::Normal, this))
    , m_mono(mono)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(16);
    // Plain text keeps a label with angle brackets from being read as markup.
    m_label->setTextFormat(Qt::PlainText);
    setScaledFont(m_label, 13);
    applyTextStyle(m_label, TextStyle::secondary);
    // The label never grows past its own text, and the column's stretch of 1 takes the remaining
    // width.
    m_label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (mono) {
        // Digits line up: the value is set in tabular figures; texts without digits (an
        // address, "no target") read the same in it.
        m_value->setMono(12);
    }
    m_value->setAlignment(Qt::AlignRight);
    // A screen reader hears the pair as one, such as "City: Oslo", with a long value cut to 200
    // characters.
    m_value->setAccessibleName(label + QStringLiteral(": ") + value.left(200));
    layout->addWidget(m_label, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_value);
    column->addWidget(new ShowMoreButton(m_value, this), 0, Qt::AlignRight);
    layout->addLayout(column, 1);
}

QString DetailRow::label() const
{
    return m_label->text();
}

QString DetailRow::value() const
{
    return m_value->text();
}

#include "moc_detailrow.cpp"
