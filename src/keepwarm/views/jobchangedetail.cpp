/*
 * Builds the widgets once and then fills them again from a JobChangePageModel whenever something
 * changes. showBoard tests a new board and, if the entry is still on it, hands over to redraw,
 * which combines the board, the choices in m_state and the hand-off history into m_model and
 * pushes the result into the widgets. Reword and the checkbox change m_state and redraw; sending,
 * answering and dismissing go out through Outreach with what m_model holds. m_memory is told of
 * the draft after redraws and edits, and the constructor takes the template shift back from it.
 */
#include "keepwarm/views/jobchangedetail.h"

#include "history/views/handoffprompt.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/notnowbutton.h"
#include "keepwarm/views/openprofile.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/personhero.h"
#include "keepwarm/views/sendbar.h"
#include "people/sendroute.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double findTitlePoints = 13;
constexpr double findNotePoints = 11;
} // namespace

// The two parameters are moved into the base class first, so the later initialisers read
// this->item() and this->context() instead; the bare names would be the emptied parameters.
JobChangeDetail::JobChangeDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_frame(new DetailPage(this))
    , m_hero(new PersonHero(Contact()))
    , m_job(new DetailSection(tr("New job")))
    , m_findSection(new DetailSection(tr("Send something with it")))
    , m_findBox(new QCheckBox)
    , m_findTitle(new ElidedLabel)
    , m_findNote(new QLabel)
    , m_message(new DetailSection(tr("Message")))
    , m_draft(new MessageDraft)
    , m_sendBar(new SendBar)
    , m_notNow(::notNowButton(this->context(),
          [this](const Outreach &outreach) {
              // m_model stays empty until a board with this entry has been drawn, so the button
              // does nothing before that.
              if (m_model)
                  outreach.dismiss(m_model->key, m_model->item, tr("Dismiss New Job"), true);
          }))
    , m_openProfile(new QPushButton(tr("Open Profile")))
    , m_memory(this->item(), this->context().workspace)
{
    // Taken before the first redraw, because the model picks its wording from m_state.
    m_state.shift = m_memory.shift();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    m_frame->addSection(m_hero);
    m_frame->addSection(m_job);

    // The find's row: the checkbox, then its title on one line and who it fits under it.
    auto *findRow = new QWidget;
    auto *findLayout = new QHBoxLayout(findRow);
    findLayout->setContentsMargins(0, 8, 0, 8);
    findLayout->setSpacing(8);
    findLayout->addWidget(m_findBox, 0, Qt::AlignTop);
    auto *findLines = new QVBoxLayout;
    findLines->setSpacing(2);
    setScaledFont(m_findTitle, findTitlePoints);
    m_findNote->setTextFormat(Qt::PlainText);
    setScaledFont(m_findNote, findNotePoints);
    applyTextStyle(m_findNote, TextStyle::secondary);
    findLines->addWidget(m_findTitle);
    findLines->addWidget(m_findNote);
    findLayout->addLayout(findLines, 1);
    m_findSection->addRow(findRow);
    m_frame->addSection(m_findSection);

    m_message->addRow(m_draft);
    m_frame->addSection(m_message);

    auto *actions = new QWidget;
    auto *actionsLayout = new QVBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(10);
    m_sendBar->setCanReword(true);
    m_sendBar->setCopyKey(true);
    setScaledFont(m_notNow, controlPoints);
    m_sendBar->setExtra(m_notNow);
    actionsLayout->addWidget(m_sendBar);
    setScaledFont(m_openProfile, controlPoints);
    // Without this, Qt would make the button a candidate for Return whenever the page sits inside
    // a dialog.
    m_openProfile->setAutoDefault(false);
    Leads::apply(m_openProfile, false);
    actionsLayout->addWidget(m_openProfile, 0, Qt::AlignLeft);
    m_frame->addSection(actions);

    m_sendBar->setOnSend([this](const SendRoute &route) { send(route); });
    m_sendBar->setOnCopy([this] { copy(); });
    m_sendBar->setOnReword([this] { reword(); });
    connect(m_findBox, &QCheckBox::toggled, this, &JobChangeDetail::setWithFind);
    connect(m_draft, &MessageDraft::edited, this, [this] {
        if (m_model)
            m_memory.drew(*m_draft, m_state.shift, lineIdea());
    });
    connect(m_openProfile, &QPushButton::clicked, this, [this] {
        if (m_model)
            openProfile(m_model->idea.contact, this->context().workspace);
    });
    // Nothing leads for the moment the Messages history shows a line went.
    connect(&Handoffs::shared(), &Handoffs::historyJustConfirmedChanged, this, [this] {
        if (m_model)
            redraw();
    });
}

// Tries the new board before committing to it. If no model can be made for the entry, the old
// board is put back and false is returned, with the widgets and m_model left as they were. The
// trial passes false and no region because only the model's existence counts here; redraw makes
// the real one.
bool JobChangeDetail::showBoard(const KeepWarmBoard &board)
{
    if (item().kind() != KeepWarmItem::Kind::jobChange)
        return false;
    const KeepWarmBoard before = std::exchange(m_board, board);
    if (!JobChangePageModel::make(board, item().text(), m_state, Clock::now(), false, std::nullopt)) {
        m_board = before;
        return false;
    }
    redraw();
    return true;
}

