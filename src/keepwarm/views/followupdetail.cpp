#include "keepwarm/views/followupdetail.h"

#include "history/handoffs.h"
#include "history/views/handoffprompt.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/openprofile.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/personhero.h"
#include "keepwarm/views/sendbar.h"
#include "people/sendroute.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "platform/clock.h"
#include "window/workspace.h"

#include <QPushButton>
#include <QVBoxLayout>

FollowUpDetail::FollowUpDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent, Lookup lookup)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_lookup(lookup)
    , m_page(new DetailPage(this))
    , m_hero(new PersonHero(Contact()))
    , m_lastHeard(new DetailSection(FollowUpPageModel::lastHeardTitle))
    , m_draft(new MessageDraft)
    , m_bar(new SendBar)
    , m_notNow(smallButton(FollowUpPageModel::notNowTitle))
    , m_openProfile(smallButton(QStringLiteral("Open Profile")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    m_page->addSection(m_hero);
    m_page->addSection(m_lastHeard);
    auto *message = new DetailSection(FollowUpPageModel::messageTitle);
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
    m_bar->setCanReword(true);
    m_bar->setCopyKey(true);
    m_bar->setExtra(m_notNow);

    m_bar->setOnSend([this](const SendRoute &route) { send(route); });
    m_bar->setOnCopy([this] { outreach().copyLine(m_draft->text()); });
    m_bar->setOnReword([this] {
        ++m_shift;
        if (const std::optional<FollowUpPageModel> model = lookUp(m_board)) {
            m_model = *model;
            m_draft->replace(m_model.message);
            draw();
        }
    });
    connect(m_notNow, &QPushButton::clicked, this, [this] {
        outreach().dismiss(m_model.followUp.key, m_model.item, FollowUpPageModel::notNowAction, true);
    });
    connect(m_openProfile, &QPushButton::clicked, this,
        [this] { openProfile(m_model.contact(), this->context().workspace); });
    // No send leads for the moment the Messages history shows a line went.
    connect(&Handoffs::shared(), &Handoffs::historyJustConfirmedChanged, this, [this] {
        if (m_shown)
            showBoard(m_board);
    });
}

FollowUpPageModel::Input FollowUpDetail::input() const
{
    FollowUpPageModel::Input in;
    in.shift = m_shift;
    in.historyJustConfirmed = Handoffs::shared().historyJustConfirmed();
    in.region = SendRoute::localeRegion();
    in.now = Clock::now();
    return in;
}

std::optional<FollowUpPageModel> FollowUpDetail::lookUp(const KeepWarmBoard &board) const
{
    if (item().kind() != KeepWarmItem::Kind::followUp)
        return std::nullopt;
    return m_lookup == Lookup::section ? FollowUpPageModel::find(board, item().text(), input())
                                       : FollowUpPageModel::findAnyFollowUp(board, item().text(), input());
}

Outreach FollowUpDetail::outreach() const
{
    return context().outreach();
}

bool FollowUpDetail::showBoard(const KeepWarmBoard &board)
{
    const std::optional<FollowUpPageModel> model = lookUp(board);
    if (!model)
        return false;
    m_board = board;
    m_shown = true;
    m_model = *model;
    draw();
    return true;
}

void FollowUpDetail::draw()
{
    m_hero->setContact(m_model.contact());
    syncPrompt(
        m_page, m_prompt, m_model.pending, 1, [this] { outreach().confirmWaiting(m_model.place); },
        [this] { outreach().notYet(m_model.place); });

    m_lastHeard->clearRows();
    m_lastHeard->addRow(new DetailNote(m_model.note, true));
    m_lastHeard->addRow(new DetailRow(QStringLiteral("When"), m_model.when, true));
    m_lastHeard->addRow(new DetailRow(QStringLiteral("From"), m_model.from));

    m_draft->setDrafted(m_model.message);
    m_bar->setRoutes(m_model.routes);
    m_bar->setPrimaryLabel(m_model.primaryLabel);
    m_bar->setLeads(m_model.lead == FollowUpPageModel::Lead::send);
}

void FollowUpDetail::send(const SendRoute &route)
{
    const QString text = m_draft->text();
    const SendRoute edited = SendBar::withText(route, m_model.contact(), text, FollowUpPageModel::subject);
    outreach().followUp(m_model.followUp, edited, text);
}
