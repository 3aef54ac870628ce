/*
 * Builds and refreshes the page of one person going cold. The constructor makes the widgets once
 * and adds them in reading order, while draw() pours the current m_model into them, rebuilding
 * only the reasons and, when its title changes, the message section. Clicks, send and copy read
 * m_model at the moment they happen, so they act on the person shown then. The hero, draft and
 * send bar come from the base class, and the outgoing actions end in outreach() or the workspace.
 */
#include "keepwarm/views/colddetail.h"

#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/overduepill.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/sendbar.h"
#include "keepwarm/views/sendlabel.h"
#include "people/sendroute.h"
#include "people/views/detailnote.h"
#include "people/views/detailrow.h"
#include "people/views/detailsection.h"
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
    : OnePersonPage(std::move(item), std::move(context), parent)
    , m_lookup(lookup)
    , m_pill(new OverduePill(0))
    , m_whyNow(new DetailSection(ColdPageModel::whyNowTitle()))
    , m_share(new ElidedButton)
    , m_caption(new QLabel)
    , m_messageSection(new DetailSection(QString()))
    , m_caughtUp(smallButton(ColdPageModel::caughtUpTitle()))
{
    // The pill sits 3 points under the work line.
    auto *pillBox = new QWidget;
    auto *pillLayout = new QVBoxLayout(pillBox);
    pillLayout->setContentsMargins(0, 3, 0, 0);
    pillLayout->addWidget(m_pill, 0, Qt::AlignLeft);
    m_hero->setExtra(pillBox);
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

    m_caughtUp->setToolTip(ColdPageModel::caughtUpHelp());
    m_bar->setLeads(false);
    m_bar->setExtra(m_caughtUp);
    m_page->addSection(m_openProfile);
    // The button must already be in the column's layout, because setAlignment looks it up there.
    // Without the alignment it would stretch across the whole column.
    m_page->column()->layout()->setAlignment(m_openProfile, Qt::AlignLeft);

    connect(m_caughtUp, &QPushButton::clicked, this, [this] { outreach().caughtUp(m_model.contact()); });
    // Inside the constructor a plain context would name the parameter, which has been moved from,
    // hence this->. With no workspace the click does nothing.
    connect(m_share, &QPushButton::clicked, this, [this] {
        if (Workspace *workspace = this->context().workspace)
            workspace->shareJustFor(m_model.contact().id);
    });
}

std::optional<ColdPageModel> ColdDetail::lookUp(const KeepWarmBoard &board) const
{
    // An item of another kind is turned away before its number is used to search for a cold
    // person.
    if (item().kind() != KeepWarmItem::Kind::cold)
        return std::nullopt;
    return m_lookup == Lookup::section ? ColdPageModel::find(board, item().number(), input())
                                       : ColdPageModel::findAnyCold(board, item().number(), input());
}

void ColdDetail::draw()
{
    drawPerson();
    m_pill->setDays(int(m_model.status.overdueBy));
    drawWhyNow();

    m_share->setIcon(routeIcon(QStringLiteral("paperplane")));
    m_share->setFullText(m_model.shareTitle);
    Leads::apply(m_share, m_model.lead == ColdPageModel::Lead::share);
    m_share->setHelp(m_model.shareHelp);
    m_caption->setText(m_model.shareCaption);

    if (m_messageSection->title() != m_model.messageTitle) {
        // A section's title is fixed: the draft and its bar move to a section with the new one.
        auto *section = new DetailSection(m_model.messageTitle);
        // Copied first, because the rows are walked after they have left the old section. They
        // hold the draft and the send bar, which must be out before removeSection deletes that
        // section and its children.
        const QList<QWidget *> rows = m_messageSection->rows();
        m_messageSection->clearRows(rows);
        for (QWidget *row : rows) {
            section->addRow(row);
            // Qt hides a widget when it gets a new parent, so each moved row has to be shown
            // again.
            row->show();
        }
        // The place is read while the old section is still in the page. Afterwards indexOf would
        // give -1, which insertSection clamps to 0, and the message would jump to the top.
        const int at = int(m_page->sections().indexOf(m_messageSection));
        m_page->removeSection(m_messageSection);
        m_page->insertSection(at, section);
        // The old section is gone by now, and the next draw() compares titles through this
        // pointer.
        m_messageSection = section;
    }
    drawLine();
}

void ColdDetail::drawWhyNow()
{
    // The reasons are made anew on each draw, so the old rows have to go or they would pile up.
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

// Names the idea behind the draft as one string to compare. A follow-up with key "k" and phrase
// "the move" gives "followUp", "k" and "the move" on three lines, so a change of either key or
// phrase makes a new idea, and none can equal the plain "checkIn".
QString ColdDetail::lineIdea() const
{
    // A check-in, or asking about what they were doing.
    return m_model.followUp
        ? QStringLiteral("followUp\n") + m_model.followUp->key + u'\n' + m_model.followUp->phrase
        : QStringLiteral("checkIn");
}

void ColdDetail::send(const SendRoute &route)
{
    // Read once, so that the route and the outreach call carry the same wording, including the
    // user's edits.
    const QString text = m_draft->text();
    const Contact &contact = m_model.contact();
    const SendRoute edited = SendBar::withText(route, contact, text, ColdPageModel::subject);
    if (m_model.followUp)
        outreach().followUp(*m_model.followUp, edited, text, m_model.item);
    else
        outreach().checkIn(contact, edited, text);
}

void ColdDetail::copy(const QString &text)
{
    // The same choice as in send(): a follow-up goes with its item, a check-in with the contact
    // alone.
    if (m_model.followUp)
        outreach().copyFollowUp(*m_model.followUp, text, m_model.item);
    else
        outreach().copyCheckIn(m_model.contact(), text);
}

#include "moc_colddetail.cpp"
