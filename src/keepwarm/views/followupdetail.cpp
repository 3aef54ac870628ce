/*
 * Builds a follow-up's page from the inherited frame, draft, send bar and profile button, adding a
 * section for what was last heard. lookUp() turns a board into a model for the selected item,
 * draw() puts m_model into the widgets, and send(), copy() and the "Not Now" button pass the
 * follow-up on to Outreach. These handlers read m_model when they run, so they act on the model
 * held at that moment.
 */
#include "keepwarm/views/followupdetail.h"

#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/sendbar.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"

#include <QPushButton>
#include <QVBoxLayout>

FollowUpDetail::FollowUpDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent, Lookup lookup)
    : OnePersonPage(std::move(item), std::move(context), parent)
    , m_lookup(lookup)
    , m_lastHeard(new DetailSection(FollowUpPageModel::lastHeardTitle()))
    , m_notNow(smallButton(FollowUpPageModel::notNowTitle()))
{
    m_page->addSection(m_lastHeard);
    auto *message = new DetailSection(FollowUpPageModel::messageTitle());
    message->addRow(m_draft);
    m_page->addSection(message);

    auto *actions = new QWidget;
    auto *stack = new QVBoxLayout(actions);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(m_bar);
    stack->addWidget(m_openProfile, 0, Qt::AlignLeft);
    m_page->addSection(actions);

    m_notNow->setToolTip(FollowUpPageModel::notNowHelp());
    m_bar->setExtra(m_notNow);
    connect(m_notNow, &QPushButton::clicked, this, [this] {
        outreach().dismiss(m_model.followUp.key, m_model.item, FollowUpPageModel::notNowAction(), true);
    });
}

std::optional<FollowUpPageModel> FollowUpDetail::lookUp(const KeepWarmBoard &board) const
{
    // The item's text is used for the search only when the item is a follow-up; another kind gives
    // nullopt before the board is looked at.
    if (item().kind() != KeepWarmItem::Kind::followUp)
        return std::nullopt;
    return m_lookup == Lookup::section ? FollowUpPageModel::find(board, item().text(), input())
                                       : FollowUpPageModel::findAnyFollowUp(board, item().text(), input());
}

void FollowUpDetail::draw()
{
    drawPerson();
    // The three rows are made anew on each draw, so without this a second draw would leave six.
    m_lastHeard->clearRows();
    m_lastHeard->addRow(new DetailNote(m_model.note, true));
    m_lastHeard->addRow(new DetailRow(tr("When"), m_model.when, true));
    m_lastHeard->addRow(new DetailRow(tr("From"), m_model.from));
    drawLine();
    m_bar->setLeads(m_model.lead == FollowUpPageModel::Lead::send);
}

QString FollowUpDetail::lineIdea() const
{
    return m_model.followUp.phrase;
}

void FollowUpDetail::send(const SendRoute &route)
{
    // Read once, so the route's message and the text handed to Outreach are the same words.
    const QString text = m_draft->text();
    const SendRoute edited = SendBar::withText(route, m_model.contact(), text, FollowUpPageModel::subject);
    outreach().followUp(m_model.followUp, edited, text);
}

void FollowUpDetail::copy(const QString &text)
{
    outreach().copyFollowUp(m_model.followUp, text);
}

#include "moc_followupdetail.cpp"
