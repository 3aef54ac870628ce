/*
 * Presents an introduction between two people: why they should meet, a row for asking each of
 * them, the message itself and the actions. showBoard() accepts a board that holds the idea,
 * stores it in m_board and calls redraw(), which makes m_model and brings the widgets in line with
 * it. Presses go from the rows and buttons through outreach(), and runLeadingAction() sends the
 * page's leading key to the control named by m_model.lead. Index 0 in m_rows, m_open and the
 * model's sides is the first person, index 1 the second, so the three must stay in step.
 */
#include "keepwarm/views/introdetail.h"

#include "history/plannednudge.h"
#include "history/views/handoffprompt.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/introaskrow.h"
#include "keepwarm/views/leads.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/pairavatars.h"
#include "keepwarm/views/sendlabel.h"
#include "keepwarm/views/strengthword.h"
#include "people/routeopener.h"
#include "people/sendroute.h"
#include "people/views/detailnote.h"
#include "people/views/detailsection.h"
#include "people/views/textaction.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "ui/shortcuttext.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Shared by the copy button's shortcut and the key text given to the model, so the two cannot
// drift apart.
const QKeySequence copyLineKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_C);

// A small round bullet whose bottom sits on the first line's baseline of the text beside it.
class BaselineDot : public QWidget
{
public:
    explicit BaselineDot(const QFont &font, QWidget *parent)
        : QWidget(parent)
    {
        // The widget is as tall as the font's ascent. Aligned to the top of the row beside a label
        // in the same font, its bottom edge then falls on the first baseline.
        const QFontMetrics metrics(font);
        setFixedSize(5, metrics.ascent());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(textColor(TextStyle::tertiary, this));
        // The dot fills the lowest five pixels: with an ascent of 12 it runs from y = 7 to y = 12.
        painter.drawEllipse(QRectF(0, height() - 5, 5, 5));
    }
};

// An "Open …" button keeps to its share of the row: a long first name is cut with an ellipsis, and
// the whole title is the tooltip.
void elideOpen(TextAction *button, const QString &title)
{
    // Pixels measured in the button's own font, so the font has to be set before this is called.
    constexpr int widest = 240;
    const QString shown = QFontMetrics(button->font()).elidedText(title, Qt::ElideRight, widest);
    button->setText(shown);
    // A title that fits gets an empty tooltip, which also clears one left by an earlier, longer
    // title. The accessible name is the full title in both cases.
    button->setToolTip(shown == title ? QString() : title);
    button->setAccessibleName(title);
}

QWidget *reasonLine(const QString &reason, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(8);
    auto *text = new QLabel(reason, line);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    setScaledFont(text, 13);
    // Top alignment keeps the dot at the first line when the reason wraps over several.
    row->addWidget(new BaselineDot(text->font(), line), 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return line;
}

} // namespace

