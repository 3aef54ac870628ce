/*
 * Draws one person's side of an introduction and reports presses as signals, changing no records
 * itself. setSide() stores the side in m_side and shows the part that matches its "under" value:
 * the draft with its send bar, the Yes / No question, or a prompt about a waiting line. The button
 * and send handlers are connected once in the constructor and read the current draft and m_side,
 * while the prompt is created and deleted as sides come in. runLeadingAction() triggers the same
 * outcomes from the keyboard path of the page.
 */
#include "keepwarm/views/introaskrow.h"

#include "history/views/handoffprompt.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/sendbar.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

IntroAskRow::IntroAskRow(QWidget *parent)
    : QWidget(parent)
    , m_avatar(new Avatar(Contact {}, 22, this))
    , m_name(new ElidedLabel(this))
    , m_asked(new MonoNums(QString(), 11, this))
    , m_saidYes(new QWidget(this))
    , m_draft(new MessageDraft(QString(), this))
    , m_sendBar(new SendBar(this))
    , m_questionRow(new QWidget(this))
    , m_questionLabel(new QLabel(m_questionRow))
    , m_yes(new QPushButton(tr("Yes"), m_questionRow))
    , m_no(new QPushButton(tr("No"), m_questionRow))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 8, 0, 8);
    stack->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(m_avatar);
    setScaledFont(m_name, 13, QFont::DemiBold);
    top->addWidget(m_name, 1);
    top->addSpacing(8);
    setScaledFont(m_asked, 11);
    applyTextStyle(m_asked, TextStyle::secondary);
    top->addWidget(m_asked);
    auto *saidYes = new QHBoxLayout(m_saidYes);
    saidYes->setContentsMargins(0, 0, 0, 0);
    saidYes->setSpacing(4);
    saidYes->addWidget(new SymbolView(
        QStringLiteral("checkmark"), 11, [] { return Theme::accent(); }, m_saidYes));
    auto *saidYesText = new QLabel(tr("Said yes"), m_saidYes);
    setScaledFont(saidYesText, 11, QFont::DemiBold);
    QPalette accent = saidYesText->palette();
    accent.setColor(QPalette::WindowText, Theme::accent());
    saidYesText->setPalette(accent);
    saidYes->addWidget(saidYesText);
    top->addWidget(m_saidYes);
    stack->addLayout(top);

    stack->addWidget(m_draft);
    m_sendBar->setCanReword(false);
    m_sendBar->setPrimaryLabel(std::nullopt);
    // The subject and person come from m_side at the moment of sending, so the handler stays right
    // after setSide() brings another side. The signal carries the edited text twice: inside the
    // route, and on its own for the page to pass on.
    m_sendBar->setOnSend([this](const SendRoute &route) {
        Q_EMIT sendRequested(SendBar::withText(route, m_side.person, question(), m_side.subject), question());
    });
    m_sendBar->setOnCopy([this] { Q_EMIT copyRequested(question()); });
    m_sendBar->setOnReword([] {});
    stack->addWidget(m_sendBar);

    auto *ask = new QHBoxLayout(m_questionRow);
    ask->setContentsMargins(0, 0, 0, 0);
    ask->setSpacing(8);
    // Plain text keeps characters such as < or & in the question from being read as markup.
    m_questionLabel->setTextFormat(Qt::PlainText);
    setScaledFont(m_questionLabel, 12);
    applyTextStyle(m_questionLabel, TextStyle::secondary);
    ask->addWidget(m_questionLabel);
    for (QPushButton *button : { m_yes, m_no }) {
        setScaledFont(button, 11);
        button->setAutoDefault(false);
        ask->addWidget(button);
    }
    ask->addStretch(1);
    stack->addWidget(m_questionRow);
    connect(m_yes, &QPushButton::clicked, this, [this] { Q_EMIT answerRecorded(true); });
    connect(m_no, &QPushButton::clicked, this, [this] { Q_EMIT answerRecorded(false); });
}

QString IntroAskRow::question() const
{
    return m_draft->text();
}

void IntroAskRow::setSide(const IntroPageModel::Side &side)
{
    using Under = IntroPageModel::Under;
    // Must be worked out before m_side is overwritten on the next line, or the ids would be
    // compared with themselves and a draft meant for one person would be kept for the next.
    const bool samePerson = m_side.person.id == side.person.id;
    m_side = side;
    m_avatar->setContact(side.person);
    m_name->setFullText(side.person.fullName());
    m_asked->setText(side.askedText);
    // The two status labels exclude each other: "asked" shows the dated text, "agreed" shows the
    // tick, and another answer shows neither.
    m_asked->setVisible(side.answer == IntroPageModel::Answer::asked);
    m_saidYes->setVisible(side.answer == IntroPageModel::Answer::agreed);

    // The question keeps the user's edit while the same person is still to be asked.
    if (samePerson)
        m_draft->setDrafted(side.askMessage);
    else
        m_draft->replace(side.askMessage);
    const bool asking = side.under == Under::sendBar;
    m_draft->setVisible(asking);
    m_sendBar->setVisible(asking);
    m_sendBar->setRoutes(side.routes);
    // Leading also requires the bar to be in use. A side that leads through its prompt has asking
    // false, so the hidden bar gets neither the lead nor the copy key.
    m_sendBar->setLeads(side.leads && asking);
    m_sendBar->setCopyKey(side.leads && asking);

    m_questionRow->setVisible(side.under == Under::question);
    m_questionLabel->setText(side.question);
    m_yes->setToolTip(side.yesHelp);
    m_yes->setAccessibleName(side.yesAccessible);
    m_no->setToolTip(side.noHelp);
    m_no->setAccessibleName(side.noAccessible);

    // The prompt is made again when another line waits or its leading changes.
    const bool prompting = side.under == Under::prompt && side.waiting;
    if (m_prompt
        && (!prompting || m_prompt->handoff().id != side.waiting->id || m_prompt->leads() != side.leads)) {
        delete m_prompt;
        m_prompt = nullptr;
    }
    if (prompting && !m_prompt) {
        // The window's one Ctrl+Return reaches the prompt through the page, never a key of its own.
        m_prompt = new HandoffPrompt(*side.waiting, side.leads, false, false, this);
        // Index 0 is the line with the name, so index 1 puts the prompt right under it and above
        // the draft.
        static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_prompt);
        // Copied into both handlers by value, because side is a reference to the caller's object
        // and may be gone when a button is pressed.
        const Handoffs::Place place = side.waiting->place;
        connect(m_prompt, &HandoffPrompt::yesPressed, this,
            [this, place] { Q_EMIT promptAnswered(place, true); });
        connect(m_prompt, &HandoffPrompt::notYetPressed, this,
            [this, place] { Q_EMIT promptAnswered(place, false); });
    } else if (m_prompt) {
        // Here the prompt matches the waiting line and its lead, so the widget is kept and given
        // the new data. side.waiting has a value at this point: with prompting false, the check
        // above would have deleted the prompt.
        m_prompt->setHandoff(*side.waiting);
    }
}

bool IntroAskRow::runLeadingAction()
{
    if (!m_side.leads)
        return false;
    // A prompt takes precedence over the send bar. While it is not ready the call returns false
    // instead of falling through, so the key cannot send the question by another way.
    if (m_prompt) {
        if (!m_prompt->isReady())
            return false;
        Q_EMIT promptAnswered(m_prompt->handoff().place, true);
        return true;
    }
    if (m_side.under == IntroPageModel::Under::sendBar)
        return m_sendBar->runLeadingAction();
    return false;
}

#include "moc_introaskrow.cpp"
