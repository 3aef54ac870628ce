#pragma once

#include "keepwarm/views/keepwarmpage.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class EveryoneCovered;
class InlineNotice;
class KeepWarmBoardSource;
class NothingSelected;
class QShortcut;
class QStackedWidget;
class Store;
class Workspace;

// The detail column of the window while it shows Keep Warm: the page of the entry selected in the
// list, the celebration or a placeholder when nothing is selected, and the one-line notice the
// outreach actions leave, which it clears after four seconds of the window being active.
//
// The pane owns no data. Each time the selection or the board changes it reads the board from the
// application's board source and hands it to the page. A page is made for the selected entry and
// kept while that entry stays selected, so its own state (the phrasing shift, a draft being edited,
// its scroll) lasts across boards; selecting another entry makes a new page. An entry that has left
// the board shows an empty pane, and the selection is left alone: the pane never moves it.
//
// The window's one Ctrl+Return lives here: the pane's shortcut is active while the pane is shown in
// the active window and runs the leading action of the page showing. Pages bind no Ctrl+Return of
// their own; one that a page's part made anyway (a hand-off prompt's) is switched off, since two
// shortcuts with one key in a window both go dead.
class KeepWarmDetail : public QWidget
{
    Q_OBJECT

public:
    // What the pane shows below the notice.
    enum class Showing { nothing, page, nothingSelected, everyoneWarm };

    using PageMaker
        = std::function<KeepWarmPage *(const KeepWarmItem &, const KeepWarmPageContext &, QWidget *parent)>;

    // The three must outlive the pane.
    KeepWarmDetail(
        Workspace *workspace, Store *store, KeepWarmBoardSource *boardSource, QWidget *parent = nullptr);

    // The page of the entry's kind, or null for a kind that has no page here. A project's page, and
    // the page of a line sent from a project's row, are the projects' own (ProjectDetail::makePage,
    // which the window installs with setPageMaker).
    static KeepWarmPage *makePage(
        const KeepWarmItem &item, const KeepWarmPageContext &context, QWidget *parent);

    // How the pages' buttons reach Outreach; the application's by default.
    void setOutreach(std::function<Outreach()> outreach);
    // Makes the pages in place of makePage: the window's maker, which adds the project pages, or a
    // test's. A null maker goes back to makePage.
    void setPageMaker(PageMaker maker);
    // The share flow's writes for the people lists on the pages (a find's); the store's alone by
    // default, so a send is logged without an undo step.
    void setShareContext(const ShareContext &context);
    KeepWarmPageContext context() const { return m_context; }

    // Runs the leading action of the page showing (the window's Ctrl+Return); false when there is none.
    bool runLeadingAction();

    Showing showing() const { return m_showing; }
    // The page of the selected entry, while it is shown.
    KeepWarmPage *page() const;
    QString notice() const;
    bool showsNotice() const;
    InlineNotice *noticeView() const { return m_notice; }
    NothingSelected *placeholder() const { return m_placeholder; }
    EveryoneCovered *celebration() const { return m_celebration; }
    QShortcut *leadingKey() const { return m_leadingKey; }
    // The window is shown as active and the pane is in it.
    bool appearsActive() const;

public Q_SLOTS:
    // Reads the selection and the board now and shows what they call for.
    void refresh();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void scheduleRefresh();
    void display(Showing showing);
    void dropPage();
    void updateNotice();
    void updateNoticeTimer();
    void celebrateIfRaised();
    static void silenceLeadingKeys(QWidget *page);

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    QPointer<KeepWarmBoardSource> m_source;
    KeepWarmPageContext m_context;
    PageMaker m_makePage;
    std::function<Outreach()> m_outreach;

    QWidget *m_noticeRow;
    InlineNotice *m_notice;
    QStackedWidget *m_stack;
    QWidget *m_blank;
    NothingSelected *m_placeholder;
    QWidget *m_cardFrame;
    EveryoneCovered *m_celebration;
    QPointer<KeepWarmPage> m_page;
    QShortcut *m_leadingKey;
    Showing m_showing = Showing::nothing;
    bool m_refreshQueued = false;

    // The running notice timer and what it was started for: the notice and whether the window was
    // active. A change of either starts it over.
    struct NoticeTimer
    {
        QString notice;
        bool inFront = false;
        friend bool operator==(const NoticeTimer &, const NoticeTimer &) = default;
    };
    std::optional<NoticeTimer> m_timer;
    std::function<void()> m_cancelTimer;
};