IntroDetail::IntroDetail(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
    : KeepWarmPage(std::move(item), std::move(context), parent)
    , m_page(new DetailPage(this))
    , m_pair(new PairAvatars(Contact {}, Contact {}, 48))
    , m_title(new ElidedLabel)
    , m_strength(new StrengthWord(0))
    , m_header(new QWidget)
    , m_reasons(new DetailSection(tr("Why they should meet")))
    , m_ask(new DetailSection(tr("Ask each first")))
    , m_rows { new IntroAskRow, new IntroAskRow }
    , m_introduction(new DetailSection(tr("The introduction")))
    , m_notReady(new DetailNote(tr("Ready once both say yes."), false))
    , m_message(new QWidget)
    , m_subject(new QLabel(m_message))
    , m_body(new MessageDraft(QString(), m_message))
    , m_primary(new QPushButton)
    , m_copy(new QPushButton)
    , m_dismiss(new QPushButton(tr("Not a Fit")))
    , m_open { new TextAction(QString(), 11), new TextAction(QString(), 11) }
{
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_page);

    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(14);
    header->addWidget(m_pair, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    setScaledFont(m_title, 20, QFont::DemiBold);
    names->addWidget(m_title);
    names->addWidget(m_strength, 0, Qt::AlignLeft);
    header->addLayout(names, 1);
    m_page->addSection(m_header);

    m_page->addSection(m_reasons);

    m_ask->addRow(new DetailNote(tr("Each hears about the other by what they do, and nothing from your "
                                    "notes. Once both say yes, the introduction goes to both."),
        false));
    // The handlers capture the index and not the person, so they look up the side in the model
    // current at the time of the press.
    for (int i = 0; i < 2; ++i) {
        IntroAskRow *row = m_rows[i];
        m_ask->addRow(row);
        connect(row, &IntroAskRow::sendRequested, this,
            [this, i](const SendRoute &route, const QString &question) {
                outreach().askAboutIntro(m_model.idea, m_model.sides[i].person, route, question);
            });
        // A copied question waits like a sent one, so the ask can go on without an app to send it.
        connect(row, &IntroAskRow::copyRequested, this, [this, i](const QString &question) {
            outreach().askAboutIntro(m_model.idea, m_model.sides[i].person, std::nullopt, question);
        });
        // The place comes from the row's own prompt, so the answer goes to the line that was on
        // show and no index is needed.
        connect(row, &IntroAskRow::promptAnswered, this, [this](const Handoffs::Place &place, bool sent) {
            if (sent)
                outreach().confirmWaiting(place);
            else
                outreach().notYet(place);
        });
        connect(row, &IntroAskRow::answerRecorded, this, [this, i](bool yes) {
            outreach().recordIntroAnswer(m_model.idea, m_model.sides[i].person, yes);
        });
    }
    m_page->addSection(m_ask);

    auto *message = new QVBoxLayout(m_message);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(6);
    // The note sits with the text it speaks of, so no rule is left behind once it goes.
    m_notReady->setParent(m_message);
    message->addWidget(m_notReady);
    message->addSpacing(2);
    m_subject->setTextFormat(Qt::PlainText);
    m_subject->setWordWrap(true);
    m_subject->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setScaledFont(m_subject, 13, QFont::Medium);
    message->addWidget(m_subject);
    // The introduction goes out as written here; it is read, not edited.
    m_body->editor()->setReadOnly(true);
    message->addWidget(m_body);
    m_introduction->addRow(m_message);
    m_page->addSection(m_introduction);

    auto *actions = new QWidget;
    auto *actionStack = new QVBoxLayout(actions);
    actionStack->setContentsMargins(0, 0, 0, 0);
    actionStack->setSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (QPushButton *button : { m_primary, m_copy, m_dismiss }) {
        setScaledFont(button, 12);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    applyLabel(m_copy, copyMessageLabel(tr("Copy")));
    m_copy->setShortcut(copyLineKeys);
    // The same check stands in runLeadingAction(), so mouse and key follow one rule.
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_model.primaryEnabled)
            outreach().introduce(m_model.idea);
    });
    connect(m_copy, &QPushButton::clicked, this, &IntroDetail::copyIntroduction);
    connect(m_dismiss, &QPushButton::clicked, this, [this] {
        outreach().dismiss(
            m_model.idea.key, KeepWarmItem::intro(m_model.idea.key), tr("Dismiss Intro"), true);
    });
    actionStack->addLayout(buttons);
    auto *opens = new QHBoxLayout;
    opens->setSpacing(14);
    for (int i = 0; i < 2; ++i) {
        opens->addWidget(m_open[i]);
        connect(m_open[i], &QPushButton::clicked, this, [this, i] { openPerson(i); });
    }
    opens->addStretch(1);
    actionStack->addLayout(opens);
    m_page->addSection(actions);

    // Nothing leads while the Messages history's confirmation shows: the page follows it.
    connect(&Handoffs::shared(), &Handoffs::historyJustConfirmedChanged, this, [this] {
        // Until a board has been accepted there is nothing to draw, and this signal can arrive
        // before that because the connection is made in the constructor.
        if (m_shown)
            redraw();
    });
}

