#pragma once

#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/keepwarmitem.h"
#include "keepwarm/views/leads.h"
#include "share/sharecontext.h"
#include "window/outreach.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class KeepWarmBoardSource;
class Store;
class Workspace;

// What every page of the Keep Warm detail pane reaches: the data, the window's state, the
// application's one board source, and the Outreach through which every button acts (made afresh
// with the board as it is at the moment of the click; tests hand in one over a fake opener).
struct KeepWarmPageContext
{
    QPointer<Store> store;
    QPointer<Workspace> workspace;
    QPointer<KeepWarmBoardSource> boardSource;
    std::function<Outreach()> outreach;
    // The share flow's writes, for the people lists a page shows with their own send and log.
    ShareContext share;
};

// One page of the detail pane, made for one selected item and kept while that item stays selected:
// the pane hands it every new board, and the page keeps its own state (the phrasing shift, a draft
// being edited, its scroll and focus) across them. Clock::now() is the time of ages and day labels.
class KeepWarmPage : public QWidget
{
public:
    KeepWarmPage(KeepWarmItem item, KeepWarmPageContext context, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_item(std::move(item))
        , m_context(std::move(context))
    { }

    const KeepWarmItem &item() const { return m_item; }
    const KeepWarmPageContext &context() const { return m_context; }

    // Draws the page from `board`. False when the page's entry is no longer on the board: the pane
    // then shows nothing for the selection (and leaves the selection alone).
    virtual bool showBoard(const KeepWarmBoard &board) = 0;
    // The window's one Ctrl+Return runs the leading action of the page showing; false when the page
    // has none at the moment (nothing leads while a confirmation from the history is being shown).
    // The pane owns the key: a page binds no Ctrl+Return of its own. By default the page's leading
    // control runs: a button marked by Leads (a send bar's leading primary), or a leading hand-off
    // prompt's "Yes" once it may be pressed.
    virtual bool runLeadingAction() { return Leads::press(this); }

private:
    KeepWarmItem m_item;
    KeepWarmPageContext m_context;
};
