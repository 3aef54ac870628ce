/*
 * Wires the Sources page to the workspace, the starter catalogue and the Manage Sources sheet, all
 * in the constructor. The divider reads its width from the workspace and sends chosen widths back
 * there. The catalogue and the page drive each other through signals, so the presenter keeps no
 * state of its own.
 */
#include "window/views/sourcespagepresenter.h"

#include "sources/sourcesreader.h"
#include "sources/views/managesourcespresenter.h"
#include "sources/views/sourcespage.h"
#include "sources/views/startercatalogview.h"
#include "store/store.h"
#include "window/views/panedivider.h"
#include "window/workspace.h"

#include <QPointer>

SourcesPagePresenter::SourcesPagePresenter(
    Workspace *workspace, Store *store, SourcesPage *page, QObject *parent)
    : QObject(parent)
{
    auto *divider = new PaneDivider([workspace]() { return workspace->listWidth(); }, page);
    connect(divider, &PaneDivider::listWidthChosen, workspace, &Workspace::setListWidth);
    page->setDivider(divider);
    // The divider above needs only the workspace; everything below needs a store.
    if (!store)
        return;
    auto *catalogue = new StarterCatalogView(*store, SourcesReader::shared());
    page->setCatalogueView(catalogue);
    connect(catalogue, &StarterCatalogView::addStarted, page, [page] { page->setBrowsing(true); });
    connect(catalogue, &StarterCatalogView::doneRequested, page, [page] { page->setBrowsing(false); });
    connect(catalogue, &StarterCatalogView::addOwnRequested, page, &SourcesPage::manageSourcesRequested);
    connect(page, &SourcesPage::catalogueShowsDoneChanged, catalogue, &StarterCatalogView::setShowDone);
    // The signal reports later changes only, so the current value is copied once by hand.
    catalogue->setShowDone(page->catalogueShowsDone());
    QPointer<Store> target(store);
    connect(page, &SourcesPage::manageSourcesRequested, this, [page, target] {
        if (target)
            ManageSourcesPresenter::present(*target, SourcesReader::shared(), page->window());
    });
}

#include "moc_sourcespagepresenter.cpp"