// Recomputes m_model from scratch and updates the existing widgets in place. It must not be
// reached through a signal it causes itself, which is why the checkbox is set with its signals
// blocked.
void JobChangeDetail::redraw()
{
    m_model = JobChangePageModel::make(m_board, item().text(), m_state, Clock::now(),
        Handoffs::shared().historyJustConfirmed(), SendRoute::localeRegion());
    if (!m_model)
        return;
    const JobChangePageModel &model = *m_model;
    m_hero->setContact(model.idea.contact);

    // The prompt stands between the head and the facts while a line sent from here waits.
    if (model.pending && !m_prompt) {
        // Index 1 is directly after the hero, which the constructor added first. Later redraws
        // with a line still waiting reuse this prompt, so its two connections are made once per
        // prompt.
        m_prompt = new HandoffPrompt(*model.pending, true, false, true);
        m_frame->insertSection(1, m_prompt);
        connect(m_prompt, &HandoffPrompt::yesPressed, this, [this] { answer(true); });
        connect(m_prompt, &HandoffPrompt::notYetPressed, this, [this] { answer(false); });
    } else if (model.pending) {
        m_prompt->setHandoff(*model.pending);
    } else if (m_prompt) {
        m_frame->removeSection(m_prompt);
    }

    // The rows are rebuilt only when a text changed. The row count covers the first draw: if both
    // texts are empty they equal the initial members, and the section would otherwise stay without
    // rows.
    if (m_before != model.before || m_noticed != model.noticed || m_job->rowCount() == 0) {
        m_before = model.before;
        m_noticed = model.noticed;
        m_job->clearRows();
        m_job->addRow(new DetailRow(tr("Before"), model.before));
        m_job->addRow(new DetailRow(tr("Noticed"), model.noticed, true));
    }

    m_findSection->setVisible(bool(model.find));
    if (model.find) {
        m_findTitle->setFullText(model.find->title);
        m_findNote->setText(model.findNote);
        m_findBox->setAccessibleName(model.find->title);
        // Setting the box from the model would otherwise emit toggled, and setWithFind would store
        // the model's value as the user's choice and redraw again from inside this redraw.
        const QSignalBlocker quiet(m_findBox);
        m_findBox->setChecked(model.withFind);
    }

    m_draft->setDrafted(model.message);
    // Comes after setDrafted, so the memory is given the draft as it stands now, together with the
    // shift and find behind it.
    m_memory.drew(*m_draft, m_state.shift, lineIdea());
    m_sendBar->setRoutes(model.routes);
    m_sendBar->setPrimaryLabel(model.primaryLabel);
    m_sendBar->setLeads(model.sendLeads);
}

// The shift goes up first because redraw reads it: from 0 to 1, the model is made with 1. redraw
// only offers the new message through setDrafted, so replace then puts it in place of the text,
// and the memory is told a second time because redraw's report came before that.
void JobChangeDetail::reword()
{
    ++m_state.shift;
    redraw();
    if (m_model) {
        m_draft->replace(m_model->message);
        m_memory.drew(*m_draft, m_state.shift, lineIdea());
    }
}

// An unchanged value returns early and costs no redraw. The caller may be the checkbox or other
// code; in both cases redraw brings the box in line with the model.
void JobChangeDetail::setWithFind(bool withFind)
{
    if (m_state.withFind == withFind)
        return;
    m_state.withFind = withFind;
    redraw();
}

void JobChangeDetail::copy()
{
    // Copied to paste by hand: nothing is logged and nothing waits.
    Clipboard::shared().setText(m_draft->text());
    if (Workspace *workspace = context().workspace)
        workspace->setKeepWarmNotice(tr("Copied."));
}

void JobChangeDetail::send(const SendRoute &route)
{
    if (!m_model || !context().outreach)
        return;
    // Read once, so the text put into the route and the text passed along for the record are the
    // same, edits included.
    const QString text = m_draft->text();
    context().outreach().congratulate(m_model->idea,
        SendBar::withText(route, m_model->idea.contact, text, JobChangePageModel::subject()), text);
}

// Gives the memory the find's key only when the line really carries it. With the box cleared, or
// with no find, the key is empty, so the same shift with and without the find is reported
// differently.
QString JobChangeDetail::lineIdea() const
{
    // The congratulation, with the find it carries.
    return m_model && m_model->withFind && m_model->find ? m_model->find->key : QString();
}

void JobChangeDetail::answer(bool sent)
{
    if (!m_model || !context().outreach)
        return;
    const Outreach outreach = context().outreach();
    if (sent) {
        // Forgotten before the confirmation, so whatever that sets off no longer meets the kept
        // line. A "not yet" keeps it, since the line may still be wanted.
        m_memory.forget();
        outreach.confirmWaiting(m_model->place);
    } else
        outreach.notYet(m_model->place);
}

#include "moc_jobchangedetail.cpp"
