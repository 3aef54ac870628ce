/*
 * Shows a person's header, three facts about keeping in touch and two optional actions.
 * showBoard() makes a model from the board, the item's number and the current time, stores it in
 * m_model and refreshes the widgets; when no model can be made it returns false and leaves the
 * earlier model and display alone. Both button handlers work from m_model, so a press before a
 * board has been shown does nothing.
 */
#include "keepwarm/views/healthydetail.h"

#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/elidedbutton.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/openprofile.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/personhero.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "platform/clock.h"
#include "ui/views/appfonts.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace { }

HealthyDetail::HealthyDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_frame(new DetailPage(this))
    , m_hero(new PersonHero(Contact(), nullptr))
    , m_section(new DetailSection(tr("Keep in touch")))
    , m_openProfile(new QPushButton(tr("Open Profile")))
    , m_share(new ElidedButton)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    m_frame->addSection(m_hero);
    m_frame->addSection(m_section);
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The cast gives both entries the type QPushButton *, which the braced list needs for its
    // element type to be deduced.
    for (QPushButton *button : { m_openProfile, static_cast<QPushButton *>(m_share) }) {
        setScaledFont(button, controlPoints);
        button->setAutoDefault(false);
        Leads::apply(button, false);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    m_frame->addSection(buttons);

    connect(m_openProfile, &QPushButton::clicked, this, &HealthyDetail::openProfile);
    connect(m_share, &QPushButton::clicked, this, &HealthyDetail::share);
}

bool HealthyDetail::showBoard(const KeepWarmBoard &board)
{
    std::optional<HealthyDetailModel> model = HealthyDetailModel::make(board, item().number(), Clock::now());
    if (!model)
        return false;
    // Compared before m_model is replaced below. With no earlier model this is false, so the first
    // board fills the rows; a later board with the same target, last touch and due text keeps the
    // existing row widgets, while the header and share title are still refreshed.
    const bool sameFacts = m_model && m_model->target == model->target
        && m_model->lastTouch == model->lastTouch && m_model->due == model->due;
    m_model = std::move(model);
    m_hero->setContact(m_model->status.contact);
    if (!sameFacts) {
        m_section->clearRows();
        m_section->addRow(new DetailRow(tr("Target"), m_model->target, true));
        m_section->addRow(new DetailRow(tr("Last touch"), m_model->lastTouch, true));
        m_section->addRow(new DetailRow(tr("Due"), m_model->due, true));
    }
    m_share->setFullText(m_model->shareTitle);
    return true;
}

void HealthyDetail::openProfile()
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    if (m_model)
        ::openProfile(m_model->status.contact, context().workspace);
}

void HealthyDetail::share()
{
    if (m_model && context().workspace)
        context().workspace->shareJustFor(m_model->status.contact.id);
}

#include "moc_healthydetail.cpp"
