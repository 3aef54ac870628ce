/*
 * Finds the waiting line on the board and shows one of two children: the page of the entry it came
 * from, or the plain detail. Each showBoard decides again and sets m_showsSource, which
 * sourcePage, detail and runLeadingAction then follow. Both children are made when first needed
 * and kept while hidden.
 */
#include "keepwarm/views/waitingpage.h"

#include "keepwarm/views/keepwarmdetail.h"
#include "keepwarm/views/waitingdetail.h"
#include "platform/clock.h"
#include "window/workspace.h"

#include <QVBoxLayout>

WaitingPage::WaitingPage(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

bool WaitingPage::showBoard(const KeepWarmBoard &board)
{
    m_model = WaitingPageModel::make(board, item().uuid(), Clock::now());
    if (!m_model)
        return false;

    m_showsSource = false;
    if (m_model->source) {
        // A page belongs to one item, so a different source needs a new page. The old one is
        // hidden at once because deleteLater removes it only when control is back in the event
        // loop.
        if (m_source && !(m_source->item() == *m_model->source)) {
            m_source->hide();
            m_source->deleteLater();
            m_source = nullptr;
        }
        if (!m_source) {
            m_source = KeepWarmDetail::makePage(*m_model->source, context(), this);
            if (m_source)
                layout()->addWidget(m_source);
        }
        // No page for the item, or a page that finds nothing on the board, leaves this false, and
        // the plain detail takes over below.
        m_showsSource = m_source && m_source->showBoard(WaitingPageModel::sourceBoard(board));
    }
    if (m_source)
        m_source->setVisible(m_showsSource);

    if (!m_showsSource) {
        if (!m_detail) {
            m_detail = new WaitingDetail(context(), this);
            layout()->addWidget(m_detail);
        }
        m_detail->setModel(*m_model);
    }
    if (m_detail)
        m_detail->setVisible(!m_showsSource);
    return true;
}

bool WaitingPage::runLeadingAction()
{
    if (KeepWarmPage *source = sourcePage())
        return source->runLeadingAction();
    if (WaitingDetail *plain = detail())
        return Leads::press(plain);
    return false;
}

KeepWarmPage *WaitingPage::sourcePage() const
{
    return m_showsSource ? m_source.data() : nullptr;
}

WaitingDetail *WaitingPage::detail() const
{
    return m_showsSource ? nullptr : m_detail;
}

#include "moc_waitingpage.cpp"
