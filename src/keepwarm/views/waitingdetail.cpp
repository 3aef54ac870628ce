/*
 * Shows a waiting line as a column of sections: the person or a plain header, the question, what
 * was sent and a button to the profile. The constructor builds the fixed sections; setModel fills
 * them, can be called again with each new model, and rebuilds only the parts whose values changed.
 * Button presses read the last model stored, and answers go to the Outreach that the page's
 * context makes at that moment.
 */
#include "keepwarm/views/waitingdetail.h"

#include "history/views/handoffprompt.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/openprofile.h"
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/personhero.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "ui/views/appfonts.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double headerPoints = 20;

// The overdue pill with 3 points of space above it, as the hero's extra line.
QWidget *pillOf(qint64 days)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 3, 0, 0);
    layout->addWidget(new OverduePill(int(days)), 0, Qt::AlignLeft);
    layout->addStretch(1);
    return holder;
}
} // namespace

WaitingDetail::WaitingDetail(KeepWarmPageContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_frame(new DetailPage(this))
    , m_hero(new PersonHero(Contact()))
    , m_header(new ElidedLabel)
    , m_sent(new DetailSection(tr("What you sent")))
    , m_openProfile(new QPushButton(tr("Open Profile")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    setScaledFont(m_header, headerPoints, QFont::DemiBold);
    m_header->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setScaledFont(m_openProfile, controlPoints);
    m_openProfile->setAutoDefault(false);
    Leads::apply(m_openProfile, false);
    // The order here fixes the places on the page: hero 0, header 1, sent 2, profile button 3.
    // setModel later inserts the question by number, so a section added before m_sent means
    // changing that number too.
    m_frame->addSection(m_hero);
    m_frame->addSection(m_header);
    m_frame->addSection(m_sent);
    m_frame->addSection(m_openProfile);
    m_frame->column()->layout()->setAlignment(m_openProfile, Qt::AlignLeft);
    connect(m_openProfile, &QPushButton::clicked, this, [this] {
        // There is no model before the first setModel, and a model may have no person.
        if (m_model && m_model->person)
            ::openProfile(*m_model->person, m_context.workspace);
    });
}

void WaitingDetail::setModel(const WaitingPageModel &model)
{
    // Compared before m_model is overwritten; afterwards the old and new values would be the same
    // and the rows would never be rebuilt.
    const bool sameSent = m_model && m_model->subject == model.subject && m_model->origin == model.origin
        && m_model->when == model.when;
    m_model = model;

    // Exactly one of hero and header shows, depending on whether the model has a person.
    m_hero->setVisible(model.person.has_value());
    m_header->setVisible(!model.person);
    if (model.person) {
        m_hero->setContact(*model.person);
        // The pill is made anew only when the number of days changes: 3 then 3 keeps it, 3 then 4
        // replaces it, 3 then none removes it. m_pillDays starts empty, which matches a hero
        // without a pill, and is left alone while there is no person, as the hidden hero keeps its
        // pill.
        if (model.overdueBy != m_pillDays) {
            m_hero->setExtra(model.overdueBy ? pillOf(*model.overdueBy) : nullptr);
            m_pillDays = model.overdueBy;
        }
    } else {
        m_header->setFullText(model.header);
    }

    if (!m_prompt) {
        // Leads, so "Yes" is the page's main action and the window's Ctrl+Return answers it.
        m_prompt = new HandoffPrompt(model.handoff, true, false, true);
        // Position 2 puts the question after hero and header and pushes the sent section down to
        // 3.
        m_frame->insertSection(2, m_prompt);
        connect(m_prompt, &HandoffPrompt::yesPressed, this, [this] { answer(true); });
        connect(m_prompt, &HandoffPrompt::notYetPressed, this, [this] { answer(false); });
    } else {
        m_prompt->setHandoff(model.handoff);
    }

    if (!sameSent) {
        m_sent->clearRows();
        m_sent->addRow(new DetailNote(model.subject, true));
        m_sent->addRow(new DetailRow(tr("From"), model.origin));
        m_sent->addRow(new DetailRow(tr("When"), model.when, true));
    }
    m_openProfile->setVisible(model.showsOpenProfile());
}

void WaitingDetail::answer(bool yes)
{
    if (!m_model || !m_context.outreach)
        return;
    // Copied out of the model, so the place stays valid even if answering leads to a setModel that
    // replaces m_model.
    const Handoffs::Place place = m_model->handoff.place;
    const Outreach outreach = m_context.outreach();
    if (yes)
        outreach.confirmWaiting(place);
    else
        outreach.notYet(place);
}

#include "moc_waitingdetail.cpp"