QLabel *IntroDetail::titleLabel() const
{
    return m_title;
}

Outreach IntroDetail::outreach() const
{
    // The context's own factory wins when it is set. Otherwise an Outreach is put together for
    // this call from the context's store and workspace, the shared handoffs and the board last
    // shown, so it should be fetched afresh for each action and not kept across boards.
    const KeepWarmPageContext &c = context();
    if (c.outreach)
        return c.outreach();
    Outreach::Environment env;
    env.store = c.store;
    env.workspace = c.workspace;
    env.handoffs = &Handoffs::shared();
    return Outreach(env, m_board);
}

bool IntroDetail::showBoard(const KeepWarmBoard &board)
{
    // Checked before anything is stored: a board without the idea returns false and leaves
    // m_board, the model and the widgets as they were.
    if (!IntroPageModel::find(board, item().text()))
        return false;
    m_board = board;
    m_shown = true;
    redraw();
    return true;
}

void IntroDetail::redraw()
{
    // The idea is looked up first because the model needs to know whether an email can be opened
    // here. With no idea or no email URL, canEmail is false and the opener is not asked.
    const std::optional<IntroIdea> idea = IntroPageModel::find(m_board, item().text());
    const std::optional<QUrl> email = idea ? Outreach::introEmailURL(*idea) : std::nullopt;
    const bool canEmail = email && RouteOpener::opensHere(*email);
    const IntroPageModel::Keys keys { shortcutText(QKeySequence(QKeySequence::Undo)),
        shortcutText(copyLineKeys) };
    const std::optional<IntroPageModel> made = IntroPageModel::make(m_board, item().text(), m_board.waiting,
        Handoffs::shared().historyJustConfirmed(), canEmail, Clock::now(), SendRoute::localeRegion(), keys);
    // Leaves the last model and widgets in place when none can be made. This matters for redraws
    // started by the history signal, which do not pass through showBoard().
    if (!made)
        return;
    // Copied into the member first; the reference below then points at data that outlives this
    // call, and the handlers see the same model as the widgets.
    m_model = *made;
    const IntroPageModel &m = m_model;
    const Contact &a = *m.idea.a;
    const Contact &b = *m.idea.b;

    m_pair->setPeople(a, b);
    m_title->setFullText(m.title);
    m_strength->setScore(m.score);

    // The introduction's own line waiting on the user's Send, under the header.
    if (m_introPrompt && (!m.introHandoff || m_introPrompt->handoff().id != m.introHandoff->id)) {
        m_page->removeSection(m_introPrompt);
        m_introPrompt = nullptr;
    }
    if (m.introHandoff && !m_introPrompt) {
        m_introPrompt = new HandoffPrompt(*m.introHandoff, true, false, false);
        // The header is section 0, so the prompt lands between it and the reasons.
        m_page->insertSection(1, m_introPrompt);
        connect(m_introPrompt, &HandoffPrompt::yesPressed, this, [this] { answerIntroPrompt(true); });
        connect(m_introPrompt, &HandoffPrompt::notYetPressed, this, [this] { answerIntroPrompt(false); });
    } else if (m_introPrompt) {
        // Reached when the same line is still waiting; the existing prompt is updated in place,
        // and introHandoff has a value because the check above dropped the prompt otherwise.
        m_introPrompt->setHandoff(*m.introHandoff);
    }

    // The rows themselves record what is on show, through the "reason" property set on each line
    // below. If the page shows one reason and the model has that one plus another, the lists
    // differ and both lines are built anew; equal lists, order included, leave the widgets
    // untouched.
    QStringList shown;
    for (QWidget *row : m_reasons->rows())
        shown.append(row->property("reason").toString());
    if (shown != m.reasons) {
        m_reasons->clearRows();
        for (const QString &reason : m.reasons) {
            QWidget *line = reasonLine(reason, m_reasons);
            // Without this property the next redraw would read an empty string for the row and
            // rebuild the list each time.
            line->setProperty("reason", reason);
            m_reasons->addRow(line);
        }
    }
    // Hides the section's title along with its rows, so an idea without reasons leaves no bare
    // heading.
    m_reasons->setVisible(!m.reasons.isEmpty());

    for (int i = 0; i < 2; ++i)
        m_rows[i]->setSide(m.sides[i]);

    m_notReady->setVisible(m.notReady);
    m_subject->setText(m.introduction.subject);
    m_body->setDrafted(m.introduction.body);
    // The message can be read before it may go out, but in the secondary style while the model
    // says it is not ready. The editor is styled separately from the draft widget around it.
    const TextStyle style = m.notReady ? TextStyle::secondary : TextStyle::primary;
    applyTextStyle(m_subject, style);
    applyTextStyle(m_body, style);
    applyTextStyle(m_body->editor(), style);

    applyLabel(m_primary, SendLabel { m.primaryLabel, m.primarySymbol });
    m_primary->setEnabled(m.primaryEnabled);
    // The key hint is added to the tooltip only while this button leads, matching the lead applied
    // on the next line.
    m_primary->setToolTip(m.primaryHelp + (m.primaryLeads ? Leads::hint() : QString()));
    Leads::apply(m_primary, m.primaryLeads);
    m_copy->setVisible(m.showsCopy);
    m_copy->setToolTip(m.copyHelp);
    m_dismiss->setToolTip(m.dismissHelp);
    elideOpen(m_open[0], m.openA);
    elideOpen(m_open[1], m.openB);
}

