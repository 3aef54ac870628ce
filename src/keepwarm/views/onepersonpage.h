#pragma once

#include "history/handoffs.h"
#include "history/views/handoffprompt.h"
#include "keepwarm/views/detailpage.h"
#include "keepwarm/views/keepwarmpage.h"
#include "keepwarm/views/linememory.h"
#include "keepwarm/views/messagedraft.h"
#include "keepwarm/views/openprofile.h"
#include "keepwarm/views/pageparts.h"
#include "keepwarm/views/personhero.h"
#include "keepwarm/views/sendbar.h"
#include "people/sendroute.h"
#include "platform/clock.h"
#include "window/workspace.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

// What the pages about one person and a line to send them share: the person's head, a draft the user
// edits (kept for the entry until it goes or its idea changes; Reword replaces it), a send bar that sends,
// copies and rewords, "Open Profile", and the Yes / Not Yet of a line already handed off. A page supplies how
// its model is looked up on a board, how it is drawn and how a line is sent. `Model` has an `Input` of the
// phrasing shift, the history's confirmation, the region and the moment; `contact()`; and the
// `place`, `pending`, `message`, `routes` and `primaryLabel` of its line.
template <class Model> class OnePersonPage : public KeepWarmPage
{
public:
    bool showBoard(const KeepWarmBoard &board) override
    {
        const std::optional<Model> model = lookUp(board);
        if (!model)
            return false;
        m_board = board;
        m_shown = true;
        m_model = *model;
        draw();
        return true;
    }

    const Model &model() const { return m_model; }
    qint64 shift() const { return m_shift; }

    PersonHero *hero() const { return m_hero; }
    // Only while a line from this page waits.
    HandoffPrompt *prompt() const { return m_prompt; }
    MessageDraft *draft() const { return m_draft; }
    SendBar *sendBar() const { return m_bar; }
    QPushButton *openProfileButton() const { return m_openProfile; }

protected:
    OnePersonPage(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent)
        : KeepWarmPage(std::move(item), std::move(context), parent)
        , m_page(new DetailPage(this))
        , m_hero(new PersonHero(Contact()))
        , m_draft(new MessageDraft)
        , m_bar(new SendBar)
        , m_openProfile(smallButton(QStringLiteral("Open Profile")))
        , m_memory(this->item(), this->context().workspace)
    {
        m_shift = m_memory.shift();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page);
        m_page->addSection(m_hero);

        m_bar->setCanReword(true);
        m_bar->setCopyKey(true);
        m_bar->setOnSend([this](const SendRoute &route) { send(route); });
        m_bar->setOnCopy([this] { copy(m_draft->text()); });
        m_bar->setOnReword([this] {
            ++m_shift;
            if (const std::optional<Model> model = lookUp(m_board)) {
                m_model = *model;
                m_draft->replace(m_model.message);
                draw();
            }
        });
        QObject::connect(m_draft, &MessageDraft::edited, this, [this] {
            if (m_shown)
                m_memory.drew(*m_draft, m_shift, lineIdea());
        });
        QObject::connect(m_openProfile, &QPushButton::clicked, this,
            [this] { openProfile(m_model.contact(), this->context().workspace); });
        // Nothing leads for the moment the Messages history shows a line went.
        QObject::connect(&Handoffs::shared(), &Handoffs::historyJustConfirmedChanged, this, [this] {
            if (m_shown)
                showBoard(m_board);
        });
    }

    // The page's model on `board` at the current phrasing, or none when its entry is gone.
    virtual std::optional<Model> lookUp(const KeepWarmBoard &board) const = 0;
    virtual void draw() = 0;
    virtual void send(const SendRoute &route) = 0;
    // Copy: only copies, unless the page's line waits for the user to say it went.
    virtual void copy(const QString &text) { outreach().copyLine(text); }
    // What the line is for: an edit comes back on a new page only for the same idea.
    virtual QString lineIdea() const = 0;

    typename Model::Input input() const
    {
        typename Model::Input in;
        in.shift = m_shift;
        in.historyJustConfirmed = Handoffs::shared().historyJustConfirmed();
        in.region = SendRoute::localeRegion();
        in.now = Clock::now();
        return in;
    }

    Outreach outreach() const { return context().outreach(); }

    // The head, the prompt of a line that waits, and the draft with its routes.
    void drawPerson()
    {
        m_hero->setContact(m_model.contact());
        syncPrompt(
            m_page, m_prompt, m_model.pending, 1,
            [this] {
                m_memory.forget();
                outreach().confirmWaiting(m_model.place);
            },
            [this] { outreach().notYet(m_model.place); });
    }
    void drawLine()
    {
        m_draft->setDrafted(m_model.message);
        m_memory.drew(*m_draft, m_shift, lineIdea());
        m_bar->setRoutes(m_model.routes);
        m_bar->setPrimaryLabel(m_model.primaryLabel);
    }

    KeepWarmBoard m_board;
    Model m_model;
    qint64 m_shift = 0;
    bool m_shown = false;

    DetailPage *m_page;
    PersonHero *m_hero;
    QPointer<HandoffPrompt> m_prompt;
    MessageDraft *m_draft;
    SendBar *m_bar;
    QPushButton *m_openProfile;
    LineMemory m_memory;
};
