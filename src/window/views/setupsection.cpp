/*
 * Connects the setup checklist to the window: it places the list in the sidebar, passes its
 * requests on to the workspace, and looks at it again when the onboarding state or the store
 * changes. Both kinds of change end in update(), which refreshes the list and asks the sidebar for
 * a refresh; the sidebar then calls shows() to decide whether the list gets a line.
 */
#include "window/views/setupsection.h"

#include "history/automatichistory.h"
#include "platform/whenfinished.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/onboarding.h"
#include "ui/ondevicemodel.h"
#include "ui/views/setuplist.h"
#include "window/views/sidebar.h"
#include "window/workspace.h"

SetupSection::SetupSection(Workspace *workspace, Store *store, Sidebar *sidebar, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_sidebar(sidebar)
{
    QPointer<Store> weakStore(store);
    // Created without a parent: setSecondSection() below reparents it to the sidebar, which owns
    // it from then on. The query holds the store weakly and answers with no contacts once it is
    // gone.
    m_list = new SetupList(Onboarding::shared(),
        [weakStore]() { return weakStore ? weakStore->network()->contacts : QList<Contact>(); });
    SetupActions *setup = m_list->actions();
    connect(setup, &SetupActions::importRequested, workspace, [workspace] { workspace->setImporting(true); });
    connect(setup, &SetupActions::settingsRequested, workspace, [workspace](SetupActions::SettingsTab tab) {
        workspace->setSettingsTab(
            tab == SetupActions::SettingsTab::keepWarm ? SettingsTab::keepWarm : SettingsTab::aiApps);
    });
    connect(setup, &SetupActions::messagesRequested, this, [this](std::function<void()> finished) {
        whenFinished(AutomaticHistory::shared().setMessages(true), this, [finished](const QFuture<void> &) {
            if (finished)
                finished();
        });
    });
    connect(setup, &SetupActions::intelligenceSettingsRequested, this, [] { OnDeviceModel::openSettings(); });
    sidebar->setSecondSection(m_list, [this]() { return shows(); });
    for (auto signal : { &Onboarding::showsListChanged, &Onboarding::skippedChanged,
             &Onboarding::triedCaptureChanged, &Onboarding::versionChanged })
        connect(&Onboarding::shared(), signal, this, &SetupSection::update);
    if (store) {
        connect(store, &Store::networkChanged, this, &SetupSection::update);
        connect(store, &Store::loadedChanged, this, &SetupSection::update);
    }
    update();
}

bool SetupSection::shows() const
{
    // Until the store has loaded the answer is no; loadedChanged runs update(), so the question is
    // asked again then.
    if (!m_store || !m_store->isLoaded())
        return false;
    const Onboarding &onboarding = Onboarding::shared();
    return SetupList::shouldShow(onboarding, onboarding.checkProgress(m_store->network()->contacts));
}

void SetupSection::update()
{
    if (shows())
        m_list->refresh();
    // Scheduled even when the list is not to be shown, since the same refresh takes its line away.
    m_sidebar->scheduleRefresh();
}

#include "moc_setupsection.cpp"
