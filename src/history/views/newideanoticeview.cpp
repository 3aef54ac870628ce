/*
 * Shows or hides one line about a new idea, with a button that passes the idea's target on.
 * setNotice() is the single way in: it stores the notice, and the button's handler reads the
 * target from that stored copy when it is clicked.
 */
#include "history/views/newideanoticeview.h"

#include "people/views/textaction.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"

#include <QHBoxLayout>

NewIdeaNoticeView::NewIdeaNoticeView(QWidget *parent)
    : QWidget(parent)
    , m_symbol(new SymbolView(
          QStringLiteral("lightbulb"), 11, [] { return warmAccentText(); }, this))
    , m_text(new MonoNums(QString(), 11, this))
    , m_show(new TextAction(NewIdeaNotice::showTitle(), 11, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *label = new QHBoxLayout;
    label->setSpacing(3);
    label->addWidget(m_symbol, 0, Qt::AlignTop);
    setScaledFont(m_text, 11, QFont::Medium);
    QPalette accent = m_text->palette();
    accent.setColor(QPalette::WindowText, warmAccentText());
    m_text->setPalette(accent);
    m_text->setWordWrap(true);
    label->addWidget(m_text, 1);
    row->addLayout(label, 1);
    row->addWidget(m_show, 0, Qt::AlignTop);
    connect(m_show, &TextAction::clicked, this, [this] {
        if (m_notice && m_notice->target)
            Q_EMIT showRequested(*m_notice->target);
    });
    setNotice(std::nullopt);
}

QString NewIdeaNoticeView::text() const
{
    return m_text->text();
}

void NewIdeaNoticeView::setNotice(const std::optional<NewIdeaNotice> &notice)
{
    // Comparing the notice alone is not enough. In the constructor's call both are already empty,
    // yet a child of a parent not shown so far does not count as hidden, so the line must still be
    // hidden explicitly.
    if (m_notice == notice && isHidden() == !notice)
        return;
    m_notice = notice;
    setVisible(notice.has_value());
    if (!notice)
        return;
    m_text->setText(notice->text);
    m_text->setAccessibleName(notice->text);
    m_show->setVisible(notice->target.has_value());
}

#include "moc_newideanoticeview.cpp"
