/*
 * Shows a sentence with an optional warning symbol and hands the same sentence to the Announcing
 * attached to it. Text, symbol, colour and visibility change together in setNotice, which
 * oneLineHeight also runs on a throwaway notice to measure a line.
 */
#include "people/views/inlinenotice.h"

#include "ui/theme.h"
#include "ui/views/announcing.h"
#include "ui/views/appfonts.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>

InlineNotice::InlineNotice(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_icon(new SymbolView(
          QStringLiteral("exclamationmark.circle"), 11,
          [this]() { return textColor(TextStyle::secondary, this); }, this))
    , m_announcing(Announcing::attach(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    setScaledFont(m_label, 11, QFont::Medium);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
}

QString InlineNotice::text() const
{
    // Asks only whether the notice itself is hidden, so the text is reported even while the page
    // around it is not on screen.
    return isVisibleTo(parentWidget()) ? m_label->text() : QString();
}

void InlineNotice::setNotice(const QString &text, bool warning)
{
    if (text.isEmpty()) {
        m_label->clear();
        hide();
        m_announcing->setText(QString());
        return;
    }
    m_warning = warning;
    m_label->setText(text);
    // A hidden symbol takes no room in the layout, so a confirmation starts at the left edge.
    m_icon->setVisible(warning);
    QPalette palette = m_label->palette();
    const QColor color = warning ? textColor(TextStyle::secondary, this) : warmText();
    palette.setColor(QPalette::WindowText, color);
    m_label->setPalette(palette);
    // Spoken when it comes on screen, and again when the sentence changes while it shows.
    m_announcing->setText(text);
    show();
}

int InlineNotice::oneLineHeight()
{
    // Measured on a notice that is never shown: a hidden holder keeps it from becoming a window.
    QWidget holder;
    InlineNotice notice(&holder);
    // A warning, so that the symbol's height counts too; a single letter cannot wrap.
    notice.setNotice(QStringLiteral("M"), true);
    return notice.sizeHint().height();
}

#include "moc_inlinenotice.cpp"
