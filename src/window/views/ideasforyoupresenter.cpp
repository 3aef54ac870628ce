/*
 * Feeds the ideas view from the Keep Warm board and turns clicks in it into workspace actions.
 * Board and store changes lead to refresh, which cuts the board down to a few heads and hands the
 * ideas to the view; a chosen row comes back as an index into that list. Changes that come while
 * the page is hidden are dropped, so showing it needs a refresh.
 */
#include "window/views/ideasforyoupresenter.h"

#include "keepwarm/board/keepwarmboardsource.h"
#include "platform/clock.h"
#include "store/store.h"
#include "window/views/ideasforyouview.h"
#include "window/workspace.h"

IdeasForYouPresenter::IdeasForYouPresenter(Workspace *workspace, Store *store, KeepWarmBoardSource *board,
    IdeasForYouView *view, std::function<bool()> showing, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_board(board)
    , m_view(view)
    , m_showing(std::move(showing))
{
    QPointer<Workspace> target = workspace;
    connect(view, &IdeasForYouView::ideaChosen, this, [this, target](int index) {
        if (!target || index < 0 || index >= m_view->ideas().size())
            return;
        const IdeasForYou::Idea::Action action = m_view->ideas().at(index).action;
        if (const auto *person = std::get_if<Contact>(&action)) {
            // A find just for them, right here.
            target->shareJustFor(person->id);
            return;
        }
        // The entry on Keep Warm: selected first, then shown.
        target->setKeepWarmSelection(std::get<KeepWarmItem>(action));
        target->setDestination(Destination::keepWarm());
    });
    connect(view, &IdeasForYouView::keepWarmRequested, this, [target] {
        if (target)
            target->setDestination(Destination::keepWarm());
    });
    if (board)
        connect(board, &KeepWarmBoardSource::boardChanged, this, &IdeasForYouPresenter::refresh);
    if (store)
        connect(store, &Store::loadedChanged, this, &IdeasForYouPresenter::refresh);
    // With a board present this calls the showing function at once, so it must be set and able to
    // answer during construction.
    refresh();
}

void IdeasForYouPresenter::refresh()
{
    // The board is read only while the share page shows; showing it reads it again.
    if (!m_board || !m_showing())
        return;
    // Ideas from a store that is no longer loaded must not stay on the page.
    if (!m_store || !m_store->isLoaded()) {
        m_view->setIdeas({});
        return;
    }
    const KeepWarmBoard board = m_board->board();
    IdeasForYou::Board heads;
    heads.briefs = board.briefs;
    // mid copes with short lists: five cold people give two, one gives one. first() does not,
    // hence the empty check for introductions.
    heads.cold = board.cold.mid(0, 2);
    heads.followUps = board.followUps.mid(0, 1);
    if (!board.intros.isEmpty())
        heads.intros = { board.intros.first() };
    m_view->setIdeas(IdeasForYou::ideas(heads, Clock::now()));
}

#include "moc_ideasforyoupresenter.cpp"