// Returns true only when something was done. An unready prompt, a disabled primary button or
// Lead::none gives false, and for a side the row's own answer is passed on.
bool IntroDetail::runLeadingAction()
{
    switch (m_model.lead) {
    case IntroPageModel::Lead::introPrompt:
        // The pointer is tested as well as the state, since the prompt exists only while a line
        // waits.
        if (!m_introPrompt || !m_introPrompt->isReady())
            return false;
        answerIntroPrompt(true);
        return true;
    case IntroPageModel::Lead::sideA:
        return m_rows[0]->runLeadingAction();
    case IntroPageModel::Lead::sideB:
        return m_rows[1]->runLeadingAction();
    case IntroPageModel::Lead::primary:
        if (!m_model.primaryEnabled)
            return false;
        outreach().introduce(m_model.idea);
        return true;
    case IntroPageModel::Lead::none:
        break;
    }
    return false;
}

void IntroDetail::answerIntroPrompt(bool sent)
{
    // Built from the idea's key, so the introduction's line is addressed directly and the answer
    // does not depend on the prompt widget still being there.
    const Handoffs::Place place = Handoffs::Place::keepWarm(KeepWarmItem::intro(m_model.idea.key));
    if (sent)
        outreach().confirmWaiting(place);
    else
        outreach().notYet(place);
}

void IntroDetail::copyIntroduction()
{
    // The flag that shows the copy button also guards the action behind it.
    if (!m_model.showsCopy)
        return;
    // Copied to paste by hand: nothing is logged and nothing waits.
    Clipboard::shared().setText(m_model.introText);
    // The text is on the clipboard even without a workspace; only the notice is left out.
    if (Workspace *workspace = context().workspace)
        workspace->setKeepWarmNotice(tr("Copied."));
}

void IntroDetail::openPerson(int side)
{
    Workspace *workspace = context().workspace;
    const Contact &person = m_model.sides[side].person;
    // A person without an id has no profile to look up, so the press is ignored.
    if (!workspace || !person.id)
        return;
    workspace->showPerson(person.id);
}

#include "moc_introdetail.cpp"
