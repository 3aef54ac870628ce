#include "keepwarm/views/colddetail.h"

#include "history/handoffs.h"
#include "history/views/handoffprompt.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/openprofile.h"
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/personhero.h"
#include "keepwarm/views/sendbar.h"
#include "keepwarm/views/sendlabel.h"
#include "people/sendroute.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
#include "platform/clock.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The regular control size: the share button is a full-size action.
constexpr double sharePoints = 13;
constexpr double captionPoints = 11;
} // namespace

ColdDetail::ColdDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent, Lookup lookup)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_lookup(lookup)
    , m_page(new DetailPage(this))
    , m_hero(new PersonHero(Contact()))
    , m_pill(new OverduePill(0))
    , m_whyNow(new DetailSection(ColdPageModel::whyNowTitle))
    , m_share(new ElidedButton)
    , m_caption(new QLabel)
    , m_messageSection(new DetailSection(QString()))
    , m_draft(new MessageDraft)
    , m_bar(new SendBar)
    , m_caughtUp(smallButton(ColdPageModel::caughtUpTitle, nullptr))
    , m_openProfile(smallButton(QStringLiteral("Open Profile"), nullptr))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // The pill sits 3 points under the work line.
    auto *pillBox = new QWidget;
    auto *pillLayout = new QVBoxLayout(pillBox);
    pillLayout->setContentsMargins(0, 3, 0, 0);
    pillLayout->addWidget(m_pill, 0, Qt::AlignLeft);
    m_hero->setExtra(pillBox);
    m_page->addSection(m_hero);
    m_page->addSection(m_whyNow);

    auto *shareBox = new QWidget;
    auto *shareLayout = new QVBoxLayout(shareBox);
    shareLayout->setContentsMargins(0, 0, 0, 0);
    shareLayout->setSpacing(8);
    m_share->setAutoDefault(false);
    setScaledFont(m_share, sharePoints);
    shareLayout->addWidget(m_share, 0, Qt::AlignLeft);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    setScaledFont(m_caption, captionPoints);
    applyTextStyle(m_caption, TextStyle::secondary);
    shareLayout->addWidget(m_caption);
    m_page->addSection(shareBox);

    // The send bar stands 4 points under the draft.
    auto *barBox = new QWidget;
    auto *barLayout = new QVBoxLayout(barBox);
    barLayout->setContentsMargins(0, 4, 0, 0);
    barLayout->addWidget(m_bar);
    m_messageSection->addRow(m_draft);
    m_messageSection->addRow(barBox);
    m_page->addSection(m_messageSection);

    m_caughtUp->setToolTip(ColdPageModel::caughtUpHelp);
    m_bar->setCanReword(true);
    m_bar->setLeads(false);
    m_bar->setCopyKey(true);
    m_bar->setExtra(m_caughtUp);
    m_page->addSection(m_openProfile);
    m_page->column()->layout()->setAlignment(m_openProfile, Qt::AlignLeft);

    m_bar->setOnSend([this](const SendRoute &route) { send(route); });
    m_bar->setOnCopy([this] { outreach().copyLine(m_draft->text()); });
    m_bar->setOnReword([this] {
        ++m_shift;
        if (const std::optional<ColdPageModel> model = lookUp(m_board)) {
            m_model = *model;
            m_draft->replace(m_model.message);
            draw();
        }
    });
    connect(m_caughtUp, &QPushButton::clicked, this, [this] { outreach().caughtUp(m_model.contact()); });
    connect(m_share, &QPushButton::clicked, this, [this] {
        if (Workspace *workspace = this->context().workspace)
            workspace->shareJustFor(m_model.contact().id);
    });
    connect(m_openProfile, &QPushButton::clicked, this,
        [this] { openProfile(m_model.contact(), this->context().workspace); });
    // Nothing leads for the moment the Messages history shows a line went.
    connect(&Handoffs::shared(), &Handoffs::historyJustConfirmedChanged, this, [this] {
        if (m_shown)
            showBoard(m_board);
    });
}

ColdPageModel::Input ColdDetail::input() const
{
    ColdPageModel::Input in;
    in.shift = m_shift;
    in.historyJustConfirmed = Handoffs::shared().historyJustConfirmed();
    in.region = SendRoute::localeRegion();
    in.now = Clock::now();
    return in;
}

std::optional<ColdPageModel> ColdDetail::lookUp(const KeepWarmBoard &board) const
{
    if (item().kind() != KeepWarmItem::Kind::cold)
        return std::nullopt;
    return m_lookup == Lookup::section ? ColdPageModel::find(board, item().number(), input())
                                       : ColdPageModel::findAnyCold(board, item().number(), input());
}

Outreach ColdDetail::outreach() const
{
    return context().outreach();
}

bool ColdDetail::showBoard(const KeepWarmBoard &board)
{
    const std::optional<ColdPageModel> model = lookUp(board);
    if (!model)
        return false;
    m_board = board;
    m_shown = true;
    m_model = *model;
    draw();
    return true;
}

void ColdDetail::draw()
{
    m_hero->setContact(m_model.contact());
    m_pill->setDays(int(m_model.status.overdueBy));
    drawPrompt();
    drawWhyNow();

    m_share->setIcon(routeIcon(QStringLiteral("paperplane")));
    m_share->setFullText(m_model.shareTitle);
    Leads::apply(m_share, m_model.lead == ColdPageModel::Lead::share);
    m_share->setHelp(m_model.shareHelp);
    m_caption->setText(m_model.shareCaption);

    if (m_messageSection->title() != m_model.messageTitle) {
        // A section's title is fixed: the draft and its bar move to a section with the new one.
        auto *section = new DetailSection(m_model.messageTitle);
        const QList<QWidget *> rows = m_messageSection->rows();
        m_messageSection->clearRows(rows);
        for (QWidget *row : rows) {
            section->addRow(row);
            row->show();
        }
        const int at = int(m_page->sections().indexOf(m_messageSection));
        m_page->removeSection(m_messageSection);
        m_page->insertSection(at, section);
        m_messageSection = section;
    }
    m_draft->setDrafted(m_model.message);
    m_bar->setRoutes(m_model.routes);
    m_bar->setPrimaryLabel(m_model.primaryLabel);
}

void ColdDetail::drawPrompt()
{
    syncPrompt(
        m_page, m_prompt, m_model.pending, 1, [this] { outreach().confirmWaiting(m_model.place); },
        [this] { outreach().notYet(m_model.place); });
}

void ColdDetail::drawWhyNow()
{
    m_whyNow->clearRows();
    for (const ColdPageModel::Fact &fact : std::as_const(m_model.whyNow)) {
        if (fact.kind == ColdPageModel::Fact::Kind::note) {
            m_whyNow->addRow(new DetailNote(fact.value, false));
            continue;
        }
        auto *row = new DetailRow(fact.label, fact.value, fact.monoNums);
        row->setToolTip(fact.help);
        m_whyNow->addRow(row);
    }
}

void ColdDetail::send(const SendRoute &route)
{
    const QString text = m_draft->text();
    const Contact &contact = m_model.contact();
    const SendRoute edited = SendBar::withText(route, contact, text, ColdPageModel::subject);
    if (m_model.followUp)
        outreach().followUp(*m_model.followUp, edited, text, m_model.item);
    else
        outreach().checkIn(contact, edited, text);
}
